/*
 * Puts the arranger's own zoom, scroll, focus and refit functions in place behind six service
 * interfaces. Each answer object is layered over the services found at installation: it keeps them
 * in before_, answers some calls with the free functions of the view editing and passes the rest
 * down. TakeViewSeam puts an object in front and GiveViewSeamBack restores what was there,
 * provided the object is still in front. The objects hold no state besides before_, which is null
 * until the first installation, so forwarding calls need the object to be installed.
 */
#include "app/arranger/editing/view_editing_install.h"

#include <climits>
#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/arranger/editing/adjust_after_range_edit.h"
#include "app/arranger/editing/fit_views_to_project_length.h"
#include "app/arranger/editing/focus_object.h"
#include "app/arranger/editing/scroll_view_by_percent.h"
#include "app/arranger/editing/scroll_tracks.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/editing/step_view_and_cursor.h"
#include "app/arranger/editing/zoom_view_around_pixel.h"
#include "app/arranger/editing/zoom_view_to_length.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_refresh.h"
#include "app/views/view_services.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_services.h"
#include "model/objects/object_queries_services.h"
#include "model/placement/insert_position_services.h"
#include "model/records/project_services.h"
#include "model/views/mouse_mode.h"
#include "platform/desktop/input.h"
#include "platform/ui/window_tree.h"

namespace {

// Each answer set takes over the operations the view editing builds and
// hands every other question to the services installed before it.

// The document's zoom, scroll and stepping commands.
class ViewCommandAnswers final : public IArrangerViewServices {
public:
    // Borrowed, not owned: set by TakeViewSeam and reset to null by GiveViewSeamBack. The
    // forwarding methods use it without a check, so the services behind it must stay alive while
    // this object is in place.
    IArrangerViewServices* before_ = nullptr;

    // The command names no view, so the scroll applies to the track rectangle of the project's
    // active view. The leading :: reaches the free function, which the method of the same name
    // hides inside the class.
    bool ScrollViewToPosition(ProjektInfo* pi, int32_t position, int anchor) override {
        return ::ScrollViewToPosition(pi, ActiveViewTrackRect(pi), position, anchor, 0);
    }
    // The direction is read from the sign: 50 passes kScrollMayGrow, while -50 and 0 pass no
    // flags.
    bool ScrollViewByPercent(ProjektInfo* pi, int percent) override {
        // Forwards a page may grow an arrangement; backwards stops at 0.
        return ::ScrollViewByPercent(pi, percent, percent > 0 ? kScrollMayGrow : 0);
    }
    bool ScrollViewByStep(ProjektInfo* pi, int mode, int direction, int32_t kind1, int32_t kind2) override {
        return StepViewAndCursor(pi, mode, direction, kind1, kind2);
    }
    // The last argument of the interface is not used; the zoom gets a fixed true in its place.
    bool SetViewWidthSeconds(ProjektInfo* pi, double seconds, int) override {
        return ZoomViewToSeconds(pi, seconds, true);
    }
    // From here on the class has no answer of its own. The interface still demands these methods,
    // so a method added to it needs a forward here as well.
    int32_t RulerLabelWidth(ProjektInfo* pi, const std::string& text) override {
        return before_->RulerLabelWidth(pi, text);
    }
    std::string FormatPositionText(ProjektInfo* pi, int32_t position) override {
        return before_->FormatPositionText(pi, position);
    }
    bool DrawModeWindowZoom(ProjektInfo* pi, bool in) override { return before_->DrawModeWindowZoom(pi, in); }
    bool ArrangerSelectionApplies(ProjektInfo* pi) override { return before_->ArrangerSelectionApplies(pi); }
    void ExplorerRunCommand(int operation) override { before_->ExplorerRunCommand(operation); }
};

// The model's placement of inserted objects in the views.
class PlacementViewAnswers final : public IInsertPositionServices {
public:
    IInsertPositionServices* before_ = nullptr;

