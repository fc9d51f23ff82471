#pragma once
// Writing a container file, shared by the audio and video writers. Not part
// of the folder's interface: it brings in FFmpeg's headers. The file is
// written under its name with ".part" appended and renamed when complete;
// an output dropped or aborted before that removes its partial file. A full
// disk (no space, the quota, the largest file size) is told apart from other
// write errors.

#include <map>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

#include "platform/media/audio_writer.h"
#include "platform/media/demux.h"
#include "platform/media/video_writer.h"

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
    ~Output();

    // Chooses the muxer by name (empty: by the file's extension).
    MediaError Choose(const std::string& path, const std::string& container);
    const AVOutputFormat* Muxer() const { return muxer_; }
    const std::string& Path() const { return path_; }

    // InvalidArgument when the container cannot hold `encoder`.
    MediaError CheckFits(const AVCodec* encoder) const;
    // Container tags, written with the header.
    void SetTags(const std::map<std::string, std::string>& tags);
    // Chapters (start, end in microseconds, title), written with the header.
    MediaError SetChapters(const std::vector<WriteChapter>& chapters);
    // A muxer option ("movflags"), given when the header is written.
    void SetMuxerOption(const char* key, const char* value);
    // A new stream for an opened encoder.
    AVStream* AddStream(AVCodecContext* codec);
    // Creates the partial file (as a plain file only) and writes the header.
    MediaError Begin();
    // Sends `frame` (null: the end) to `codec` and muxes what comes out.
    MediaError Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    // Muxes one coded packet unchanged into `stream`, with times in `timeBase`
    // (re-stamped into the stream's), interleaved with the encoded ones. The
    // muxer copies the bytes.
    MediaError Copy(AVStream* stream, AVRational timeBase, const uint8_t* data, size_t size, int64_t pts, int64_t dts,
                    int64_t duration, bool key);
    // Writes the trailer and gives the file its name. Without `replace` an
    // existing file of the name is kept and FileExists returned; the complete
    // file then waits under its partial name for Rename (or is removed when
    // the output is dropped).
    MediaError End(bool replace);
    // Names a complete file that End could not name.
    MediaError Rename(const std::string& path, bool replace);
    // Closes and removes the partial file; returns an error of `code`.
    MediaError Fail(MediaErrc code, const std::string& detail);
    // As Fail, with DiskFull or CannotWrite chosen by FFmpeg's error `err`.
    MediaError FailWrite(int err, const std::string& what);
    void Abandon();
    bool Open() const { return open_; }
    bool AwaitingName() const { return complete_; }
    // Bytes of the file so far (those still buffered included); its size once complete.
    int64_t BytesWritten() const;

private:
    std::string path_;
    std::string temp_;
    const AVOutputFormat* muxer_ = nullptr;
    std::unique_ptr<AVFormatContext, OutputCloser> format_;
    std::unique_ptr<AVPacket, PacketFree> packet_{av_packet_alloc()};
    std::unique_ptr<AVPacket, PacketFree> copied_{av_packet_alloc()};
    AVDictionary* muxerOptions_ = nullptr;
    int64_t finalBytes_ = 0;
    bool open_ = false;
    bool complete_ = false;  // trailer written and closed, not yet named
};

// True for the write errors of a full disk: no space, the quota, the file size limit.
bool IsDiskFull(int averror);

// One audio stream of an output: interleaved input samples converted to the
// encoder's format, rate and channels and cut into the encoder's frame size.
class AudioEncoderStream {
public:
    // Checks the settings, opens the encoder and adds its stream to `out`.
    MediaError Open(Output& out, const AudioWriteOptions& options);
    MediaError Write(Output& out, const void* samples, int frames);
    // One packet already coded by this stream's codec (an AC-3 frame of a
    // source), muxed unchanged at the stream's next time; it lasts `frames`
    // samples. Refused once the encoder has taken sound when it holds some
    // back (its own packets would come before the copy).
    MediaError Copy(Output& out, const uint8_t* data, size_t size, int frames);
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
    bool encoded_ = false;  // sound went into the encoder
};

}  // namespace plat::media::detail
