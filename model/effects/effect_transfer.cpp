// Effect transfer between objects and effect files dropped on a selection.

#include "model/effects/effect_transfer.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/effect_transfer_services.h"
#include "model/effects/effect_transfer_set.h"
#include "model/import/load_file_as_object.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_queries.h"
#include "model/placement/insert_position.h"
#include "model/projects/movie_format_services.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kStringMultiselectionDrop = 8243;
constexpr long kStringChangeAllSelected = 4266;
constexpr long kStringChangeCurrentObject = 4267;

// Material of the objects an effect file fits: video effects go to visual
// objects, the other effect files to audio and synthesizer objects.
constexpr uint32_t kMaterialAudioEffectTarget = kMaterialAudio | kMaterialSynth;

// The clipboard slot; the root it belongs to is kept so that a set never
// outlives the model it was copied in. The lock guards the slot only: sets
// are freed and applied outside it, since the effect subsystems' parts call
// out of the model. A plain pointer: a set left at exit is never freed by
// a static destructor, after the services it calls are gone.
std::mutex g_clipboardLock;
CVideoEffects* g_clipboard = nullptr;
SampleBase* g_clipboardRoot = nullptr;

// Puts `set` into the slot (null empties it) and hands back what was there.
std::unique_ptr<CVideoEffects> ExchangeClipboard(std::unique_ptr<CVideoEffects> set) {
    std::lock_guard<std::mutex> hold(g_clipboardLock);
    g_clipboardRoot = set != nullptr ? GetSampleBase() : nullptr;
    std::unique_ptr<CVideoEffects> old(g_clipboard);
    g_clipboard = set.release();
    return old;
}

// The slot's set, or null; a set left from an earlier root record is dropped.
CVideoEffects* CurrentClipboard() {
    std::unique_ptr<CVideoEffects> stale;
    CVideoEffects* current = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_clipboardLock);
        if (g_clipboard != nullptr && g_clipboardRoot != GetSampleBase()) {
            stale.reset(g_clipboard);
            g_clipboard = nullptr;
            g_clipboardRoot = nullptr;
        }
        current = g_clipboard;
    }
    return current;
}

template <class F>
void ForEachObject(ProjektInfo* pi, F f) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            f(t, o);
    }
}


// The set of the current object given to the chosen objects, in one undo step.
bool ApplyCurrentObjectEffects(ProjektInfo* pi, bool followingOnly) {
    if (pi == nullptr || !IsVirtualProjekt(pi)) return false;
    PlayListEntry* current = GetCurrentObject(pi);
    if (current == nullptr || !ObjectMatches(current, kMaterialVisual)) return false;
    CVideoEffects set;
    set.ReadFromObject(current, 0);
    auto give = [&set](PlayListEntry* o) {
        if (!ObjectMatches(o, kMaterialVisual)) return;
        set.AddToPLEVideoEffects(o);
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    };
    if (followingOnly) {
        for (PlayListEntry* o = ListNextAs(current); o != nullptr; o = ListNextAs(o)) give(o);
    } else {
        ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) {
            if (o != current) give(o);
        });
    }
    // The objects changed: the project must ask to be saved and be redrawn.
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
    return true;
}

enum class EffectFileClass { None, Video, Other };

EffectFileClass ClassOfEffectFile(const char* path) {
    if (HasExtension(path, ".IFX") || HasExtension(path, ".CFX")) return EffectFileClass::Video;
    if (HasExtension(path, ".AFX") || HasExtension(path, ".3FX")) return EffectFileClass::Other;
    return EffectFileClass::None;
}

bool FitsEffectFile(PlayListEntry* ple, EffectFileClass kind) {
    if (kind == EffectFileClass::Video)
        return ObjectMatches(ple, kMaterialVisual) && !IsBackgroundObject(ple) &&
               !MovieFormatServices().IsLinkedCopyInGroup(ple);
    return kind == EffectFileClass::Other && ObjectMatches(ple, kMaterialAudioEffectTarget);
}

// Where an effect file is dropped for an object: the middle of its own span,
// between the previous object's end and the next object's start.
int32_t OwnSpanMiddle(PlayListEntry* ple) {
    auto* prev = reinterpret_cast<PlayListEntry*>(ListPrev(&ple->ple_Node));
    PlayListEntry* next = ListNextAs(ple);
    int64_t from = ple->ple_StartZeit;
    int64_t to = ple->ple_EndZeit;
    if (prev != nullptr) from = std::max<int64_t>(from, prev->ple_EndZeit);
    if (next != nullptr) to = std::min<int64_t>(to, next->ple_StartZeit);
    // A span swallowed by its neighbours still drops inside the object.
    if (to < from) to = from;
    return static_cast<int32_t>(from + (to - from) / 2);
}

