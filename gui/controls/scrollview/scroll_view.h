#pragma once
// The scroll view: a skinned child dialog that shows a larger content window
// through a viewport and scrolls it by skinned scroll bars. Its own layout
// file places the bars and one control of the type "unknown", which becomes
// the viewport: a skinned static into which the content is reparented. A bar
// is shown only when the content is larger than the viewport in its
// direction, and a skinned dialog holding the view is switched between the
// anchor sets 0 (both bars), 1 (vertical only), 2 (horizontal only) and 3
// (none) of its layout manager so that its layout makes room for them. A
// content that is itself a skinned dialog is kept from being moved past its
// edges.

#include <cstdint>
#include <memory>

#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/controls/static/static_control.h"
#include "gui/dialogs/beauty_dialog.h"

// The anchor sets of the holding dialog's layout manager.
inline constexpr uint32_t kScrollViewSetBothBars = 0;
inline constexpr uint32_t kScrollViewSetVerticalBar = 1;
inline constexpr uint32_t kScrollViewSetHorizontalBar = 2;
inline constexpr uint32_t kScrollViewSetNoBars = 3;

class CQZ_ScrollView : public CQZ_BeautyDialog,
                       public CQZ_ScrollBarListener,
                       public CQZ_BeautyDialogDesignerListener,
                       public CQZPropertyChangedListener {
public:
    class Viewport : public CQZ_Static {
    public:
        CWnd* content = nullptr;
        RECT lastViewportRect{0, 0, 0, 0};
        UINT viewportId = 0;
        CQZ_ScrollBar* horizontalBar = nullptr;
        CQZ_ScrollBar* verticalBar = nullptr;
        bool busy = false;
    };

    // Creates the view's window at once as a child of the parent (which may
    // be null), with the parent's first free control id, at the top of the
    // Z order.
    explicit CQZ_ScrollView(CWnd* parent);
    ~CQZ_ScrollView() override;

    // Loads the view's layout from the path and takes the content (when
    // given). False without a path, when the layout does not load, or when
    // the content is refused.
    bool Attach(const char* layoutPath, CWnd* content);
    // The previous content is let go; false for a null window.
    bool SetContent(CWnd* window);
    // Shows the bars the content needs, selects the holding dialog's anchor
    // set, gives the bars their ranges and (when asked) applies the holder's layout.
    void UpdateScrollBars(bool applyLayout);

    Viewport* GetViewport() const { return viewport_.get(); }
    CWnd* GetContent() const { return viewport_->content; }
    CQZ_ScrollBar* GetHorizontalBar() const { return viewport_->horizontalBar; }
    CQZ_ScrollBar* GetVerticalBar() const { return viewport_->verticalBar; }

    // Scroll bars: the content follows the position.
    void OnScrollBarPosition(CQZ_Sender* sender, const SCROLLINFO* info) override;
    // The designer: the viewport is the control of the type "unknown".
    void qzbddInstantiateUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                        bool create, CWnd** control) override;
    void qzbddApplyUnknownTemplate(CQZ_Sender* sender, const std::string& name, const std::string& templateName,
                                   const RECT& position, bool create, HWND* window, int* id,
                                   CQZControlTemplateCacheEntry* templateFile) override;
    void qzbddWindowPosChanging(CQZ_Sender* sender, WINDOWPOS* position) override;
    // Moves (7) and size changes (8) of the viewport and the content.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

private:
    bool IsSenderWindow(const CQZ_Sender* sender, CWnd* window) const;
    CQZ_BeautyDialog* SkinnedContent() const;
    // The content's window rectangle in the viewport's client coordinates.
    RECT ContentRect() const;
    void ViewportResized();

    std::unique_ptr<Viewport> viewport_;
};
