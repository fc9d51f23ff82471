#pragma once
// The project windows: the document template that makes a project's
// document, child frame and view together, the child frames, and the view
// (an empty window until the views are built).
//
// Activating a child frame makes its project the program's current project
// (the active child's view decides, app/frame/current_project.h) and tells
// the subsystems that follow the current project, in a fixed order
// (IProjectActivationServices).

#include "platform/afx/doctemplate.h"
#include "platform/afx/mdi.h"
#include "app/documents/project_activation_services.h"
#include "app/views/project_view.h"

struct ProjektInfo;

// Resources: the document type strings, and the frame of a project made as
// a virtual project through the hand-over parameters.
inline constexpr UINT kDocumentTypeResource = 103;
inline constexpr UINT kVirtualProjectFrameResource = 232;
inline constexpr int kChildMinTrackWidth = 360;
inline constexpr int kChildMinTrackHeight = 270;

// A project's child frame: at least 360 x 270 pixels when the user drags
// its border; a double click on its caption maximises it, or restores it
// when minimised.
class CWemMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CWemMDIChildWnd)
    DECLARE_MESSAGE_MAP()
public:
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnNcLButtonDblClk(WPARAM hit, LPARAM);
    void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
    // The window leaves the client's activation; the main frame's caption
    // then names the child activated after it, or none.
    void OnDestroy();
};

// The frame the template makes: created hidden, shown by the template's
// initial update of the frame (minimised when it was made so).
class CWemMDIChildLayoutWnd : public CWemMDIChildWnd {
    DECLARE_DYNCREATE(CWemMDIChildLayoutWnd)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible) override;

private:
    bool startMinimised_ = false;
};

class CWemMultiDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CWemMultiDocTemplate)
public:
    // The program's template: resource 103, CWem4Doc, CWemMDIChildLayoutWnd, CWem4View.
    CWemMultiDocTemplate();
    // A frame loaded with resource 232 for a virtual project handed over in
    // parameters (else the template's), minimised when they say not to show
    // it; the document learns its frame. Null (and no window left) on failure.
    CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other) override;
    // A file: the loader's document (the framework's own is dropped), or null.
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
};
