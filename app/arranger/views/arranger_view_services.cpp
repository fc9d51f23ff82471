/*
 * Answers the model's questions about views through three service objects, one for each interface,
 * which InstallArrangerServices puts in place of whatever was installed before. Questions about
 * the current view start from CurrentViewRect, while placement questions bring their own view
 * record; both end in the free functions of the arrangement views. Snapping, ruler, multicam and
 * marker questions go to function pointers kept in file-level state, which other code sets and may
 * set at any time. Where a pointer is missing, the call falls back to the interface's own default
 * or to a neutral answer. UninstallArrangerServices puts the earlier services back.
 */
#include "app/arranger/views/arranger_view_services.h"

#include <algorithm>

#include "app/arranger/arranger_drawing_entry_points.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/ruler_scale_services.h"
#include "app/arranger/views/storyboard_spans.h"
#include "app/frame/current_project.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/track_object_index.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries_services.h"
#include "model/placement/insert_position_services.h"
#include "platform/ui/input_state.h"

namespace {

ArrangerMarkerRedraw g_markerRedraw = nullptr;
// The three sets are held by value, so a caller's struct need not outlive the call that sets it;
// later changes to that struct have no effect here.
ArrangerSnapping g_snapping;
ArrangerRulerAnswers g_ruler;
ArrangerMulticamAnswers g_multicam;

// Points into the view's own record, so the rectangle is read live and not as a snapshot. Null for
// a null project or when there is no current view record, and each caller tests for that.
const ViewRect* CurrentViewRect(ProjektInfo* pi) {
    SampleViewRecord* record = pi != nullptr ? GetCurrentViewTrackRecord(pi) : nullptr;
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// The arranger's answers of the model's questions about views. Everything
// else of the arranger's seam keeps its default until its part is built.
class ArrangerViewAnswers final : public IArrangerServices {
public:
    ProjektInfo* GetCurrentPI() override { return ::GetCurrentPI(); }

    void DrawMarkers(ProjektInfo* pi) override {
        if (g_markerRedraw != nullptr && pi != nullptr) g_markerRedraw(pi);
    }

    // Either output may be null when the caller wants only the other. On false neither is written,
    // so the caller's values stay as they were.
    bool GetCurrentViewRange(ProjektInfo* pi, int32_t* start, int32_t* end) override {
        const ViewRect* r = CurrentViewRect(pi);
        if (r == nullptr) return false;
        if (start != nullptr) *start = r->StartSample;
        if (end != nullptr) *end = r->EndSample;
        return true;
    }
    // Without a view no pixel stands for a position (-1) and no position
    // for a pixel (0).
    int32_t SampleToPixelInView(ProjektInfo* pi, int32_t position) override {
        const ViewRect* r = CurrentViewRect(pi);
        // The leading :: is needed: without it the name would find this member, whose parameters
        // differ. The free function also takes the position first and the project last.
        return r != nullptr ? ::SampleToPixelInView(position, r, pi) : -1;
    }
    int32_t PixelToSampleInView(ProjektInfo* pi, int32_t x) override {
        const ViewRect* r = CurrentViewRect(pi);
        return r != nullptr ? ::PixelToSampleInView(x, r, pi) : 0;
    }
    // The ruler's answers (no ruler until its drawing is installed).
    bool GetRulerScale(ProjektInfo* pi, int32_t units[3]) override {
        return RulerScaleServices().GetRulerScale(pi, units);
    }
    int32_t GetViewBasicStep(ProjektInfo* pi) override { return RulerScaleServices().GetViewBasicStep(pi); }
    int32_t GetGridStep(ProjektInfo* pi) override { return RulerScaleServices().GetGridStep(pi); }
    int32_t SnapToGridInActiveView(ProjektInfo* pi, int32_t position, double mode, int request) override {
        // The pointer is read once into f, then tested and called. The base class call keeps the
        // default answer in one place, in the interface.
        if (auto f = g_snapping.snapToGridInActiveView) return f(pi, position, mode, request);
        return IArrangerServices::SnapToGridInActiveView(pi, position, mode, request);
    }
    // The drawing's entry points once the drawing is installed.
    void RedrawArrangement(ProjektInfo* pi, int option) override {
        if (auto f = DrawingEntryPoints().redrawArrangement) f(pi, option);
        else IArrangerServices::RedrawArrangement(pi, option);
    }
    void ReleaseObjectBitmap(void* bitmap) override {
        if (auto f = DrawingEntryPoints().releaseObjectBitmap) f(bitmap);
        else IArrangerServices::ReleaseObjectBitmap(bitmap);
    }
    void DeleteObjectDC(void* dc) override {
        if (auto f = DrawingEntryPoints().deleteObjectDC) f(dc);
        else IArrangerServices::DeleteObjectDC(dc);
    }
    int GetRulerRowAt(ProjektInfo* pi, int y) override {
        if (auto f = g_ruler.rulerRowAt) return f(pi, y);
        return IArrangerServices::GetRulerRowAt(pi, y);
    }
    int GetRulerRowOf(ProjektInfo* pi, const MarkerListEntry* entry) override {
        if (auto f = g_ruler.rulerRowOf) return f(pi, entry);
        return IArrangerServices::GetRulerRowOf(pi, entry);
    }
    bool HitMarkerHandle(ProjektInfo* pi, const MarkerListEntry* entry, int x) override {
        if (auto f = g_ruler.hitMarkerHandle) return f(pi, entry, x);
        return IArrangerServices::HitMarkerHandle(pi, entry, x);
    }
    void ScrollViewToPosition(ProjektInfo* pi, int32_t position, int anchor) override {
        // Without a hook this does nothing and, unlike the ruler row questions above, does not ask
        // the base class.
        if (auto f = g_ruler.scrollViewToPosition) f(pi, position, anchor);
    }
    void ScrollViewForCursor(ProjektInfo* pi, int32_t position, int direction) override {
        if (auto f = g_ruler.scrollViewForCursor) f(pi, position, direction);
    }
    bool IsRangePreviewPlaying() override { return g_ruler.isRangePreviewPlaying != nullptr && g_ruler.isRangePreviewPlaying(); }
    // The keyboard as it is now, also while no message is taken from the queue.
    bool IsMulticamOverviewShown(ProjektInfo* pi) override {
        return g_multicam.isOverviewShown != nullptr && g_multicam.isOverviewShown(pi);
    }
    void LeaveMulticamOverview(ProjektInfo* pi, int32_t position) override {
        if (g_multicam.leaveOverview != nullptr) g_multicam.leaveOverview(pi, position);
    }
    // The high bit of GetAsyncKeyState says the key is down now. The mask drops the low bit, which
    // can be set by an earlier press and would report a released key as held.
    bool IsShiftDown() override { return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }
    bool IsCtrlDown() override { return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }
    void RedrawPlayCursor(ProjektInfo* pi, int32_t newPos, int32_t oldPos) override {
        if (auto f = DrawingEntryPoints().redrawPlayCursor) f(pi, newPos, oldPos);
        else IArrangerServices::RedrawPlayCursor(pi, newPos, oldPos);
    }
};

class ArrangerViewPlacement final : public IInsertPositionServices {
public:
    // The object's rectangle relative to the view's track area, also where
    // it lies outside the visible range.
    bool GetObjectViewRect(ProjektInfo* pi, SampleViewRecord* view, SampleInfo* track, PlayListEntry* ple,
                           ViewPixelRect* rect, int /*depth*/) override {
        // All five pointers are needed. On every false return rect is left unwritten, as it is
        // filled only after the computation succeeded.
        if (pi == nullptr || view == nullptr || track == nullptr || ple == nullptr || rect == nullptr) return false;
        ViewRect area;
        // Narrowing to the track area first makes that area the starting rectangle, so
        // kViewOriginRect gives coordinates relative to it and not to the whole view with its
        // header strip.
        TrackAreaOfView(&area, &view->svr_Rect);
        ViewRect object;
        // The depth is fixed to the object, whatever the caller passed. The result is turned from
        // position and size into edges: Left 40 and Width 100 become a left edge of 40 and a right
        // edge of 140.
        if (!::GetObjectViewRect(&object, &area, ple, track, pi, kViewDepthObject, kViewOriginRect,
                                 kObjectRectUnclipped))
            return false;
        *rect = ViewPixelRect{object.Left, object.Top, object.Left + object.Width, object.Top + object.Height};
        return true;
    }
    int32_t GetViewWidthPixels(ProjektInfo* pi, SampleViewRecord* view) override {
        if (pi == nullptr || view == nullptr) return 0;
        ViewRect area;
        TrackAreaOfView(&area, &view->svr_Rect);
        // A negative width from the narrowing is reported as 0, the same answer as for a missing
        // project or view.
        return std::max(0, area.Width);
    }
    int32_t SnapPositionInView(ProjektInfo* pi, SampleViewRecord* view, int32_t position, double mode,
                               uint32_t kinds) override {
        if (auto f = g_snapping.snapPositionInView) return f(pi, view, position, mode, kinds);
        return IInsertPositionServices::SnapPositionInView(pi, view, position, mode, kinds);
    }
};

class ArrangerObjectSpans final : public IObjectQueryServices {
public:
    // Only the first track of a movie shown as a storyboard has slots: the
    // loaded movies' first tracks are asked whether they hold the object.
    void GetObjectDisplaySpan(PlayListEntry* ple, int32_t& start, int32_t& end) override {
        // The object's own times are written first, so every early return and a search without a
        // match leave a defined span; a null object gives 0 to 0.
        start = ple != nullptr ? ple->ple_StartZeit : 0;
        end = ple != nullptr ? ple->ple_EndZeit : 0;
        SampleBase* root = GetSampleBase();
        if (ple == nullptr || root == nullptr) return;
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            SampleInfo* first = GetTrack(pi, 0);
            // Membership must be tested before asking for the span: GetStoryboardSpan returns true
            // for an object without a slot too and then hands back its own times, so its result
            // cannot tell which project holds the object.
            if (first != nullptr && IsStoryboardTrack(first, pi) && TrackHoldsObject(first, ple)) {
                GetStoryboardSpan(pi, ple, &start, &end);
                return;
            }
        }
    }
    void DrawInvalidatedTracks(ProjektInfo* pi) override {
        if (auto f = DrawingEntryPoints().drawInvalidatedTracks) f(pi);
        else IObjectQueryServices::DrawInvalidatedTracks(pi);
    }
};

// The services are registered by address, so these objects have to live as long as they are
// installed; static storage provides that.
ArrangerViewAnswers g_answers;
ArrangerViewPlacement g_placement;
ArrangerObjectSpans g_spans;
// What was installed before, put back at exit.
IArrangerServices* g_previousArranger = nullptr;
IInsertPositionServices* g_previousPlacement = nullptr;
IObjectQueryServices* g_previousQueries = nullptr;
bool g_installed = false;

}  // namespace

