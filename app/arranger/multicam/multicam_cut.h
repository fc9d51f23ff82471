#pragma once
// Cutting to a camera in multicam mode: the take of the picked source goes
// onto the video target track (index 0) and its sound, from the master audio
// track or the audio object under the take, onto the sound target track
// (index 1). While playing the pick cuts at the playback position (live);
// while stopped it fills the range between the range markers, or replaces
// the selected objects of the target track. One undo step per cut.
// User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;

// The audio object on the track after the object's that plays at the
// object's start, null when none.
PlayListEntry* FindAudioOfSource(ProjektInfo* pi, const PlayListEntry* object);
// The master audio track's object at the position, else at the fallback.
PlayListEntry* FindMasterAudioAt(ProjektInfo* pi, int32_t position, int32_t fallback);
// The object of a source track at the position showing the same frame of
// the same media as the target object `shown`, null when none.
PlayListEntry* FindSourceObjectAt(ProjektInfo* pi, int32_t position, const PlayListEntry* shown);

// Cuts the pick (an object of a source track) in at the position (-2: the
// playback start while playing, else the play cursor). True when the
// arrangement changed.
bool CutToMulticamSource(ProjektInfo* pi, PlayListEntry* pick, int32_t position);
// Commands 36820..36823: the object of source track `number` (1..4) at the
// play position is the pick. False outside the mode or without such a source.
bool SelectMulticamSource(ProjektInfo* pi, int32_t number);
// The source whose tile holds the point of a preview window of the size
// given (its client coordinates), 0 when none: the click in the overview.
int32_t MulticamSourceAtPoint(ProjektInfo* pi, POINT point, SIZE window);
// In the mode with the overview shown: cuts to the pick of the last
// selection at the position snapped up to a frame and hides the overview.
void LeaveMulticamOverview(ProjektInfo* pi, int32_t position);
