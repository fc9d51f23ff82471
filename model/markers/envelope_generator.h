#pragma once
// The envelope generator: fills the curve being edited with a rhythmic
// pattern repeated in note lengths at the project's tempo, or with the
// loudness of the audio material (the envelope follower), on a track (over
// the whole arrangement) or on an object (over the object).

#include <cstdint>
#include <vector>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;
class CUserInterfaceCallback;

inline constexpr long kEnvelopeScanProgressStringId = 3495;  // "Analyzing..."

// The settings as the curve generator dialog holds them.
struct EnvelopeGeneratorSettings {
    int32_t source = 0;  // 0 rhythmic pattern, 1 from the audio
    bool normalise = false;
    int32_t shape = 0;      // 0..3: decreasing saw, increasing saw, square, triangle
    int32_t noteValue = 3;  // 0 eighth, 1 quarter, 2 half, 3 whole note
    int32_t minimum = 0;    // percent
    int32_t maximum = 100;
    int32_t atMinimum = 0;  // percent of the period held at the minimum
    int32_t atMaximum = 0;
    int32_t shift = 0;      // -50..50 percent of a period
};

struct EnvelopeGeneratorPoint {
    int64_t position;  // from the start of the generated span
    int32_t level;
    bool operator==(const EnvelopeGeneratorPoint&) const = default;
};

// The period in samples: (rate x 240 / d) / BPM, d = 8, 4, 2, 1 for the note
// values 0..3; 0 for a tempo or rate that is not positive.
int32_t RhythmicPeriod(int32_t sampleRate, double bpm, int32_t noteValue);
// The level of a percentage: percent x 64535 / 100 - 32768.
int32_t RhythmicLevel(int32_t percent);
// The points of every period starting before `end`, the first at the shift.
std::vector<EnvelopeGeneratorPoint> RhythmicEnvelopePoints(const EnvelopeGeneratorSettings& settings, int32_t period,
                                                           int64_t end);

// The track's edited curve over the arrangement (and the same points on its
// partner track): the old points from 0 to the project's length go, the
// pattern's points come (those before 0 at 0). With source 1 the curve
// follows the audio of the track's objects instead (ScanTrackEnvelope).
// False when nothing changed: the track shows no curve, the pattern has no
// period, or the scan did not finish.
bool GenerateTrackEnvelope(ProjektInfo* pi, SampleInfo* track, const EnvelopeGeneratorSettings& settings);
// The object's edited curve: emptied, then the pattern over the object's
// length from its start, in curve time; with source 1 the loudness of its
// audio (ScanObjectEnvelope). False when nothing changed.
bool GenerateObjectEnvelope(ProjektInfo* pi, PlayListEntry* object, const EnvelopeGeneratorSettings& settings);

// ---- The envelope follower ----
//
// An object's audio is cut into 50 blocks per second of media; the samples
// read are the object's length in media samples (its length times its tempo
// factor, from its original start, through its loop when it loops). A
// block's peak is the largest magnitude in it on the 16-bit scale (both
// channels of a stereo frame); its point has the value peak x gain x 2 -
// 32768, held within 16 bits, gain 1 or, normalised, 32768 over the loudest
// magnitude of the object. Block k (from 1) lands k block lengths after the
// object's start.

enum class EnvelopeScan {
    kDone,
    kCancelled,      // the user stopped it: nothing changed
    kNothingToScan,  // no edited curve, no audio, or too short for one block
    kUnreadable,     // the media could not be read: nothing changed
};

struct EnvelopeScanPoint {
    int64_t offset;  // from the object's start, in arrangement samples
    int32_t value;
    bool operator==(const EnvelopeScanPoint&) const = default;
};

// The blocks of one object's audio. `progress`, when given, advances by one
// per block from `progressBase` and is asked to continue after each block.
EnvelopeScan ScanObjectLoudness(const ProjektInfo* pi, PlayListEntry* object, bool normalise,
                                CUserInterfaceCallback* progress, int32_t progressBase,
                                std::vector<EnvelopeScanPoint>* out);
// The number of blocks ScanObjectLoudness makes of the object (0: none).
int32_t EnvelopeScanBlocks(const ProjektInfo* pi, const PlayListEntry* object);

// The object's edited curve follows its audio; the progress window shows
// "Analyzing..." while it reads. The curve changes only when the scan ends.
EnvelopeScan ScanObjectEnvelope(ProjektInfo* pi, PlayListEntry* object, bool normalise);
// The track's edited curve follows the audio of its objects: the points from
// 0 to the project's length are replaced by those of every object that could
// be read (the others are skipped). Nothing changes when none could be read
// or the user stopped the scan.
EnvelopeScan ScanTrackEnvelope(ProjektInfo* pi, SampleInfo* track, bool normalise);
