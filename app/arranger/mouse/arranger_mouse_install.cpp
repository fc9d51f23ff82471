#include "app/arranger/mouse/arranger_mouse_install.h"

#include <climits>

#include "app/arranger/arranger_key_services.h"
#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/curves/curve_mouse.h"
#include "app/arranger/editing/dvd_audio_tracks.h"
#include "app/arranger/editing/range_preview.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/object_area_mouse_entry.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/mouse/ruler_marker_query.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/views/project_view.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "engine/video/samples/object_audio_streams.h"
#include "model/projects/virtual_project_file.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_hit_tests.h"
#include "platform/ui/input_state.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/views/mouse_mode.h"

namespace {

// The mouse mode bits of the curve and the object editing.
constexpr uint32_t kObjectsMouseMode = 0x2;
constexpr uint32_t kCurveMouseMode = 0x4;

constexpr uint32_t kMaterialAudio = 0x10;
constexpr WORD kCursorSizeWestEast = 32644;
constexpr WORD kCursorSizeNorthSouth = 32645;

// The handler of one press over the object area: it feeds the object
// editing and ends with the gesture.
class CObjectAreaMouseHandler final : public CMouseHandler {
public:
    bool OnButtonDown(ProjektInfo* pi, PlayListEntry* object, HWND window, UINT keys, int32_t x,
                      int32_t y) override {
        CMouseHandler::OnButtonDown(pi, object, window, keys, x, y);
        const bool right = (keys & MK_RBUTTON) != 0 && (keys & MK_LBUTTON) == 0;
        return ObjectAreaButtonDown(nullptr, pi, x, y, keys, right) && IsObjectMouseGestureActive();
    }
    bool OnMouseMove(ProjektInfo* pi, int32_t value, HWND window, UINT keys, int32_t x, int32_t y,
                     bool keepDragging) override {
        if (!CMouseHandler::OnMouseMove(pi, value, window, keys, x, y, keepDragging)) return false;
        return ObjectAreaMouseMove(pi, x, y, keys, keys);
    }
    bool OnButtonUp(ProjektInfo* pi, PlayListEntry* object, HWND window, UINT keys, int32_t x,
                    int32_t y) override {
        CMouseHandler::OnButtonUp(pi, object, window, keys, x, y);
        return ObjectAreaButtonUp(window, pi, x, y, keys);
    }
    void Reset() override {
        if (IsActive()) ObjectAreaCancel(nullptr);
        CMouseHandler::Reset();
    }
};

IMouseHandler* g_handler = nullptr;

// The tooltip of the track heads' gadgets, owned by the arranger window it
// was made for and made again for another one. User-interface thread.
CQZ_ToolTip* g_headTip = nullptr;
HWND g_headTipOwner = nullptr;

void FreeHeadTip() {
    if (g_headTip != nullptr) {
        if (g_headTip->m_hWnd != nullptr && ::IsWindow(g_headTip->m_hWnd)) g_headTip->DestroyWindow();
        delete g_headTip;
    }
    g_headTip = nullptr;
    g_headTipOwner = nullptr;
}

// Null when the window has none to own it (the hover is then shown without
// a tip, and no tip is tried again for that window). A tip that went with
// its window is made again.
CQZ_ToolTip* HeadTipFor(HWND window) {
    if (window == g_headTipOwner && (g_headTip == nullptr || ::IsWindow(g_headTip->m_hWnd))) return g_headTip;
    FreeHeadTip();
    g_headTipOwner = window;
    CWnd* owner = window != nullptr ? CWnd::FromHandlePermanent(window) : nullptr;
    if (owner == nullptr) return nullptr;
    auto* tip = new CQZ_ToolTip();
    if (tip->Create(owner, 0, nullptr) != 1) {
        delete tip;
        return nullptr;
    }
    g_headTip = tip;
    return tip;
}

// The track heads under the pointer show their gadgets hovered; `point` is
// a client point of the project's view, whose arranger window holds the
// heads. Null: the pointer left, the hover goes.
void HoverTrackHeads(ProjektInfo* pi, const POINT* point) {
    const ArrangerSkin* skin = CurrentTrackHeaderSkin();
    const HWND window = ArrangerWindowOf(pi);
    if (pi == nullptr || skin == nullptr || window == nullptr) return;
    POINT at{INT32_MIN / 2, INT32_MIN / 2};
    if (point != nullptr) {
        at = *point;
        CWem4View* view = GetProjectView(pi);
        if (view != nullptr && view->m_hWnd != nullptr && view->m_hWnd != window)
            ::MapWindowPoints(view->m_hWnd, window, &at, 1);
    }
    TrackHeaderMouseMove(window, pi, *skin, at.x, at.y, HeadTipFor(window));
}

void EndGesture() { ReleaseMouseHandler(&g_handler); }

class ArrangerObjectMouse final : public IArrangerMouseServices {
public:
    ArrangerHitRecord* HitTestTrack(ProjektInfo* pi, POINT point) override {
        return reinterpret_cast<ArrangerHitRecord*>(::HitTestTrack(pi, point.x, point.y));
    }
    // The marker strip is the ruler strip above a view's first shown track.
    bool HitTestMarkerStrip(ProjektInfo* pi, POINT point) override {
        return IsInRulerStrip(pi, point.x, point.y, nullptr);
    }
    void RedrawArrangement(ProjektInfo* pi, int flags) override { ::RedrawArrangement(pi, flags); }
    void ArrangerHover(ProjektInfo* pi, POINT point) override { HoverTrackHeads(pi, &point); }
    void ResetTrackHeadHighlight(ProjektInfo* pi) override { HoverTrackHeads(pi, nullptr); }
    ArrangerHitRecord* FirstTrackRecord(ProjektInfo* pi) override {
        if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return nullptr;
        SampleInfo* first = GetTrack(pi, pi->pi_ViewFirstTrack[0] > 0 ? pi->pi_ViewFirstTrack[0] : 0);
        return first != nullptr ? reinterpret_cast<ArrangerHitRecord*>(&first->si_ViewRecords[0].svr_Rect) : nullptr;
    }
    int32_t TrackIndexAtCursor(ProjektInfo* pi) override { return TrackIndexUnderMouse(pi); }
    int32_t TrackIndexAtScreenPoint(ProjektInfo* pi, POINT screen) override {
        return HitTestTrackIndexInWindow(pi, screen.x, screen.y, nullptr, kHitTestScreenPoint);
    }
    int32_t TrackCount(ProjektInfo* pi) override { return pi != nullptr ? pi->pi_SampleInfoCount : 0; }
    ArrangerObjectAtPoint ObjectAtPoint(ProjektInfo* pi, int32_t track, POINT point) override {
        ArrangerObjectAtPoint hit;
        SampleInfo* t = pi != nullptr ? GetTrack(pi, track) : nullptr;
        PlayListEntry* o = t != nullptr ? FindObjectAtPointInTrack(pi, point.x, point.y, t) : nullptr;
        if (o == nullptr) return hit;
        hit.object = o;
        hit.isAudio = o->ple_SampleInfo != nullptr && (o->ple_SampleInfo->si_Flags & kMaterialAudio) != 0;
        hit.length = o->ple_EndZeit - o->ple_StartZeit;
        int32_t left = 0, bottom = 0;
        if (GetObjectPixelSpan(pi, o, t, &left, &bottom)) {
            const ViewRect& r = t->si_ViewRecords[0].svr_Rect;
            hit.rect = RECT{left, r.Top, left + 1, bottom};
        }
        return hit;
    }

