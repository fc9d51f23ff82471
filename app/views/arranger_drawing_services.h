#pragma once
// What the arranger window asks of the arranger's drawing when it paints:
// the scroll bars and the scroll and zoom buttons of its views. The drawing
// installs its own at start-up; until then (and in tests of the window
// alone) nothing is drawn, the answer says so and the log names the missing
// part once. User-interface thread only.

#include "platform/gdi/gdi.h"

struct ProjektInfo;

class IArrangerDrawingServices {
public:
    virtual ~IArrangerDrawingServices() = default;

    // Draws both scroll bars of every view of the project and the views'
    // buttons into `dc` (client coordinates of the arranger window). The
    // number of views drawn; 0 when nothing could be drawn.
    virtual int DrawViewsIntoDC(HDC dc, ProjektInfo* pi);
    // Draws the heads of view 0's shown tracks into `dc`: gadgets and level
    // meters where the arranger's drawing is installed, else the window's own
    // plain heads (frame, switch pictures and name). The number of heads.
    virtual int DrawTrackHeaders(HDC dc, ProjektInfo* pi);
    // One refresh of the track heads' level meters from the mixer's peaks,
    // drawn into the window only where a meter changed. The number of meters
    // drawn; 0 (and no meters) without the arranger's drawing.
    virtual int RefreshTrackMeters(HWND window, ProjektInfo* pi);
    // Draws the project's tracks with their objects into `dc` where its
    // clip box touches them; the number of views drawn, 0 when none.
    virtual int DrawTracksIntoDC(HDC dc, ProjektInfo* pi);
};

// The arranger window's meter refresh: its timer and period.
inline constexpr uintptr_t kTimerTrackMeters = 6011;
inline constexpr unsigned kTrackMetersMs = 40;

// The installed services, else the defaults.
IArrangerDrawingServices& ArrangerDrawingServices();
// Null restores the defaults. The caller keeps ownership.
void SetArrangerDrawingServices(IArrangerDrawingServices* services);
