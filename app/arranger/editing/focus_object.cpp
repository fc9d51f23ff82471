/*
 * Keeps a small table of project and object pointers and checks an entry against the live lists
 * each time it is asked for. Setting stores without checking; reading does the validation and
 * drops an entry that fails it.
 */
#include "app/arranger/editing/focus_object.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

// At most one pair per project, as setting erases the old one first. The pointers are not owned
// and may outlive what they point to.
std::vector<std::pair<ProjektInfo*, PlayListEntry*>> g_focusObjects;

bool IsFocusArrangementLoaded(const ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p))
        if (p == pi) return true;
    return false;
}

// Compares addresses only, so a deleted object is not touched. The caller must first know that pi
// is loaded, because its track list is read here.
bool FocusLiesOnTrack(ProjektInfo* pi, const PlayListEntry* ple) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o == ple) return true;
    return false;
}

}  // namespace

PlayListEntry* GetFocusObject(ProjektInfo* pi) {
    auto it = std::find_if(g_focusObjects.begin(), g_focusObjects.end(), [pi](const auto& f) { return f.first == pi; });
    if (it == g_focusObjects.end()) return nullptr;
    // A closed project or a deleted object has no focus any more.
    if (!IsFocusArrangementLoaded(pi) || !FocusLiesOnTrack(pi, it->second)) {
        g_focusObjects.erase(it);
        return nullptr;
    }
    return it->second;
}

void SetFocusObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr) return;
    std::erase_if(g_focusObjects, [pi](const auto& f) { return f.first == pi; });
    if (ple != nullptr) g_focusObjects.emplace_back(pi, ple);
}

void ClearFocusObjects() { g_focusObjects.clear(); }
