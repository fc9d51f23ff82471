/*
 * Turns a picked folder into a new movie with one object for each picture that loads. The files
 * are collected and filtered before the movie is made, so a cancelled dialog, a failed collection
 * or a folder without pictures returns 0 with no movie created. Window-side steps go through the
 * installed ISlideshowServices; the movie is then read back as the current project, named, filled
 * picture by picture and finished with one state update and one undo snapshot.
 */
#include "model/insert/slideshow_from_folder.h"

#include <atomic>
#include <climits>
#include <cstdio>

#include "core/files/path_helpers.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_services.h"
#include "model/insert/dropped_files.h"
#include "model/media/file_kinds.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"
#include "model/undo/undo_history.h"
#include "platform/base/hresult.h"

namespace {

constexpr int kProjectFolder = 1;
constexpr long kStringSelectDirectory = 3404;
constexpr long kStringPath = 200;
constexpr long kStringImporting = 1556;
constexpr uint32_t kInsertFlags = 0x1000;
constexpr uint32_t kInsertFlagsReader = 0x9000;
constexpr uint32_t kOptionObjectReader = 0x10000000;
constexpr int32_t kCreationModeMedia = 2;

ISlideshowServices g_defaultSlideshowServices;
// Null stands for the defaults. The object is not owned here, so whoever installs one must keep it
// alive until it is replaced.
std::atomic<ISlideshowServices*> g_installedSlideshowServices{nullptr};

// The last component of a folder path, without the separators after it.
std::string LastComponent(std::string folder) {
    folder = ToForwardSlashes(folder);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // "/pics/Trip//" has lost both end separators by now and gives "Trip". A lone "/" is kept by
    // the size test above and gives an empty name.
    const size_t slash = folder.rfind('/');
    return slash == std::string::npos ? folder : folder.substr(slash + 1);
}

}  // namespace

bool ISlideshowServices::ChooseFolder(const std::string&, const std::string&, const std::string&, std::string&) {
    return false;
}
bool ISlideshowServices::CreateNewMovie() { return false; }
void ISlideshowServices::UpdateProjectState(ProjektInfo*) {}

ISlideshowServices& SlideshowServices() {
    ISlideshowServices* installed = g_installedSlideshowServices.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : g_defaultSlideshowServices;
}

void SetSlideshowServices(ISlideshowServices* services) { g_installedSlideshowServices.store(services, std::memory_order_release); }

int SlideshowFromFolder() {
    ISlideshowServices& services = SlideshowServices();
    const std::string initial = ProjectLookupServices().GetFolderByType(kProjectFolder, ProjectServices().GetCurrentPI());
    std::string folder;
    if (!services.ChooseFolder(initial, LoadStringTempOr(kStringSelectDirectory, "Select directory..."),
                               LoadStringTempOr(kStringPath, "Path:"), folder) ||
        folder.empty())
        return 0;

    DroppedPaths in{folder}, paths;
    DroppedKinds kinds;
    DroppedFileCounts counts;
    if (FAILED(CollectFilesFromPaths(&paths, &kinds, &counts, &in, nullptr))) return 0;
    FilterDroppedFileKinds(&counts, &paths, &kinds);
    if (counts.pictures <= 0) return 0;

    if (!services.CreateNewMovie()) return 0;
    // Read only after CreateNewMovie, which makes the new movie current; read earlier, this would
    // name and fill the old project.
    ProjektInfo* movie = ProjectServices().GetCurrentPI();
    if (movie == nullptr) return 0;
    // A file name is at most 255 bytes here, so it always fits the field.
    std::snprintf(movie->pi_FileName, sizeof movie->pi_FileName, "%s", LastComponent(folder).c_str());

    const uint32_t insertFlags =
        (LoadFileServices().ProgramOptionWord() & kOptionObjectReader) != 0 ? kInsertFlagsReader : kInsertFlags;
    OpenStatusProgress(0, counts.pictures, kStringImporting, 0, 0, kProgressPlainCaption);
    int placed = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        // paths and kinds run in parallel, so both are indexed with the same i. Skipped files must
        // not touch the progress, which was opened with the number of pictures.
        if (kinds[i] != kFileKindPicture) continue;
        const char* path = paths[i].c_str();
        if (LoadFileAsObject(path, nullptr, TrackIndexForFile(movie, path), INT_MAX, movie, kCreationModeMedia, 1, 0,
                             insertFlags, -1) != nullptr)
            ++placed;
        // Reached for a picture that failed to load too, so the display gets one call for each
        // picture tried.
        SetStatusProgress(-1);
    }
    CloseStatusProgress();
    // When no picture loaded, the new movie stays but gets no undo step, so a result of 0 does not
    // prove that no movie was made.
    if (placed > 0) {
        services.UpdateProjectState(movie);
        CreateUndoSnapshot(movie);
    }
    return placed;
}
