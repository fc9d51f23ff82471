// The transition commands: each reads the current transition, applies
// through CTransitionInfo and records one undo step of the project.

#include "engine/video/transitions/transition_commands.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include "core/events/program_events.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_menu.h"
#include "engine/video/transitions/transition_series.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_transition_bounds.h"
#include "model/placement/target_track.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "model/undo/undo_history.h"

namespace {

constexpr int kObjectEventChanged = 3;
// Menu indexes the transitions menu hands out stay below this.
constexpr int32_t kMenuIndexLimit = 10000;

std::atomic<ITransitionCommandServices*> g_services{nullptr};

// 15-bit values of a linear congruential generator: the same seed gives the
// same transitions on every machine.
uint32_t g_random = 1;
int32_t NextRandom() {
    g_random = g_random * 214013u + 2531011u;
    return static_cast<int32_t>((g_random >> 16) & 0x7FFF);
}

bool IsLinkedPart(const PlayListEntry* ple) { return (ple->ple_Flags2 & PLE2_LINKED_PART) != 0; }

int32_t ObjectSpan(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

int32_t SamplesOfOneFrame(const ProjektInfo* pi) {
    const double rate = pi->pi_Periods > 0 ? pi->pi_Periods : 44100;
    const double frames = pi->pi_FrameRate > 0 ? pi->pi_FrameRate : 25.0;
    return static_cast<int32_t>(std::ceil(rate / frames));
}

// The end of a command that changed objects: storyboard fit, redraw, undo step.
void FinishCommand(ProjektInfo* pi) {
    ITransitionCommandServices& services = TransitionCommandServices();
    if (IsSlotDrawMode(pi)) services.FitViewsToProjectLength(pi);
    services.RedrawArrangement(pi);
    CreateUndoSnapshot(pi);
}

class WaitCursor {
public:
    WaitCursor() { TransitionCommandServices().ShowWaitCursor(true); }
    ~WaitCursor() { TransitionCommandServices().ShowWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Reads the transition at the object's start (read-as-first marker for the call).
void ReadStartTransition(CTransitionInfo* info, PlayListEntry* ple, ProjektInfo* pi) {
    const uint32_t saved = ple->ple_Flags3 & kPleReadAsFirst;
    ple->ple_Flags3 |= kPleReadAsFirst;
    info->ReadFromObject(ple, pi);
    ple->ple_Flags3 = (ple->ple_Flags3 & ~kPleReadAsFirst) | saved;
}

}  // namespace

bool ITransitionCommandServices::PreviewTransitions() { return ProgramSetting(&ProgramSettings::PreviewTransitions) != 0; }

bool ITransitionCommandServices::InsertTransitionSeries(ProjektInfo* pi, PlayListEntry* start,
                                                        const CTransitionInfo& series) {
    (void)pi;  // the project is the one of the object
    if (start == nullptr || series.m_szPath.empty()) return false;
    return InsertTransitionSeriesFile(start, series.m_szPath, kSeriesEndAfterCount);
}

uint32_t ITransitionCommandServices::RandomSeed() { return static_cast<uint32_t>(std::time(nullptr)); }

ITransitionCommandServices& TransitionCommandServices() {
    static ITransitionCommandServices defaults;
    ITransitionCommandServices* installed = g_services.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

void SetTransitionCommandServices(ITransitionCommandServices* services) {
    g_services.store(services, std::memory_order_release);
}

bool TransitionLoopMayChange(const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    return !TransitionCommandServices().IsStyleWizardVisible() || (ple->ple_ViewFlags & kViewStyleWizardSelection) != 0;
}

// ---- Choosing and applying ---------------------------------------------------------

bool SetTransitionIfChanged(ProjektInfo* pi, PlayListEntry* ple, const CTransitionInfo& description, bool atStart,
                            bool redraw) {
    if (ple == nullptr) return false;
    if (atStart) ple->ple_Flags3 |= kPleReadAsFirst;
    CTransitionInfo current;
    current.ReadFromObject(ple, pi);
    bool result = false;
    if (!description.IsSameTransition(current)) {
        // The new transition takes over the old one's length.
        int32_t length = current.GetLength(pi);
        if (length == 0 || current.m_nKind == kTransitionAlphaVideo || description.m_nKind == kTransitionAlphaVideo)
            length = -1;
        CTransitionInfo applied(description);
        result = applied.ApplyToObject(ple, length, redraw);
        if (result) MarkProjektChanged(pi != nullptr ? pi : FindVirtualProjektOfObject(ple));
    }
    ple->ple_Flags3 &= ~kPleReadAsFirst;
    ple->ple_ViewFlags &= ~kViewTransitionEdit;
    return result;
}

bool CreateTransitionForSelection(ProjektInfo* pi, PlayListEntry* ple, int32_t menuIndex, bool redraw) {
    ITransitionCommandServices& services = TransitionCommandServices();
    CTransitionInfo description;
    description.SetTypeByMenuIndex(menuIndex);
    int32_t relation = 0;
    PlayListEntry *a = nullptr, *b = nullptr, *t = nullptr;
    if (services.GetTrimEditorTransition(&relation, &a, &b, &t) && relation > 2 && a != nullptr && b != nullptr) {
        CTransitionInfo current;
        current.ReadFromNeighbours(a, b, t, pi);
        if (description.ApplyToEntry(pi, a, b, t, current.GetLength(pi))) {
            CreateUndoSnapshot(pi);
            MarkProjektChanged(pi);
        }
        return true;
    }
    const bool atStart = ple != nullptr && (ple->ple_Flags3 & kPleReadAsFirst) != 0;
    bool applied = false;
    if (description.m_nKind == kTransition3DSeries) {
        applied = ple != nullptr && services.InsertTransitionSeries(pi, ple, description);
    } else {
        applied = SetTransitionIfChanged(pi, ple, description, atStart, redraw);
    }
    if (applied) {
        if (!services.PreviewTransitions()) {
            TransitionServices().DrawInvalidatedTracks(pi);
        } else if (redraw && pi != nullptr && (pi->pi_ViewState & 1) == 0) {
            description.PreviewTransition(ple, atStart);
        }
        CreateUndoSnapshot(pi);
    }
    return true;
}

bool ApplyTransitionToAll(ProjektInfo* pi, PlayListEntry* ple, uint32_t options) {
    if (pi == nullptr || ple == nullptr) return false;
    WaitCursor wait;
    CTransitionInfo info;
    info.ReadFromObject(ple, pi);
    const int32_t changes = pi->pi_ChangeCount;
    PlayListEntry* from = ple;
    if ((options & 1) == 0) {
        from = FirstObjectSkipLinked(GetTrack(pi, 0));
        if (from != nullptr && TransitionLoopMayChange(from)) SetTransitionIfChanged(pi, from, info, true, false);
    }
    for (PlayListEntry* o = from; o != nullptr; o = NextObjectSkipLinked(o))
        if (TransitionLoopMayChange(o)) SetTransitionIfChanged(pi, o, CTransitionInfo(info), false, false);
    if (pi->pi_ChangeCount == changes) return false;
    FinishCommand(pi);
    return true;
}

void SeedTransitionRandom(uint32_t seed) { g_random = seed; }

int32_t RandomTransitionIndex(int32_t count, int32_t offset, int32_t extra) {
    if (NextRandom() * 100 / 32767 < 15 && extra > 0) return count + offset + NextRandom() % extra;
    if (count <= 0) return -1;
    return NextRandom() % count;
}

bool ApplyRandomTransitions(ProjektInfo* pi, PlayListEntry* ple) {
    (void)ple;  // the whole first track is filled
    if (pi == nullptr) return false;
    WaitCursor wait;
    SeedTransitionRandom(TransitionCommandServices().RandomSeed());
    RefreshTransitionLists();
    const int32_t nV = CountVfxFiles();
    const int32_t nT = CountTemplateFiles();
    const auto nA = static_cast<int32_t>(AlphaFilesList().Size());
    const auto nD = static_cast<int32_t>(ThreeDFilesList().Size());
    const int32_t changes = pi->pi_ChangeCount;
    CTransitionInfo crossfade;
    crossfade.SetTypeByMenuIndex(1);
    PlayListEntry* first = FirstObjectSkipLinked(GetTrack(pi, 0));
    if (first != nullptr && TransitionLoopMayChange(first)) {
        // A fade-in of one second.
        first->ple_Flags3 |= kPleReadAsFirst;
        CTransitionInfo start(crossfade);
        if (start.ApplyToObject(first, pi->pi_Periods > 0 ? pi->pi_Periods : 44100, true)) MarkProjektChanged(pi);
        first->ple_Flags3 &= ~kPleReadAsFirst;
    }
    for (PlayListEntry* o = first; o != nullptr; o = NextObjectSkipLinked(o)) {
        if (!TransitionLoopMayChange(o)) continue;
        CTransitionInfo chosen;
        if (NextObjectSkipLinked(o) == nullptr) {
            chosen = crossfade;  // the last object's fade-out
        } else {
            chosen.SetTypeByMenuIndex(RandomTransitionIndex(nV + nT + 3, nA, nD));
        }
        SetTransitionIfChanged(pi, o, chosen, false, true);
    }
    if (pi->pi_ChangeCount == changes) return false;
    FinishCommand(pi);
    return true;
}

// ---- Transition lengths ------------------------------------------------------------

bool SetTransitionLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length, const CTransitionInfo& description,
                         bool redraw) {
    CTransitionInfo info(description);
    if (length == info.GetLength(pi)) return true;
    return info.ApplyToObject(ple, length, redraw);
}

bool ReapplyObjectTransition(ProjektInfo* pi, PlayListEntry* ple, int32_t length, bool redraw) {
    if (ple == nullptr) return false;
    CTransitionInfo info;
    info.ReadFromObject(ple, pi);
    const bool result = SetTransitionLength(pi, ple, length, info, redraw);
    BroadcastObjectEvent(pi, ple, kObjectEventChanged);
    return result;
}

bool SetIncomingTransitionLength(ProjektInfo* pi, PlayListEntry* ple, int32_t length,
                                 const CTransitionInfo& description, bool redraw) {
    if (ple == nullptr) return false;
    if (PlayListEntry* prev = PrevObjectSkipLinked(ple)) return SetTransitionLength(pi, prev, length, description, redraw);
    ple->ple_Flags3 |= kPleReadAsFirst;
    const bool result = SetTransitionLength(pi, ple, length, description, redraw);
    ple->ple_Flags3 &= ~kPleReadAsFirst;
    return result;
}

bool SetTransitionLengthForAll(ProjektInfo* pi, int32_t length, int32_t from, int32_t to) {
    if (pi == nullptr) return true;
    WaitCursor wait;
    PlayListEntry* first = FirstObjectSkipLinked(GetTrack(pi, 0));
    if (first != nullptr && TransitionLoopMayChange(first)) {
        first->ple_Flags3 |= kPleReadAsFirst;
        ReapplyObjectTransition(pi, first, length, false);
        first->ple_Flags3 &= ~kPleReadAsFirst;
    }
    const bool all = from == INT32_MIN && to == INT32_MAX;
    std::vector<PlayListEntry*> objects;
    for (PlayListEntry* o = first; o != nullptr; o = NextObjectSkipLinked(o)) {
        if (!TransitionLoopMayChange(o)) continue;
        if (all) {
            ReapplyObjectTransition(pi, o, length, false);
        } else if (o->ple_EndZeit >= from && o->ple_EndZeit <= to) {
            objects.push_back(o);
        }
    }
    for (PlayListEntry* o : objects) ReapplyObjectTransition(pi, o, length, false);
    FinishCommand(pi);
    return true;
}

void SetAllTransitionLengths(ProjektInfo* pi, int32_t length) {
    SetTransitionLengthForAll(pi, length, INT32_MIN, INT32_MAX);
}

// ---- Object lengths ----------------------------------------------------------------

bool SetObjectLengthForAll(ProjektInfo* pi, int32_t length, int32_t from, int32_t to) {
    if (pi == nullptr) return false;
    WaitCursor wait;
    const bool all = from == INT32_MIN && to == INT32_MAX;
    // From the last object to the first: a change moves only what was done already.
    std::vector<PlayListEntry*> objects;
    for (PlayListEntry* o = LastObjectSkipLinked(GetTrack(pi, 0)); o != nullptr; o = PrevObjectSkipLinked(o))
        if (all || (o->ple_StartZeit >= from && o->ple_EndZeit <= to)) objects.push_back(o);
    bool result = true;
    for (PlayListEntry* o : objects) result = SetObjectLength(pi, o, length, 0, 0) && result;
    FinishCommand(pi);
    return result;
}

void SetAllObjectLengths(ProjektInfo* pi, int32_t length) { SetObjectLengthForAll(pi, length, INT32_MIN, INT32_MAX); }

bool ScaleObjectLength(ProjektInfo* pi, PlayListEntry* ple, double factor, bool redraw, bool force) {
    if (pi == nullptr || ple == nullptr || !std::isfinite(factor) || std::fabs(factor) < 1e-6) return false;
    if (std::fabs(factor - 1.0) < 1e-6) return true;
    if (ObjectMatches(ple, kMaterialVideoFile) && factor > 1.0 && !force) return false;
    if (SampleInfo* track = FindTrackOfObjectIn(pi, ple)) UpdateObjectTransitionBounds(pi, track);
    // The part outside the next transition: up to the working end, or, for an
    // object joined to its successor (whose working end runs through the
    // overlap), up to where the successor starts.
    int64_t ownEnd = ple->ple_TempEndZeit;
    if ((ple->ple_Flags & kPleTransitionBehind) != 0)
        if (PlayListEntry* next = NextObjectSkipLinked(ple); next != nullptr && next->ple_StartZeit < ple->ple_EndZeit)
            ownEnd = std::min<int64_t>(ownEnd, next->ple_StartZeit);
    const int64_t own = std::max<int64_t>(0, ownEnd - ple->ple_StartZeit);
    const int64_t length = ObjectSpan(ple) + std::llround(factor * static_cast<double>(own)) - own;
    const int64_t wanted = std::max<int64_t>(length, SamplesOfOneFrame(pi));
    if (wanted > INT_MAX) return false;
    return SetObjectLength(pi, ple, static_cast<int32_t>(wanted), redraw ? 1 : 0, 1);
}

// ---- Questions ---------------------------------------------------------------------

int32_t GetObjectTransitionLength(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple == nullptr) return -1;
    CTransitionInfo info;
    if (!info.ReadFromObject(ple, pi)) return 0;
    return std::max(0, info.GetLength(pi != nullptr ? pi : FindVirtualProjektOfObject(ple)));
}

int32_t GetObjectTransitionKind(PlayListEntry* ple, int32_t* fileIndex) {
    if (ple == nullptr) return kTransitionNone;
    CTransitionInfo info;
    info.ReadFromObject(ple);
    if (fileIndex != nullptr) *fileIndex = info.m_nFileIndex;
    return info.m_nKind;
}

int32_t GetIncomingTransitionLength(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple == nullptr) return -1;
    CTransitionInfo info;
    if (PlayListEntry* prev = PrevObjectSkipLinked(ple)) {
        info.ReadFromObject(prev, pi);
    } else {
        ReadStartTransition(&info, ple, pi);
    }
    return info.m_lLength != kTransitionLengthNotSet ? info.m_lLength : info.GetDefaultLength(pi);
}

// ---- The cut of the transitions menu -------------------------------------------------

bool RunTransitionMenuCommand(ProjektInfo* pi, int32_t commandId) {
    if (commandId < kTransitionMenuFirstId || commandId >= kTransitionMenuFirstId + kMenuIndexLimit) return false;
    PlayListEntry* ple = FindTransitionPending(pi);
    if (ple == nullptr) return false;
    return CreateTransitionForSelection(pi, ple, commandId - kTransitionMenuFirstId, true);
}

void MarkTransitionPending(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || !TransitionCommandServices().IsShownProjekt(pi) || IsSlotDrawMode(pi)) return;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            o->ple_ViewFlags &= ~kViewTransitionPending;
    if (ple == nullptr) return;
    if (PlayListEntry* prev = PrevObjectSkipLinked(ple)) {
        if (ObjectMatches(prev, kMaterialVisual)) prev->ple_ViewFlags |= kViewTransitionPending;
    } else if (!ObjectMatches(ple, kMaterial3DEffect) && !IsLinkedPart(ple)) {
        ple->ple_ViewFlags |= kViewTransitionPending;
    }
}

PlayListEntry* FindTransitionPending(ProjektInfo* pi) {
    if (pi == nullptr || !TransitionCommandServices().IsShownProjekt(pi) || IsSlotDrawMode(pi)) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if ((o->ple_ViewFlags & kViewTransitionPending) == 0) continue;
            if (PrevObjectSkipLinked(o) == nullptr && (o->ple_Flags & PLE_SELECTED) != 0)
                o->ple_Flags3 |= kPleReadAsFirst;
            return o;
        }
    }
    return nullptr;
}
