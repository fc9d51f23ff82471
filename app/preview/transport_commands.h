#pragma once
// The transport's commands behind the play, stop, step and locate buttons,
// keys and menu rows. Each asks the preview state first: in the idle and
// arrangement states it acts on the project (the arrangement plays on play
// unit 0), otherwise it goes through a state request. Also the publication
// of the play position and of the marked range to whoever follows them.
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// The play/stop toggle; non-zero when the context help or MIDI machine
// control took the command.
int TogglePlayback(ProjektInfo* pi);
void StopPreview(ProjektInfo* pi);
// One raster step of the play cursor (one sample without a raster),
// clamped at 0 and at the project's length.
void StepBackward(ProjektInfo* pi);
void StepForward(ProjektInfo* pi);
void GoToPosition(ProjektInfo* pi, int32_t position);
inline void GoToStart(ProjektInfo* pi) { GoToPosition(pi, 0); }
// The play cursor to the end of the last object.
void GoToEnd(ProjektInfo* pi);

// Something that follows the play position: told every published position
// while it lives (it registers itself and withdraws when destroyed).
class PlayPositionListener {
public:
    PlayPositionListener();
    virtual ~PlayPositionListener();
    PlayPositionListener(const PlayPositionListener&) = delete;
    PlayPositionListener& operator=(const PlayPositionListener&) = delete;
    virtual void OnPlayPositionChanged(ProjektInfo* pi, int32_t position) = 0;
};

// Tells everything that follows the play position where it is; a negative
// position is derived from the preview state. Nothing without a project.
void NotifyPlayPositionChanged(ProjektInfo* pi, int32_t position, bool refreshVideo);
// The play position the state gives for the project (as NotifyPlayPositionChanged
// derives it); the project the position belongs to may be the playing one.
int32_t DerivePlayPosition(ProjektInfo** pi);
// The range texts ("In: …", "Out: …", "Length: …", "Project length: …") to
// the range displays and event 44. Only for a loaded arrangement.
void UpdateRangeInfoDisplay(ProjektInfo* pi);

// The source preview's In: the preview position moves there (the
// arrangement's play cursor follows). False without an active preview and a
// source project.
bool JumpSourcePreviewToIn();
