/*
 * Opens saved CD audio files as wave projects and places ranges of them as objects in an
 * arrangement. One CdPlacement is carried through a save: BeginCdPlacement fills it, the two place
 * functions insert objects and advance its position, and FinishCdPlacement uses its first position
 * and placed flag to close the job. A null project in it means there is no arrangement, so the
 * waves are just marked, saved and redrawn. Lengths arrive in frames at 44100 Hz and are converted
 * to the project's rate when the position moves on.
 */
#include "engine/video/cd/cd_track_placement.h"

#include <algorithm>

#include "core/log/logger.h"
#include "engine/video/cd/cd_track_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/import/media_project_insert.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/media/wave_file_open.h"
#include "model/placement/file_to_add.h"
#include "model/projects/project_save.h"
#include "model/records/marker_list_entry.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kCdRate = 44100;
// Program option: saved tracks get no markers (and keep the CD name).
constexpr uint32_t kOptionCdNameAndNoMarkers = 0x20;

bool IsOccupied(ProjektInfo* pi, int32_t track, int32_t position) {
    return !IsTrackSpanFree(pi, track, position, 1);
}

int32_t ContentEnd(ProjektInfo* pi) {
    int32_t end = 0;
    for (int32_t t = 0; t < pi->pi_SampleInfoCount; ++t) end = std::max(end, TrackContentEnd(pi, t));
    return end;
}

// Frames at 44100 Hz as samples at the project's rate.
int32_t AtProjectRate(const ProjektInfo* pi, long frames) {
    // The product is formed in 64 bits, since frames times rate soon exceeds 32 bits. At 48000 Hz,
    // 588 frames become 588 * 48000 / 44100 = 640 samples. A rate of zero or less leaves the count
    // unconverted.
    const int64_t rate = pi->pi_Periods;
    if (rate <= 0 || rate == kCdRate) return static_cast<int32_t>(frames);
    return static_cast<int32_t>(static_cast<int64_t>(frames) * rate / kCdRate);
}

// The play cursor goes exactly there, even where the range's end cannot follow.
void MovePlayCursor(ProjektInfo* pi, int32_t position) {
    SetPlayCursorPosition(pi, position, -1, MCE_KEEP_REQUESTED_START);
}

ProjektInfo* OpenSaved(const CdPlacement& placement, const std::string& file) {
    if (GetSampleBase() == nullptr) return nullptr;
    std::string path = file;
    return OpenMediaFileAsWaveProject(path, 0, placement.project, true, 0, kWaveOpenNoCopy | kWaveOpenNoTempoFit);
}

void AddMarker(ProjektInfo* wave, const std::string& name, int32_t position) {
    SetCursorEntry(wave, name.c_str(), MARKER_GENERAL, position, 0);
}

// Inserts the wave project's range [from, to) at the insertion position;
// the object, or null.
PlayListEntry* InsertRange(CdPlacement& placement, ProjektInfo* wave, const std::string& name, int32_t from,
                           int32_t to) {
    // InsertVideoSoundtrack is not handed the wave, so the current wave project and its marked
    // range must be set before the call.
    ProjektInfo* pi = placement.project;
    if (SampleBase* root = GetSampleBase()) root->sb_CurrentWaveProjekt = wave;
    wave->pi_RangeInfo.ri_Left = from;
    wave->pi_RangeInfo.ri_Right = to;
    PlayListEntry* object =
        to > from ? InsertVideoSoundtrack(pi, placement.position, placement.track, kInsertMediaDefaultBackground,
                                          kInsertMediaDefaultForeground, 0, 0, name.c_str(), nullptr,
                                          kInsertMediaUpdateSize)
                  : nullptr;
    GetGlobalLogger().Printf("PiStart %ld vPiStart %ld PiStart+Length %ld PISize %ld\n", static_cast<long>(from),
                             static_cast<long>(placement.position), static_cast<long>(to),
                             static_cast<long>(wave->pi_Size));
    // Stays set once one insertion has succeeded; FinishCdPlacement makes its undo step on this
    // flag.
    if (object != nullptr) placement.placed = true;
    return object;
}