    // The caller names the view here, so its own rectangle is scrolled, not that of the active
    // view. Without a view nothing happens.
    void ScrollViewToPosition(ProjektInfo* pi, SampleViewRecord* view, int32_t position, int anchor) override {
        if (view == nullptr) return;
        // The model and the view code have separate anchor constants, so the value is translated
        // and not passed through. Whatever is not kViewAnchorRight counts as left.
        const int at = anchor == kViewAnchorRight ? kScrollAnchorRight : kScrollAnchorLeft;
        ::ScrollViewToPosition(pi, &view->svr_Rect, position, at, 0);
    }
    // The :: is essential: the method has the same name and parameters as the free function, so an
    // unqualified call would call itself without end.
    void ZoomViewToProject(ProjektInfo* pi, bool redraw) override { ::ZoomViewToProject(pi, redraw); }
    void SetViewRangeAround(ProjektInfo* pi, SampleViewRecord* view, int32_t length, int32_t position,
                            bool redraw) override {
        // A null view is ignored, as in ScrollViewToPosition above. The length comes before the
        // position in both parameter lists; both are int32_t, so swapping them would compile
        // unnoticed.
        if (view != nullptr) ZoomViewToLength(pi, &view->svr_Rect, length, position, redraw);
    }
    // The program's mouse mode, with the current project's intelligent-editing switch.
    bool IsMouseModeCommandChecked(int command) override {
        // The current project is asked for at each call and not remembered, so the answer follows
        // a switch to another project.
        return ::IsMouseModeCommandChecked(command, ProjectServices().GetCurrentPI());
    }
    // The remaining placement questions concern inserting, media, snapping and folders, which the
    // view editing does not build, so they go down unchanged.
    bool TryStoryboardInsert(ProjektInfo* pi, int32_t position, int32_t track, ProjektInfo* import, int mode) override {
        return before_->TryStoryboardInsert(pi, position, track, import, mode);
    }
    SampleInfo* FindTrackWithMusicData(ProjektInfo* pi, uint32_t bits) override {
        return before_->FindTrackWithMusicData(pi, bits);
    }
    int32_t CountDescriptionStreams(const char* sourceFileName) override {
        return before_->CountDescriptionStreams(sourceFileName);
    }
    int32_t GetTrackContentEndByIndex(ProjektInfo* pi, int32_t track) override {
        return before_->GetTrackContentEndByIndex(pi, track);
    }
    bool MediaReaderAnswersLoopQuery(ProjektInfo* import) override {
        return before_->MediaReaderAnswersLoopQuery(import);
    }
    int32_t SnapPositionInView(ProjektInfo* pi, SampleViewRecord* view, int32_t position, double rounding,
                               uint32_t flags) override {
        return before_->SnapPositionInView(pi, view, position, rounding, flags);
    }
    bool GetObjectViewRect(ProjektInfo* pi, SampleViewRecord* view, SampleInfo* track, PlayListEntry* ple,
                           ViewPixelRect* rect, int depth) override {
        return before_->GetObjectViewRect(pi, view, track, ple, rect, depth);
    }
    int32_t GetViewWidthPixels(ProjektInfo* pi, SampleViewRecord* view) override {
        return before_->GetViewWidthPixels(pi, view);
    }
    void RefreshProjectViews(ProjektInfo* pi) override { before_->RefreshProjectViews(pi); }
    std::string CaptureFolder() override { return before_->CaptureFolder(); }
    std::string VideoEffectFolder() override { return before_->VideoEffectFolder(); }
};

// The focused object of the object commands.
class FocusAnswers final : public IObjectQueryServices {
public:
    IObjectQueryServices* before_ = nullptr;

