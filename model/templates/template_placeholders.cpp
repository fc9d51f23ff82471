// Placeholder look-ups and the template list of a template project.

#include "model/templates/template_placeholders.h"

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/records/placeholder_info.h"
#include "model/templates/template_services.h"

namespace {

// A plain function, so that SameNeighbour can take the direction as a function pointer.
PlayListEntry* NextOnTrack(PlayListEntry* ple) { return ListNextAs(ple); }
PlayListEntry* PrevPlaceholderOnTrack(PlayListEntry* ple) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
}

// Two objects without a record do not count as equal, so plain neighbours do not form a chain.
bool SameId(const PlayListEntry* a, const PlayListEntry* b) {
    return a->ple_PlaceHolder != nullptr && b->ple_PlaceHolder != nullptr &&
           a->ple_PlaceHolder->phi_Id == b->ple_PlaceHolder->phi_Id;
}

// The neighbour in one direction, one linked part stepped over, when it
// carries a record with the same id.
PlayListEntry* SameNeighbour(PlayListEntry* ple, PlayListEntry* (*step)(PlayListEntry*)) {
    if (ple == nullptr || ple->ple_PlaceHolder == nullptr) return nullptr;
    PlayListEntry* n = step(ple);
    // Steps over a linked part only when it lacks the id; one that carries it is a chain member
    // itself. For id 7, a linked part, id 7, the second 7 is found, but two foreign linked parts
    // in a row end the chain.
    if (n != nullptr && IsLinkedPartObject(n) && !SameId(ple, n)) n = step(n);
    return n != nullptr && SameId(ple, n) ? n : nullptr;
}

bool HasPlaceholderId(const PlayListEntry* ple, int32_t id) {
    return ple->ple_PlaceHolder != nullptr && ple->ple_PlaceHolder->phi_Id == id;
}

}  // namespace

bool IsTemplateProjekt(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_VideoFlags & PI_VIDEO_TEMPLATE) != 0; }

// A chain is a run of neighbours, not everything with the id: in the order 7, 7, 9, 7 the last
// object is a chain of its own.
PlayListEntry* NextSamePlaceholder(PlayListEntry* ple) { return SameNeighbour(ple, NextOnTrack); }
PlayListEntry* PrevSamePlaceholder(PlayListEntry* ple) { return SameNeighbour(ple, PrevPlaceholderOnTrack); }

// An object without a record has no same neighbour and is returned unchanged, so the result is
// null only for null.
PlayListEntry* FirstOfPlaceholderChain(PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    while (PlayListEntry* p = PrevSamePlaceholder(ple)) ple = p;
    return ple;
}

PlayListEntry* LastOfPlaceholderChain(PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    while (PlayListEntry* n = NextSamePlaceholder(ple)) ple = n;
    return ple;
}

// Starts behind the given object, whose own selection is not looked at.
PlayListEntry* NextSelectedInChain(PlayListEntry* ple) {
    for (PlayListEntry* n = NextSamePlaceholder(ple); n != nullptr; n = NextSamePlaceholder(n))
        if (IsSelectedObject(n)) return n;
    return nullptr;
}

// Goes to the head of the chain first, so the answer is the same whichever member is passed in.
PlayListEntry* FirstSelectedInChain(PlayListEntry* ple) {
    PlayListEntry* first = FirstOfPlaceholderChain(ple);
    if (first == nullptr) return nullptr;
    return IsSelectedObject(first) ? first : NextSelectedInChain(first);
}

PlayListEntry* FindPlaceholderAudioObject(PlayListEntry* ple, ProjektInfo* pi) {
    if (ple == nullptr || ple->ple_PlaceHolder == nullptr) return nullptr;
    const char* name = ple->ple_PlaceHolder->phi_AudioName;
    if (name == nullptr || name[0] == '\0') return nullptr;
    // Without a project from the caller, the one that holds the object is searched.
    if (pi == nullptr) pi = FindVirtualProjektOfObject(ple);
    return FindObjectByNameIn(pi, name);
}

// Goes track by track, so an object on an upper track wins over one that starts earlier on a lower
// track.
PlayListEntry* FindFirstObjectWithPlaceholder(ProjektInfo* pi, int32_t id) {
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (HasPlaceholderId(o, id)) return o;
    return nullptr;
}

