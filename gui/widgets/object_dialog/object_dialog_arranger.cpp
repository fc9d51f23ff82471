/*
 * Keeps one program-wide pointer to the arranger behind a default object that draws and scrolls
 * nothing, so callers need no null check of their own. The helpers pass an object's start position
 * through that interface, or spread flag bits over the object's group.
 */
#include "gui/widgets/object_dialog/object_dialog_arranger.h"

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace {

IObjectDialogArranger* g_arranger = nullptr;

}  // namespace

IObjectDialogArranger& ObjectDialogArranger() {
    static IObjectDialogArranger defaults;
    return g_arranger != nullptr ? *g_arranger : defaults;
}

void SetObjectDialogArranger(IObjectDialogArranger* arranger) { g_arranger = arranger; }

bool ShowObjectStartFrame(PlayListEntry* ple) {
    return ple != nullptr && ObjectDialogArranger().DrawObjectFrame(ple, ple->ple_StartZeit);
}

bool ScrollToObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return false;
    SampleViewRecord* view = GetCurrentViewTrackRecord(pi);
    return view != nullptr && ObjectDialogArranger().ScrollViewToPosition(pi, view, ple->ple_StartZeit);
}

void SetObjectFlagsWithGroup(ProjektInfo* pi, PlayListEntry* ple, uint32_t flags) {
    if (ple == nullptr) return;
    ple->ple_Flags |= flags;
    // Group number 0 means ungrouped, so the object alone gets the flags. The walk below covers
    // the project's tracks because members of a group may lie on different ones.
    if (pi == nullptr || ple->ple_GroupNumber == 0) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_GroupNumber == ple->ple_GroupNumber) o->ple_Flags |= flags;
}
