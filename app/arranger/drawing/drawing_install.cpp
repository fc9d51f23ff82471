#include "app/arranger/drawing/drawing_install.h"

#include "app/arranger/arranger_drawing_entry_points.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/object_labels.h"
#include "app/arranger/drawing/play_cursor_drawing.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/ruler_drawing.h"
#include "app/arranger/drawing/time_grid.h"
#include "app/arranger/drawing/video_thumbnails.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/skin/main_frame_skin.h"
#include "app/views/arranger_drawing_services.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/view_services.h"
#include "model/arrangement/project_info.h"
#include "model/editing/project_length_services.h"

namespace {

class ProgramArrangerDrawing final : public IArrangerDrawingServices {
public:
    int DrawViewsIntoDC(HDC dc, ProjektInfo* pi) override {
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr) return 0;
        return ::DrawViewsIntoDC(dc, pi, ViewPicturesFromSkin(frame->Skin().arranger));
    }
    // The paint's track drawing has drawn the head of every track it showed;
    // only a head marked as changed since is left.
    int DrawTrackHeaders(HDC dc, ProjektInfo* pi) override {
        CMainFrame* frame = GetMainFrame();
        return frame != nullptr ? ::DrawMarkedTrackHeaders(dc, pi, frame->Skin().arranger) : 0;
    }
    int RefreshTrackMeters(HWND window, ProjektInfo* pi) override {
        CMainFrame* frame = GetMainFrame();
        return frame != nullptr ? ::RefreshTrackMeters(window, pi, frame->Skin().arranger) : 0;
    }
    int DrawTracksIntoDC(HDC dc, ProjektInfo* pi) override {
        if (dc == nullptr || pi == nullptr) return 0;
        int views = 0;
        for (int v = 0; v < pi->pi_ViewCount && v < kProjektViewCount; ++v, ++views)
            RedrawViewIntoDC(pi, v, dc, 1);
        return views;
    }
};

// The deferred complete drawing of the project view's timer.
class DrawingViewServices final : public IProjectViewServices {
public:
    void RedrawChangedViews(ProjektInfo* pi, int full, int flags) override { ::RedrawChangedViews(pi, full, flags); }
};

// Only the bitmaps are the drawing's; the other questions keep their defaults.
class DrawingProjectLength final : public IProjectLengthServices {
public:
    void FreeViewBitmaps(ProjektInfo* pi, int view) override { ::FreeViewBitmaps(pi, view); }
    void DrawInvalidatedTracks(ProjektInfo* pi) override { ::DrawInvalidatedTracks(pi); }
};

// The window's contexts for drawings outside its paint: before one is
// given back, the views' bars and buttons are painted again over the tracks
// just copied there (view 1 of a movie draws into the preview's window,
// which has none). The heads were drawn with their tracks.
HDC ArrangerViewDC(ProjektInfo* pi, int32_t view) { return GetViewDC(pi, view); }
void ReleaseArrangerViewDC(ProjektInfo* pi, int32_t view, HDC dc) {
    CMainFrame* frame = GetMainFrame();
    const bool preview = view == 1 && pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL;
    if (frame != nullptr && dc != nullptr && !preview) ::DrawViewsIntoDC(dc, pi, ViewPicturesFromSkin(frame->Skin().arranger));
    ReleaseViewDC(pi, view, dc);
}
const ViewDCSource kArrangerWindowDCs{ArrangerViewDC, ReleaseArrangerViewDC};

// The view buttons drawn outside painting (a press shows at once) take the skin's pictures.
ViewDrawingPictures MainFrameViewPictures() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? ViewPicturesFromSkin(frame->Skin().arranger) : ViewDrawingPictures{};
}

const ArrangerSkin* MainFrameArrangerSkin() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? &frame->Skin().arranger : nullptr;
}

// The objects' transition buttons show the skin's small transition icon.
const CDIB* MainFrameTransitionButton() {
    CMainFrame* frame = GetMainFrame();
    return frame != nullptr ? frame->Skin().transitionIcons.arrangerSmall.get() : nullptr;
}

void ReleaseKeptPixels(void* bits) { FreeSavedBits(static_cast<SavedBitmapBits*>(bits)); }
void DeleteObjectContext(void* dc) {
    HDC slot = static_cast<HDC>(dc);
    DeleteDCObject(&slot);
}
// The play cursor's line moves in every view; a position the cursor left
// gets the tracks' stored pictures back.
void MovePlayCursorLine(ProjektInfo* pi, int32_t newPos, int32_t oldPos) { DrawPlayCursorInAllViews(pi, newPos, oldPos); }
const ArrangerDrawingEntryPoints kEntryPoints{RedrawArrangement, DrawInvalidatedTracks, ReleaseKeptPixels,
                                              DeleteObjectContext, MovePlayCursorLine};
DrawingViewServices g_viewServices;

ProgramArrangerDrawing g_drawing;
DrawingProjectLength g_length;

}  // namespace

void InstallArrangerDrawing() {
    SetArrangerDrawingServices(&g_drawing);
    SetProjectLengthServices(&g_length);
    SetProjectViewServices(&g_viewServices);
    SetDrawingEntryPoints(&kEntryPoints);
    SetViewDCSource(&kArrangerWindowDCs);
    SetTrackHeaderSkinSource(MainFrameArrangerSkin);
    SetViewPicturesSource(MainFrameViewPictures);
    InstallRulerDrawing();
    SetGridThumbnailServices(&ThumbnailGridSpans());
    SetTransitionButtonPictureSource(MainFrameTransitionButton);
}

void UninstallArrangerDrawing() {
    SetTransitionButtonPictureSource(nullptr);
    SetGridThumbnailServices(nullptr);
    UninstallRulerDrawing();
    SetViewPicturesSource(nullptr);
    SetTrackHeaderSkinSource(nullptr);
    SetViewDCSource(nullptr);
    SetDrawingEntryPoints(nullptr);
    SetProjectViewServices(nullptr);
    SetProjectLengthServices(nullptr);
    SetArrangerDrawingServices(nullptr);
}
