#include "app/preview/ui/graphics_window_drop.h"

#include "app/preview/preview_state.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "core/log/logger.h"
#include "model/insert/dropped_file_services.h"
#include "model/media/project_file_name.h"

namespace {

// The loader's mode for a project opened by itself (no parent, no merge).
constexpr int kLoadProjectAlone = 5;

}  // namespace

bool IsPreviewDropProjectFile(const std::string& path) {
    const CProjectFileName name(path);
    return name.IsProjectDocument() || name.IsDiscProjectFile() || name.HasExtension(".LMS") ||
           name.HasExtension(".CTF") || name.HasExtension(".ALB") || name.HasExtension(".PLR") ||
           name.IsMovieProjectFile(1);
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
