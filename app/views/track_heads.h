#pragma once
// The heads of a project's visible tracks as the arranger window shows
// them: each shown track's frame picture, its switches where the view's
// layout placed them (a hidden switch, of height 0, is left out), and the
// track's name below the switches. The pictures are the main screen skin's
// "ARRANGER" elements; the arrangement in the panes is not drawn here.

#include "platform/base/wintypes.h"

struct ArrangerSkin;
struct ProjektInfo;

// Paints the heads of pane 0's shown tracks into `dc` (client coordinates
// of the draw-mode window the layout was made for) with the skin's pictures
// (an element the skin lacks is left out). The number of heads painted; 0
// without a context or a project.
int PaintTrackHeads(HDC dc, const ProjektInfo* pi, const ArrangerSkin& skin);
