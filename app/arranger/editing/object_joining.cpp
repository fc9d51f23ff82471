/*
 * Puts a split object back together. FindContinuation decides by comparing neighbouring list
 * entries, and JoinWithContinuation lets the first object take over the second one's end before
 * deleting it.
 */
#include "app/arranger/editing/object_joining.h"

#include "app/arranger/drawing/redraw_entry_points.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_removal.h"
#include "model/undo/undo_history.h"

PlayListEntry* FindContinuation(const PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    auto* next = ListNextAs(const_cast<PlayListEntry*>(ple));
    if (next == nullptr || next->ple_Projekt != ple->ple_Projekt || next->ple_SampleInfo != ple->ple_SampleInfo)
        return nullptr;
    // Media positions decide: an object playing up to 48000 is continued only by one starting at
    // exactly 48000.
    return next->ple_StartSample == ple->ple_EndSample ? next : nullptr;
}

bool JoinWithContinuation(ProjektInfo* pi, PlayListEntry* ple) {
    PlayListEntry* next = pi != nullptr ? FindContinuation(ple) : nullptr;
    if (next == nullptr) return false;
    // The four end values are copied first, because next must not be read once it is deleted.
    ple->ple_EndSample = next->ple_EndSample;
    ple->ple_OrigEndSample = next->ple_OrigEndSample;
    ple->ple_EndZeit = next->ple_EndZeit;
    ple->ple_EndOffset = next->ple_EndOffset;
    if (!DeleteProjectObject(pi, next)) return false;
    // The object does not name its track here, so the tracks are searched for it until GetTrack
    // returns null.
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o == ple) RedrawTrack(pi, track);
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
    return true;
}
