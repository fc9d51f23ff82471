#include "app/edited_media/external_editing.h"

#include <cctype>
#include <chrono>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/jpx/jpx_session.h"
#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/project_loader.h"
#include "model/objects/object_queries.h"
#include "platform/base/clock.h"
#include "platform/fs/process.h"

namespace edited_media {

namespace {

constexpr long kPictureKindName = 7578;  // "Picture"
// The loader's mode for a file of its own, and its option never to reuse the
// project already loaded for the file.
constexpr int kLoadModeOwnFile = 5;
// The side file of a picture applied at every level.
constexpr uint32_t kAllSideFileLevels = 0xFFFF;

// Object identity -> the file time the program last saw.
std::unordered_map<uint64_t, int64_t>& EditTimes() {
    static std::unordered_map<uint64_t, int64_t> times;
    return times;
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The file's last write time; 0 for a missing file (a file without a time).
int64_t FileTime(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return 0;
    return static_cast<int64_t>(time.time_since_epoch().count());
}

std::string MediaPath(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return {};
    return MakePathStr(ple->ple_Projekt->pi_DirName, ple->ple_Projekt->pi_FileName);
}

// Every object of every movie, in list order; the visit may stop the walk.
template <typename Visit>
void ForEachObject(Visit visit) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
            for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
                 ple = ListNextAs(ple))
                if (!visit(pi, ple)) return;
}

}  // namespace

EditStart EditPictureExternally(ProjektInfo* pi, const std::string& editor) {
    if (pi == nullptr) return EditStart::kNoPicture;
    PlayListEntry* picture = FindFirstSelectedObject(pi, nullptr);
    if (picture == nullptr || !ObjectMatches(picture, kMaterialPicture)) {
        ShowNoObjectSelected(kPictureKindName);
        return EditStart::kNoPicture;
    }
    const std::string path = MediaPath(picture);
    if (editor.empty()) return EditStart::kNoEditor;
    if (!plat::SpawnProcess({editor, path}, plat::kSpawnShown, plat::SpawnWait::None).started) {
        TraceLine("External editing: %s cannot be started\n", editor.c_str());
        return EditStart::kFailed;
    }
    const int64_t time = FileTime(path);
    ForEachObject([&](ProjektInfo*, PlayListEntry* ple) {
        if (ObjectMatches(ple, kMaterialPicture) && SameNoCase(MediaPath(ple), path)) {
            EditTimes()[ple->ple_ID] = time;  // 0: the file had no time yet
            ple->ple_Projekt->pi_Flags2 |= kMediaEditedExternally;
        }
        return true;
    });
    return EditStart::kStarted;
}

bool CheckExternallyEditedFiles(uint32_t settleMs) {
    // Every activation of the main window asks: without a mark there is nothing to walk.
    if (EditTimes().empty()) return false;
    ProjektInfo* changed = nullptr;
    std::string changedPath;
    ForEachObject([&](ProjektInfo*, PlayListEntry* ple) {
        ProjektInfo* media = ple->ple_Projekt;
        if (media == nullptr || (media->pi_Flags2 & kMediaEditedExternally) == 0) return true;
        const std::string path = MediaPath(ple);
        const int64_t time = FileTime(path);
        auto& times = EditTimes();
        const auto known = times.find(ple->ple_ID);
        if (time == 0 || (known != times.end() && time <= known->second)) return true;
        // Stored before the load: a failed load is not tried again for the same change.
        times[ple->ple_ID] = time;
        if (!ObjectMatches(ple, kMaterialPicture)) return true;
        changed = media;
        changedPath = path;
        return false;
    });
    if (changed == nullptr) return false;
    plat::clock::Sleep(settleMs);
    ProjektInfo* loaded =
        LoadProject(changedPath.c_str(), kLoadModeOwnFile, nullptr, kLoadNoReuse, 0, -1, 120.0f, nullptr);
    if (loaded == nullptr) {
        TraceLine("External editing: the changed picture %s cannot be loaded; the old one stays\n",
                  changedPath.c_str());
        return false;
    }
    SetProjectSavedFlag(loaded, 1);
    ReplaceMediaProject(changed, loaded);
    loaded->pi_Flags2 &= ~kMediaEditedExternally;
    return true;
}

void ReplaceMediaProject(ProjektInfo* old, ProjektInfo* replacement) {
    if (old == nullptr || replacement == nullptr || old == replacement) return;
    std::vector<ProjektInfo*> changedMovies;
    ForEachObject([&](ProjektInfo* movie, PlayListEntry* ple) {
        if (ple->ple_Projekt != old) return true;
        ple->ple_Projekt = replacement;
        ple->ple_SourceWidth = ple->ple_SourceHeight = 0;
        auto* from = ListFirstAs<SampleInfo>(&old->pi_SampleInfoList);
        auto* to = ListFirstAs<SampleInfo>(&replacement->pi_SampleInfoList);
        for (; from != nullptr && to != nullptr; from = ListNextAs(from), to = ListNextAs(to)) {
            if (ple->ple_SampleInfo != from) continue;
            ple->ple_SampleInfo = LockSample(to);
            UnLockSample(from);
            if (changedMovies.empty() || changedMovies.back() != movie) changedMovies.push_back(movie);
            break;
        }
        // A picture takes its side file's caption again, from the new media.
        if (ObjectMatches(ple, kMaterialPicture)) vidcraft::video::jpx::ApplyPictureSideFile(ple, kAllSideFileLevels, 0);
        ple->ple_Flags |= PLE_NEEDS_REDRAW;
        return true;
    });
    // What the frame workers kept of the old media shows nothing any more.
    for (int32_t kind : {kPictureThumbnail, kPictureFullFrame, kPictureBitmap}) RemovePictures(old, kind);
    for (ProjektInfo* movie : changedMovies) ArrangerServices().RedrawArrangement(movie, 0);
}

int64_t EditFileTimeOf(const PlayListEntry* ple) {
    if (ple == nullptr) return 0;
    const auto found = EditTimes().find(ple->ple_ID);
    return found != EditTimes().end() ? found->second : 0;
}

bool HasEditFileTimes() { return !EditTimes().empty(); }
void ForgetEditFileTimes() { EditTimes().clear(); }

}  // namespace edited_media
