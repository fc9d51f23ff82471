/*
 * Links objects into groups by giving them the same ple_LinkNumber, where 0 means not linked.
 * Groups are collected within one project, but new numbers are checked against the objects of
 * every project in the root's list. LinkObjects and RenumberLinkGroup both get their number from
 * NewLinkNumber and change nothing when it gives 0. No lock is taken, so the lists must not change
 * during a walk.
 */
#include "model/objects/object_link_numbers.h"

#include <algorithm>
#include <cstddef>
#include <ctime>
#include <new>
#include <unordered_set>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

// A track's objects usually lie in the entry pool in their list order (a
// project is read track by track), so the objects a few places ahead in
// memory are likely the next ones in the list: asking for them early hides
// the memory latency of a long walk. A wrong guess costs nothing.
constexpr int kPrefetchAhead = 32;

// The address may lie beyond the pool; a prefetch is only a hint and does not fault, but the
// pointer must not be read through. The link number is fetched separately because it may lie in
// another cache line than the start of the record.
inline void PrefetchAhead(const PlayListEntry* o) {
    const char* ahead = reinterpret_cast<const char*>(o + kPrefetchAhead);
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + offsetof(PlayListEntry, ple_LinkNumber));
}

}  // namespace

// Gives the whole group or nothing: when memory runs out, AppendObjectPointer has emptied the list
// before it is returned. The caller cannot tell that from a number nobody uses.
std::vector<PlayListEntry*> CollectObjectsWithLinkNumber(ProjektInfo* pi, int32_t linkNumber) {
    std::vector<PlayListEntry*> found;
    if (pi == nullptr || linkNumber == 0) return found;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            PrefetchAhead(o);
            if (o->ple_LinkNumber == linkNumber && !AppendObjectPointer(found, o)) return found;
        }
    }
    return found;
}

// Turns a failed allocation into false and drops what was gathered so far, so that no one works on
// half a group.
bool AppendObjectPointer(std::vector<PlayListEntry*>& objects, PlayListEntry* ple) {
    try {
        objects.push_back(ple);
        return true;
    } catch (const std::bad_alloc&) {
        objects.clear();
        objects.shrink_to_fit();
        return false;
    }
}

std::vector<PlayListEntry*> CollectLinkedObjects(PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_LinkNumber == 0) return {};
    // A null project from the lookup ends as an empty list, since the collector tests for it.
    return CollectObjectsWithLinkNumber(FindVirtualProjektOfObject(ple), ple->ple_LinkNumber);
}

namespace {

template <typename F>
void ForEachObject(ProjektInfo* pi, F&& f) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) f(o);
    }
}

template <typename F>
void ForEachLoadedObject(F&& f) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        ForEachObject(pi, f);
}

}  // namespace

// The walk has no early exit, so every object of the project is visited even after a match.
bool ObjectHasLinkNumber(ProjektInfo* pi, int32_t linkNumber) {
    if (pi == nullptr || linkNumber == 0) return false;
    bool found = false;
    ForEachObject(pi, [&](PlayListEntry* o) { found = found || o->ple_LinkNumber == linkNumber; });
    return found;
}

// Gathers all numbers in use, then counts up from seconds to the first free one: with 100 and 101
// taken, 100 gives 102. A start of 0 is raised to 1 because 0 means not linked. The search does
// not wrap round; it gives 0 when nothing is free up to 0x7FFFFFFE.
int32_t NewLinkNumberFrom(int64_t seconds) {
    if (seconds < 0 || seconds >= 0x7FFFFFFF) return 0;
    std::unordered_set<int32_t> used;
    ForEachLoadedObject([&](PlayListEntry* o) {
        if (o->ple_LinkNumber != 0) used.insert(o->ple_LinkNumber);
    });
    for (int64_t n = std::max<int64_t>(seconds, 1); n <= 0x7FFFFFFE; ++n) {
        if (used.count(static_cast<int32_t>(n)) == 0) return static_cast<int32_t>(n);
    }
    return 0;
}

// The number is not reserved. Until it is written to a loaded object, a second call within the
// same second returns it again.
int32_t NewLinkNumber() { return NewLinkNumberFrom(static_cast<int64_t>(std::time(nullptr))); }

int32_t LinkObjects(PlayListEntry* const* objects, int32_t count, PlayListEntry* leader) {
    if (objects == nullptr || count <= 0) return 0;
    const int32_t number = NewLinkNumber();
    if (number == 0) return 0;
    for (int32_t i = 0; i < count; ++i) {
        if (objects[i] != nullptr) objects[i]->ple_LinkNumber = number;
    }
    // Without a leader the first entry becomes master, and if that entry is null no master is set.
    // Master marks already on other objects are left alone.
    if (leader == nullptr) leader = objects[0];
    if (leader != nullptr) leader->ple_LinkMaster = 1;
    return number;
}

void RenumberLinkGroup(int32_t linkNumber) {
    if (linkNumber == 0) return;
    // Chosen before any object is changed, so it differs from every number in use and the group
    // cannot merge with another. The change then reaches members in all loaded projects, and their
    // master marks stay.
    const int32_t number = NewLinkNumber();
    if (number == 0) return;
    ForEachLoadedObject([&](PlayListEntry* o) {
        if (o->ple_LinkNumber == linkNumber) o->ple_LinkNumber = number;
    });
}
