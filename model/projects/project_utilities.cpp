// Project and object utilities shared by several parts of the program.

#include "model/projects/project_utilities.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/tracked_alloc.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_close_services.h"
#include "model/projects/project_save_services.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_paths.h"
#include "platform/fs/file.h"
#include "platform/fs/file_info.h"
#include "platform/text/nocase.h"

namespace {

constexpr double kFactorTolerance = 1e-6;
constexpr double kRoundNearest = 2.0;      // neither down (0) nor up (1)
constexpr int kMarkerSnapMode = 0;
constexpr int32_t kSnapCatchSamples = 10;
// The bound is strict, so a range of exactly 4410 samples keeps the unsnapped position.
constexpr int32_t kMinimumRangeSamples = 4410;
// MCE_EXTEND_PROJECT | MCE_START_ALONE | MCE_NO_GROUP_UPDATE
constexpr uint32_t kTempoMarkerMove = 98;

bool IsNeutralFactor(double f) {
    return std::fabs(f) <= kFactorTolerance || std::fabs(f - 1.0) <= kFactorTolerance;
}

// Compares project pointers, not names, so a second loaded project of the same file does not count
// as a use.
bool TrackUsesProjekt(SampleInfo* track, const ProjektInfo* wavePi) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (o->ple_Projekt == wavePi) return true;
    return false;
}

// The position divided by the factor, taking the nearest grid line when it
// lies within reach and the range stays long enough (`other` is the range's
// other end; `isStart` tells which end this is).
int32_t ScaledMarkerPosition(ProjektInfo* pi, int32_t position, double f, int32_t other, bool isStart) {
    // With position 44100 and f = 2 this gives 22050. A grid line at 22056 is 6 samples off and
    // wins, provided the range stays long enough; one at 22070 is ignored.
    const int32_t scaled = RoundToInt(position / f, kRoundNearest);
    const int32_t grid = ArrangerServices().SnapToGridInActiveView(pi, scaled, kRoundNearest, kMarkerSnapMode);
    // Widened to 64 bits so that the subtraction cannot overflow. The length turns negative when
    // this end would pass the other one, which rules out snapping too.
    const int64_t length = isStart ? int64_t{other} - scaled : int64_t{scaled} - other;
    if (std::llabs(int64_t{scaled} - grid) <= kSnapCatchSamples && length > kMinimumRangeSamples) return grid;
    return scaled;
}

// Separator style is evened out first, but letter case still counts: "a/B.wav" and "a/b.wav" are
// different paths.
bool SamePath(const char* a, const char* b) { return ToForwardSlashes(a) == ToForwardSlashes(b); }

}  // namespace

bool IsProjektUsedAsSource(ProjektInfo* wavePi, ProjektInfo* virtualPi) {
    if (wavePi == nullptr || virtualPi == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&virtualPi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (TrackUsesProjekt(si, wavePi)) return true;
    // The master track hangs in a list of its own, so the walk above does not reach its objects.
    for (auto* si = ListFirstAs<SampleInfo>(&virtualPi->pi_MasterList); si != nullptr; si = ListNextAs(si))
        if (TrackUsesProjekt(si, wavePi)) return true;
    return false;
}

ProjektInfo* FindVirtualProjektOfWindow(void* window) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || window == nullptr) return nullptr;
    NodeList* list = &root->sb_PLProjektList;
    for (auto* pi = ListFirstAs<ProjektInfo>(list); pi != nullptr; pi = ListNextAs(pi))
        if (pi->pi_FrameWnd == window || pi->pi_View == window) return pi;
    IProjektCloseServices& services = ProjektCloseServices();
    // A second pass, not a second test in the first loop: a project that merely holds the window
    // in its layout must not win over a later one that owns it directly.
    for (auto* pi = ListFirstAs<ProjektInfo>(list); pi != nullptr; pi = ListNextAs(pi))
        if (services.ProjectLayoutHoldsWindow(pi, window)) return pi;
    return nullptr;
}

bool HasLinkedHoverFile(const char* path) {
    // A folder opens for reading too, but is no object file.
    if (path == nullptr || path[0] == '\0' || !plat::IsRegularFile(path)) return false;
    plat::File file = plat::File::Open(path, plat::kRead);
    if (!file.IsOpen()) return false;
    return ProjektSaveServices().HasHoverLinkChunk(path, file) != 0;
}

int ScaleStartEndMarkersByTempo(ProjektInfo* pi, double f) {
    if (pi == nullptr || IsNeutralFactor(f)) return 0;
    const int32_t start = GetStartCursorPos(pi);
    const int32_t end = GetEndCursorPos(pi);
    // A marker at 0 or below stays where it is and takes no part in the choice of order further
    // down.
    const bool moveStart = start >= 1;
    const bool moveEnd = end >= 1;
    // START is measured against the old END, END against the new START. With f = 0.5, START 10000
    // and END 15000 give 20000 and about 30000. START's length is then 15000 - 20000 = -5000, so
    // it does not snap, and since 20000 lies beyond 15000, END moves first.
    const int32_t newStart = moveStart ? ScaledMarkerPosition(pi, start, f, end, true) : start;
    const int32_t newEnd = moveEnd ? ScaledMarkerPosition(pi, end, f, newStart, false) : end;
    auto moveTo = [pi](int32_t kind, int32_t position) {
        return MoveCursorEntry(pi, FindCursorEntry(pi, kind, nullptr), position, 0, kTempoMarkerMove, nullptr);
    };
    // A slower tempo moves START beyond the old END: END goes first, so that
    // the range never turns round in between (which would reset it).
    if (moveStart && moveEnd && newStart > end) {
        moveTo(MARKER_END, newEnd);
        return moveTo(MARKER_START, newStart);
    }
    int result = 0;
    if (moveStart) result = moveTo(MARKER_START, newStart);
    if (moveEnd) result = moveTo(MARKER_END, newEnd);
    return result;
}

