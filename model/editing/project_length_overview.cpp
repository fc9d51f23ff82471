// The movie overview: a second arranger view per virtual project that
// always spans the whole movie, switched program-wide.

#include <vector>

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/project_length.h"
#include "model/editing/project_length_services.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/program_settings.h"

namespace {

// Index of the overview in the per-view arrays, pi_ViewFirstTrack and si_ViewRecords; view 0 is
// the ordinary arranger view.
constexpr int32_t kOverviewView = 1;

// The overview bit is the project's second flag word's overview view bit;
// it is believed only while its project shows two or more views (switching
// the layer on makes at least two).
void StoreOverviewBit(ProjektInfo* pi, bool on) {
    if (on) {
        pi->pi_Flags2 |= PI_FLAG2_OVERVIEW_VIEW;
    } else {
        pi->pi_Flags2 &= ~PI_FLAG2_OVERVIEW_VIEW;
    }
}

SampleInfo* FirstTrack(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_SampleInfoCount < 1) return nullptr;
    return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
}

// The track shown first in the overview view.
SampleInfo* OverviewTrack(ProjektInfo* pi) {
    const int32_t first = pi->pi_ViewFirstTrack[kOverviewView];
    // A negative first track counts as track 0.
    return reinterpret_cast<SampleInfo*>(ListNth(&pi->pi_SampleInfoList, pi->pi_SampleInfoCount, first > 0 ? first : 0));
}

}  // namespace

bool IsProjektOverviewLayerOn(const ProjektInfo* pi) {
    return pi != nullptr && (pi->pi_Flags2 & PI_FLAG2_OVERVIEW_VIEW) != 0 && pi->pi_ViewCount >= 2;
}

void UpdateOverviewViewRange(ProjektInfo* pi) {
    if (!IsProjektOverviewLayerOn(pi)) return;
    SampleInfo* first = FirstTrack(pi);
    if (first == nullptr) return;
    int32_t movieEnd = GetEndOfLastObject(pi, 1);
    // An empty project still gets a visible span, the same four bars that UpdateProjektSize uses
    // as its minimum.
    if (movieEnd == 0) movieEnd = GetFourBarLength(pi);

    // The range is compared and changed in the first track's record, and SpreadViewRange then
    // passes it on for the view.
    ViewRect& record = first->si_ViewRecords[kOverviewView].svr_Rect;
    bool endChanged = false;
    // A bound is written and marked just when it differs, so repeated calls on an unchanged movie
    // cause no redraw. With a record of 0 to 500,000 and a movie end of 400,000, the end is
    // rewritten, marked and spread once; the next call does nothing.
    if (record.EndSample != movieEnd) {
        record.EndSample = movieEnd;
        record.RedrawBits |= kViewRectMustRedraw;
        endChanged = true;
    }
    if (record.StartSample != 0) {
        record.StartSample = 0;
        record.RedrawBits |= kViewRectMustRedraw;
        SpreadViewRange(pi, kOverviewView);
    } else if (endChanged) {
        SpreadViewRange(pi, kOverviewView);
    }
}

bool IsOverviewViewDirty(ProjektInfo* pi) {
    if (!IsProjektOverviewLayerOn(pi)) return false;
    // Keeps the track list steady while the track is looked up and its record read.
    CListAccess hold;
    SampleInfo* track = OverviewTrack(pi);
    return track != nullptr && (track->si_ViewRecords[kOverviewView].svr_Rect.RedrawBits & kViewRectMustRedraw) != 0;
}

int SetProjektOverviewLayer(ProjektInfo* pi, bool on) {
    if (pi == nullptr) return 0;
    // Taken before anything changes. A set bit on a project with a single view counts as off.
    const int before = IsProjektOverviewLayerOn(pi) ? 1 : 0;
    IProjectLengthServices& services = ProjectLengthServices();
    if (on) {
        // The view count is raised before the range update below, which returns early for a
        // project with fewer than two views.
        if (pi->pi_ViewCount < 2) pi->pi_ViewCount = 2;
        StoreOverviewBit(pi, true);
        if (pi->pi_View != nullptr) services.RebuildViewWindows(pi);
        // Copied before the range is updated, so that the whole-movie span is written last and
        // stays.
        CopyViewRecords(pi, 0, kOverviewView);
        UpdateOverviewViewRange(pi);
    } else {
        if (pi->pi_ViewCount != 1) {
            services.FreeViewBitmaps(pi, kOverviewView);
            // A project with three or more views keeps its count; it just loses the overview's
            // bitmaps and the bit.
            if (pi->pi_ViewCount == 2) pi->pi_ViewCount = 1;
        }
        StoreOverviewBit(pi, false);
    }
    return before;
}

int SetSecondDisplayLayer(bool on) {
    int before = 0;
    {
        // The settings are held for this block alone and released before any project is visited.
        ProgramSettingsAccess settings;
        before = (settings->Flags & kMovieOverviewFlag) != 0 ? 1 : 0;
        if (on) {
            settings->Flags |= kMovieOverviewFlag;
        } else {
            settings->Flags &= ~kMovieOverviewFlag;
        }
    }
    // Every project is visited, whether or not the mode changed. The views
    // are called without the list lock held.
    std::vector<ProjektInfo*> projects;
    if (SampleBase* root = GetSampleBase()) {
        CListAccess hold;
        // The pointers are gathered under the lock and used after it is released.
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            projects.push_back(pi);
        }
    }
    for (ProjektInfo* pi : projects) SetProjektOverviewLayer(pi, on);
    // The layers above are brought in line on every call, but the windows and the preview below
    // change just when the mode itself did.
    if (before == (on ? 1 : 0)) return before;

    IProjectLengthServices& services = ProjectLengthServices();
    IArrangerServices& arranger = ArrangerServices();
    services.RefreshPreviewGraphicsWindow();
    ProjektInfo* current = arranger.GetCurrentPI();
    // Without a current project the mode and the layers are already switched, and there is no
    // arrangement to redraw.
    if (current == nullptr) return before;
    const bool playing = arranger.IsPlaying(nullptr, 0);
    if (on) {
        if (playing) services.EmptyAviFrameCaches();
        services.ShowOverviewWindow(true);
        arranger.RedrawArrangement(current, 0);
    } else {
        services.ShowOverviewWindow(false);
        // While playing, the preview is left alone unless the project has no enabled objects.
        if (!playing || CountEnabledObjects(current) == 0)
            services.RefreshVideoPreview(current, GetPlayCursorPosition(current));
    }
    return before;
}