    // Over an object's edge the cursor tells that a press there trims it.
    WORD ArrangementCursor(ProjektInfo* pi, POINT point, UINT) override {
        // The curve mode shows where a press grabs a curve's point or adds one.
        if (IsMouseModeActive(kCurveMouseMode, pi) && !IsMouseModeActive(kObjectsMouseMode, pi))
            return CurveCursorAt(pi, point.x, point.y);
        ViewRect* rect = nullptr;
        SampleInfo* track = FindTrackAtPoint(pi, point.x, point.y, nullptr, &rect);
        PlayListEntry* o = track != nullptr ? FindObjectAtPointInTrack(pi, point.x, point.y, track) : nullptr;
        if (o == nullptr) return 0;
        const ObjectMouseEdit edit = HitTestObject(o, pi, track, rect, point.x, point.y);
        if (edit == ObjectMouseEdit::Volume) return kCursorSizeNorthSouth;
        // The body and the buttons keep the arrow.
        if (edit == ObjectMouseEdit::Move || edit == ObjectMouseEdit::None || IsObjectButtonZone(edit)) return 0;
        return kCursorSizeWestEast;
    }

    // A new press: whatever gesture did not end (its release went elsewhere) ends now.
    void BeginViewMouseAction(ProjektInfo*, ArrangerHitRecord*, bool) override { CancelObjectAreaGesture(); }
    void CancelViewMouseAction(ProjektInfo*) override { CancelObjectAreaGesture(); }
};

class ArrangerObjectKeys final : public IArrangerKeyServices {
public:
    // The arrow keys step the play cursor (Shift: steps that grow while the
    // key is held; Ctrl: coarser grid steps); `speed` is the margin kept to
    // the view's edges.
    void MoveCursorByKey(ProjektInfo* pi, int key, int steps, UINT flags, int speed, ProjektInfo* second) override {
        ArrowKeyNudge(pi, key, steps, flags, speed, second);
    }
    bool IsRangePreviewPlaying() override { return ::IsRangePreviewPlaying(); }
    bool StopRangePreview(ProjektInfo* pi) override { return ::StopRangePreview(pi); }
    void ArrangerRightButtonDown(ProjektInfo* pi, POINT point, UINT keys) override {
        ObjectAreaButtonDown(nullptr, pi, point.x, point.y, keys, true);
    }
    void ArrangerRightButtonUp(ProjektInfo*, POINT, UINT) override {}
    // The program's mouse mode word, which the view's right button asks.
    int MouseMode() override { return static_cast<int>(GetMouseMode()); }
    PlayListEntry* GetFocusObject(ProjektInfo* pi, int32_t* track) override { return ::GetFocusObject(pi, track); }
    int32_t TrackIndexAtPoint(ProjektInfo* pi, POINT point) override {
        return HitTestTrackIndex(pi, point.x, point.y);
    }
    int32_t TrackHeadAtPoint(ProjektInfo* pi, POINT point) override {
        return FindTrackIndex(pi, HitTestTrackHeader(pi, point.x, point.y));
    }
    // Asked without pressing: the right click's menus, never a marker moved.
    RulerHit HitTestRuler(ProjektInfo* pi, POINT point, UINT) override {
        return QueryRulerMarker(pi, point.x, point.y, nullptr);
    }
    // The four zoom buttons of every view (hidden ones have no size), as the
    // left press finds them. (The scroll bars take a right press before this
    // is asked.)
    bool IsOnZoomButtons(ProjektInfo* pi, POINT point) override {
        if (pi == nullptr) return false;
        for (const auto& buttons : pi->pi_ViewButtons) {
            for (const int b : {kViewButtonVerticalZoomIn, kViewButtonVerticalZoomOut, kViewButtonHorizontalZoomIn,
                                kViewButtonHorizontalZoomOut}) {
                const ViewRect& r = buttons[b];
                if (r.Width > 0 && r.Height > 0 && point.x >= r.Left && point.x <= r.Left + r.Width &&
                    point.y >= r.Top && point.y <= r.Top + r.Height)
                    return true;
            }
        }
        return false;
    }
    void ObjectDoubleClick(ProjektInfo* pi, POINT point, UINT keys) override {
        ObjectAreaDoubleClick(pi, point.x, point.y, keys);
    }
    // The streams of the medium; with a choice to offer, the object's own
    // is first read back from the reader, which may have chosen another.
    int CountAudioStreams(PlayListEntry* object) override {
        const int32_t streams = object != nullptr ? GetMediaAudioStreamCount(object) : 0;
        if (streams >= 2) RefreshObjectAudioStreamIndex(object);
        return streams;
    }
    // The names the movie keeps for the disc's audio tracks and the one the
    // track belongs to (-1: it plays on all of them).
    bool GetDvdAudioTracks(ProjektInfo* pi, int32_t track, DvdAudioTracks* out) override {
        if (pi == nullptr || out == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return false;
        const ProjectFileSettings& settings = GetProjectFileSettings(pi);
        bool any = false;
        for (size_t i = 0; i < 8 && i < settings.audioSlots.size(); ++i) {
            out->names[i] = settings.audioSlots[i].name;
            any = any || !out->names[i].empty();
        }
        out->trackNumber = GetTrackDvdAudioTrack(pi, GetTrack(pi, track));
        return any || out->trackNumber >= 0;
    }
};

// What the ruler's handling passes on: the presses, moves, releases and
// double clicks in the tracks that are not the range's.
class ObjectAreaEntries final : public IObjectAreaMouse {
public:
    int ButtonDown(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool rightButton) override {
        if (rightButton) return ObjectAreaButtonDown(dc, pi, x, y, keys, true) ? 1 : 0;
        return ObjectAreaGestureDown(dc, pi, POINT{x, y}, keys) ? 1 : 0;
    }
    void MouseMove(ProjektInfo* pi, int32_t x, int32_t y, bool, UINT keys, int, int) override {
        ObjectAreaGestureMove(pi, POINT{x, y}, keys);
    }
    void ButtonUp(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) override {
        ObjectAreaGestureUp(pi, POINT{x, y}, keys);
    }
    void DoubleClick(ProjektInfo* pi, int32_t x, int32_t y, UINT keys) override {
        ObjectAreaDoubleClick(pi, x, y, keys);
    }
};

ArrangerObjectMouse g_mouse;
ArrangerObjectKeys g_keys;
ObjectAreaEntries g_objectArea;

}  // namespace

bool ObjectAreaGestureDown(HDC, ProjektInfo* pi, POINT point, UINT keys) {
    EndGesture();
    auto* handler = new CObjectAreaMouseHandler();
    handler->AddRef();
    g_handler = handler;
    if (handler->OnButtonDown(pi, nullptr, ArrangerWindowOf(pi), keys, point.x, point.y)) return true;
    EndGesture();
    return false;
}

void ObjectAreaGestureMove(ProjektInfo* pi, POINT point, UINT keys) {
    if (g_handler == nullptr) return;
    g_handler->OnMouseMove(pi, 0, ArrangerWindowOf(pi), keys, point.x, point.y, true);
    if (!g_handler->IsActive()) EndGesture();
}

void ObjectAreaGestureUp(ProjektInfo* pi, POINT point, UINT keys) {
    if (g_handler == nullptr) return;  // a release without its press
    g_handler->OnButtonUp(pi, nullptr, ArrangerWindowOf(pi), keys, point.x, point.y);
    EndGesture();
}

void CancelObjectAreaGesture() {
    if (g_handler == nullptr) return;
    g_handler->Reset();
    EndGesture();
}

void InstallArrangerMouse() {
    SetArrangerMouseServices(&g_mouse);
    SetArrangerKeyServices(&g_keys);
    SetObjectAreaMouse(&g_objectArea);
}

void UninstallArrangerMouse() {
    CancelObjectAreaGesture();
    FreeHeadTip();
    ReleaseObjectMouseFeedback();
    SetObjectAreaMouse(nullptr);
    SetArrangerMouseServices(nullptr);
    SetArrangerKeyServices(nullptr);
}

bool HasObjectMouseHandler() { return g_handler != nullptr; }
