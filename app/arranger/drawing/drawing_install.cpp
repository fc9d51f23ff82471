#include "app/arranger/drawing/drawing_install.h"

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/skin/main_frame_skin.h"
#include "app/views/arranger_drawing_services.h"
#include "model/editing/project_length_services.h"

namespace {

class ProgramArrangerDrawing final : public IArrangerDrawingServices {
public:
    int DrawViewsIntoDC(HDC dc, ProjektInfo* pi) override {
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr) return 0;
        return ::DrawViewsIntoDC(dc, pi, ViewPicturesFromSkin(frame->Skin().arranger));
    }
    int DrawTrackHeaders(HDC dc, ProjektInfo* pi) override {
        CMainFrame* frame = GetMainFrame();
        return frame != nullptr ? ::DrawTrackHeaders(dc, pi, frame->Skin().arranger) : 0;
    }
    int RefreshTrackMeters(HWND window, ProjektInfo* pi) override {
        CMainFrame* frame = GetMainFrame();
        return frame != nullptr ? ::RefreshTrackMeters(window, pi, frame->Skin().arranger) : 0;
    }
};

// Only the bitmaps are the drawing's; the other questions keep their defaults.
class DrawingProjectLength final : public IProjectLengthServices {
public:
    void FreeViewBitmaps(ProjektInfo* pi, int view) override { ::FreeViewBitmaps(pi, view); }
};

ProgramArrangerDrawing g_drawing;
DrawingProjectLength g_length;

}  // namespace

void InstallArrangerDrawing() {
    SetArrangerDrawingServices(&g_drawing);
    SetProjectLengthServices(&g_length);
}

void UninstallArrangerDrawing() {
    SetProjectLengthServices(nullptr);
    SetArrangerDrawingServices(nullptr);
}
