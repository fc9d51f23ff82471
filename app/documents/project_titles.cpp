/*
 * Carries one title to the document, the child frame, the arranger's title field and finally the
 * main frame. ShowProjectCaption builds the text from the project and sends it the same way. Each
 * target is skipped when it does not exist, so a project with only some of its windows can be
 * passed.
 */
#include "app/documents/project_titles.h"

#include "app/documents/project_document.h"
#include "app/frame/current_project.h"
#include "app/views/draw_mode_window_base.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "model/arrangement/project_caption_text.h"
#include "model/arrangement/project_info.h"

void SetProjectWindowTitles(ProjektInfo* pi, const std::string& title) {
    if (pi == nullptr) return;
    if (CWem4Doc* document = FindProjectDocument(pi)) document->SetTitle(title.c_str());
    if (auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd); frame != nullptr && frame->m_hWnd != nullptr)
        ::SetWindowText(frame->m_hWnd, title.c_str());
    // Only the window of the project's present draw mode is reached, and only if it has a title
    // field.
    if (CWem4View* view = GetProjectView(pi))
        if (const HWND window = GetDrawModeWnd(view, pi->pi_DrawMode))
            if (const HWND movieTitle = ::GetDlgItem(window, IDC_VIP_MOVIE_TITLE))
                ::SetWindowText(movieTitle, title.c_str());
    // The main frame's caption is built from the active document's title:
    // built again now that the title has changed.
    RefreshMainFrameTitle();
}

void ShowProjectCaption(ProjektInfo* pi) {
    if (pi == nullptr) return;
    SetProjectWindowTitles(pi, BuildProjectCaption(pi));
}
