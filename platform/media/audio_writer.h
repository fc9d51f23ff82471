#pragma once
// Encodes interleaved 32-bit float or 16-bit samples with one of the
// installed FFmpeg's audio encoders into a container file. The file appears
// under its name only when Finish succeeds: until then it is written beside
// it with ".part" appended, and a writer dropped, aborted or failed removes
// that. A full disk (its space, the quota or the largest file) is DiskFull.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/media/audio_decoder.h"
#include "platform/media/media_error.h"

namespace plat::media {

struct AudioWriteOptions {
    std::string container;   // muxer name ("wav", "flac", "mp3", "mp4", "matroska"); empty: from the extension
    std::string codec;       // encoder name ("pcm_s16le", "flac", "libmp3lame", "aac")
    int sampleRate = 44100;
    int channels = 2;        // the usual layout for the count
    int64_t bitRate = 0;     // bits per second; 0: the encoder's default
    SampleLayout input = SampleLayout::Float;  // the layout Write takes
    int inputRate = 0;       // the rate Write takes, converted to sampleRate; 0: sampleRate
    int inputChannels = 0;   // the channel count Write takes, mixed to channels; 0: channels
    std::map<std::string, std::string> tags;  // container tags ("title", "artist", ...); the video writer's own
};

class AudioWriter {
public:
    AudioWriter();
    ~AudioWriter();
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    // NoEncoder for an encoder the installed FFmpeg lacks, InvalidArgument for
    // settings the container or encoder refuses, CannotWrite when the file
    // cannot be created.
    MediaError Open(const std::string& path, const AudioWriteOptions& options);
    // Appends `frames` sample frames (inputChannels samples each) in the input layout.
    MediaError Write(const void* samples, int frames);
    // Flushes the encoder, closes the container and gives the file its name;
    // `replace`, Rename, Abort and BytesWritten as in VideoWriter.
    MediaError Finish(bool replace = true);
    MediaError Rename(const std::string& path, bool replace = true);
    void Abort();
    int64_t BytesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
