#pragma once
// Reads the coded pictures of a movie file's video stream as they lie in the
// file, without decoding them: what a smart copy passes on unchanged (a DV
// frame, an MPEG picture). A picture is asked for by its time; the bytes stay
// the reader's until the next read.
//
// One reader is used from one thread at a time.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/media/media_error.h"
#include "platform/media/media_probe.h"

namespace plat::media {

struct CodedStreamFacts {
    std::string codec;      // FFmpeg's codec name ("dvvideo", "mpeg2video")
    int width = 0;
    int height = 0;
    Rational frameRate{0, 1};
    Rational sampleAspect{0, 1};  // the container's; {0, 1} when it gives none
    int64_t frames = 0;     // pictures the container counts; 0 when it does not say
    bool allKeyFrames = false;  // an intra-only codec: any picture can be copied alone
};

// What the header of one coded DV frame says: its system (625 lines at 50
// fields, or 525 at 60) and whether its pictures are flagged 16:9.
struct DvFrameHeader {
    bool valid = false;  // a whole frame of 120000 (525) or 144000 (625) bytes with a DV header
    bool pal = false;    // the 625-line system
    bool wide = false;   // 16:9
};
DvFrameHeader ReadDvFrameHeader(const uint8_t* data, size_t size);

class CodedFrameReader {
public:
    CodedFrameReader();
    ~CodedFrameReader();
    CodedFrameReader(const CodedFrameReader&) = delete;
    CodedFrameReader& operator=(const CodedFrameReader&) = delete;

    // Opens the file's first video stream. NoVideo when it has none.
    MediaError Open(const std::string& path, const OpenOptions& options = {});
    void Close();
    bool IsOpen() const;
    const std::string& Path() const;
    const CodedStreamFacts& Facts() const;

    // The coded picture shown at `millis` (the one whose time span holds it).
    // Reading on in order goes on from the last picture; any other time
    // seeks. OutOfRange past the last picture or before the first.
    MediaError ReadAt(int64_t millis, const uint8_t** data, size_t* size);
    // Picture `index` of the stream (0 the first).
    MediaError ReadFrame(int64_t index, const uint8_t** data, size_t* size);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
