#include "app/preview/source_preview.h"

#include <map>

#include "app/preview/preview_host_services.h"
#include "app/preview/preview_points.h"
#include "app/preview/preview_state.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace {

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
};
std::map<const ProjektInfo*, MediaPoints>& Points() {
    static std::map<const ProjektInfo*, MediaPoints> points;
    return points;
}

}  // namespace

ProjektInfo* GetPreviewSourceProject() { return g_source.project; }
void SetPreviewSourceProject(ProjektInfo* pi, uint32_t startTimeMs) {
    g_source.project = pi;
    g_source.startTime = startTimeMs;
}
uint32_t GetPreListenStartTime() { return g_source.startTime; }
bool GetMainWindowSourceVideo() { return g_source.sourceVideo; }
void SetMainWindowSourceVideo(bool on) { g_source.sourceVideo = on; }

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

int32_t StorePoint(ProjektInfo* pi, bool in, int32_t position, uint32_t markerOptions) {
    if (!Usable(pi)) return 0;
    const int32_t previous = in ? GetPreviewInPoint(pi) : GetPreviewOutPoint(pi);
    if (IsVirtualProjekt(pi)) {
        if (MarkerListEntry* mle = FindCursorEntry(pi, in ? MARKER_START : MARKER_END, nullptr))
            MoveCursorEntry(pi, mle, position, -1, markerOptions, nullptr);
    } else {
        MediaPoints& points = Points()[pi];
        (in ? points.in : points.out) = position;
    }
    return previous;
}

}  // namespace

int32_t GetPreviewInPoint(ProjektInfo* pi) {
    if (!Usable(pi)) return 0;
    if (IsVirtualProjekt(pi)) return GetStartCursorPos(pi);
    const auto it = Points().find(pi);
    return it != Points().end() ? it->second.in : 0;
}
int32_t GetPreviewOutPoint(ProjektInfo* pi) {
    if (!Usable(pi)) return 0;
    if (IsVirtualProjekt(pi)) return GetEndCursorPos(pi);
    const auto it = Points().find(pi);
    return it != Points().end() ? it->second.out : 0;
}
int32_t GetPreviewPosition(ProjektInfo* pi) {
    if (!Usable(pi)) return 0;
    if (IsVirtualProjekt(pi)) return GetPlayCursorPosition(pi);
    const auto it = Points().find(pi);
    return it != Points().end() ? it->second.position : 0;
}
int32_t SetPreviewInPoint(ProjektInfo* pi, int32_t position) {
    return StorePoint(pi, true, SnapToMediaFrames(pi, position, kSnapDown), kInMarkerMove);
}
int32_t SetPreviewOutPoint(ProjektInfo* pi, int32_t position) {
    return StorePoint(pi, false, SnapToMediaFrames(pi, position, kSnapUp), kOutMarkerMove);
}
int32_t StorePreviewInPoint(ProjektInfo* pi, int32_t position) { return StorePoint(pi, true, position, kInMarkerMove); }
int32_t StorePreviewOutPoint(ProjektInfo* pi, int32_t position) { return StorePoint(pi, false, position, kOutMarkerMove); }
int32_t SetPreviewPosition(ProjektInfo* pi, int32_t position) {
    if (!Usable(pi)) return 0;
    const int32_t previous = GetPreviewPosition(pi);
    if (IsVirtualProjekt(pi))
        SetPlayCursorPosition(pi, position, 0, 0);
    else
        Points()[pi].position = position;
    return previous;
}
void ForgetPreviewPoints(ProjektInfo* pi) {
    Points().erase(pi);
    if (g_source.project == pi) g_source.project = nullptr;
}