int ScaleViewRangeByTempo(ProjektInfo* pi, double f) {
    if (pi == nullptr || IsNeutralFactor(f)) return 0;
    SampleViewRecord* record = GetCurrentViewTrackRecord(pi);
    if (record == nullptr) return 0;
    ViewRect& rect = record->svr_Rect;
    // The cast drops the fraction, so 1001 at f = 2 becomes 500, whereas the markers are rounded
    // to nearest.
    rect.StartSample = static_cast<int32_t>(rect.StartSample / f);
    rect.EndSample = static_cast<int32_t>(rect.EndSample / f);
    // Adds its bit to those already pending instead of replacing them.
    rect.RedrawBits |= kViewRectMustRedraw;
    // A negative current view is replaced by view 0.
    SpreadViewRange(pi, pi->pi_CurrentView < 0 ? 0 : pi->pi_CurrentView);
    return 1;
}

int LogicalNot(int value) { return value == 0 ? 1 : 0; }

int32_t CollectShownProjekte(ProjektFilter filter, std::vector<ProjektInfo*>* array) {
    // Cleared before the root check, so the caller gets an empty array, not stale pointers, when
    // there is no root record.
    if (array != nullptr) array->clear();
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return 0;
    int32_t found = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // The shown test comes first, so the filter is not called for hidden projects.
        if (!IsShownProjekt(pi) || (filter != nullptr && filter(pi) == 0)) continue;
        if (array != nullptr) array->push_back(pi);
        ++found;
    }
    return found;
}

// Unlike CollectShownProjekte, this does not empty the array: entries already in it stay and are
// sorted together with the new ones. The answer depends on the mode alone, even for a null array;
// mode 5 gives 4.
int CollectVirtualProjekte(std::vector<ProjektInfo*>* array, int mode, uint32_t flags) {
    SampleBase* root = GetSampleBase();
    if (array != nullptr && root != nullptr) {
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            if ((flags & kCollectShownOnly) != 0 && !IsShownProjekt(pi)) continue;
            array->push_back(pi);
        }
    }
    if (mode != 0 && mode != 1) return mode - 1;
    if (array != nullptr) {
        const bool ascending = mode == 0;
        // Names that differ only in case compare as equal, and the stable sort leaves them in
        // their previous order in both directions.
        std::stable_sort(array->begin(), array->end(), [ascending](const ProjektInfo* a, const ProjektInfo* b) {
            const int order = plat::CompareNoCase(a->pi_FileName, b->pi_FileName);
            return ascending ? order < 0 : order > 0;
        });
    }
    return 0;
}

bool IsLoadedElsewhereAsParentSound(const char* path, ProjektInfo* /*pi*/) {
    if (path == nullptr || path[0] == '\0') return false;
    const std::string name = GetFileNameOfPath(path);
    // The lookup goes by file name alone, so the hit may come from another folder. For
    // "v/Clip.avi", a loaded "w/Clip.avi" whose parent video is "v/Clip.avi" gives true.
    ProjektInfo* loaded = FindLoadedProjektByName(name.c_str(), kLookupWaveProjekte);
    if (loaded == nullptr) return false;
    // The file itself is ruled out before the parent path is looked at.
    if (SamePath(JoinProjektPath(loaded->pi_DirName, loaded->pi_FileName).c_str(), path)) return false;
    return SamePath(loaded->pi_ParentVideoFilePath, path);
}

bool IsSiblingOfSourceFile(const char* path, ProjektInfo* pi) {
    if (pi == nullptr || path == nullptr || pi->pi_SourceFileName[0] == '\0') return false;
    const PathParts candidate = SplitPathParts(path);
    const PathParts source = SplitPathParts(pi->pi_SourceFileName);
    // Titles are file identity (exact); extensions are compared without case.
    if (candidate.title != source.title || plat::EqualsNoCase(candidate.extension, source.extension)) return false;
    // The folder plays no part in the match above. For the source "m/Clip.avi", both "m/Clip.wav"
    // and "x/Clip.wav" pass, while "m/Clip.AVI" and "m/clip.wav" do not.
    return !SamePath(path, pi->pi_ParentVideoFilePath);
}

void FreeRootScratchList() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    // Each node is unlinked, with sb_EntryCount passed along, before its memory goes. rse_Node is
    // the first member of RootScratchEntry, so the node's address is also that of the whole entry
    // to free.
    while (ListNode* node = ListRemoveHead(&root->sb_EntryList, &root->sb_EntryCount, kListLockGlobal))
        TrackedFree(node, sizeof(RootScratchEntry), kRootScratchMemType);
}
