#include "app/preview/source_preview.h"

#include <map>

#include "app/preview/preview_host_services.h"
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

void MoveMarker(ProjektInfo* pi, int32_t kind, int32_t position) {
    if (MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr)) MoveCursorEntry(pi, mle, position, 0, 0, nullptr);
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

int32_t GetPreviewInPoint(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    if (IsVirtualProjekt(pi)) return GetStartCursorPos(pi);
    const auto it = Points().find(pi);
    return it != Points().end() ? it->second.in : 0;
}
int32_t GetPreviewOutPoint(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    if (IsVirtualProjekt(pi)) return GetEndCursorPos(pi);
    const auto it = Points().find(pi);
    return it != Points().end() ? it->second.out : 0;
}
int32_t GetPreviewPosition(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    if (IsVirtualProjekt(pi)) return GetPlayCursorPosition(pi);
    const auto it = Points().find(pi);
    return it != Points().end() ? it->second.position : 0;
}
void SetPreviewInPoint(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    if (IsVirtualProjekt(pi))
        MoveMarker(pi, MARKER_START, position);
    else
        Points()[pi].in = position;
}
void SetPreviewOutPoint(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    if (IsVirtualProjekt(pi))
        MoveMarker(pi, MARKER_END, position);
    else
        Points()[pi].out = position;
}
void SetPreviewPosition(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    if (IsVirtualProjekt(pi))
        SetPlayCursorPosition(pi, position, 0, 0);
    else
        Points()[pi].position = position;
}
void ForgetPreviewPoints(ProjektInfo* pi) {
    Points().erase(pi);
    if (g_source.project == pi) g_source.project = nullptr;
}