void SetArrangerMarkerRedraw(ArrangerMarkerRedraw redraw) { g_markerRedraw = redraw; }

void SetArrangerRulerAnswers(const ArrangerRulerAnswers* answers) {
    // Null resets the whole set to a default one with null pointers. A set replaces the earlier
    // one completely, so a member left null switches that answer off.
    g_ruler = answers != nullptr ? *answers : ArrangerRulerAnswers{};
}

void SetArrangerMulticamAnswers(const ArrangerMulticamAnswers* answers) {
    g_multicam = answers != nullptr ? *answers : ArrangerMulticamAnswers{};
}

void SetArrangerSnapping(const ArrangerSnapping* snapping) { g_snapping = snapping != nullptr ? *snapping : ArrangerSnapping{}; }

void InstallArrangerServices() {
    // A second call must not get further: it would save this file's own objects as the previous
    // services, and uninstalling would then put them back instead of the earlier ones.
    if (g_installed) return;
    g_previousArranger = &ArrangerServices();
    g_previousPlacement = &InsertPositionServices();
    g_previousQueries = &ObjectQueryServices();
    SetArrangerServices(&g_answers);
    SetInsertPositionServices(&g_placement);
    SetObjectQueryServices(&g_spans);
    g_installed = true;
}

void UninstallArrangerServices() {
    // Without an installation the saved pointers are still null or out of date, so nothing is
    // restored. The hooks set through the SetArranger functions stay as they are and serve again
    // after a new installation.
    if (!g_installed) return;
    SetObjectQueryServices(g_previousQueries);
    SetInsertPositionServices(g_previousPlacement);
    SetArrangerServices(g_previousArranger);
    g_installed = false;
}
