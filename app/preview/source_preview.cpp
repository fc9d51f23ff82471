/*
 * Tracks which project the source monitor shows and gives every loaded project an In point, an Out
 * point and a position. For an arrangement these are read from and written to its markers and play
 * cursor; for a media project they live in a map here, keyed by the project's address. Since an
 * address can be used again, each record also carries the file it was made for, and
 * SetPreviewSourceProject drops the records of projects no longer loaded. The setters return the
 * earlier value, so they read it before writing.
 */
#include "app/preview/source_preview.h"

#include <iterator>
#include <map>
#include <string>

#include "app/preview/preview_host_services.h"
#include "app/preview/preview_points.h"
#include "app/preview/preview_state.h"
#include "app/preview/project_video_format.h"
#include "core/log/logger.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/projects/media_file_project.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace {

// The project pointer is not owned and may outlive its project, so GetPreviewSourceProject checks
// it against the loaded projects before handing it out.
struct SourcePreview {
    ProjektInfo* project = nullptr;
    uint32_t startTime = 0;
    bool sourceVideo = false;
};
SourcePreview g_source;

struct MediaPoints {
    int32_t in = 0;
    int32_t out = 0;
    int32_t position = 0;
    std::string file;  // of the project they were set for
};
std::map<const ProjektInfo*, MediaPoints>& Points() {
    static std::map<const ProjektInfo*, MediaPoints> points;
    return points;
}
// Reads the project's own fields, so the project must still exist; callers check that it is loaded
// first.
std::string FileOf(const ProjektInfo* pi) { return std::string(pi->pi_DirName) + '/' + pi->pi_FileName; }
// The points of a project. A project of another file made later at the
// address of one that is gone does not find that one's points.
const MediaPoints* FindPoints(const ProjektInfo* pi) {
    const auto it = Points().find(pi);
    if (it == Points().end()) return nullptr;
    if (it->second.file == FileOf(pi)) return &it->second;
    Points().erase(it);
    return nullptr;
}
// FindPoints has already erased a record left by another file, so a missing result means starting
// from zeros under this project's file name. The reference stays valid while other records come
// and go, because a std::map does not move its elements.
MediaPoints& PointsOf(const ProjektInfo* pi) {
    if (FindPoints(pi) == nullptr) {
        MediaPoints& fresh = Points()[pi];
        fresh = MediaPoints{};
        fresh.file = FileOf(pi);
    }
    return Points()[pi];
}

}  // namespace

ProjektInfo* GetPreviewSourceProject() {
    return g_source.project != nullptr && IsLoadedProjekt(g_source.project) ? g_source.project
                                                                            : nullptr;
}
// A project that is not loaded is refused before anything changes. Null is accepted and clears the
// source, yet returns false, so false alone does not tell the two apart.
bool SetPreviewSourceProject(ProjektInfo* pi, uint32_t startTimeMs) {
    if (pi != nullptr && !IsLoadedProjekt(pi)) return false;
    // Points of projects that are gone are dropped, so that a project made
    // later at the same address does not find them.
    for (auto it = Points().begin(); it != Points().end();)
        it = IsLoadedProjekt(it->first) ? std::next(it) : Points().erase(it);
    g_source.project = pi;
    g_source.startTime = startTimeMs;
    return pi != nullptr;
}
void ClearPreviewSourceProject() { g_source.project = nullptr; }

ProjektInfo* OpenPreviewSourceProject(const std::string& path) {
    if (path.empty()) return nullptr;
    ProjektInfo* pi = FindOrOpenProjektByPath(path.c_str());
    if (pi == nullptr) {
        FileImportController* imports = GetFileImportController();
        GUID readerClass = GUID_NULL;
        if (imports == nullptr || imports->FindImportModule(path, &readerClass, 0) <= 0) {
            TraceLine("OpenPreviewSourceProject: no reader for \"%s\"\n", path.c_str());
            return nullptr;
        }
        std::string error;
        // The source mark is added for this reader only and the program-wide word stays unchanged:
        // a word of 1 gives flags of 0x1001.
        const int32_t flags =
            static_cast<int32_t>(GetPreviewQualityFlags() | kPreviewReaderForSource);
        pi = CreateMediaFileProject(path, nullptr, readerClass, flags, false, nullptr, &error);
        if (pi == nullptr) {
            TraceLine("OpenPreviewSourceProject: \"%s\" cannot be opened: %s\n", path.c_str(),
                      error.c_str());
            return nullptr;
        }
        // The file comparison in FindPoints cannot catch the same file opened again at the same
        // address, so any old record is removed here.
        Points().erase(pi);  // a new project has no points yet
    }
    // Passing the stored start time back keeps it, since the call overwrites both fields.
    SetPreviewSourceProject(pi, g_source.startTime);
    return pi;
}

