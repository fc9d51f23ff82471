#pragma once
// What the audio effect framework uses of the mixer and surround panner: the
// screen room for its windows, the project the mixer shows and plays, tracks by number, the project's
// surround set-up, and the refresh of a track's mixer strip (a window the
// mixer installs; without one nothing is shown).

#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct SampleInfo;
struct SurroundRecord;

// The virtual screen (all monitors) whose right or bottom edge, where it is
// the primary screen's, stops at the work area's (panels stay uncovered).
// Fills and answers the rectangle.
RECT* GetDesktopWorkRect(RECT* rect);

// The mixer's project; null when none is set or the one set is no longer loaded.
ProjektInfo* GetMixerProject();
void SetMixerProject(ProjektInfo* pi);
// The project being played, as the mixer sees it (the playing project).
ProjektInfo* GetMixerPlayingProject();

// Track `index` (from 0) of the project; null outside.
SampleInfo* GetProjectTrack(ProjektInfo* pi, int32_t index);
// The track's number in its arrangement; -1 for a track of none.
int32_t GetTrackNumber(SampleInfo* track);

// The peaks the mixer measured for track `index` (from 0) of the project
// since the last call, left and right on the 16-bit scale (a clip counts as
// full scale); the track's meter slots are cleared by the call. Silence
// (0, 0) without a project or such a track, and while nothing plays it.
void TakeMixerTrackPeaks(ProjektInfo* pi, int32_t index, int32_t* left, int32_t* right);

// The project's surround set-up (32 speakers with names and values): the
// record its file settings hold. Null without a project or when the project
// has no surround set-up.
SurroundRecord* GetSurroundSettings(ProjektInfo* pi, int32_t unused1, int32_t unused2);

// The mixer strip's display of a track's effect.
class IMixerDisplay {
public:
    virtual ~IMixerDisplay() = default;
    virtual void RefreshTrackEffectDisplay(ProjektInfo* /*pi*/, SampleInfo* /*track*/) {}
};
void SetMixerDisplay(IMixerDisplay* display);
void RefreshMixerTrackEffectDisplay(ProjektInfo* pi, SampleInfo* track);
