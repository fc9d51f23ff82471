// Projects by name and by source, and the walk over the shown virtual
// projects with their windows.

#include <cstring>
#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"

namespace {

// Finds loaded projects by name or by media source, and steps between shown virtual projects to
// activate their windows. ListOf turns a list flag into one of the root record's two lists, or
// null without a root, and the searches walk it and return the first match. The window functions
// take their neighbour from the shown-project walks and hand its frame window to the lookup
// services.
NodeList* ListOf(int flag) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return nullptr;
    return flag == kLookupWaveProjekte ? &root->sb_ProjektList : &root->sb_PLProjektList;
}

bool FilterAccepts(ProjektFilter filter, ProjektInfo* pi) { return filter == nullptr || filter(pi) != 0; }

bool IsEmptyName(const char* text) { return text == nullptr || text[0] == '\0'; }

// The same file: '\' and '/' are one separator, names compare exactly.
bool SamePath(const char* a, const char* b) {
    // The end is tested only after the characters proved equal, so neither string is read past its
    // terminator; a shorter path fails at its end.
    for (;; ++a, ++b) {
        const char x = *a == '\\' ? '/' : *a;
        const char y = *b == '\\' ? '/' : *b;
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

}  // namespace

ProjektInfo* FindLoadedProjektByName(const char* fileName, int lists) {
    // An empty name would otherwise match a project whose pi_FileName is empty.
    if (IsEmptyName(fileName)) return nullptr;
    for (int flag : {kLookupWaveProjekte, kLookupVirtualProjekte}) {
        if ((lists & flag) == 0) continue;
        for (auto* pi = ListFirstAs<ProjektInfo>(ListOf(flag)); pi != nullptr; pi = ListNextAs(pi)) {
            // The folder plays no part here: of two projects with the same file name in different
            // folders, the first is returned.
            if (std::strcmp(pi->pi_FileName, fileName) == 0) return pi;
        }
    }
    return nullptr;
}

ProjektInfo* FindProjektByName(const char* fileName, const char* folder, int lists, ProjektFilter filter) {
    if (IsEmptyName(fileName)) return nullptr;
    const char* dir = folder != nullptr ? folder : "";
    for (int flag : {kLookupWaveProjekte, kLookupVirtualProjekte}) {
        if ((lists & flag) == 0) continue;
        for (auto* pi = ListFirstAs<ProjektInfo>(ListOf(flag)); pi != nullptr; pi = ListNextAs(pi)) {
            // The filter runs only on a path match, and a rejection continues the walk. It must
            // not remove the candidate, whose node is still needed to reach the next one.
            if (ComparePaths(pi->pi_FileName, pi->pi_DirName, fileName, dir) == 0 && FilterAccepts(filter, pi)) return pi;
        }
    }
    return nullptr;
}

ProjektInfo* FindWaveProjektBySource(const char* mediaPath, ProjektFilter filter) {
    // Without this, an empty path would match projects that have no pi_OriginalFileNameForHDP.
    if (IsEmptyName(mediaPath)) return nullptr;
    for (auto* pi = ListFirstAs<ProjektInfo>(ListOf(kLookupWaveProjekte)); pi != nullptr; pi = ListNextAs(pi)) {
        if (SamePath(pi->pi_OriginalFileNameForHDP, mediaPath) && FilterAccepts(filter, pi)) return pi;
    }
    return nullptr;
}

int32_t CountShownVirtualProjekte() {
    int32_t count = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(ListOf(kLookupVirtualProjekte)); pi != nullptr; pi = ListNextAs(pi)) {
        if (IsShownProjekt(pi)) ++count;
    }
    return count;
}

ProjektInfo* FindNextShownVirtualProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    bool passed = false;
    for (auto* p = ListFirstAs<ProjektInfo>(ListOf(kLookupVirtualProjekte)); p != nullptr; p = ListNextAs(p)) {
        // Tested before passed is set, so the project never returns itself. In a list of A shown,
        // B hidden and C shown, A leads to C and C leads to null, without wrapping round.
        if (passed && IsShownProjekt(p)) return p;
        if (p == pi) passed = true;
    }
    return nullptr;
}

ProjektInfo* FindPrevShownVirtualProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    bool passed = false;
    for (ListNode* n = ListLast(ListOf(kLookupVirtualProjekte)); n != nullptr; n = ListPrev(n)) {
        // The cast depends on the list node being at the start of the project record.
        auto* p = reinterpret_cast<ProjektInfo*>(n);
        if (passed && IsShownProjekt(p)) return p;
        if (p == pi) passed = true;
    }
    return nullptr;
}

ProjektInfo* GetFirstShownVirtualProjekt() {
    auto* first = ListFirstAs<ProjektInfo>(ListOf(kLookupVirtualProjekte));
    if (first == nullptr || IsShownProjekt(first)) return first;
    // The head needed its own test above because this walk starts behind its argument.
    return FindNextShownVirtualProjekt(first);
}

void ActivateNextProjektWindow(ProjektInfo* pi) {
    ProjektInfo* next = FindNextShownVirtualProjekt(pi);
    // At the last shown project nothing happens. A neighbour without a frame window is not skipped
    // in favour of a later one.
    if (next != nullptr && next->pi_FrameWnd != nullptr)
        ProjectLookupServices().ActivateFrameWindow(next->pi_FrameWnd, true);
}

void ActivatePrevProjektWindow(ProjektInfo* pi) {
    ProjektInfo* prev = FindPrevShownVirtualProjekt(pi);
    if (prev != nullptr && prev->pi_FrameWnd != nullptr)
        ProjectLookupServices().ActivateFrameWindow(prev->pi_FrameWnd, true);
}

void ActivateProjektWindow(ProjektInfo* pi) {
    // The project is read without a list test, so the caller must pass a live one or null.
    if (pi != nullptr && pi->pi_FrameWnd != nullptr)
        ProjectLookupServices().ActivateFrameWindow(pi->pi_FrameWnd, false);
}
