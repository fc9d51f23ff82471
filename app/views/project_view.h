#pragma once
// The view of a project: the window inside a project's child frame that
// hosts the shared draw-mode windows (the arranger, the storyboard) and lays
// out the arrangement's panes and track controls in them.

#include "platform/afx/frame.h"

class CRgn;
struct ProjektInfo;

class CWem4View : public CView {
    DECLARE_DYNCREATE(CWem4View)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override {}

    // The arrangement this view shows, or null.
    ProjektInfo* GetProject() const;
    // Lays out the panes and the track controls of the arrangement in the
    // draw-mode window. Nothing is laid out yet.
    virtual void SetMyViews(int flags);
    // The region the panes cover in the draw-mode window's client
    // coordinates, or null when there is none.
    const CRgn* GetPaneRegion() const { return nullptr; }
};