    // Getter and setter are taken over as a pair, so both work on the same record of the focus.
    // Here too an unqualified call would recurse, since the signatures match.
    PlayListEntry* GetFocusObject(ProjektInfo* pi) override { return ::GetFocusObject(pi); }
    void SetFocusObject(ProjektInfo* pi, PlayListEntry* ple) override { ::SetFocusObject(pi, ple); }
    // Media, track and transition queries stay with the earlier services; the focus is the one
    // thing answered here.
    bool HasMusicData(ProjektInfo* mediaPi, PlayListEntry* ple) override { return before_->HasMusicData(mediaPi, ple); }
    bool MediaHasCoverProperty(ProjektInfo* mediaPi) override { return before_->MediaHasCoverProperty(mediaPi); }
    bool SynchronizeLinkedTracks(ProjektInfo* pi) override { return before_->SynchronizeLinkedTracks(pi); }
    void DrawInvalidatedTracks(ProjektInfo* pi) override { before_->DrawInvalidatedTracks(pi); }
    // start and end are references and are handed on as such, so the earlier services write
    // straight into the caller's variables.
    void GetObjectDisplaySpan(PlayListEntry* ple, int32_t& start, int32_t& end) override {
        before_->GetObjectDisplaySpan(ple, start, end);
    }
    bool GetObjectTransition(ProjektInfo* pi, PlayListEntry* ple, int32_t& lengthSamples, int32_t& transitionClass,
                             int32_t& subKind) override {
        return before_->GetObjectTransition(pi, ple, lengthSamples, transitionClass, subKind);
    }
};

// The views after a change of the project's length.
class LengthAnswers final : public IProjectLengthServices {
public:
    IProjectLengthServices* before_ = nullptr;

    // The arguments go through unchanged, the old length included, as the free function cannot get
    // it from a project whose length has already changed.
    void AdjustViewsToLengthChange(ProjektInfo* pi, int32_t oldLength, int32_t a, int32_t b, int kind) override {
        ::AdjustViewsToLengthChange(pi, oldLength, a, b, kind);
    }
    // The drawing, bitmap and preview steps around a length change remain with the services below.
    void SetTracksRedrawState(ProjektInfo* pi) override { before_->SetTracksRedrawState(pi); }
    void DrawInvalidatedTracks(ProjektInfo* pi) override { before_->DrawInvalidatedTracks(pi); }
    void FreeViewBitmaps(ProjektInfo* pi, int view) override { before_->FreeViewBitmaps(pi, view); }
    void RebuildViewWindows(ProjektInfo* pi) override { before_->RebuildViewWindows(pi); }
    void RefreshPreviewGraphicsWindow() override { before_->RefreshPreviewGraphicsWindow(); }
    void EmptyAviFrameCaches() override { before_->EmptyAviFrameCaches(); }
    void ShowOverviewWindow(bool on) override { before_->ShowOverviewWindow(on); }
    void RefreshVideoPreview(ProjektInfo* pi, int32_t position) override { before_->RefreshVideoPreview(pi, position); }
};

// The project views' refit of a storyboard to the project's length.
class FitAnswers final : public IProjectViewServices {
public:
    IProjectViewServices* before_ = nullptr;

