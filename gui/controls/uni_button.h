#pragma once
// The universal skinned button as the dialogs use it so far: a static child
// window with SS_NOTIFY whose click goes to its listeners with a sender that
// names the button window and its control id. It keeps a copy of its design
// record; the extended flags (QZB_XFLG_) are its design extended style. It
// draws no skin yet: the skinned drawing comes with the button itself.

#include <cstdint>

#include "gui/controls/base/uni_button_listener.h"
#include "gui/controls/control_base.h"
#include "gui/designs/uni_button_design.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/controls.h"

// Extended flag: a button that closes its dialog.
inline constexpr uint32_t QZB_XFLG_CLOSEBUTTON = 0x400;

// Bits of the record's options word that say how Create builds the window.
inline constexpr uint32_t QZB_BUILD_SUBCLASS = 0x1;
inline constexpr uint32_t QZB_BUILD_CREATE = 0x2;
inline constexpr uint32_t QZB_BUILD_POSITION = 0x8;

class CQZ_UniButton : public CStatic, public CQZ_UniButtonListenerAccu, public CQZ_ControlBase {
    DECLARE_DYNAMIC(CQZ_UniButton)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_UniButton() = default;
    ~CQZ_UniButton() override;

    // The listener lists of the button: AddListenerForEvents registers for
    // clicks, Control() holds the property listeners.
    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask) { Clicks().AddListenerForEvents(listener, mask); }
    void RemoveListenerIfSet(CQZ_Listener* listener) { Clicks().RemoveListenerIfSet(listener); }
    CQZ_UniButtonListenerAccu& Clicks() { return *this; }
    CQZ_ControlBase& Control() { return *this; }

    // A child static window without text (WS_CHILD | WS_VISIBLE | SS_NOTIFY).
    bool CreateButton(const RECT& rect, CWnd* parent, UINT id);
    // Subclasses the parent's item `id` (options bit 1) or creates the
    // window (bit 2) at the record's position (bit 8 set; else empty), with
    // the record's text; keeps a copy of the record. False when neither bit
    // is set, the item is missing or the window cannot be made.
    bool Create(CWnd* parent, UINT id, const QZUniButtonDesign& design);
    const QZUniButtonDesign& GetButtonDesign() const { return design_; }
    // Tells the listeners, as a click does.
    void Click();

protected:
    BOOL OnClickedReflect();

private:
    void KeepDesign(const QZUniButtonDesign& design);
    QZUniButtonDesign design_;
};
