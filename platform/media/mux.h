#pragma once
// Writing a container file, shared by the audio and video writers. Not part
// of the folder's interface: it brings in FFmpeg's headers. The file is
// written under its name with ".part" appended and renamed when complete;
// an output dropped before that removes its partial file.

#include <map>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include "platform/media/audio_writer.h"
#include "platform/media/demux.h"

namespace plat::media::detail {

struct OutputCloser {
    void operator()(AVFormatContext* f) const;
};
struct SwrFree {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FifoFree {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

class Output {
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { Abandon(); }

    // Chooses the muxer by name (empty: by the file's extension).
    MediaError Choose(const std::string& path, const std::string& container);
    const AVOutputFormat* Muxer() const { return muxer_; }
    const std::string& Path() const { return path_; }

    // InvalidArgument when the container cannot hold `encoder`.
    MediaError CheckFits(const AVCodec* encoder) const;
    // Container tags, written with the header.
    void SetTags(const std::map<std::string, std::string>& tags);
    // A new stream for an opened encoder.
    AVStream* AddStream(AVCodecContext* codec);
    // Creates the partial file (as a plain file only) and writes the header.
    MediaError Begin();
    // Sends `frame` (null: the end) to `codec` and muxes what comes out.
    MediaError Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    // Writes the trailer and gives the file its name.
    MediaError End();
    // Closes and removes the partial file; returns an error of `code`.
    MediaError Fail(MediaErrc code, const std::string& detail);
    void Abandon();
    bool Open() const { return open_; }

private:
    std::string path_;
    std::string temp_;
    const AVOutputFormat* muxer_ = nullptr;
    std::unique_ptr<AVFormatContext, OutputCloser> format_;
    std::unique_ptr<AVPacket, PacketFree> packet_{av_packet_alloc()};
    bool open_ = false;
};

// One audio stream of an output: interleaved input samples converted to the
// encoder's format, rate and channels and cut into the encoder's frame size.
class AudioEncoderStream {
public:
    // Checks the settings, opens the encoder and adds its stream to `out`.
    MediaError Open(Output& out, const AudioWriteOptions& options);
    MediaError Write(Output& out, const void* samples, int frames);
    // Encodes the short rest and drains the encoder.
    MediaError Flush(Output& out);

private:
    MediaError Drain(Output& out, bool all);
    // Converts `frames` input frames (null: what the resampler holds) into the queue.
    MediaError Queue(Output& out, const uint8_t* in, int frames);

    std::unique_ptr<AVCodecContext, CodecCloser> codec_;
    std::unique_ptr<SwrContext, SwrFree> swr_;
    std::unique_ptr<AVAudioFifo, FifoFree> fifo_;
    std::unique_ptr<AVFrame, FrameFree> frame_{av_frame_alloc()};
    std::unique_ptr<AVFrame, FrameFree> converted_{av_frame_alloc()};
    AVStream* stream_ = nullptr;
    int chunk_ = 0;  // samples per encoded frame
    int inputChannels_ = 0;
    int64_t pts_ = 0;
};

}  // namespace plat::media::detail
