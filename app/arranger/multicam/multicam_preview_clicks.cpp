/*
 * Turns clicks on the main preview window into camera cuts, for one project at a time. A single
 * listener holds the project and the monitor it is registered with; attaching replaces the
 * previous pair, and the monitor's destruction clears it. A click is tried first as a source tile,
 * then as the way out of a shown overview, and last as a hit on the target's picture.
 */
#include "app/arranger/multicam/multicam_preview_clicks.h"

#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/multicam/multicam_state.h"
#include "app/preview/ui/tracker_preview_monitor.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"

namespace {

constexpr int32_t kClickAtPlayback = -2;

// Where playback is, else the play cursor.
int32_t MulticamClickPosition(ProjektInfo* pi) {
    IArrangerServices& arranger = ArrangerServices();
    return arranger.IsPlaying(pi, 0) ? arranger.GetPlaybackPosition() : GetPlayCursorPosition(pi);
}

PlayListEntry* MulticamTargetObjectAt(ProjektInfo* pi, int32_t position) {
    SampleInfo* video = GetTrack(pi, 0);
    if (video == nullptr) return nullptr;
    // The end is exclusive: where one object ends at 100 and the next starts there, position 100
    // finds the later one.
    for (auto* o = ListFirstAs<PlayListEntry>(&video->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (o->ple_StartZeit <= position && position < o->ple_EndZeit) return o;
    return nullptr;
}

// One listener for the program: the project in multicam mode whose
// overview the main preview window shows, and the monitor it listens to.
class MulticamClickListener final : public CTrackerOwnerListener {
public:
    void Attach(ProjektInfo* pi) {
        // Runs before the monitor check, so without a preview window the earlier project is let go
        // as well.
        Detach();
        CTrackerPreviewMonitor* monitor = GetMainTrackerMonitor();
        if (monitor == nullptr) return;  // no preview window: nothing to click
        monitor->CTrackerOwnerListenerAccu::AddListenerForEvents(this, kOwnerClickEvent | kOwnerDestroyedEvent);
        monitor_ = monitor;
        project_ = pi;
    }
    void Detach() {
        if (monitor_ != nullptr) monitor_->CTrackerOwnerListenerAccu::RemoveListenerIfSet(this);
        monitor_ = nullptr;
        project_ = nullptr;
    }
    const ProjektInfo* Project() const { return project_; }

    void OnOwnerClick(CQZ_Sender*, POINT point, const RECT& client) override {
        if (project_ != nullptr)
            HandleMulticamPreviewClick(project_, point, SIZE{client.right - client.left, client.bottom - client.top});
    }
    void OnOwnerDestroyed() override {
        // The monitor is going away, so the pointer is only dropped; a later Detach then makes no
        // call on it.
        monitor_ = nullptr;
        project_ = nullptr;
    }

private:
    CTrackerPreviewMonitor* monitor_ = nullptr;
    ProjektInfo* project_ = nullptr;
};

MulticamClickListener& ClickListener() {
    static MulticamClickListener listener;
    return listener;
}

}  // namespace

void AttachMulticamPreviewClicks(ProjektInfo* pi) {
    if (pi != nullptr) ClickListener().Attach(pi);
}

void DetachMulticamPreviewClicks(const ProjektInfo* pi) {
    // Another project leaving the mode must not cut off the one being listened to.
    if (pi != nullptr && ClickListener().Project() == pi) ClickListener().Detach();
}

bool HandleMulticamPreviewClick(ProjektInfo* pi, POINT point, SIZE client) {
    if (!IsMulticamMode(pi)) return false;
    if (const int32_t source = MulticamSourceAtPoint(pi, point, client); source > 0)
        return SelectMulticamSource(pi, source);
    const int32_t position = MulticamClickPosition(pi);
    if (IsMulticamOverviewShown(pi)) {
        LeaveMulticamOverview(pi, position);
        return true;
    }
    // The target's picture: a live pick of what it shows brings the overview up.
    if (client.cx <= 0 || client.cy <= 0) return false;
    // With one window the target spans 51 to 99 per cent across: in a client 640 wide, x = 480
    // gives 75 and hits, x = 320 gives 50 and misses.
    const MulticamRect target = MulticamTargetRect(MulticamStateOf(pi).twoWindows);
    const double x = 100.0 * point.x / client.cx, y = 100.0 * point.y / client.cy;
    if (x < target.left || x >= target.right || y < target.top || y >= target.bottom) return false;
    if (PlayListEntry* shown = MulticamTargetObjectAt(pi, position)) CutToMulticamSource(pi, shown, kClickAtPlayback);
    // Reports whether the overview is up after the click, not whether the cut changed anything.
    return IsMulticamOverviewShown(pi);
}
