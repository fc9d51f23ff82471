// The master object of a movie and the master effect set it carries.

#include "model/effects/master_video_effects.h"

#include <strings.h>

#include <climits>

#include "core/config/program_folders.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/effects/master_video_effects_services.h"
#include "model/import/media_project_insert.h"

namespace {

constexpr int32_t kMasterEffectIds[] = {12, 13, 15, 19, 26, 65, 66, 67, 74, 75, 76, 78, 79, 85};
// The master object goes to the first master track, at the start.
constexpr int32_t kMasterTrackIndex = -1;
constexpr uint32_t kWhite = 0xFFFFFF;
// Insertion options: everything, or everything but the length update while
// the movie is being restored or loaded.
constexpr uint32_t kInsertAll = static_cast<uint32_t>(-1);
constexpr uint32_t kInsertRestoring = static_cast<uint32_t>(-3);
// Never saved as a project of its own.
constexpr int32_t kNeverSaved = INT_MAX;
// The new-project video options that travel with the master effects.
constexpr uint32_t kMasterVideoFlags = PI_VIDEO_NEW_OPTION1 | PI_VIDEO_NEW_OPTION2 | PI_VIDEO_NEW_OPTION3;

}  // namespace

bool IsMasterPictureProject(const ProjektInfo* pi) {
    return pi != nullptr && strcasecmp(pi->pi_FileName, kMasterPictureName) == 0;
}

ProjektInfo* GetMasterPictureProject() {
    ProjektInfo* picture = FindLoadedProjektByName(kMasterPictureName, kLookupWaveProjekte);
    if (picture == nullptr) {
        char path[kProjektPathSize];
        if (GetProgramFolderPath(path, sizeof path, kMasterPictureFolder, kMasterPictureName, false) != 0)
            return nullptr;
        picture = MasterEffectServices().LoadMasterPicture(path);
    }
    if (picture != nullptr) picture->pi_StyleValue = kNeverSaved;
    return picture;
}

PlayListEntry* CreateMasterEffectObject(ProjektInfo* movie, ProjektInfo* picture) {
    if (movie == nullptr || picture == nullptr) return nullptr;
    SampleBase* root = GetSampleBase();
    SampleInfo* master = GetMasterTrack(movie);
    if (root == nullptr || master == nullptr) return nullptr;
    root->sb_CurrentWaveProjekt = picture;
    const uint32_t options = MasterEffectServices().IsMovieBeingRestored(movie) ? kInsertRestoring : kInsertAll;
    PlayListEntry* ple = InsertVideoSoundtrack(movie, 0, kMasterTrackIndex, kWhite, 0, 0, 0, nullptr, nullptr, options);
    if (ple == nullptr) return nullptr;
    // The master object belongs on the master track, wherever the insertion put it.
    if (SampleInfo* track = FindTrackOfObjectIn(movie, ple); track != nullptr && track != master)
        MoveObjectToTrack(track, master, ple, 0);
    ple->ple_ActiveFXFlags = GetMasterEffectSet();
    ple->ple_CurveFXFlags = kEmptyEffFlags;
    master->si_EffectFlags = kEmptyEffFlags;
    return ple;
}

PlayListEntry* AddMasterEffectObject(ProjektInfo* movie) {
    if (movie == nullptr) return nullptr;
    ProjektInfo* picture = GetMasterPictureProject();
    if (picture == nullptr) return nullptr;
    const int32_t changes = GetChangeCount(movie);
    PlayListEntry* ple = CreateMasterEffectObject(movie, picture);
    // Adding the master object is not a change the user made.
    while (ple != nullptr && GetChangeCount(movie) > changes) UnmarkProjektChanged(movie);
    return ple;
}

void CopyMasterEffects(ProjektInfo* target, ProjektInfo* source) {
    if (target == nullptr || source == nullptr || target == source) return;
    PlayListEntry* to = GetFirstMasterObject(target);
    PlayListEntry* from = GetFirstMasterObject(source);
    if (to == nullptr || from == nullptr) return;
    MasterEffectServices().CopyVideoEffectsBetweenObjects(to, from);
    target->pi_VideoFlags = (target->pi_VideoFlags & ~kMasterVideoFlags) | (source->pi_VideoFlags & kMasterVideoFlags);
}

const CEffFlags& GetMasterEffectSet() {
    // Built once (thread-safe static initialisation) and only read afterwards.
    static const CEffFlags set = [] {
        CEffFlags flags;
        for (int32_t id : kMasterEffectIds) flags.Include(CEffFlags::FromFlagNumber(id));
        return flags;
    }();
    return set;
}

bool ObjectHasMasterEffects(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_ActiveFXFlags.Intersects(GetMasterEffectSet());
}

bool ProjectHasMasterEffects(ProjektInfo* movie) { return ObjectHasMasterEffects(GetFirstMasterObject(movie)); }

int32_t ApplyMasterEffects(ProjektInfo* movie, void* frame, void* frameBits, const void* frameFormat,
                           const int32_t rect[4], uint32_t flags) {
    PlayListEntry* master = GetFirstMasterObject(movie);
    if (!ObjectHasMasterEffects(master)) return 0;
    return MasterEffectServices().ApplyRenderEffects(master, frame, frameBits, frameFormat, rect, flags);
}
