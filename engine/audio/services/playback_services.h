#pragma once
// What the effect framework uses of the play engine: starting arrangement
// playback of a project (installed by the play engine). Without a starter the
// plug-ins' project access and the master and track audio objects only stop
// playback.

struct ProjektInfo;

using DspPlaybackStarter = bool (*)(ProjektInfo* project);
void SetDspPlaybackStarter(DspPlaybackStarter starter);
// The installed starter (null: none).
DspPlaybackStarter GetDspPlaybackStarter();
