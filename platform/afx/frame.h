// Frames, documents and views in their single-document form. Commands sent
// to a frame go to its active view first, then the view's document, then the
// frame itself, then the thread's object; update requests follow the same
// route. RecalcLayout gives the view (id AFX_IDW_PANE_FIRST) the frame's
// whole client area and runs whenever the frame is sized.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"

class CDocument;
class CView;

inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    ~CDocument() override;
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const char* title) { m_strTitle = title; }
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, from its file name, the title.
    virtual void SetPathName(const char* path);
    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& Views() const { return views_; }
    // OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

protected:
    CString m_strTitle;
    CString m_strPathName;
    bool m_bModified = false;

private:
    std::vector<CView*> views_;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
    DECLARE_MESSAGE_MAP()
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    // Draws the view; called by OnPaint with the paint context.
    virtual void OnDraw(CDC* dc) = 0;
    // A change of the document: the default repaints the whole view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The view, then its document.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnPaint();

protected:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
    DECLARE_MESSAGE_MAP()
public:
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view);
    CDocument* GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }
    virtual void RecalcLayout();
    // Active view (and its document), the frame, then the thread's object
    // (a child frame stops before it: its parent frame goes on).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);

protected:
    CView* m_pViewActive = nullptr;
};
