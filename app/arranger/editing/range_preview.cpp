/*
 * Previews a stretch of a project by setting its range and starting ordinary playback, and holds a
 * few helpers for finding, redrawing and saving objects. StartRangePreview stores the length and
 * play mode in g_rangePreview, MoveRangePreview shifts the range with that length, and
 * StopRangePreview ends playback and puts the mode back. That state exists once and does not note
 * its project, so the three calls must be given the same one.
 */
#include "app/arranger/editing/range_preview.h"

#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/preview/preview_host_services.h"
#include "app/views/view_services.h"
#include "core/memory/node_list.h"
#include "engine/video/output/threaded_drawer.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/window_tree.h"

namespace {

// An object counts as sound when its material has at least one bit of these two masks.
constexpr uint32_t kPreviewMaterialAudio = 0xB;
constexpr uint32_t kPreviewMaterialAudioOther = 0x8000;
constexpr uint32_t kPlaybackFlagBit8 = 0x100;

// The saved play mode is valid only while savedPlayModeKept is set. A preview can be running
// without sound, and then no mode is kept.
struct RangePreviewState {
    bool running = false;
    int32_t length = 0;
    uint32_t savedPlayMode = 0;
    bool savedPlayModeKept = false;
    bool starting = false;
};
RangePreviewState g_rangePreview;

// Overwrites the project's range without keeping the earlier one: position 4000 and length 500
// give 4000 to 4500.
void SetPreviewRange(ProjektInfo* pi, int32_t position, int32_t length) {
    pi->pi_RangeInfo.ri_Left = position;
    pi->pi_RangeInfo.ri_Right = position + length;
}

// The visit returns true to stop, and the return leaves both loops. Objects come track by track,
// so the first match is the one on the foremost track, not the earliest in time.
template <typename F>
void ForEachPreviewObject(ProjektInfo* pi, F&& f) {
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (f(o)) return;
}

}  // namespace

int StartRangePreview(ProjektInfo* pi, int32_t length, int32_t position) {
    if (pi == nullptr || g_rangePreview.running) return 0;
    DrawRealTimeFrame(pi, position, 0);
    g_rangePreview.running = true;
    SetPreviewRange(pi, position, length);
    g_rangePreview.length = length;
    // Without a sound object the preview still counts as running: it can be moved and has to be
    // stopped, although 0 is returned here.
    if (FindFirstSoundObject(pi) == nullptr) return 0;
    // Saved before the bit is cleared, so that StopRangePreview can restore the mode as it was.
    g_rangePreview.savedPlayMode = pi->pi_PlayMode;
    g_rangePreview.savedPlayModeKept = true;
    pi->pi_PlayMode &= ~kPlaybackFlagBit8;
    g_rangePreview.starting = true;
    ProjectViewServices().ToggleProjectPlayback(pi, 0);
    g_rangePreview.starting = false;
    return IsPlaying(pi, 0) ? 1 : 0;
}

// Changes only the range and draws no frame.
void MoveRangePreview(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr || !g_rangePreview.running) return;
    SetPreviewRange(pi, position, g_rangePreview.length);
}

bool StopRangePreview(ProjektInfo* pi) {
    if (!g_rangePreview.running) return false;
    g_rangePreview.running = false;
    if (pi == nullptr) return true;
    if (IsPlaying(pi, 0)) StopPlayback(0);
    // Restored only if this preview saved a mode; after a silent one the field could still hold
    // the value of an earlier preview.
    if (g_rangePreview.savedPlayModeKept) pi->pi_PlayMode = g_rangePreview.savedPlayMode;
    g_rangePreview.savedPlayModeKept = false;
    // The play start cursor is put onto its own position so that the views refresh it.
    if (MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr))
        MoveCursorEntry(pi, start, start->mle_StartSample, -1, 0, nullptr);
    return true;
}

// Also true for a preview without sound, from its start until it is stopped.
bool IsRangePreviewPlaying() { return g_rangePreview.running; }

PlayListEntry* FindFirstSoundObject(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    PlayListEntry* found = nullptr;
    ForEachPreviewObject(pi, [&](PlayListEntry* o) {
        // An object without a SampleInfo gets no flags and is passed over.
        const uint32_t material = o->ple_SampleInfo != nullptr ? o->ple_SampleInfo->si_Flags : 0;
        if ((material & (kPreviewMaterialAudio | kPreviewMaterialAudioOther)) == 0) return false;
        found = o;
        return true;
    });
    return found;
}

// The partner is another selected object playing the same stretch from the other track of a
// two-track source: if one plays samples 1000 to 5000 of the first track, the other must play 1000
// to 5000 of the second. Their places in the arrangement are not compared.
PlayListEntry* FindStereoPartnerObject(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr || object->ple_Projekt == nullptr) return nullptr;
    if (object->ple_Projekt->pi_SampleInfoCount != 2) return nullptr;
    PlayListEntry* found = nullptr;
    ForEachPreviewObject(pi, [&](PlayListEntry* o) {
        if (o == object || (o->ple_Flags & PLE_SELECTED) == 0) return false;
        if (o->ple_Projekt != object->ple_Projekt || o->ple_SampleInfo == object->ple_SampleInfo) return false;
        if (o->ple_StartSample != object->ple_StartSample || o->ple_EndSample != object->ple_EndSample) return false;
        found = o;
        return true;
    });
    return found;
}

void RedrawTwoTracks(ProjektInfo* pi, int32_t a, int32_t b) {
    if (pi == nullptr) return;
    if (SampleInfo* t = GetTrack(pi, a)) RedrawTrack(pi, t);
    // Equal indices redraw the track once, and an index without a track is skipped.
    if (b != a)
        if (SampleInfo* t = GetTrack(pi, b)) RedrawTrack(pi, t);
}

bool IsReleasedOverExplorer(ProjektInfo* pi, HWND view, int32_t x, int32_t y) {
    if (pi == nullptr || view == nullptr) return false;
    RECT client{};
    ::GetClientRect(view, &client);
    // A release inside the view is never one over Explorer. The right and bottom edges are
    // exclusive: in a view 800 wide, x 799 is inside and 800 outside.
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return false;
    // The host is asked in screen coordinates, whereas the test above needs those of the view.
    POINT screen{x, y};
    ::ClientToScreen(view, &screen);
    return PreviewHostServices().IsExplorerAtScreenPoint(screen.x, screen.y);
}

bool SaveObjectsToExplorer(ProjektInfo* pi, const std::vector<PlayListEntry*>& objects, POINT screen) {
    // An empty list returns false without reaching the host.
    if (pi == nullptr || objects.empty()) return false;
    return PreviewHostServices().SaveObjectsToExplorer(pi, objects, screen.x, screen.y);
}
