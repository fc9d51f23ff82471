// Previewing a transition: the range cursors are put around the transition,
// the marked range plays once, and the cursors come back when it ends.

#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/sample_memory_playback.h"

namespace {

// The slots of the one pending preview.
struct PreviewSlots {
    int32_t start = -1;
    int32_t end = -1;
    int32_t play = -1;
    AfterPlaybackHook previous = nullptr;
};
PreviewSlots g_preview;

}  // namespace

bool CTransitionInfo::PreviewTransition(PlayListEntry* ple, bool atStart) {
    ProjektInfo* pi = ple != nullptr ? FindVirtualProjektOfObject(ple) : nullptr;
    if (pi == nullptr) return false;
    StopPlayback(0);
    const int32_t savedStart = GetStartCursorPos(pi);
    const int32_t savedEnd = GetEndCursorPos(pi);
    if (savedStart < 0 || savedEnd < 0) return false;
    int32_t start = 0, end = 0;
    GetPreviewRange(pi, ple, atStart, &start, &end);
    if (start >= end) return false;
    g_preview.start = savedStart;
    g_preview.end = savedEnd;
    g_preview.play = UsesSeparatePlayCursor() ? GetPlayCursorPos(pi) : -1;
    SetRangeCursors(pi, start, end);
    if (g_preview.play >= 0) SetPlayCursor(pi, start, -1, 20);
    g_preview.previous = SetAfterPlaybackHook(&CTransitionInfo::RestoreAfterPreview);
    if (!TransitionServices().PlayMarkedRange(pi)) {
        // Nothing plays, so nothing will end: put everything back now.
        RunAfterPlaybackHook(pi);
        return false;
    }
    return true;
}

int CTransitionInfo::RestoreAfterPreview(ProjektInfo* pi) {
    if (pi != nullptr && g_preview.start >= 0 && g_preview.end >= 0) {
        SetRangeCursors(pi, g_preview.start, g_preview.end);
        if (g_preview.play >= 0) SetPlayCursor(pi, g_preview.play, -1, 20);
    }
    AfterPlaybackHook previous = g_preview.previous;
    g_preview = PreviewSlots{};
    if (previous == nullptr) return 0;
    SetAfterPlaybackHook(previous);
    return RunAfterPlaybackHook(pi);
}