int32_t NextPreviewPosition(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return position;
    // At 44100 samples per second, position 1000 gives 1045.1 and so 1045; in a project of 1045
    // samples that is the end, and 1000 is returned. The sum is compared as 64 bits before
    // narrowing, so it cannot wrap near the 32-bit limit.
    const auto next = static_cast<int64_t>(position + pi->pi_Periods / 1000.0 + 1.0);
    return next >= pi->pi_Size ? position : static_cast<int32_t>(next);
}
uint32_t GetPreListenStartTime() { return g_source.startTime; }
bool GetMainWindowSourceVideo() { return g_source.sourceVideo; }
void SetMainWindowSourceVideo(bool on) { g_source.sourceVideo = on; }

// Resets the three source fields together and empties the pending file before asking for the
// refresh. The In and Out points of media projects are kept.
void EndSourcePreview() {
    g_source = {};
    SetPendingPreviewFile(nullptr);
    RequestUserInterfaceRefresh();
}

namespace {

bool Usable(ProjektInfo* pi) { return pi != nullptr && IsLoadedProjekt(pi); }

// The START and END markers of an arrangement move with these options: no
// preview, START alone (END: the requested start kept), the range kept.
constexpr uint32_t kInMarkerMove = MCE_NO_PREVIEW | MCE_START_ALONE | MCE_NO_RANGE_RESET;
constexpr uint32_t kOutMarkerMove = MCE_NO_PREVIEW | MCE_KEEP_REQUESTED_START | MCE_NO_RANGE_RESET;

// Shared by the snapping and the plain setters. The previous point is read first because the write
// replaces it. An arrangement without the marker is left unchanged, as no marker is created here.
int32_t StorePoint(ProjektInfo* pi, bool in, int32_t position, uint32_t markerOptions) {
    if (!Usable(pi)) return 0;
    const int32_t previous = in ? GetPreviewInPoint(pi) : GetPreviewOutPoint(pi);
    if (IsVirtualProjekt(pi)) {
        if (MarkerListEntry* mle = FindCursorEntry(pi, in ? MARKER_START : MARKER_END, nullptr))
            MoveCursorEntry(pi, mle, position, -1, markerOptions, nullptr);
    } else {
        MediaPoints& points = PointsOf(pi);
        (in ? points.in : points.out) = position;
    }
    return previous;
}

}  // namespace

int32_t GetPreviewInPoint(ProjektInfo* pi) {
    if (!Usable(pi)) return 0;
    if (IsVirtualProjekt(pi)) return GetStartCursorPos(pi);
    // Looks the record up instead of using PointsOf, so that asking for a point does not create
    // one.
    const MediaPoints* points = FindPoints(pi);
    return points != nullptr ? points->in : 0;
}
int32_t GetPreviewOutPoint(ProjektInfo* pi) {
    if (!Usable(pi)) return 0;
    if (IsVirtualProjekt(pi)) return GetEndCursorPos(pi);
    const MediaPoints* points = FindPoints(pi);
    return points != nullptr ? points->out : 0;
}
int32_t GetPreviewPosition(ProjektInfo* pi) {
    if (!Usable(pi)) return 0;
    if (IsVirtualProjekt(pi)) return GetPlayCursorPosition(pi);
    const MediaPoints* points = FindPoints(pi);
    return points != nullptr ? points->position : 0;
}
// In is rounded down and Out, below, is rounded up, so the range widens to whole frames and does
// not cut into them.
int32_t SetPreviewInPoint(ProjektInfo* pi, int32_t position) {
    return StorePoint(pi, true, SnapToMediaFrames(pi, position, kSnapDown), kInMarkerMove);
}
int32_t SetPreviewOutPoint(ProjektInfo* pi, int32_t position) {
    return StorePoint(pi, false, SnapToMediaFrames(pi, position, kSnapUp), kOutMarkerMove);
}
// Skips the snapping, so a remembered point comes back exactly as it was stored.
int32_t StorePreviewInPoint(ProjektInfo* pi, int32_t position) {
    return StorePoint(pi, true, position, kInMarkerMove);
}
int32_t StorePreviewOutPoint(ProjektInfo* pi, int32_t position) {
    return StorePoint(pi, false, position, kOutMarkerMove);
}
int32_t SetPreviewPosition(ProjektInfo* pi, int32_t position) {
    if (!Usable(pi)) return 0;
    const int32_t previous = GetPreviewPosition(pi);
    if (IsVirtualProjekt(pi))
        SetPlayCursorPosition(pi, position, 0, 0);
    else
        PointsOf(pi).position = position;
    return previous;
}
// The pointer serves only as a key and for comparison and is not read through. The start time and
// the source-video flag stay; EndSourcePreview resets those.
void ForgetPreviewPoints(ProjektInfo* pi) {
    Points().erase(pi);
    if (g_source.project == pi) g_source.project = nullptr;
}
