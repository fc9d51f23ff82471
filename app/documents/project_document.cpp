/*
 * Ties a project to its document from hand-over to release. File New adopts or creates the project
 * through the two global pointers, and an opened file reaches the same path through
 * ShowProjectInNewDocument once the loader has read it. On closing, CanCloseFrame looks at
 * playback and tracks in use, SaveModified asks about changes, and the destructor detaches the
 * project before freeing it. The globals and g_lastOpened are shared state without locking.
 */
#include "app/documents/project_document.h"

#include "app/commands/document_commands.h"

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_caption_text.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/track_object_lists.h"
#include "model/loading/project_loader.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_close.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/afx/doctemplate.h"

ProjektParams* GlobalNewProjekt = nullptr;
ProjektInfo* GlobalNewProjektPI = nullptr;

IMPLEMENT_DYNCREATE(CWem4Doc, CDocument)

namespace {
CWem4Doc* g_lastOpened = nullptr;
}  // namespace

CWem4Doc* CWem4Doc::LastOpenedDocument() { return g_lastOpened; }
void CWem4Doc::ForgetLastOpened() { g_lastOpened = nullptr; }

CWem4Doc::~CWem4Doc() {
    // Keeps LastOpenedDocument from returning a document that no longer exists.
    if (g_lastOpened == this) g_lastOpened = nullptr;
    ProjektInfo* pi = project_;
    if (!pi) return;
    // Cleared before the calls below, so that a FindProjectDocument made during them cannot match
    // a document that is going away.
    project_ = nullptr;
    // Nothing may play a project that goes.
    if (GetPlayingProject() == pi) AbortPlayback();
    if (pi->pi_Type == PI_TYPE_WAVE) SaveWaveProjektIfChanged(pi);
    // These pointers are cleared before the early return below, because a project that stays open
    // outlives its view and frame.
    pi->pi_View = nullptr;
    pi->pi_FrameWnd = nullptr;
    // A disc menu belongs to the disc project and stays with it.
    if (pi->pi_State & PI_STATE_KEEP_OPEN) return;
    // The type is read now because pi must not be touched after DeleteProjekt. The wave projects
    // are looked through only after the movie is gone, when those it used may have become unused.
    const bool isVirtual = pi->pi_Type == PI_TYPE_VIRTUAL;
    DeleteProjekt(pi);
    if (isVirtual) CloseUnusedWaveProjekte();
}

BOOL CWem4Doc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (DispatchDocumentCommand(this, project_, nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CWem4Doc::IsModified() const { return m_bModified || (project_ && GetChangeCount(project_) > 0); }

BOOL CWem4Doc::OnNewDocument() {
    if (!CDocument::OnNewDocument() || project_) return FALSE;
    // A project made beforehand wins over the parameters. With neither, the message below is shown
    // and no document results.
    if (GlobalNewProjekt && !GlobalNewProjektPI) {
        GlobalNewProjektPI = CreateProjekt(GlobalNewProjekt, 0);
        if (!GlobalNewProjektPI) return FALSE;  // the model reports its own failures
    }
    if (!GlobalNewProjektPI) {
        ShowMessage(kNoNewProjectMessage);
        return FALSE;
    }
    project_ = GlobalNewProjektPI;
    if (m_pFrameWnd) project_->pi_FrameWnd = m_pFrameWnd;
    // The view (an empty shell so far) shows the project: it is the one the
    // frame's activation makes current.
    if (!Views().empty()) project_->pi_View = Views().front();
    ClipProjectServices().SetActiveViewFlags(project_);
    ProjectServices().ResetProjectViews(project_);
    ProjektSaveServices().UpdateProjectCaption(project_);
    SetTitle(ProjectCaptionText(project_));
    return TRUE;
}

BOOL CWem4Doc::OnOpenDocument(const char* path) {
    // Reset first, so a load that fails leaves null and not the document of an earlier request.
    g_lastOpened = nullptr;
    ProjektInfo* pi = LoadProject(path, kLoadModeDocument, project_, kLoadShowFailure, 0, -1, 120.0f, nullptr);
    if (pi && pi->pi_Type == PI_TYPE_VIRTUAL) {
        // A project that already has a document keeps it; a new one is made only when the search
        // finds none.
        g_lastOpened = FindProjectDocument(pi);
        if (!g_lastOpened) {
            g_lastOpened = ShowProjectInNewDocument(pi);
            if (!g_lastOpened) DeleteProjekt(pi);  // not shown: not kept either
        }
    }
    return FALSE;
}

std::string SaveChangesQuestion(const ProjektInfo* pi) {
    return std::string("The movie \"") + (pi ? GetProjektName(pi) : "") + "\" has changes.\nSave them?";
}

BOOL CWem4Doc::SaveModified() {
    if (!IsModified()) return TRUE;
    // No lets the close go on with the changes unsaved. Cancel, like any other answer, keeps the
    // document open, and Yes allows the close only if the save succeeds.
    switch (ShowMessageBox(SaveChangesQuestion(project_).c_str(), MB_YESNOCANCEL | MB_ICONQUESTION, 0)) {
        case IDYES: return DoFileSave();
        case IDNO: return TRUE;
        default: return FALSE;
    }
}

BOOL CWem4Doc::DoFileSave() {
    if (!project_) return CDocument::DoFileSave();
    if (!SaveProjektOrAsk(project_, 0)) return FALSE;
    // This resets only the framework's half of IsModified; the other half is the project's own
    // change count.
    m_bModified = false;
    return TRUE;
}

BOOL CWem4Doc::CanCloseFrame(CFrameWnd* frame) {
    // A close request during playback only stops it and is then refused. A later request, with
    // nothing playing, gets past this test to the next ones.
    if (project_ && IsPlaying(project_, 0) && GetPlayingProject() == project_) {
        StopPlayback(kStopForProjectWindow);
        return FALSE;
    }
    if (project_ && IsAnyTrackInUse(project_)) {
        if (auto* window = static_cast<CWnd*>(project_->pi_FrameWnd); window && window->m_hWnd)
            window->ShowWindow(SW_MINIMIZE);
        return FALSE;
    }
    return CDocument::CanCloseFrame(frame);
}

CWem4Doc* FindProjectDocument(const ProjektInfo* pi) {
    CWinApp* app = AfxGetApp();
    if (!app || !pi) return nullptr;
    for (CDocTemplate* t : app->DocTemplates())
        for (CDocument* d : t->Documents())
            if (auto* doc = dynamic_cast<CWem4Doc*>(d); doc && doc->GetProject() == pi) return doc;
    return nullptr;
}

CWem4Doc* ShowProjectInNewDocument(ProjektInfo* pi) {
    CWinApp* app = AfxGetApp();
    if (!app || !pi) return nullptr;
    // Both pointers are saved and put back, so a hand-over in progress survives this nested File
    // New. The parameters must be null meanwhile: CreateNewFrame would otherwise take the frame
    // resource and the minimised state from parameters of another project.
    ProjektParams* const params = GlobalNewProjekt;
    ProjektInfo* const ready = GlobalNewProjektPI;
    GlobalNewProjekt = nullptr;
    GlobalNewProjektPI = pi;
    app->OnFileNew();
    GlobalNewProjekt = params;
    GlobalNewProjektPI = ready;
    // OnFileNew's outcome is judged by searching for the project: no document holding it means
    // that showing it failed.
    return FindProjectDocument(pi);
}