    // The interface carries redraw as an int; a nonzero value of either sign counts as true.
    void FitViewsToProjectLength(ProjektInfo* pi, int redraw) override { ::FitViewsToProjectLength(pi, redraw != 0); }
    // Just the refit is replaced. Playback, remote control, captions and previews pass straight
    // through, with arguments and results untouched.
    void SetPlayingProject(ProjektInfo* pi) override { before_->SetPlayingProject(pi); }
    void NotifyGraphicsWindows(ProjektInfo* pi) override { before_->NotifyGraphicsWindows(pi); }
    void ActivateVirtualProjectAudio(ProjektInfo* pi) override { before_->ActivateVirtualProjectAudio(pi); }
    void ActivateMainPreviewWindow() override { before_->ActivateMainPreviewWindow(); }
    void ToggleProjectPlayback(ProjektInfo* pi, int flags) override { before_->ToggleProjectPlayback(pi, flags); }
    void StopPlaybackForEdit(ProjektInfo* pi, int flags) override { before_->StopPlaybackForEdit(pi, flags); }
    void StartRangePreview(ProjektInfo* pi, int32_t length, int32_t start) override {
        before_->StartRangePreview(pi, length, start);
    }
    void TogglePlayMarkedRange(ProjektInfo* pi) override { before_->TogglePlayMarkedRange(pi); }
    bool IsMMCOutputActive() override { return before_->IsMMCOutputActive(); }
    bool IsMMCRemotePlaying() override { return before_->IsMMCRemotePlaying(); }
    void SendMMCPlay(ProjektInfo* pi) override { before_->SendMMCPlay(pi); }
    void SendMMCStop(ProjektInfo* pi) override { before_->SendMMCStop(pi); }
    bool SmartPreviewKeyDown(UINT key, UINT repeat, UINT flags, ProjektInfo* pi) override {
        return before_->SmartPreviewKeyDown(key, repeat, flags, pi);
    }
    void SetActiveTrackNumber(ProjektInfo* pi, int32_t track) override { before_->SetActiveTrackNumber(pi, track); }
    bool ShowObjectTip(ProjektInfo* pi, POINT point) override { return before_->ShowObjectTip(pi, point); }
    void NotifyPlayPositionChanged(ProjektInfo* pi, int32_t position, int flags) override {
        before_->NotifyPlayPositionChanged(pi, position, flags);
    }
    void UpdateRangeInfoDisplay(ProjektInfo* pi) override { before_->UpdateRangeInfoDisplay(pi); }
    void ShowProjectTitle(ProjektInfo* pi) override { before_->ShowProjectTitle(pi); }
    void UpdateProjectCaption(ProjektInfo* pi, int refresh) override { before_->UpdateProjectCaption(pi, refresh); }
    bool RefreshCurrentVideoMode() override { return before_->RefreshCurrentVideoMode(); }
    bool IsStyleWizardVisible() override { return before_->IsStyleWizardVisible(); }
    bool IsAudioRecording() override { return before_->IsAudioRecording(); }
    bool GetMainGraphicsWindowRect(HWND view, RECT* out) override {
        return before_->GetMainGraphicsWindowRect(view, out);
    }
    void RedrawChangedViews(ProjektInfo* pi, int full, int flags) override {
        before_->RedrawChangedViews(pi, full, flags);
    }
    void UpdateObjectTransitionBounds(ProjektInfo* pi, int32_t track) override {
        before_->UpdateObjectTransitionBounds(pi, track);
    }
    // The region is returned as the earlier services deliver it; this layer neither keeps nor
    // releases it.
    void* BuildViewRegion(ProjektInfo* pi) override { return before_->BuildViewRegion(pi); }
};

// The wheel over a view: the zoom around the pointer, the scroll by half a
// page, the tracks' zoom and scroll.
class WheelAnswers final : public IArrangerMouseServices {
public:
    IArrangerMouseServices* before_ = nullptr;

