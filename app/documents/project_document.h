#pragma once
// The document of one open project: one project, one child frame, one view.
// The document never reads or writes a file itself. A new document shows
// the project handed over in the two pointers below (made beforehand, or
// made now from the parameters); a file opened through the framework goes
// to the project loader, which shows the movie in a document of its own, so
// the framework's own document for the request is dropped again.
//
// Changes are the project's change counter: a document whose project has
// changes asks on closing whether to save them (Yes saves through the
// project savers; a save that fails or is cancelled keeps the document).
// User-interface thread only.

#include <string>

#include "app/views/project_view.h"
#include "platform/afx/frame.h"

struct ProjektInfo;
struct ProjektParams;

// The hand-over to the next new document: parameters of the project it must
// create, or a project made beforehand that it must adopt (then the
// parameters are not used). After File New the second holds the project the
// new document shows; the caller of File New clears both.
extern ProjektParams* GlobalNewProjekt;
extern ProjektInfo* GlobalNewProjektPI;

inline constexpr const char* kNoNewProjectMessage = "No GlobalNewProjekt in OnNewDocument";
// Stop reason of a playback stopped by a window that closes or activates.
inline constexpr uint32_t kStopForProjectWindow = 65;

class CWem4Doc : public CDocument, public IViewProjectSource {
    DECLARE_DYNCREATE(CWem4Doc)
public:
    CWem4Doc() = default;
    ~CWem4Doc() override;

    ProjektInfo* GetProject() const { return project_; }
    ProjektInfo* GetViewProject() const override { return project_; }
    // The child frame the document is shown in, when known.
    CFrameWnd* m_pFrameWnd = nullptr;

    void Serialize(CArchive&) override {}
    // The framework's flag, or changes in the project.
    bool IsModified() const override;
    BOOL OnNewDocument() override;
    // Always FALSE: the loader shows the file in a document of its own
    // (LastOpenedDocument), and a file it cannot read shows its message.
    BOOL OnOpenDocument(const char* path) override;
    // Nothing to write here: saving goes through DoFileSave.
    BOOL OnSaveDocument(const char*) override { return TRUE; }
    BOOL DoFileSave() override;
    BOOL SaveModified() override;
    // While the project plays: playback stops and the frame stays. While a
    // track of it is in use: the frame is minimised and stays.
    BOOL CanCloseFrame(CFrameWnd* frame) override;
    // The document's command table first (app/commands); an id it does not
    // hold goes to the framework's document map and on along the route.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // The document the last framework open request ended in, or null.
    static CWem4Doc* LastOpenedDocument();
    static void ForgetLastOpened();

private:
    ProjektInfo* project_ = nullptr;
};

// The document that shows the project, or null.
CWem4Doc* FindProjectDocument(const ProjektInfo* pi);
// Shows a project made beforehand in a new document (File New with it
// handed over); the document, or null when none could be made. The hand-over
// pointers are as before afterwards.
CWem4Doc* ShowProjectInNewDocument(ProjektInfo* pi);
// The question a changed movie's document asks on closing.
std::string SaveChangesQuestion(const ProjektInfo* pi);
