#pragma once
// Rotation effects keep their angles as signed 32-bit effect values counted in
// units of a full turn: 65536 for the rotation in the picture plane (11),
// 72000 for the rotations about the horizontal and vertical axes (105, 106).
// A rotation at an arrangement position is the sum of the object's own value,
// its track's curve and its own curve; sums beyond 32 bits are brought back
// into one turn (traced, never an error to the caller).

#include <cstdint>

struct PlayListEntry;
struct SampleInfo;

inline constexpr int32_t kRotationZ = 11;    // RFX_ROTATION_Z
inline constexpr int32_t FX_ROTATION_X = 105;
inline constexpr int32_t FX_ROTATION_Y = 106;
inline constexpr int32_t kRotationZUnits = 65536;
inline constexpr int32_t kRotationXYUnits = 72000;

// Units per full turn of an id: 65536 for 11, 72000 for any other id.
int32_t RotationUnitsOf(int32_t effectId);
bool IsRotationEffect(int32_t effectId);

double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);
// Into [0, 360]: -360 and 360 give 360, 720 gives 0.
double NormaliseDegrees(double degrees);
// Into [0, m] (a negative multiple of m gives m).
int32_t PositiveModulo(int64_t value, int32_t m);
// The value itself inside 32 bits, else traced ("OVERFLOW" / "UNDERFFLOW")
// and brought into one turn.
int32_t ReduceRotationValue(int64_t value, int32_t effectId);
double EffectValueToDegrees(int32_t value, int32_t units);
// Not normalised (720 degrees give two turns); degrees beyond what 32 bits
// hold are traced and normalised first.
int32_t DegToEffectValue(double degrees, int32_t units);

// The summed rotation of ids 11, 105, 106 at the position; 0 for other ids.
int32_t GetRotationValue(const PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId);
double GetRotationDegrees(const PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId);
double GetNormalisedRotationDegrees(const PlayListEntry* object, SampleInfo* track, int32_t position,
                                    int32_t effectId);
double GetRotationRadians(const PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId);
double GetRotationZDegrees(const PlayListEntry* object, SampleInfo* track, int32_t position);
double GetRotationZRadians(const PlayListEntry* object, SampleInfo* track, int32_t position);
// The object's own value in degrees (the default when the effect is off).
double GetOwnRotationDegrees(const PlayListEntry* object, int32_t effectId);
// The own value takes what the track and the curve do not supply, so that
// the total is the wanted angle; the effect is on exactly when that value
// differs from its default.
void SetRotationDegrees(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                        double degrees);
