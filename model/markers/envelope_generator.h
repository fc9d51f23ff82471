#pragma once
// The envelope generator: fills the curve being edited with a rhythmic
// pattern repeated in note lengths at the project's tempo, on a track (over
// the whole arrangement) or on an object (over the object).

#include <cstdint>
#include <vector>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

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
// pattern's points come (those before 0 at 0). False when the track shows no
// curve or the pattern has no period.
bool GenerateTrackEnvelope(ProjektInfo* pi, SampleInfo* track, const EnvelopeGeneratorSettings& settings);
// The object's edited curve: emptied, then the pattern over the object's
// length from its start, in curve time. False without an edited curve.
bool GenerateObjectEnvelope(ProjektInfo* pi, PlayListEntry* object, const EnvelopeGeneratorSettings& settings);
