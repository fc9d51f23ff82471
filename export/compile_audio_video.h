#pragma once
// "Compile audio and video": the marked range of the movie (the whole movie
// when nothing is marked) is rendered into one QZV file in the movie's own
// format through the export engine, with its progress, Escape and disk-full
// handling; then that range is cut out of all tracks and the file inserted
// as one clip at the range's start, preferably on the first two adjacent
// empty tracks, as one undo step. A cancelled or failed export, or a clip
// that cannot be inserted, leaves the arrangement as it was and no file
// behind. The master track's effects are taken out of the mix for the run
// and put back afterwards. User-interface thread only.

#include <cstdint>

#include "core/memory/eff_flags.h"
#include "platform/base/hresult.h"

struct ProjektInfo;
struct PlayListEntry;

namespace compile_av {

inline constexpr long kStringSaveQuestion = 4900;
inline constexpr long kStringNoEmptyTracks = 4902;
inline constexpr long kStringQzvFilter = 1785;
inline constexpr const char* kSaveQuestionKey = "TRACK_MERGE_SAVE_PROJECT";
inline constexpr const char* kNoEmptyTracksKey = "TRACK_MERGE_NO_EMPTY_TRACK_MOVE_BYSELF";

// The master effects while a compile runs: E_FAIL until suspended, 0 while
// suspended, 1 after the restore.
struct MasterEffectsBackup {
    HRESULT state = E_FAIL;
    ProjektInfo* project = nullptr;
    PlayListEntry* masterObject = nullptr;
    CEffFlags effectFlags;
};
// Empties the first master-track object's effect set. E_INVALIDARG for a
// null project, E_FAIL without a master-track object.
HRESULT SuspendMasterEffects(ProjektInfo* project, MasterEffectsBackup* backup);
// Gives the effects back: the backup's state when it is not suspended,
// E_INVALIDARG for another project, E_FAIL when the master object changed.
HRESULT RestoreMasterEffects(ProjektInfo* project, MasterEffectsBackup* backup);

// The first of two adjacent usable tracks (no object, track flag bit 0
// clear): 0 and the index, or 1 and index 0 when there is no such pair.
HRESULT FindTwoEmptyTracks(ProjektInfo* project, int32_t* index);

// The command on `project`: 0 after the clip was inserted, 1 when the user
// cancelled the save question, else the failure (E_FAIL in multicam mode or
// without a project; 0x80040006 for a cancelled export or file dialog).
HRESULT CompileAudioAndVideo(ProjektInfo* project);

}  // namespace compile_av
