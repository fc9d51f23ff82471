#pragma once
// The arranger's draw-mode window: the skinned child window in which a
// project's view shows the arrangement as a timeline. Its buttons, displays
// and background come from the main screen's layout "CArrangerDrawModeWindow.ini";
// the view lays out the track panes inside it and the window paints through
// that view and hands it the mouse.

#include <cstdint>

#include "app/views/draw_mode_window_base.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "gui/program/tuvo_beauty_dialog.h"
#include "layout/project/project_view_host.h"

class CRgn;
class CArrangerDropTarget;
class CQZTuvo_DragDrop;

// What the arranger and the storyboard share: painting through the owner
// view, the mouse handed to the view, scrolling to the parent. The free
// project window finds the view through it too.
class CArrOrSBDrawModeWndBase : public CDrawModeWndDropDownContainerTmpl<CQZTuvo_BeautyDialog>,
                                public IDrawModeWindowMouseHandler,
                                public layout::IDrawModeWindow {
public:
    explicit CArrOrSBDrawModeWndBase(UINT templateId);
    ~CArrOrSBDrawModeWndBase() override;

    // Also IDrawModeWindowMouseHandler, on the same count.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // The window's drop target for files, projects and objects dragged onto
    // the arrangement: registered with the drag layer, or revoked. E_FAIL
    // before the window is made.
    HRESULT RegisterDragDrop() override;
    HRESULT RevokeDragDrop() override;
    CQZTuvo_DragDrop* DropTarget() const;

    // Pulls the project's selected objects out of the window as an OLE drag
    // once (x, y) (client coordinates) lies beyond the window grown by 100
    // pixels left and right and 50 above and below; E_FAIL without a
    // context, while the point is near, without a project or selected
    // objects, or when the data cannot be put up. S_OK after the drag.
    HRESULT BeginDragOut(int x, int y, void* context) override;
    // 3 while the window's own drag runs, 4 after it, 0 before the first.
    int32_t DragOutState() const { return dragOutState_; }
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT SetMouseKeys(UINT keys) override;
    UINT MouseKeys() const { return mouseKeys_; }

    // The owner view's window (for the free project window).
    HWND GetViewWindow() override { return GetOwnerView(); }

    // Paints the project's track heads and the views' scroll bars and
    // buttons. Drawing the panes' tracks belongs to the arranger, which this
    // program does not have yet: the panes show the skinned background the
    // erase left.
    virtual void PaintContent(CDC* dc);

    // The erase: the view lays out its panes, then the skinned background is
    // painted around the view's pane region. True when it painted.
    bool EraseAroundPanes(CDC* dc);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CWem4View* OwnerView();

    UINT mouseKeys_ = 0;
    int32_t dragOutState_ = 0;
    CArrangerDropTarget* dropTarget_ = nullptr;  // one reference, the window's
    // Reused by every erase, so that erasing allocates nothing once the size holds.
    HRGN eraseClip_ = nullptr;
    bool meterTimer_ = false;  // the heads' level meter refresh runs
    HRGN clientRegion_ = nullptr;
    RECT clientRegionRect_{0, 0, 0, 0};
};

class CArrangerDrawModeWindow : public CArrOrSBDrawModeWndBase {
    DECLARE_DYNCREATE(CArrangerDrawModeWindow)
public:
    static constexpr UINT kTemplateId = 5699;

    CArrangerDrawModeWindow();
    ~CArrangerDrawModeWindow() override;

    // E_FAIL for a null project, a parent that is no window of the
    // framework, a window made already or a dialog that cannot be made.
    HRESULT Create(ProjektInfo* project, HWND parent, int32_t drawMode) override;

    // The layout file of the class (or its variant), the main screen's
    // names registered first, the skinned buttons entered into the
    // application's set after; false when it does not load.
    bool LoadLayout() override;

    BOOL OnInitDialog() override;

private:
    // Makes the master level meter where the layout names "IDC_MASTER_PEAKMETER".
    class MasterMeterPlace final : public CQZ_BeautyDialogDesignerListener {
    public:
        explicit MasterMeterPlace(CArrangerDrawModeWindow& owner) : owner_(owner) {}
        void qzbddApplyUnknownTemplate(CQZ_Sender* sender, const std::string& name, const std::string& templateName,
                                       const RECT& position, bool create, HWND* window, int* id,
                                       CQZControlTemplateCacheEntry* file) override;

    private:
        CArrangerDrawModeWindow& owner_;
    };
    MasterMeterPlace meterPlace_{*this};
};
