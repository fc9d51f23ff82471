/*
 * Creates the project windows and reacts when one is activated, resized or closed. The template
 * builds the frame and gives it to the document, whose OnNewDocument copies it into the project;
 * the layout frame stays hidden until its initial update. Later, each activation change runs
 * through OnMDIActivate, which attaches or detaches the view's windows and informs the activation
 * services. File requests return the document that the loader left in LastOpenedDocument.
 */
#include "app/documents/project_windows.h"

#include "app/documents/project_document.h"
#include "app/frame/current_project.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"

IMPLEMENT_DYNCREATE(CWemMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CWemMDIChildLayoutWnd, CWemMDIChildWnd)
IMPLEMENT_DYNAMIC(CWemMultiDocTemplate, CMultiDocTemplate)

void CWemMDIChildWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The default handling runs first, so that the two minimum sizes set below are not overwritten
    // by it.
    Default();
    if (!info) return;
    info->ptMinTrackSize.x = kChildMinTrackWidth;
    info->ptMinTrackSize.y = kChildMinTrackHeight;
}

LRESULT CWemMDIChildWnd::OnNcLButtonDblClk(WPARAM hit, LPARAM) {
    // Double clicks on other parts of the frame, such as its border or system menu, keep their
    // usual effect. For the caption, returning 0 without Default prevents a second reaction to the
    // same click.
    if (hit != HTCAPTION) return Default();
    if (::IsIconic(m_hWnd))
        MDIRestore();
    else
        MDIMaximize();
    return 0;
}

// A switch between two children brings two calls: FALSE for the one that leaves and TRUE for the
// one that comes. The base class runs first.
void CWemMDIChildWnd::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    auto* view = dynamic_cast<CWem4View*>(GetActiveView());
    if (view != nullptr) AttachDrawModeWindows(view, activate != 0);
    IProjectActivationServices& follow = ProjectActivationServices();
    follow.StopPlayback();
    auto* doc = dynamic_cast<CWem4Doc*>(GetActiveDocument());
    ProjektInfo* pi = doc ? doc->GetProject() : nullptr;
    // On deactivation, or for a frame without a project, these steps are skipped, but the closing
    // notification below is still sent.
    if (activate && pi) {
        follow.SetMixerProject(pi);
        follow.SetPlayingProject(pi);
        follow.NotifyGraphicsWindows(pi);
        follow.ReleaseOtherProjectObjects(pi);
        follow.ShowProjectTitle(pi);
        follow.ProjectActivatedEvent(pi);
        follow.UpdateStoryboardFlag(pi);
        follow.UpdateDVLiveOutput(pi);
        follow.NotifyPlayPositionChanged(pi);
        follow.UpdateRangeInfoDisplay(pi);
    }
    if (view != nullptr) SetFreeProjectWindowActive(view, activate != 0);
    follow.ActiveProjectWindowChanged(activate ? pi : nullptr);
    // The main frame's caption names the movie of the active child.
    if (activate) RefreshMainFrameTitle();
}

void CWemMDIChildWnd::OnDestroy() {
    CMDIChildWnd::OnDestroy();
    RefreshMainFrameTitle();
}

BEGIN_MESSAGE_MAP(CWemMDIChildWnd, CMDIChildWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

BOOL CWemMDIChildLayoutWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // A hidden window does not keep the minimised state it was asked for:
    // the first showing gives it.
    startMinimised_ = (cs.style & static_cast<LONG>(WS_MINIMIZE)) != 0;
    // Clearing the bits does not lose the request: startMinimised_ has already noted it for
    // InitialUpdateFrame.
    cs.style &= ~static_cast<LONG>(WS_VISIBLE | WS_MINIMIZE);
    return CWemMDIChildWnd::PreCreateWindow(cs);
}

void CWemMDIChildLayoutWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    CWemMDIChildWnd::InitialUpdateFrame(document, makeVisible);
    // Runs after the base class has done the first showing. A frame that is to stay hidden is not
    // shown here either.
    if (makeVisible && startMinimised_) ShowWindow(SW_SHOWMINIMIZED);
}

CWemMultiDocTemplate::CWemMultiDocTemplate()
    : CMultiDocTemplate(kDocumentTypeResource, RUNTIME_CLASS(CWem4Doc), RUNTIME_CLASS(CWemMDIChildLayoutWnd),
                        RUNTIME_CLASS(CWem4View)) {}

CFrameWnd* CWemMultiDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = document;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = other;
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    // The cast gives null both when nothing was created and when the object is no frame window;
    // deleting made covers both, as deleting null does nothing.
    auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    UINT resource = m_nIDResource;
    DWORD style = WS_OVERLAPPEDWINDOW;
    // With a project made beforehand and no parameters, as ShowProjectInNewDocument arranges it,
    // this block is skipped and the frame gets the template's own resource and is not minimised.
    if (GlobalNewProjekt) {
        if (GlobalNewProjekt->pp_Type == PI_TYPE_VIRTUAL) resource = kVirtualProjectFrameResource;
        if (GlobalNewProjekt->pp_Reserved == 0) style |= WS_MINIMIZE;  // the show flag
    }
    if (!frame->LoadFrame(resource, style, nullptr, &context)) {
        // The frame is not yet marked for automatic deletion, so this path removes the window, if
        // one was made, and then the object itself.
        if (frame->m_hWnd) frame->DestroyWindow();
        delete frame;
        return nullptr;
    }
    frame->m_bAutoDelete = true;
    if (auto* doc = dynamic_cast<CWem4Doc*>(document)) doc->m_pFrameWnd = frame;
    return frame;
}

CDocument* CWemMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    // A new document's title is its project's caption, not a numbered name.
    if (!path) return CDocTemplate::OpenDocumentFile(path, makeVisible);
    // Forgotten before the request, so that one failing before OnOpenDocument cannot return an
    // older document, and again afterwards, so that no pointer is kept longer than needed.
    CWem4Doc::ForgetLastOpened();
    // The result is ignored because CWem4Doc::OnOpenDocument returns FALSE even when the movie is
    // shown.
    CMultiDocTemplate::OpenDocumentFile(path, makeVisible);
    CWem4Doc* shown = CWem4Doc::LastOpenedDocument();
    CWem4Doc::ForgetLastOpened();
    return shown;
}