// Limits a frame count to 0..size. A negative size counts as 0, because std::clamp needs its lower
// bound not to exceed the upper one.
int32_t Clamp(long frames, int32_t size) {
    return static_cast<int32_t>(std::clamp<long>(frames, 0, std::max<int32_t>(size, 0)));
}

}  // namespace

CdPlacement BeginCdPlacement() {
    CdPlacement placement;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL || pi->pi_SampleInfoCount <= 0) return placement;
    placement.project = pi;
    placement.track = std::clamp<int32_t>(ProjectServices().GetTargetTrack(pi), 0, pi->pi_SampleInfoCount - 1);
    placement.position = std::max<int32_t>(pi->pi_RangeInfo.ri_Left, 0);
    // One second in samples, used to probe a second point on the track; 44100 stands in when the
    // project has no valid rate.
    const int32_t second = pi->pi_Periods > 0 ? pi->pi_Periods : kCdRate;
    if (IsOccupied(pi, placement.track, placement.position) ||
        IsOccupied(pi, placement.track, placement.position + second)) {
        placement.position = ContentEnd(pi);
        MovePlayCursor(pi, placement.position);
    }
    // Taken after the possible move to the content's end, so the play cursor later returns to
    // where the first object really went.
    placement.firstPosition = placement.position;
    return placement;
}

void PlaceCdTrackFile(CdPlacement& placement, const std::string& file, const CdPlacedItem& item) {
    // A track that was not copied (cancelled or failed) left an empty file: nothing to open.
    if (item.frames <= 0) return;
    ProjektInfo* wave = OpenSaved(placement, file);
    if (wave == nullptr) return;
    if (placement.project != nullptr) {
        AddMarker(wave, item.name, 0);
        const PlayListEntry* object = InsertRange(placement, wave, item.name, 0, Clamp(item.frames, wave->pi_Size));
        // Moves on by the inserted object's real length, so the next track starts at its end. If
        // nothing was inserted, the copied length is skipped instead, which leaves a gap.
        placement.position += object != nullptr ? object->ple_EndZeit - object->ple_StartZeit
                                                : AtProjectRate(placement.project, item.frames);
    } else if ((ProgramOptionFlags.load() & kOptionCdNameAndNoMarkers) == 0) {
        AddMarker(wave, item.name, 0);
    }
    SaveWaveProjektIfChanged(wave);
    if (placement.project == nullptr) ProjectServices().RedrawArrangement(wave, 0);
}

void PlaceCdTracksFile(CdPlacement& placement, const std::string& file, const std::vector<CdPlacedItem>& items) {
    ProjektInfo* wave = OpenSaved(placement, file);
    if (wave == nullptr) return;
    // The program option counts only without an arrangement; with one, markers are set regardless.
    const bool markers =
        placement.project != nullptr || (ProgramOptionFlags.load() & kOptionCdNameAndNoMarkers) == 0;
    // Running start within the file, in copied frames. Items of 1000, 2000 and 1500 frames give
    // the ranges 0..1000, 1000..3000 and 3000..4500; in a wave of 4000 samples the last one ends
    // at 4000.
    long start = 0;
    for (const CdPlacedItem& item : items) {
        if (markers) AddMarker(wave, item.name, Clamp(start, wave->pi_Size));
        if (placement.project != nullptr) {
            InsertRange(placement, wave, item.name, Clamp(start, wave->pi_Size),
                        Clamp(start + item.frames, wave->pi_Size));
            placement.position += AtProjectRate(placement.project, item.frames);
        }
        start += item.frames;
    }
    SaveWaveProjektIfChanged(wave);
    if (placement.project == nullptr) ProjectServices().RedrawArrangement(wave, 0);
}

void FinishCdPlacement(const CdPlacement& placement) {
    ProjektInfo* pi = placement.project;
    if (pi == nullptr) return;
    // Without an inserted object there is no undo step, but the cursor, zoom and redraw below
    // still happen.
    if (placement.placed) CreateUndoSnapshot(pi);
    MovePlayCursor(pi, placement.firstPosition);
    ProjectServices().ZoomViewToProject(pi, false);
    ProjectServices().RedrawArrangement(pi, 0);
}
