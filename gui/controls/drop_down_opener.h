#pragma once
// The part of a control that opens drop-downs: a listener list through which
// the control announces that it was pressed or hovered, and two operations by
// which a drop-down container finds the control on the screen and signals it.
// The skinned button carries it as a base.
//
// Opener and containers are linked both ways: a container registered with an
// opener removes itself when it goes, and an opener that goes first tells the
// containers still registered with it to forget it.

#include <cstdint>

#include "gui/observers/listener_list.h"
#include "platform/ui/ui_types.h"

class CQZ_DropDownContainerOpener;

class IQZ_DropDownContainerOpenerListener : public virtual CQZ_Listener {
public:
    virtual void OnOpenerPressed(CQZ_Sender* /*sender*/, int32_t /*value*/) {}
    virtual void OnOpenerHover(CQZ_Sender* /*sender*/, int32_t /*value*/) {}
    // The opener is being destroyed: it must not be used any more.
    virtual void OnOpenerDestroyed(CQZ_DropDownContainerOpener* /*opener*/) {}
};

class CQZ_DropDownContainerOpenerListenerAccu : public CQZ_TypedListenerAccu<IQZ_DropDownContainerOpenerListener> {
public:
    static constexpr uint32_t kOpenerPressed = 0x1;
    static constexpr uint32_t kOpenerHover = 0x2;

    virtual void NotifyOpenerPressed(CQZ_Sender* sender, int32_t value);
    virtual void NotifyOpenerHover(CQZ_Sender* sender, int32_t value);
};

class CQZ_DropDownContainerOpener : public CQZ_DropDownContainerOpenerListenerAccu {
public:
    CQZ_DropDownContainerOpener() = default;
    // Tells every listener still registered, whatever its event mask.
    ~CQZ_DropDownContainerOpener() override;

    // The window rectangle on the screen when the opener is part of a window
    // object that has a window; false otherwise or without a rectangle.
    virtual bool GetOpenerRect(RECT* rect);
    // Sends (message, wParam, 0) to the opener's window; 0 when it has none.
    virtual LRESULT SendToOpener(UINT message, WPARAM wParam);

    // Announce a press or a hover with a sender naming this opener and `value`
    // (the opening control passes its dialog control identifier).
    void SendOpenerPressed(int32_t value);
    void SendOpenerHover(int32_t value);

private:
    // The window of the object this opener is part of, null when none.
    HWND OpenerWindow();
};
