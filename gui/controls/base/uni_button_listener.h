#pragma once
// What a skinned button tells the objects that listen to it (clicks,
// presses, the pointer, keys, focus, moves and its drawing), and the list
// every button carries to send it. Each event selects its listeners by one
// mask bit (mask 0 hears everything). One busy flag covers all events: an
// event a listener causes on the same button while another is being sent is
// dropped, not queued.

#include <cstdint>

#include "gui/observers/listener_list.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/wnd.h"

// Points are the button's client coordinates; key flags the MK_ flags of the
// mouse message. The sender's value is the button's dialog control id (its
// command id for the mouse leaving).
class CQZ_UniButtonListener : public virtual CQZ_Listener {
public:
    ~CQZ_UniButtonListener() override = default;
    // True consumes the key message.
    virtual bool OnUniButtonKey(CQZ_Sender*, const MSG*) { return false; }
    virtual void OnUniButtonMouseMove(CQZ_Sender*, POINT*) {}
    virtual void OnUniButtonMouseEnter(CQZ_Sender*, POINT*, UINT) {}
    virtual void OnUniButtonMouseLeave(CQZ_Sender*) {}
    virtual void OnUniButtonDown(CQZ_Sender*, UINT, POINT*) {}
    // False cancels the press.
    virtual bool OnUniButtonQueryDown(CQZ_Sender*, UINT, POINT*) { return true; }
    virtual void OnUniButtonUp(CQZ_Sender*, UINT, POINT*) {}
    virtual void OnUniButtonClicked(CQZ_Sender*, UINT, POINT*) {}
    virtual void OnUniButtonDoubleClick(CQZ_Sender*, UINT, POINT*) {}
    virtual void OnUniButtonRightDown(CQZ_Sender*, UINT, POINT*) {}
    virtual void OnUniButtonRightUp(CQZ_Sender*, UINT, POINT*) {}
    virtual void OnUniButtonBackgroundDrawn(CQZ_Sender*, CDC*, const RECT*) {}
    virtual void OnUniButtonSetFocus(CQZ_Sender*, CWnd* /*lost*/) {}
    virtual void OnUniButtonKillFocus(CQZ_Sender*, CWnd* /*gets*/) {}
    // True: the button skips its own move handling.
    virtual bool OnUniButtonMoved(CQZ_Sender*, int, int) { return false; }
};

class CQZ_UniButtonListenerAccu : public CQZ_TypedListenerAccu<CQZ_UniButtonListener> {
public:
    static constexpr uint32_t kKey = 0x1;
    static constexpr uint32_t kDown = 0x2;
    static constexpr uint32_t kUp = 0x4;
    static constexpr uint32_t kDoubleClick = 0x8;
    static constexpr uint32_t kMoved = 0x10;
    static constexpr uint32_t kRightDown = 0x20;
    static constexpr uint32_t kClicked = 0x40;
    static constexpr uint32_t kBackgroundDrawn = 0x80;
    static constexpr uint32_t kMouseMove = 0x100;
    static constexpr uint32_t kQueryDown = 0x200;
    static constexpr uint32_t kRightUp = 0x400;
    static constexpr uint32_t kMouseLeave = 0x800;
    static constexpr uint32_t kSetFocus = 0x1000;
    static constexpr uint32_t kKillFocus = 0x2000;
    static constexpr uint32_t kMouseEnter = 0x4000;

    // True when any listener consumed the key.
    bool NotifyKey(CQZ_Sender* sender, const MSG* message);
    void NotifyDown(CQZ_Sender* sender, UINT flags, POINT* point);
    void NotifyUp(CQZ_Sender* sender, UINT flags, POINT* point);
    void NotifyDoubleClick(CQZ_Sender* sender, UINT flags, POINT* point);
    // True when any listener handled the move.
    bool NotifyMoved(CQZ_Sender* sender, int x, int y);
    void NotifyRightDown(CQZ_Sender* sender, UINT flags, POINT* point);
    void NotifyRightUp(CQZ_Sender* sender, UINT flags, POINT* point);
    void NotifyClicked(CQZ_Sender* sender, UINT flags, POINT* point);
    void NotifyBackgroundDrawn(CQZ_Sender* sender, CDC* dc, const RECT* client);
    void NotifyMouseMove(CQZ_Sender* sender, POINT* point);
    void NotifyMouseEnter(CQZ_Sender* sender, POINT* point, UINT flags);
    void NotifyMouseLeave(CQZ_Sender* sender);
    // True unless a listener refuses (later ones are then not asked); true
    // also without listeners or while busy.
    bool NotifyQueryDown(CQZ_Sender* sender, UINT flags, POINT* point);
    void NotifySetFocus(CQZ_Sender* sender, CWnd* lost);
    void NotifyKillFocus(CQZ_Sender* sender, CWnd* gets);

    bool IsBusy() const { return busy_; }

private:
    // Runs one sending step unless another is under way.
    template <typename Send>
    bool Guarded(bool whenBusy, Send&& send);
    bool busy_ = false;
};
