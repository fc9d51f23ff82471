#pragma once
// What a media file holds, read by FFmpeg's demuxers: containers, streams,
// timing, picture and sound facts, tags. Paths are always plain file names.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/media/media_error.h"

namespace plat::media {

struct Rational {
    int num = 0;
    int den = 1;
    bool Valid() const { return num > 0 && den > 0; }
    double Value() const { return den ? static_cast<double>(num) / den : 0.0; }
    friend bool operator==(const Rational&, const Rational&) = default;
};

// Bounds on how much of a file is read to recognise it and its streams.
struct OpenOptions {
    int64_t probeBytes = 5 * 1024 * 1024;   // bytes read to find the streams
    int64_t analyzeMicros = 5'000'000;      // stream time read to find the streams
    int timeoutMs = 10'000;                 // wall clock for opening, then per read
    // The largest picture (width × height) accepted: a file that claims more
    // is refused before any picture memory is taken (a few bytes may claim
    // any size). 8192 × 8192 holds every recording format with room.
    int64_t maxPixels = int64_t{8192} * 8192;
    // A stream address ("http://...", "mmsh://...", "file:...") rather than a
    // file name: only the network protocols a web stream uses and the sound
    // and movie containers are accepted, and the wall-clock bound covers
    // connecting too.
    bool network = false;
};

// The protocols and containers an address opened with `network` may use.
extern const char* const kNetworkProtocols;
extern const char* const kNetworkFormats;

enum class StreamKind { Video, Audio, Subtitle, Data, Other };

enum class FieldOrder { Unknown, Progressive, TopFirst, BottomFirst };

struct StreamInfo {
    int index = -1;
    StreamKind kind = StreamKind::Other;
    std::string codec;          // FFmpeg's short codec name ("h264", "pcm_s16le")
    std::string codecLongName;
    uint32_t codecTag = 0;      // the container's FourCC or format tag, 0 if none
    Rational timeBase;
    int64_t startTime = 0;      // in timeBase units (0 when the file gives none)
    int64_t duration = 0;       // in timeBase units, 0 if unknown
    int64_t bitRate = 0;
    std::map<std::string, std::string> tags;

    // Video
    Rational frameRate;         // exact where the file says ("30000/1001")
    bool variableFrameRate = false;  // average and base rate disagree
    int64_t frameCount = 0;     // from the container, else duration * rate
    int width = 0;
    int height = 0;
    Rational sampleAspect;      // pixel shape, 0/1 when the file gives none
    Rational displayAspect;     // picture shape, reduced ("16/9")
    FieldOrder fieldOrder = FieldOrder::Unknown;
    std::string pixelFormat;

    // Audio
    int sampleRate = 0;
    int channels = 0;
    std::string channelLayout;  // "stereo", "5.1", or "2 channels"
    std::string sampleFormat;
    int blockAlign = 0;
};

struct MediaInfo {
    std::string format;         // demuxer short name ("mov,mp4,m4a,3gp,3g2,mj2")
    std::string formatLongName;
    int64_t durationMicros = 0; // 0 if unknown
    int64_t bitRate = 0;
    std::map<std::string, std::string> tags;
    std::vector<StreamInfo> streams;
    int bestVideo = -1;         // index into streams, -1 if none
    int bestAudio = -1;
};

// Reads the container and stream facts of `path` within the bounds of
// `options`. On error `info` is left empty.
MediaError Probe(const std::string& path, MediaInfo& info, const OpenOptions& options = {});

// Whether the installed FFmpeg has a decoder or encoder by FFmpeg codec name.
bool HasDecoder(const std::string& codec);
bool HasEncoder(const std::string& codec);

}  // namespace plat::media