    // The pointer is read when the call arrives, so the zoom centres on where it is now and not on
    // where it was when the wheel message was sent. ZoomOutView differs in the direction flag
    // alone.
    void ZoomInView(ProjektInfo* pi, int redraw) override { ZoomViewAroundPixel(pi, PointerX(pi), true, redraw != 0); }
    void ZoomOutView(ProjektInfo* pi, int redraw) override {
        ZoomViewAroundPixel(pi, PointerX(pi), false, redraw != 0);
    }
    // The percentage is passed on as it comes; forwards decides just whether the scroll may grow
    // the arrangement. The command version in ViewCommandAnswers derives that from the sign of the
    // percentage instead.
    void ScrollViewByPercent(ProjektInfo* pi, int percent, bool forwards) override {
        ::ScrollViewByPercent(pi, percent, forwards ? kScrollMayGrow : 0);
    }
    // The four track calls share their names and parameters with the free functions, so the :: is
    // what keeps them from calling themselves.
    void ZoomTracksIn(ProjektInfo* pi) override { ::ZoomTracksIn(pi); }
    void ZoomTracksOut(ProjektInfo* pi) override { ::ZoomTracksOut(pi); }
    void ScrollTracksUp(ProjektInfo* pi, int step, int redrawMode) override { ::ScrollTracksUp(pi, step, redrawMode); }
    void ScrollTracksDown(ProjektInfo* pi, int step, int redrawMode) override {
        ::ScrollTracksDown(pi, step, redrawMode);
    }
    // Hit tests, ruler, tips and drops stay with the earlier services. Records and handlers they
    // return are passed up as they are.
    ArrangerHitRecord* HitTestTrack(ProjektInfo* pi, POINT point) override { return before_->HitTestTrack(pi, point); }
    bool HitTestMarkerStrip(ProjektInfo* pi, POINT point) override { return before_->HitTestMarkerStrip(pi, point); }
    ArrangerHitRecord* FirstTrackRecord(ProjektInfo* pi) override { return before_->FirstTrackRecord(pi); }
    int32_t TrackIndexAtCursor(ProjektInfo* pi) override { return before_->TrackIndexAtCursor(pi); }
    int32_t TrackIndexAtScreenPoint(ProjektInfo* pi, POINT screen) override {
        return before_->TrackIndexAtScreenPoint(pi, screen);
    }
    int32_t TrackCount(ProjektInfo* pi) override { return before_->TrackCount(pi); }
    ArrangerObjectAtPoint ObjectAtPoint(ProjektInfo* pi, int32_t track, POINT point) override {
        return before_->ObjectAtPoint(pi, track, point);
    }
    void BeginViewMouseAction(ProjektInfo* pi, ArrangerHitRecord* record, bool markerStrip) override {
        before_->BeginViewMouseAction(pi, record, markerStrip);
    }
    void StopObjectFramePreview() override { before_->StopObjectFramePreview(); }
    void RulerButtonDown(HDC dc, ProjektInfo* pi, POINT point, UINT keys) override {
        before_->RulerButtonDown(dc, pi, point, keys);
    }
    void RulerMouseMove(ProjektInfo* pi, POINT point, bool shift, UINT keys, int firstPhase, int moved) override {
        before_->RulerMouseMove(pi, point, shift, keys, firstPhase, moved);
    }
    void RulerButtonUp(HDC dc, ProjektInfo* pi, POINT point, UINT keys, DWORD msSincePress) override {
        before_->RulerButtonUp(dc, pi, point, keys, msSincePress);
    }
    void ArrangerHover(ProjektInfo* pi, POINT point) override { before_->ArrangerHover(pi, point); }
    void ArrangerDoubleClick(ProjektInfo* pi, POINT point) override { before_->ArrangerDoubleClick(pi, point); }
    void ResetTrackHeadHighlight(ProjektInfo* pi) override { before_->ResetTrackHeadHighlight(pi); }
    WORD ArrangementCursor(ProjektInfo* pi, POINT point, UINT keys) override {
        return before_->ArrangementCursor(pi, point, keys);
    }
    bool HasObjectTooltip(ProjektInfo* pi) override { return before_->HasObjectTooltip(pi); }
    void CancelObjectTips(ProjektInfo* pi) override { before_->CancelObjectTips(pi); }
    void ShowObjectTooltip(ProjektInfo* pi, const std::string& text, const RECT& tool, UINT showMs) override {
        before_->ShowObjectTooltip(pi, text, tool, showMs);
    }
    std::string FormatTimecode(ProjektInfo* pi, int32_t samples) override {
        return before_->FormatTimecode(pi, samples);
    }
    int32_t DropPositionFromPoint(ProjektInfo* pi, ArrangerHitRecord* record, const std::string& file,
                                  POINT point) override {
        return before_->DropPositionFromPoint(pi, record, file, point);
    }
    void AdjustStoryboardDrop(ProjektInfo* pi, int32_t* track, int32_t* position) override {
        before_->AdjustStoryboardDrop(pi, track, position);
    }
    int32_t NextStoryboardSlot(ProjektInfo* pi, int32_t position) override {
        return before_->NextStoryboardSlot(pi, position);
    }
    bool InsertCTFFile(ProjektInfo* pi, const std::string& file, int32_t position, int32_t track) override {
        return before_->InsertCTFFile(pi, file, position, track);
    }
    void DropFilesOnArrangement(const std::vector<std::string>& files, ProjektInfo* pi, int32_t position, int32_t track,
                                uint32_t keys) override {
        before_->DropFilesOnArrangement(files, pi, position, track, keys);
    }
    void RefreshExplorerUsedMarks() override { before_->RefreshExplorerUsedMarks(); }
    // Creating and releasing drop handlers both go to before_, so a handler returns to the
    // services that made it. Taking over one of these calls means taking over the others that
    // receive a handler too.
    IArrangerDropHandler* CreateDropMouseHandler(const std::string& file) override {
        return before_->CreateDropMouseHandler(file);
    }
    IArrangerDropHandler* CreateDropMouseHandlerForObject(PlayListEntry* object) override {
        return before_->CreateDropMouseHandlerForObject(object);
    }
    void ReleaseDropMouseHandler(IArrangerDropHandler* handler) override { before_->ReleaseDropMouseHandler(handler); }
    void SetBigCursorDragLength(IArrangerDropHandler* handler, ProjektInfo* pi, int32_t length) override {
        before_->SetBigCursorDragLength(handler, pi, length);
    }
    void SetDropSourceOverDrawModeWindow(bool over) override { before_->SetDropSourceOverDrawModeWindow(over); }
    int32_t InsertProjectIntoProject(ProjektInfo* into, ProjektInfo* project, int32_t position,
                                     int32_t track) override {
        return before_->InsertProjectIntoProject(into, project, position, track);
    }
    void AdjustStoryboardInsertPosition(ProjektInfo* pi, int32_t* position, int32_t track) override {
        before_->AdjustStoryboardInsertPosition(pi, position, track);
    }
    void RedrawArrangement(ProjektInfo* pi, int flags) override { before_->RedrawArrangement(pi, flags); }
    std::vector<PlayListEntry*> CollectSelectedObjects(ProjektInfo* pi) override {
        return before_->CollectSelectedObjects(pi);
    }

private:
    // The pointer in the coordinates the project's views lie in: those of the
    // window its view draws the arrangement into (the draw mode's window, else
    // the view), as the hit tests take them; the screen's without a view.
    static int32_t PointerX(ProjektInfo* pi) {
        POINT point{};
        // Without a pointer position the smallest int32_t is returned, a value left of any real
        // pixel, so callers do not mistake it for a place in the view.
        if (!::GetCursorPos(&point)) return INT32_MIN;
        // A null project has no view; the window then stays null too, and the screen coordinate is
        // returned unconverted.
        CWem4View* view = pi != nullptr ? GetProjectView(pi) : nullptr;
        // The draw mode's window comes first because the arrangement may be drawn in a child
        // window whose origin differs from the view's. The view's own window is the fallback when
        // the mode has none.
        HWND window = view != nullptr ? GetDrawModeWnd(view, pi->pi_DrawMode) : nullptr;
        if (window == nullptr && view != nullptr) window = view->m_hWnd;
        // Converts in place: with the window's client area starting at screen x 300, a pointer at
        // 450 becomes 150.
        if (window != nullptr) ::ScreenToClient(window, &point);
        return point.x;
    }
};

// These six have static storage because the service setters are handed their plain addresses.
// Nothing allocates or frees them, and installing again after an uninstall uses the same objects.
ViewCommandAnswers g_viewCommandAnswers;
WheelAnswers g_viewWheelAnswers;
PlacementViewAnswers g_viewPlacementAnswers;
FocusAnswers g_viewFocusAnswers;
LengthAnswers g_viewLengthAnswers;
FitAnswers g_viewFitAnswers;

// Puts the answers in front of what is installed; once only.
template <class Answers, class Services>
void TakeViewSeam(Answers& answers, Services& current, void (*set)(Services*)) {
    // Without this check a second installation would store the object as its own before_, and the
    // first forwarded call would recurse without end. The check sees the front place alone, so
    // layers put on top later have to come off before installing again.
    if (&current == &answers) return;
    // Stored before the setter runs, because forwarded calls may arrive as soon as the object is
    // in front.
    answers.before_ = &current;
    set(&answers);
}

// Gives the place back to what was there before, when the answers still hold it.
template <class Answers, class Services>
void GiveViewSeamBack(Answers& answers, Services& current, void (*set)(Services*)) {
    // Another layer may have been installed on top and may still forward to this object. In that
    // case nothing is touched and before_ stays valid for those calls.
    if (&current != &answers) return;
    set(answers.before_);
    // Reset after the setter, so the object is no longer in front when its before_ becomes null.
    answers.before_ = nullptr;
}

}  // namespace

