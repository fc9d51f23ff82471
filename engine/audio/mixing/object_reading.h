#pragma once
// The media samples of one object (play list entry) for a mix window, in the
// mixer's sample format: read from the sample memory blocks of its wave
// project or from the wave file behind a disk sample, its loop repeated,
// mono widened to stereo. Objects play untouched in tempo (a tempo/pitch
// effect is not run here). Nothing here allocates or locks: the arrangement
// mixer calls it on the output pump for every region of every object.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The mixer's sample format: interleaved stereo float (1.0 full scale) or
// 16-bit.
enum class MixFormat : int32_t { Float = 0, Short = 1 };
inline constexpr int32_t MixFrameBytes(MixFormat format) { return format == MixFormat::Float ? 8 : 4; }

// How the source samples are stored.
enum class SampleSourceWidth : int32_t { Signed8, Unsigned8, Short, Packed24, Float };

// `samples` source samples at `in` into the format at `out` (they must not
// overlap): 8-bit × 256, 24-bit by its upper 16 bits, float rounded and
// clamped for the 16-bit format; x / 128, x / 32768, x / 2^23 or a copy for
// float.
void ConvertSampleWidth(SampleSourceWidth width, const void* in, void* out, int64_t samples, MixFormat format);

// `samples` sample values of the media from value `position` (frames ×
// channels) into `buffer` in the format. Values before 0 or at and past the
// media's end read as silence. A RAM sample is read from its blocks, a disk
// sample from its wave file. False (with a log line) for a missing block or a
// failed file read; true for a count of 0 or less.
bool CopySampleData(SampleInfo* media, void* buffer, int64_t position, int64_t samples, MixFormat format);

// The objects' tempo/pitch effects, as the audio effect framework installs
// them: an object that has one is read through it, and the effect pulls its
// source frames through FeedTimeStretch. The default knows none, so objects
// are read directly at their own tempo.
class ITempoPitchSeam {
public:
    virtual ~ITempoPitchSeam() = default;
    virtual bool HasTempoEffect(const PlayListEntry* ple);
    // The object's frames for [position, position + frames) from its effect;
    // false when the effect could not deliver them.
    virtual bool ReadThroughEffect(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames,
                                   int64_t position);
};
// Null puts the default back.
void SetTempoPitchSeam(ITempoPitchSeam* seam);

// `frames` stereo frames of the object for the arrangement frames [position,
// position + frames) into `buffer`. The media frame is ple_StartSample +
// position − ple_StartZeit; a looped object (PLE_LOOP_ON with a loop longer
// than 0) plays up to its loop end and then its loop over and over. An
// object with a tempo/pitch effect is read through it. Without data the
// frames are silence. A muted object is read and gives silence;
// PLE_MIX_SILENT is cleared when the frames are not silent. False when the
// object has no media of one or two channels or the media cannot be read.
bool ReadObjectSamples(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames, int64_t position,
                       bool withData);
// The same frames read straight from the media at the object's own tempo
// (loops repeated, mono widened), passing by its tempo/pitch effect and
// leaving the mute and silent bits alone: the source side of that effect.
bool ReadObjectSamplesAtOwnTempo(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames,
                                 int64_t position);
// Reverse play: the frames [end − frames, end) in reverse order, so that the
// first frame of the buffer is the one just before `end`.
bool ReadObjectSamplesBackward(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames, int64_t end,
                               bool withData);

// True when every value of the frames is 0.
bool IsMixBufferSilent(const void* buffer, int32_t frames, MixFormat format);

// --- The source side of an object's tempo/pitch effect -------------------------

// What the stretch engine learns besides the samples: a name (e.g. "Loop
// end", "Beat", "Data end", "LEN_F_44100"), the frame of the fed block it
// belongs to, and a value.
struct StretchMarker {
    int32_t frame = 0;
    char name[32] = {};
    double value = 0;
};
inline constexpr int32_t kMaxStretchMarkers = 64;

inline constexpr uint32_t kStretchFeedStarted = 0x2;  // StretchFeedRequest::flags: the first block was fed

// One request of the tempo/pitch effect for source samples. The effect owns
// it; the feed fills the buffer, keeps the positions and lists the markers
// of the block (they are replaced by every call, so nothing is allocated).
struct StretchFeedRequest {
    int32_t format = 6;            // 6: 16-bit stereo (4 bytes a frame), 7: float stereo (8 bytes)
    void* buffer = nullptr;
    int32_t bytes = 0;
    int32_t frameLimit = 0;        // at most this many frames (0: no limit)
    int64_t objectPosition = 0;    // arrangement frame of the next block
    int64_t mediaPosition = 0;     // media frame of the next block (set by the first call)
    bool backwards = false;        // positions go back by the frames delivered
    uint32_t flags = 0;
    double tempoFactor = 1.0;      // the object's total tempo factor
    int32_t lookAhead = 0;         // frames after the block whose markers are announced too
    StretchMarker markers[kMaxStretchMarkers];
    int32_t markerCount = 0;       // markers past the array's room are dropped
};

// The object's whole tempo factor (the user's tempo times the sample-rate
// adaption) for a feed request, and through sampleRateFactor (may be null)
// the sample-rate adaption alone; 1.0 each without an object or a factor.
double GetObjectTempoFactors(const PlayListEntry* ple, double* sampleRateFactor);

// Fills the request's buffer with the object's next source frames (zeroing it
// first) and returns the frames delivered; -1 (nothing done) for a format
// other than 6 or 7 or a missing object or media, 0 when the media cannot be
// read. The first call starts at ple_OrigStartSample when the request stands
// at ple_StartZeit, else at the tempo factor times the object position, and
// lists the source's "BPM_W_"/"BPM_A_", "LEN_F_" and "LEN_O_" markers at
// frame 0 (value -2). A looped object (ple_OrigLoopStart..ple_OrigLoopEnd)
// adds "Loop end" and "Beat" (value -1) where it wraps; a plain one stops at
// ple_OrigEndSample with "Data end" (the frames left as value) and "Beat".
// With a look-ahead the wraps and the data end of the frames that follow the
// block are marked as well, at their frame counted from the block's start.
int32_t FeedTimeStretch(StretchFeedRequest& request, PlayListEntry* ple);
