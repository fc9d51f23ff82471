#pragma once
// Values of a track's effect curves (one envelope per effect id, points at
// arrangement sample positions): what the audio and video engines, the mixer
// and the surround panner ask at a position while they render. Readers walk
// the point list under CListAccess, which every list change takes.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// si_TrackFlags: the track's effects (its curves) are switched on.
inline constexpr uint32_t kTrackEffectsOn = 0x4000;

// The track's effects are switched on and the id's flag is in its effect
// set; false for a null track or an id outside 0..118.
bool MasterFXIsActive(const SampleInfo* track, int32_t id);
// The effect is on for the object as a value or as a curve, or on for its
// track; false when flags bit 0 asks and the effect is disabled for the object.
bool IsEffectInUse(const PlayListEntry* object, const SampleInfo* track, int32_t id, uint32_t flags);

// The surround position of a track: x in 0..1000 (left..right) and y in 0..666
// (front..back). The surround mixer installs its answer; until then every track
// stands at the centre (500, 333), which gives curves 69 and 70 the value 0.
using TrackSurroundPositionSource = void (*)(const SampleInfo* track, int32_t* x, int32_t* y);
void SetTrackSurroundPositionSource(TrackSurroundPositionSource source);

// The value of a curve without points, and before the first and after the last
// point: ids 69/70 from the track's surround position, every other id the
// effect's default value.
int32_t GetTrackCurveDefault(const SampleInfo* track, int32_t id);
// The first / last point's value, or the default when the curve has no points;
// 0 for a null track or an id outside 0..118.
int32_t GetTrackStartValue(SampleInfo* track, int32_t id);
int32_t GetTrackEndValue(SampleInfo* track, int32_t id);
// The value at an arrangement position, linear between points (truncated
// towards zero); two points at one position form a vertical step; beyond the
// project length the end value. Ids 69 and 70 are clamped to 16 bits. 0 for a
// null project or track, a negative position or an id outside 0..118.
int32_t GetTrackCurveValueAt(const ProjektInfo* pi, SampleInfo* track, int32_t position, int32_t id);
// GetTrackCurveValueAt in the project that owns the track; 0 when none does.
int32_t GetTrackCurveValue(SampleInfo* track, int32_t position, int32_t id);
