#pragma once
// The skinned tool bar: a skinned dialog whose skinned buttons and scroll
// bars come from a layout file. In sheet mode (option 0x1) its buttons live
// on a button sheet, a plain child window inside a button window that is
// moved to scroll them; scroll bars and the named fixed controls stay on the
// bar. In sheet mode the buttons form a radio group, buttons are added from
// the layout's standard template and removed at run time, and the layout's
// TREE_ELEMENTS stack them in groups that open and close when their button
// is pressed. What the bar notices goes to its tool bar listeners.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/label/label_dialog.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/controls/tree_alignment/tree_alignment_builder.h"
#include "gui/dialogs/beauty_dialog.h"

class CQZ_ButtonSheetListener : public virtual CQZ_Listener {
public:
    ~CQZ_ButtonSheetListener() override = default;
    virtual void OnButtonSheetToolTipRequest(CQZ_Sender* /*sender*/, int /*controlId*/) {}
};

class CQZ_ButtonSheetListenerAccu : public CQZ_TypedListenerAccu<CQZ_ButtonSheetListener> {
public:
    static constexpr uint32_t kToolTipRequest = 0x1;
    void NotifyToolTipRequest(CQZ_Sender* sender, int controlId);
};

// The button window and the sheet: plain windows filled with the bar's
// background colour.
class CQZ_ToolBarPane : public CWnd {
public:
    HBRUSH brush = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The window the bar's buttons live on. A tool tip asking it for a text
// (TTN_NEEDTEXT) is passed to its listeners with the tool's control id and
// counts as handled.
class CQZ_ButtonSheet : public CQZ_ToolBarPane, public CQZ_ButtonSheetListenerAccu {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CQZ_ToolBar;

class CQZ_ToolBarListener : public virtual CQZ_Listener {
public:
    ~CQZ_ToolBarListener() override = default;
    virtual void OnToolBarButtonDown(CQZ_Sender*, const std::string& /*name*/, UINT, POINT*) {}
    virtual void OnToolBarButtonUp(CQZ_Sender*, const std::string& /*name*/, UINT, POINT*) {}
    virtual void OnToolBarRightButtonDown(CQZ_Sender*, const std::string& /*name*/, UINT, POINT*) {}
    virtual bool OnToolBarPreTranslateMessage(MSG*) { return false; }
    virtual void OnToolBarLabelEdited(CQZ_Sender*, CQZ_LabelDlg*, CQZ_UniButton*) {}
    virtual void OnToolBarButtonRemoved(CQZ_Sender*) {}
    virtual void OnToolBarScrollStep(CQZ_Sender*, bool /*less*/) {}
    virtual bool OnToolBarQueryFullWidth(CQZ_Sender*, const RECT&) { return false; }
    virtual void OnToolBarScrollInfoChanged(CQZ_Sender*, const SCROLLINFO&) {}
    virtual void OnToolBarToolTipRequest(CQZ_Sender*, int /*controlId*/, const std::string& /*name*/) {}
    virtual void OnToolBarMouseMove(CQZ_Sender*, int /*hover*/, POINT) {}
};

class CQZ_ToolBarListenerAccu : public CQZ_TypedListenerAccu<CQZ_ToolBarListener> {
public:
    static constexpr uint32_t kButtonDown = 0x1;
    static constexpr uint32_t kButtonUp = 0x2;
    static constexpr uint32_t kRightButtonDown = 0x4;
    static constexpr uint32_t kPreTranslateMessage = 0x8;
    static constexpr uint32_t kLabelEdited = 0x10;
    static constexpr uint32_t kButtonRemoved = 0x20;
    static constexpr uint32_t kScrollStep = 0x40;
    static constexpr uint32_t kQueryFullWidth = 0x80;
    static constexpr uint32_t kScrollInfoChanged = 0x100;
    static constexpr uint32_t kToolTipRequest = 0x200;
    static constexpr uint32_t kMouseMove = 0x400;

protected:
    // The bar's other lists notify through their own operations of these names.
    template <typename Call>
    void NotifyToolBar(uint32_t bit, Call&& call) {
        NotifyEach(bit, std::forward<Call>(call));
    }
    template <typename Call>
    bool NotifyToolBarFirstTrue(uint32_t bit, Call&& call) {
        return NotifyFirstTrue(bit, std::forward<Call>(call));
    }
};

inline constexpr uint32_t kToolBarSheetMode = 0x1;
inline constexpr const char* kToolBarNoButtonName = "__NO_BUTTON_NAME_FOUND__";
inline constexpr UINT_PTR kToolBarRemovalTimer = 1;
inline constexpr UINT kToolBarRemovalDelay = 50;

class CQZ_ToolBar : public CQZ_BeautyDialog,
                    public CQZ_BeautyDialogDesignerListener,
                    public CQZ_LabelDlgListener,
                    public CQZ_ToolBarListenerAccu,
                    public CQZ_ScrollBarListener,
                    public CQZ_ButtonSheetListener {
public:
    CQZ_ToolBar();
    ~CQZ_ToolBar() override;

    // The tool bar's own listeners (the dialog's AddListenerForEvents is its designer's).
    CQZ_ToolBarListenerAccu& ToolBarListeners() { return *this; }

    // Makes the bar, its button window and sheet, and loads the layout
    // "<folder><file>". False without a parent, when a window cannot be
    // made or the layout does not load.
    bool Create(const char* folder, const char* file, CWnd* parent, DWORD style = 0);
    bool SetOptions(uint32_t options);
    uint32_t GetOptions() const { return options_; }
    bool SetFixedControls(const std::vector<std::string>& names);
    // The inset of the button window in the bar's client area.
    void SetMargins(const RECT& margins);
    RECT GetMargins() const { return margins_; }
    bool RecalcLayout();
    int ScrollBy(int dx, int dy);
    int GetScrollOffset(bool horizontal) const { return horizontal ? offsetX_ : offsetY_; }
    CWnd* FindControlByName(const std::string& name) const;
    bool IsFixedControl(CWnd* window) const { return fixed_.count(window) != 0; }
    const std::set<CWnd*>& GetFixedControls() const { return fixed_; }
    CWnd* GetDlgItem(int id) const;
    bool SelectButton(CQZ_UniButton* button);
    CQZ_UniButton* GetFirstVisibleButton(bool horizontal);
    RECT GetSheetRect() const;
    RECT GetButtonWindowRect() const;
    CQZ_ScrollBar* GetScrollBar() const;
    void InvalidateAll();
    void EnableSheetToolTips(bool enable);
    CQZ_UniButton* AddButton(const char* text, const char* name, const RECT* rect);
    bool RemoveButton(const std::string& name, bool deferred);
    CQZ_LabelDlg* BeginLabelEdit(const std::string& name);
    bool HasAlignmentTree() const { return hasTree_; }
    std::string GetTreeNeighbourName(const std::string& name, bool next) const;
    void MoveTreeElement(const std::string& name, bool next);
    TreeAlignmentBuilder* GetAlignmentTree() const { return tree_.get(); }

    CQZ_ButtonSheet& GetButtonSheet() { return sheet_; }
    CQZ_ToolBarPane& GetButtonWindow() { return buttonWindow_; }
    int GetSelectedIndex() const { return selected_; }

    BOOL PreTranslateMessage(MSG* msg) override;

    // Designer.
    int GetFreeControlId(CWnd* parent) override;
    void ReadAlignments(CQZIniFileReader* reader) override;
    bool qzbddAcceptControlType(CQZ_Sender* sender, const std::string& type) override;
    // Buttons, scroll bars, label dialogs and the sheet.
    void OnUniButtonDown(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnUniButtonUp(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnUniButtonRightDown(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnScrollBarPosition(CQZ_Sender* sender, const SCROLLINFO* info) override;
    void OnScrollBarArrowButton(CQZ_Sender* sender, const SCROLLINFO* info, bool less) override;
    void OnLabelDlgClosed(CQZ_Sender* sender) override;
    void OnButtonSheetToolTipRequest(CQZ_Sender* sender, int controlId) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool SheetMode() const { return (options_ & kToolBarSheetMode) != 0; }
    CQZ_Sender BarSender() { return CQZ_Sender(static_cast<CQZ_BeautyDialog*>(this), 0); }
    // The layout button whose window raised the notification, with its entry index.
    CQZ_UniButton* ButtonOf(const CQZ_Sender* sender, int* index, std::string* name) const;
    bool AskFullWidth(const RECT& client);
    void PlaceButtonWindow(bool fullWidth, const RECT& client);
    void SizeButtonWindow();
    void Reanchor(bool apply);
    void BarSize();
    void OnRemovalTimer();

    uint32_t options_ = 0;
    std::set<CWnd*> fixed_;
    int offsetX_ = 0, offsetY_ = 0;
    int selected_ = 0;
    std::string standardTemplate_;
    // Deferred removals by window: entry indices shift while they wait.
    std::vector<CWnd*> pendingRemovals_;
    RECT previousWindowRect_{0, 0, 0, 0};
    CQZ_UniButton* firstVisible_ = nullptr;
    CQZ_ToolBarPane buttonWindow_;
    CQZ_ButtonSheet sheet_;
    HBRUSH brush_ = nullptr;
    RECT margins_{0, 0, 0, 0};
    int scrollBarReservation_ = 0;
    SCROLLINFO lastScrollInfo_{};
    int hover_ = 0;
    std::shared_ptr<TreeAlignmentBuilder> tree_;
    bool hasTree_ = false;
    std::string alignmentPath_;
};
