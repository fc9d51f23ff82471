#pragma once
// The skinned tab control: a "SysTabControl32" whose tabs can be shown as
// skinned status buttons. In button mode every tab inserted gets a button
// object; its window is made beside the tab control in the same parent, the
// native tab row is cut away by a window region, and a press on a button
// selects its tab and tells the parent as a click on the tab would (without
// TCN_SELCHANGING). With the layout option the control lines its buttons up
// in a row when it paints and lets its listeners paint the page area.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/controls/base/uni_button_listener.h"
#include "gui/controls/uni_button.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/common_controls.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/text.h"

// The options (SetOptions).
inline constexpr uint32_t QZTC_OPTION_BUTTONS = 0x1;       // tabs are skinned buttons
inline constexpr uint32_t QZTC_OPTION_BUTTONTEXT = 0x2;    // the buttons show the tab texts
inline constexpr uint32_t QZTC_OPTION_LAYOUT = 0x4;        // lays out the buttons, listeners paint the page

class CQZ_TabCtrlListener : public virtual CQZ_Listener {
public:
    static constexpr uint32_t kPaint = 0x1;
    ~CQZ_TabCtrlListener() override = default;
    // The page area below the tab row, in the tab control's client coordinates.
    virtual void OnTabCtrlPaint(CQZ_Sender*, CDC*, const RECT*) {}
};

class CQZ_TabCtrlListenerAccu : public CQZ_TypedListenerAccu<CQZ_TabCtrlListener> {
protected:
    void NotifyPaint(CQZ_Sender* sender, CDC* dc, const RECT* page);
};

class CQZ_TabCtrl : public CTabCtrl, public CQZ_UniButtonListener, public CQZ_TabCtrlListenerAccu {
    DECLARE_DYNAMIC(CQZ_TabCtrl)
public:
    CQZ_TabCtrl() = default;
    ~CQZ_TabCtrl() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_TabCtrlListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener) { CQZ_TabCtrlListenerAccu::RemoveListenerIfSet(listener); }

    // Stores the bits only: button mode must be set before tabs are inserted.
    void SetOptions(uint32_t options) { options_ = options; }
    uint32_t GetOptions() const { return options_; }
    // The native insertion's result (the new tab's index, -1 on failure). In
    // button mode the tab also gets an entry with its text and a button
    // object without a window, which this control listens to.
    LONG InsertTab(int index, const char* text);
    // Makes the tab's button window in the tab control's parent from the
    // record (its flags gain QZB_STATUS); with QZTC_OPTION_BUTTONTEXT it shows
    // the tab text. The first button made sets the region that hides the
    // native tab row. False outside button mode, without a button object or
    // parent, or when the button cannot be made.
    bool CreateTabButton(int index, UINT id, const QZUniButtonDesign& record);
    // The tab's button; null outside button mode or for an index without one.
    CQZ_UniButton* GetTabButton(int index) const;
    // The tab the button belongs to; -1 when none or outside button mode.
    int FindTabOfButton(const CQZ_UniButton* button) const;
    // TCM_GETITEMRECT's result; in button mode the rectangle is the button
    // window's in the parent's client coordinates, empty without a window.
    BOOL GetTabRect(int index, RECT* rect) const;
    // WM_NOTIFY to the parent with this control's window, id and the code.
    LRESULT NotifyParent(int code);
    // For a valid tab: every other tab's button unchecked, and with `check`
    // the tab's own checked.
    void UpdateButtonChecks(int selected, bool check);
    bool HasRegion() const { return region_ != nullptr; }
    size_t GetEntryCount() const { return entries_.size(); }

    void OnUniButtonDown(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnUniButtonUp(CQZ_Sender* sender, UINT flags, POINT* point) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Entry {
        CString text;
        std::unique_ptr<CQZ_UniButton> button;
    };
    bool ButtonMode() const { return (options_ & QZTC_OPTION_BUTTONS) != 0; }
    int FindTabOfWindow(const void* window) const;
    void LayOutButtons();
    void OnPaint(WPARAM wParam, LPARAM lParam, LRESULT* result);
    CQZ_Sender Sender() const;

    std::unique_ptr<CRgn> region_;
    uint32_t options_ = 0;
    std::vector<std::unique_ptr<Entry>> entries_;
};