PlayListEntry* FindLastObjectWithPlaceholder(ProjektInfo* pi, int32_t id) {
    if (pi == nullptr) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        // Each track is read from its tail, and the first track that has the id decides, even if a
        // lower track holds a later object with it.
        auto* o = reinterpret_cast<PlayListEntry*>(ListLast(&si->si_PlayListEntryList));
        for (; o != nullptr; o = PrevPlaceholderOnTrack(o))
            if (HasPlaceholderId(o, id)) return o;
    }
    return nullptr;
}

// Filled and empty placeholders both count; a project that is not a template gives null.
PlayListEntry* FindLastPlaceholderOfTrack(ProjektInfo* pi, int32_t trackNumber) {
    if (!IsTemplateProjekt(pi)) return nullptr;
    SampleInfo* si = GetTrack(pi, trackNumber);
    if (si == nullptr) return nullptr;
    for (auto* o = reinterpret_cast<PlayListEntry*>(ListLast(&si->si_PlayListEntryList)); o != nullptr;
         o = PrevPlaceholderOnTrack(o))
        if (o->ple_PlaceHolder != nullptr) return o;
    return nullptr;
}

PlayListEntry* FindFirstSelectedPlaceholder(ProjektInfo* pi) {
    if (!IsTemplateProjekt(pi)) return nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_PlaceHolder == nullptr) continue;
            // Asks the whole chain from its head, so meeting one member is enough to find a
            // selected one anywhere in it.
            if (PlayListEntry* selected = FirstSelectedInChain(o)) return selected;
        }
    return nullptr;
}

// Searches the project's template list and not its tracks, so the result is the stored copy of the
// placeholder. The id -1 is treated as no id.
PlayListEntry* FindTemplatePlaceholder(ProjektInfo* pi, int32_t id) {
    if (pi == nullptr || id == -1) return nullptr;
    for (auto* o = ListFirstAs<PlayListEntry>(&pi->pi_TemplateList); o != nullptr; o = ListNextAs(o))
        if (HasPlaceholderId(o, id)) return o;
    return nullptr;
}

PlayListEntry* FindTemplatePlaceholderInAnyProject(int32_t id) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || id == -1) return nullptr;
    // The projects are asked in list order, and the first one that knows the id supplies the
    // placeholder.
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (PlayListEntry* found = FindTemplatePlaceholder(pi, id)) return found;
    return nullptr;
}

void ClearObjectPictureCache(PlayListEntry* ple) {
    // Only pictures and titles are handled; other material keeps its items and its redraw flag as
    // they are.
    if (ple == nullptr || (ObjectMaterial(ple) & (kMaterialPicture | kMaterialTitle)) == 0) return;
    TemplateServices().FreeObjectPictureItems(ple);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

// The list keeps a copy of its own, so the object on the track can be filled, changed or deleted
// and the template can still be restored from the list.
HRESULT AddTemplatePlaceholder(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return E_INVALIDARG;
    PlayListEntry* copy = DuplicatePlayListEntry(ple);
    if (copy == nullptr) return E_FAIL;
    // The picture items are freed on the copy, not on the object that was passed in.
    ClearObjectPictureCache(copy);
    // List and count change together under the global list lock, the same one
    // ClearTemplatePlaceholderList removes with.
    ListAddTail(&pi->pi_TemplateList, &copy->ple_Node, &pi->pi_TemplateCount, kListLockGlobal);
    return S_OK;
}

// Takes entries from the head until the list is empty. Each is off the list before it is deleted,
// and the count follows with every removal.
void ClearTemplatePlaceholderList(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // The copies hold one use of their media each, given back here.
    while (ListNode* n = ListRemoveHead(&pi->pi_TemplateList, &pi->pi_TemplateCount, kListLockGlobal))
        DeleteUnlinkedPlayListEntry(reinterpret_cast<PlayListEntry*>(n));
}

namespace {
// The variable exists for its initialiser, which registers the clearing function at program start.
// Project teardown can then empty the template list without calling this module by name.
[[maybe_unused]] const bool g_placeholdersReleased =
    (SetProjectReleaser(ProjectPart::kTemplatePlaceholders, ClearTemplatePlaceholderList), true);
}  // namespace
