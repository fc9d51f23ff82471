/*
 * Finds unused group numbers and rewrites the numbers that objects carry. An object has a current
 * and a saved number, and the searches count both as in use. The two renumbering passes reset a
 * shared counter to 1 and then draw ascending numbers from it, while grouping a selection asks
 * GetFreeGroupNumber and leaves the counter alone.
 */
#include "model/arrangement/group_numbers.h"

#include <map>
#include <vector>

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

// Guarded by the user-interface thread, which alone groups objects.
int32_t g_groupCounter = 1;

bool IsGroupedArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

// Visits the tracks of pi_SampleInfoList and takes no lock itself; the searches across projects
// hold the list lock around it.
template <class Visit>
void ForEachGroupedObject(const ProjektInfo* pi, Visit visit) {
    for (auto* si = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList)); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            visit(*o);
}

}  // namespace

void ResetGroupNumberCounter() { g_groupCounter = 1; }

bool ProjectUsesGroupNumber(const ProjektInfo* pi, int32_t n) {
    if (pi == nullptr) return false;
    bool used = false;
    // An n of 0 would match every ungrouped object, so callers have to rule out 0 first.
    ForEachGroupedObject(pi, [&](const PlayListEntry& o) { used = used || o.ple_GroupNumber == n || o.ple_SavedGroupNumber == n; });
    return used;
}

bool OtherProjectUsesGroupNumber(const ProjektInfo* except, int32_t n) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    CListAccess hold;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (pi != except && IsGroupedArrangement(pi) && ProjectUsesGroupNumber(pi, n)) return true;
    return false;
}

// A number handed out is not on any object yet, so the advanced counter is what prevents it from
// being given twice. With 1, 2 and 4 in use, a counter of 1 yields 3 and moves to 4; the next call
// yields 5. Once the counter passes the last number, the result is 0 until a reset.
int32_t NextFreeGroupNumber() {
    if (g_groupCounter < 1 || g_groupCounter > kLastGroupNumber) return 0;
    // One walk marks the numbers in use; the candidates are then looked up
    // (a walk per candidate would cost candidates times objects).
    std::vector<bool> used(kLastGroupNumber + 1, false);
    if (SampleBase* root = GetSampleBase()) {
        CListAccess hold;
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
            if (!IsGroupedArrangement(pi)) continue;
            ForEachGroupedObject(pi, [&](const PlayListEntry& o) {
                for (int32_t g : {o.ple_GroupNumber, o.ple_SavedGroupNumber})
                    if (g > 0 && g <= kLastGroupNumber) used[static_cast<size_t>(g)] = true;
            });
        }
    }
    for (int32_t n = g_groupCounter; n <= kLastGroupNumber; ++n) {
        if (!used[static_cast<size_t>(n)]) {
            g_groupCounter = n + 1;
            return n;
        }
    }
    return 0;
}

// If another group of the project already uses the new number, the two groups merge.
void ReplaceGroupNumber(ProjektInfo* pi, int32_t from, int32_t to) {
    if (pi == nullptr) return;
    ForEachGroupedObject(pi, [&](PlayListEntry& o) {
        if (o.ple_GroupNumber == from) o.ple_GroupNumber = to;
        if (o.ple_SavedGroupNumber == from) o.ple_SavedGroupNumber = to;
    });
}

void MakeProjectGroupsUnique(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ResetGroupNumberCounter();
    // Each clash is replaced across the whole project at once, so later members of that group
    // already hold the fresh number and are passed over. When no number is free, the old one
    // stays.
    ForEachGroupedObject(pi, [&](PlayListEntry& o) {
        for (int32_t* field : {&o.ple_GroupNumber, &o.ple_SavedGroupNumber}) {
            const int32_t old = *field;
            if (old == 0 || !OtherProjectUsesGroupNumber(pi, old)) continue;
            const int32_t fresh = NextFreeGroupNumber();
            if (fresh != 0) ReplaceGroupNumber(pi, old, fresh);
        }
    });
}

void RenumberPastedGroups(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ResetGroupNumberCounter();
    // Old number to fresh one: the new objects that shared a number share
    // its replacement, in the group and the saved group number alike. Every
    // number of a new object is in use (its own project counts), so each
    // gets a fresh one.
    std::map<int32_t, int32_t> fresh;
    // Asks for a number once per distinct old one: with 1 to 8 in use, new objects numbered 5, 5,
    // 8 become 9, 9, 10.
    const auto renumbered = [&](int32_t old) {
        if (old == 0) return 0;
        auto [at, added] = fresh.try_emplace(old, 0);
        if (added) at->second = NextFreeGroupNumber();
        return at->second;
    };
    ForEachGroupedObject(pi, [&](PlayListEntry& o) {
        if ((o.ple_Flags & kObjectGroupsToRenumber) == 0) return;
        o.ple_GroupNumber = renumbered(o.ple_GroupNumber);
        o.ple_SavedGroupNumber = renumbered(o.ple_SavedGroupNumber);
    });
    ForEachGroupedObject(pi, [](PlayListEntry& o) { o.ple_Flags &= ~kObjectGroupsToRenumber; });
}

void SetObjectGroup(PlayListEntry* ple, int32_t n) {
    if (ple == nullptr) return;
    ple->ple_SavedGroupNumber = ple->ple_GroupNumber;
    ple->ple_GroupNumber = n;
}

// Matches the current number only; each match overwrites its saved number with the one it leaves.
void ReplaceGroupSaving(ProjektInfo* pi, int32_t from, int32_t n) {
    if (pi == nullptr) return;
    ForEachGroupedObject(pi, [&](PlayListEntry& o) {
        if (o.ple_GroupNumber == from) SetObjectGroup(&o, n);
    });
}

void SetGroupOfObjectOrItsGroup(PlayListEntry* ple, int32_t n) {
    if (ple == nullptr) return;
    ProjektInfo* holder = ple->ple_GroupNumber != 0 ? FindVirtualProjektOfObject(ple) : nullptr;
    if (holder != nullptr) {
        // The number is passed by value, so the walk keeps matching the old group after this
        // object itself has changed.
        ReplaceGroupSaving(holder, ple->ple_GroupNumber, n);
    } else {
        SetObjectGroup(ple, n);
    }
}

int32_t GroupObjects(int32_t count, PlayListEntry* const* objects) {
    const int32_t n = GetFreeGroupNumber();
    // With two objects of group 3 and n = 7, the first turn moves both to 7 and saves 3. Handling
    // the second again would save 7 over that 3.
    for (int32_t i = 0; i < count && objects != nullptr; ++i) {
        // An object whose group already joined n through an earlier member stays.
        if (objects[i] != nullptr && (n == 0 || objects[i]->ple_GroupNumber != n))
            SetGroupOfObjectOrItsGroup(objects[i], n);
    }
    return n;
}
