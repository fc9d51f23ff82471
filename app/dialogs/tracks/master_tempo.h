#pragma once
// Adapting an arrangement to a new master tempo: every object keeps its
// musical position. Starts move with the tempo, audio and other sound media
// are time-stretched by the tempo ratio, media without a time base of their
// own (pictures, titles, 3D and effect media) get their length scaled. Each
// object remembers its start at the initial tempo (ple_TempoAnchor), so that
// changing the tempo there and back returns it to exactly where it was.
//
// Runs on the user-interface thread; the status-bar progress shows the pass.

#include "platform/base/hresult.h"

struct PlayListEntry;
struct ProjektInfo;

// The anchor becomes the start at the initial tempo: start x pi_BPM /
// pi_BPMInitial rounded to nearest when the two differ and the initial tempo
// is at least 1, else the start itself. False for a null project or object.
bool StoreObjectTempoAnchor(ProjektInfo* pi, PlayListEntry* ple);
// Keeps the anchor when it still belongs to the object's start (within half
// a sample at the current tempo, or equal to the start without a separate
// initial tempo); otherwise stores it again. False for a null project or object.
bool CheckObjectTempoAnchor(ProjektInfo* pi, PlayListEntry* ple);
// Moves and stretches every object but `except` for the new tempo. False for
// a null project or a tempo that is not a positive number.
bool AdaptObjectsToMasterTempo(ProjektInfo* pi, double newTempo, PlayListEntry* except);
// Sets the arrangement's master tempo. `currentFactor` 0 takes the master
// chain's tempo factor. 1 when nothing had to change, 0 after a change (the
// objects adapted, pi_BPM stored, the master tempo factor reset to 1, the
// START/END markers and the visible range scaled), E_FAIL for a null
// project, a tempo that is not a positive number or a failed adaptation.
HRESULT SetMasterTempo(ProjektInfo* pi, double newTempo, double currentFactor, PlayListEntry* except);
