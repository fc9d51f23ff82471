#pragma once
// Time stretching of objects. An object keeps two sets of media positions:
// the stretched ones the arrangement uses (ple_StartSample, ple_EndSample,
// ple_LoopStart, ple_LoopEnd) and the unstretched ones in the media's own
// time (ple_Orig...). Under the object's total tempo factor f every stretched
// value is ScaleByStretchFactor(unstretched, f); a loop end of INT_MAX (no
// loop end) is INT_MAX in both sets. Going back from stretched to
// unstretched is ambiguous for f > 1 and is resolved towards video frame
// boundaries.
//
// Factors that are not positive finite numbers are refused: the arithmetic
// then leaves values unchanged, and the operations that set a speed do nothing.
//
// Everything here runs on the user-interface thread.

#include <cstdint>

#include "platform/base/hresult.h"

struct PlayListEntry;
struct ProjektInfo;

// ---------------------------------------------------------------------------
// Arithmetic.

// (ScaleByStretchFactor, value / factor rounded, is with the tempo factors
// in object_effects.h.)
// The smallest and largest unstretched values whose ScaleByStretchFactor is
// the stretched value. A stretched value of 0 or a factor of 1 give value..value.
void GetUnstretchedRange(int32_t stretched, double factor, int32_t* low, int32_t* high);
// Stretched INT_MAX: true exactly for unstretched INT_MAX; otherwise whether
// the unstretched value lies in GetUnstretchedRange(stretched, factor).
bool IsUnstretchedConsistent(int32_t unstretched, int32_t stretched, double factor);
// One unstretched value for a stretched one, within [lower, upper]; an end
// (endFlag set) goes to the earliest video frame boundary of the candidates,
// a start to the latest, when a frame rate above 0 is given.
int32_t UnstretchValue(int32_t stretched, double factor, int32_t lower, int32_t upper, double frameRate,
                       int32_t sampleRate, int endFlag);
// UnstretchValue with the frame rate of the object's video media when the
// object shows video and a project is given; -1 without an object.
int32_t GetUnstretchedPosition(int32_t stretched, double factor, int32_t lower, int32_t upper, PlayListEntry* ple,
                               ProjektInfo* pi, int endFlag);
// The bounds of the unstretched start and end: the media (or the loop), then
// the unstretched start and end that are still consistent.
void GetUnstretchedBounds(const PlayListEntry* ple, double factor, int32_t* lower, int32_t* upper);
// The object's media length for stretching: frames of its sample info, INT_MAX without one.
int32_t GetStretchMediaLength(const PlayListEntry* ple);

// ---------------------------------------------------------------------------
// Keeping the two sets consistent.

void RecomputeOrigLoopStart(PlayListEntry* ple, double factor, ProjektInfo* pi);
void RecomputeOrigLoopEnd(PlayListEntry* ple, double factor, ProjektInfo* pi);
// Each stores and returns the new unstretched value; 0 for a null object.
int32_t RecomputeOrigStartSample(PlayListEntry* ple, double factor, ProjektInfo* pi);
int32_t RecomputeOrigEndSample(PlayListEntry* ple, double factor, ProjektInfo* pi);
// Recomputes every unstretched value that is not consistent (loop start, loop
// end, start, end in this order). False for a null project or object.
bool RepairObjectOriginalPositions(ProjektInfo* pi, PlayListEntry* ple, double factor);
// The same as a split asks for it (model/arrangement/object_split_services.h);
// the model's index installs it.
class IObjectSplitServices;
IObjectSplitServices& StretchObjectSplitRepair();
// True when all four pairs are consistent; otherwise writes the report of the
// inconsistent pairs to the trace log (naming file, line and caller) and gives false.
bool CheckObjectStretchConsistency(const PlayListEntry* ple, double factor, const char* file, long line,
                                   const char* caller);
// Derives the stretched values (and the arrangement end) from the
// unstretched ones under the factor; with frameGrid set and no project or a
// project with pi_GridMode 3 it only snaps the end to a frame at factor 1.
// Transition offsets follow the new length. The result means nothing.
int ApplyStretchFactorToObject(ProjektInfo* pi, PlayListEntry* ple, double factor, int frameGrid);
// ApplyStretchFactorToObject with the object's total tempo factor.
void ApplyObjectStretch(ProjektInfo* pi, PlayListEntry* ple, int frameGrid);

// Mode bits of ScaleUnstretchedByMode.
inline constexpr uint32_t kScaleByRateAdaption = 0x200;
inline constexpr uint32_t kScaleByUserTempo = 0x400;
// The value scaled by the sample-rate adaption factor (mode 0x200) or by the
// user's tempo factor (mode 0x400); unchanged for other modes.
int32_t ScaleUnstretchedByMode(const PlayListEntry* ple, int32_t value, uint32_t mode);
int32_t GetScaledOrigStart(const PlayListEntry* ple, uint32_t mode);
int32_t GetScaledOrigEnd(const PlayListEntry* ple, uint32_t mode);
int32_t GetScaledOrigLength(const PlayListEntry* ple, uint32_t mode);

// ---------------------------------------------------------------------------
// Tempo of objects.

// Fits current × target / source into [low, high], doubling or halving the
// source tempo (at most 100 times each way). True with *out in range;
// otherwise *out is the current factor when it lies in range, else 1.0.
bool FitTempoFactor(double low, double high, double sourceTempo, double targetTempo, double current,
                    double* out);
// The object's tempo in BPM: source project tempo × user tempo factor for
// audio, the synthesizer's tempo, a MIDI object's ple_BPM; -1.0 otherwise.
double GetObjectBPM(const PlayListEntry* ple);
// S_OK when the tempo changed, S_FALSE when nothing changed, E_INVALIDARG
// for a null object or a tempo outside 2..480, E_FAIL when the object has no
// valid tempo. With applyStretch a change is applied to the object's positions.
HRESULT SetObjectBPM(PlayListEntry* ple, double tempo, ProjektInfo* pi, bool applyStretch);
// True when the object's tempo was changed to the project's.
bool AdaptObjectToProjektTempo(ProjektInfo* pi, PlayListEntry* ple, bool applyStretch);
// Changes the object's length (and its linked partner's, when given) for a
// new user tempo factor. Nothing for factors that are negative or not numbers.
void SetObjectPlaySpeed(PlayListEntry* ple, PlayListEntry* partner, double factor, ProjektInfo* pi);