// The six places are independent of one another. Each accessor returns what is installed at that
// moment, and that becomes the layer below. A place whose answers are already in front, such as
// the wheel's after InstallViewWheel, is left as it is.
void InstallViewEditing() {
    TakeViewSeam(g_viewCommandAnswers, ArrangerViewServices(), &SetArrangerViewServices);
    TakeViewSeam(g_viewPlacementAnswers, InsertPositionServices(), &SetInsertPositionServices);
    TakeViewSeam(g_viewFocusAnswers, ObjectQueryServices(), &SetObjectQueryServices);
    TakeViewSeam(g_viewLengthAnswers, ProjectLengthServices(), &SetProjectLengthServices);
    TakeViewSeam(g_viewFitAnswers, ProjectViewServices(), &SetProjectViewServices);
    TakeViewSeam(g_viewWheelAnswers, ArrangerMouseServices(), &SetArrangerMouseServices);
}

void UninstallViewEditing() {
    // Comes first, while the focus answers are still installed, so no focus record outlives the
    // layer that serves it.
    ClearFocusObjects();
    // The places are given back in the reverse order of InstallViewEditing, as is usual for nested
    // layers.
    GiveViewSeamBack(g_viewWheelAnswers, ArrangerMouseServices(), &SetArrangerMouseServices);
    GiveViewSeamBack(g_viewFitAnswers, ProjectViewServices(), &SetProjectViewServices);
    GiveViewSeamBack(g_viewLengthAnswers, ProjectLengthServices(), &SetProjectLengthServices);
    GiveViewSeamBack(g_viewFocusAnswers, ObjectQueryServices(), &SetObjectQueryServices);
    GiveViewSeamBack(g_viewPlacementAnswers, InsertPositionServices(), &SetInsertPositionServices);
    GiveViewSeamBack(g_viewCommandAnswers, ArrangerViewServices(), &SetArrangerViewServices);
}

// Installs the wheel layer by itself, without the other five. It shares g_viewWheelAnswers with
// InstallViewEditing, so whichever of the two runs second finds the object in front and changes
// nothing.
void InstallViewWheel() { TakeViewSeam(g_viewWheelAnswers, ArrangerMouseServices(), &SetArrangerMouseServices); }

// Gives the wheel place back even when InstallViewEditing took it, since there is no count of
// installations. A later UninstallViewEditing then finds other services in front and skips that
// place.
void UninstallViewWheel() {
    GiveViewSeamBack(g_viewWheelAnswers, ArrangerMouseServices(), &SetArrangerMouseServices);
}
