#pragma once
// The layout of a project's view: its three pane rectangles, the tracks
// visible in each pane and their heights, and the places of the track-head
// switches and the panes' scroll and zoom buttons, taken from the main
// screen's skin. The arranger's drawing and hit tests read what is written.

#include <cstdint>

#include "platform/base/wintypes.h"

class CWem4View;
struct ProjektInfo;
struct SampleInfo;

// Rows every pane that shows a ruler keeps free above its first track: the
// ruler's band with its labels and markers (the skin's start marker, 14
// rows, with 16 rows of label room) lies there, never over a track.
inline constexpr int32_t kRulerRows = 30;
// The rows kept above the first track of pane `pane`, `height` rows tall:
// kRulerRows, or none for view 1 as the overview under a storyboard, which
// has no ruler, and none for a pane too low to hold a ruler and a track.
int32_t RulerRowsOfPane(const ProjektInfo* pi, int pane, int32_t height);

// The three pane rectangles of the legacy layout from a client rectangle.
void LayoutPanes(CWem4View* view, ProjektInfo* pi, const RECT& client);
// Chooses pane 0's visible tracks for a pane `height` pixels tall with tracks
// at least `minimum` tall; true when at least one track is visible. A project
// without plain tracks shows none.
bool ComputeVisibleTracks(ProjektInfo* pi, int32_t height, int32_t minimum, bool recompute);
// Fills the track's display record of every pane with height `height`.
void LayoutTrackRecords(CWem4View* view, ProjektInfo* pi, SampleInfo* track, int32_t height);
// Hides the track's head controls and frees its placement record.
void ClearTrackControls(ProjektInfo* pi, SampleInfo* track);

// The skin's positions are read at their first use and kept; tests that
// change the skin read it again.
void ForgetViewLayoutSkin();
