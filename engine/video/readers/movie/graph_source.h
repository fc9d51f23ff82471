#pragma once
// The decoding chain the movie reader drives: a file source, a demultiplexer
// and a decoder ending in a renderer that hands out one picture at a time.
// The reader positions it (in frames or in 100-ns media time), runs and
// stops it, and takes pictures with their start and end counted from the
// last seek. The program's chain is FFmpeg through the platform's sample
// source (MakeMediaGraphSource); tests give scripted ones.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/frames/video_frame.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/hresult.h"

// Graph flags (the stream information's formatFlags).
inline constexpr uint32_t kGraphDecodedMpeg4OrAvc = 0x200000;  // H.264 or MPEG-4 Part 2 video was decoded
inline constexpr uint32_t kGraphAvcTransportFile = 0x400000;   // H.264 in a ".m2ts"/".mts" file

// What the renderer's input carries once the chain is built.
struct GraphFormat {
    BitmapInfoHeader header{};  // the delivered pictures (24-bit RGB or YUY2)
    int64_t avgTimePerFrame = 0;  // 100-ns units; 0: the format gives no rate
    int aspectX = 0;              // picture aspect; 0: none given
    int aspectY = 0;
    int interlaceFlags = -1;      // -1 none; bit 0 interlaced, bit 2 field 1 first
    double upstreamRate = 0;      // the decoder's input rate; 0: unknown
    uint32_t graphFlags = 0;
    bool hasAudio = false;        // the file carries a sound stream too
    // Pictures come with their own display times (a variable-rate file):
    // each starts at its time stamp and lasts until the next one starts.
    bool ownTimes = false;
};

class GraphSource {
public:
    virtual ~GraphSource() = default;

    // Builds the chain for `path` delivering 24-bit RGB (or YUY2). S_OK, or
    // the failure (E_FAIL for a file the chain does not take).
    virtual HRESULT Build(const std::string& path, bool yuy2) = 0;
    virtual const GraphFormat& Format() const = 0;
    // The time format the chain prefers for this file (true: media time).
    virtual bool PrefersMediaTime() const = 0;
    virtual void SetTimeFormat(bool mediaTime) = 0;
    virtual int64_t DurationMediaTime() const = 0;  // 100-ns units, 0 unknown
    virtual int64_t FrameCount() const = 0;         // 0 unknown

    virtual HRESULT Run() = 0;
    virtual void Stop() = 0;
    // Whether the chain runs (the state asked with a bounded wait).
    virtual bool IsRunning() const = 0;
    // Absolute position in the current time format.
    virtual HRESULT Seek(int64_t position) = 0;
    virtual int64_t CurrentPosition() const = 0;
    // The next picture (owned by the chain, valid until the next call) with
    // its times from the last seek; a failure when none comes.
    virtual HRESULT NextSample(BitmapInfoHeader** picture, int64_t* start, int64_t* end) = 0;
    // The frame holding the picture NextSample gave last, with one more
    // reference, when the chain decodes into frames of the frame allocator:
    // shared with the chain (FRAME_FLAG_SHARED_PICTURE and the sticky flags),
    // so never written while the chain holds it too. Null for any other
    // picture, or when the chain's pictures are not such frames.
    virtual IQZVideoFrame* SharePicture(const BitmapInfoHeader* /*picture*/) { return nullptr; }
};

// The chain over FFmpeg: MPEG-4 family, MPEG-2 transport and program
// stream and AVI files, by their extension and their real container.
std::unique_ptr<GraphSource> MakeMediaGraphSource();

// Extension groups of the movie reader (compared without regard to case).
bool IsMp4FamilyExtension(const std::string& path);
bool IsTransportExtension(const std::string& path);     // M2TS, MTS, TS
bool IsShortTransportExtension(const std::string& path);  // TS, whose name other files share
bool IsProgramStreamExtension(const std::string& path); // MPG, MPEG
// The start of an MPEG-2 transport stream (188-byte packets, or 192 with a
// time code in front) or of an MPEG program stream (a pack header).
bool HasTransportStreamHead(const std::string& path);
bool HasProgramStreamHead(const std::string& path);
bool IsAviExtension(const std::string& path);
