/*
 * Connects the model's project close to the program's windows and source preview through one
 * shared object, which is handed to the model or withdrawn.
 */
#include "app/documents/project_close_windows.h"

#include "app/preview/source_preview.h"
#include "platform/afx/wnd.h"

bool ProjectWindowCloseServices::CloseFrameWindow(ProjektInfo*, void* frame) {
    auto* window = static_cast<CWnd*>(frame);
    if (window == nullptr || window->m_hWnd == nullptr || !::IsWindow(window->m_hWnd)) return false;
    // SendMessage returns after the frame has handled the message, so true means the request was
    // delivered, not that the window has gone.
    window->SendMessage(WM_CLOSE, 0, 0);
    return true;
}

ProjektInfo* ProjectWindowCloseServices::GetPreviewSourceProject() { return ::GetPreviewSourceProject(); }

void ProjectWindowCloseServices::ClearPreviewSourceProject() { ::ClearPreviewSourceProject(); }

void ProjectWindowCloseServices::ResetSourcePreview() { ::EndSourcePreview(); }

void InstallProjectWindowCloseServices(bool install) {
    static ProjectWindowCloseServices services;
    SetProjektCloseServices(install ? &services : nullptr);
}
