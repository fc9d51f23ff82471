#pragma once
// The play position shown while a project plays: on every tick of the main
// frame's 20 ms timer (and whenever the play display draws a new cursor) the
// position heard now reaches the play cursor's line in the arranger's views, the
// time displays, the windows and listeners that follow the play position
// and the position listeners of the program (events 43 and 45). Once the
// playback has stopped, the next timer tick puts the line back on the play
// cursor and publishes where the playback stopped. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// One played position of the project: the line moves from where it was
// drawn last, and the position is published.
void ShowPlayingPosition(ProjektInfo* pi, int32_t position);
// The position heard now of the playing project, shown when it moved.
// Between the play display's cursor events (one a sound buffer) it runs on
// with the frames the device has played since.
void FollowPlayingPosition();
// After a playback: the line back on the play cursor, the stop position
// published. Nothing when no played position was shown since the last stop
// (or the project is gone).
void ShowStoppedPosition();
// The played position drawn last (-1: none since the last stop).
int32_t ShownPlayingPosition();

// Joins the play display's cursor to the above (and parts it again).
void InstallPlayPositionDisplay();
void UninstallPlayPositionDisplay();
