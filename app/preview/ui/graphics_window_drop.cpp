#include "app/preview/ui/graphics_window_drop.h"

#include <strings.h>

#include "app/preview/preview_state.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "core/log/logger.h"
#include "model/insert/dropped_file_services.h"

namespace {

// The loader's mode for a project opened by itself (no parent, no merge).
constexpr int kLoadProjectAlone = 5;

constexpr const char* kProjectExtensions[] = {".EDL", ".MVM", ".ZUZ", ".DIP", ".LMS",
                                              ".CTF", ".ALB", ".PLR", ".MVP"};

}  // namespace

bool IsPreviewDropProjectFile(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    for (const char* e : kProjectExtensions)
        if (strcasecmp(path.c_str() + dot, e) == 0) return true;
    return false;
}

bool OpenFileDroppedOnPreview(const std::string& path) {
    if (path.empty()) return false;
    if (IsPreviewDropProjectFile(path)) {
        if (DroppedFileServices().LoadProjectDefault(path.c_str(), kLoadProjectAlone)) return true;
        TraceAtLoggerLevel("Preview window: the dropped project \"%s\" could not be loaded", path.c_str());
        return false;
    }
    if (ExecutePreviewCommand(2, path.c_str())) return true;
    TraceAtLoggerLevel("Preview window: the dropped file \"%s\" could not be previewed", path.c_str());
    return false;
}

bool CGraphicsDropTarget::Takes(IDropData* data) const {
    if (data == nullptr || window_ == nullptr || !window_->HasRole(kGraphicsRoleSource)) return false;
    return data->GetKind() == kDropDataFiles || data->GetKind() == kDropDataProjects;
}

HRESULT CGraphicsDropTarget::OnDragEnterEffect(DWORD, IDropData* data, DWORD* effect) {
    if (effect != nullptr && Takes(data)) *effect = DROPEFFECT_MOVE;
    return S_OK;
}

bool CGraphicsDropTarget::OnDrop(IDropData* data, POINTL) {
    if (!Takes(data)) return false;
    if (data->GetKind() == kDropDataFiles) {
        const auto& files = static_cast<CDroppedFiles*>(data)->GetFiles();
        return !files.empty() && OpenFileDroppedOnPreview(files.front());
    }
    const auto& projects = static_cast<CDroppedPI*>(data)->GetProjects();
    if (projects.empty() || projects.front() == nullptr) return false;
    ShowProjectInGraphicsWindows(projects.front(), true, false);
    return FindGraphicsWindowShowing(projects.front()) != nullptr;
}