struct EffectDrop {
    int32_t track;
    int32_t position;
};

}  // namespace

bool CopyVideoEffects(PlayListEntry* ple) {
    if (ple == nullptr || !ObjectMatches(ple, kMaterialVideoOrPicture) ||
        GetSampleBase() == nullptr)
        return false;
    std::unique_ptr<CVideoEffects> set(CopyObjectVideoEffects(ple));
    if (set == nullptr) return false;
    ExchangeClipboard(std::move(set));
    return true;
}

bool PasteVideoEffects(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    const CVideoEffects* copied = CurrentClipboard();
    if (copied == nullptr) return false;
    // The objects get copies; the clipboard's set stays for the next paste.
    std::vector<PlayListEntry*> changed;
    ForEachObject(pi, [&](SampleInfo*, PlayListEntry* o) {
        if (!IsSelectedObject(o) || !ObjectMatches(o, kMaterialVideoOrPicture)) return;
        CVideoEffects copy(*copied);
        copy.AddToPLEVideoEffects(o);
        changed.push_back(o);
    });
    if (changed.empty()) return false;
    for (PlayListEntry* o : changed) BroadcastObjectEvent(pi, o, kObjectEventEffectsPasted);
    NotifyObjectChanged(nullptr, pi);
    return true;
}

bool ApplyVideoEffectsToAll(ProjektInfo* pi) { return ApplyCurrentObjectEffects(pi, false); }

bool ApplyVideoEffectsToFollowing(ProjektInfo* pi) { return ApplyCurrentObjectEffects(pi, true); }

const CVideoEffects* GetCopiedVideoEffects() { return CurrentClipboard(); }

void ClearVideoEffectClipboard() { ExchangeClipboard(nullptr); }

namespace {
// A copied effect set goes before the root's effect hosts.
[[maybe_unused]] const bool g_clipboardReleased =
    (SetRootReleaser(RootPart::kVideoEffectClipboard, ClearVideoEffectClipboard), true);
}  // namespace

bool ApplyEffectFileToSelection(const char* path, bool ask) {
    if (path == nullptr || !FileExists(path)) return false;
    const EffectFileClass kind = ClassOfEffectFile(path);
    if (kind == EffectFileClass::None) return false;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return false;

    // Places are taken before anything is loaded: a loaded effect file may
    // remove objects linked to the one it lands on.
    std::vector<EffectDrop> drops;
    int32_t trackIndex = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr;
         t = ListNextAs(t), ++trackIndex) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if (IsSelectedObject(o) && FitsEffectFile(o, kind))
                drops.push_back({trackIndex, OwnSpanMiddle(o)});
        }
    }
    if (drops.size() <= 1) return false;

    if (ask) {
        const std::string all = LoadStringLogged(kStringChangeAllSelected);
        const std::string current = LoadStringLogged(kStringChangeCurrentObject);
        const std::string text =
            FormatRuntimeArgs(LoadMessageText(kStringMultiselectionDrop).c_str(), all, current);
        if (AskTwoButtonsRemembered(text.c_str(), kStringChangeAllSelected,
                                    kStringChangeCurrentObject, kKeyMultiselectionDrop, nullptr,
                                    0) != 1)
            return false;
    }
    for (const EffectDrop& d : drops)
        LoadFileAsObject(path, path, d.track, d.position, pi, 2, 1, 0, kEffectDropLoadFlags, -1);
    NotifyObjectChanged(nullptr, pi);
    EffectTransferServices().RefreshExplorerUsedMarks();
    return true;
}

bool CanApplyEffectFileAt(const char* path, int32_t position, int32_t track) {
    if (path == nullptr || !FileExists(path)) return false;
    const EffectFileClass kind = ClassOfEffectFile(path);
    if (kind == EffectFileClass::None) return false;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return false;
    PlayListEntry* target = FindDropTargetObject(pi, position, track, nullptr, 0);
    if (target == nullptr || !IsSelectedObject(target) || !FitsEffectFile(target, kind))
        return false;
    return ApplyEffectFileToSelection(path, true);
}

void NotifyObjectChanged(PlayListEntry* ple, ProjektInfo* pi) {
    if (pi == nullptr) return;
    if (ple != nullptr) ple->ple_Flags |= PLE_NEEDS_REDRAW;
    ArrangerServices().RedrawArrangement(pi, 0);
    EffectTransferServices().RedrawVideoPreview(pi);
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
    BroadcastObjectEvent(pi, ple != nullptr ? ple : GetCurrentObject(pi), kObjectEventChanged);
}
