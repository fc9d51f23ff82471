/*
 * Sends each button event to the listeners registered for its mask bit. Every Notify method wraps
 * its call in a lambda and passes it through Guarded, which holds the one busy flag shared by all
 * events and supplies the answer when nothing is sent. Plain events go through NotifyEach and drop
 * the result; the key and move events ask whether any listener said true, and the query before a
 * press asks whether all agree.
 */
#include "gui/controls/base/uni_button_listener.h"

// Returns whenBusy both when a send is under way and when the list is empty, so each caller picks
// the answer that means "no objection" for its event. The flag is cleared only after the whole
// round, so a nested event raised by the first listener is dropped for all of them. Being a
// template defined here, it can be used only by the methods of this source file.
template <typename Send>
bool CQZ_UniButtonListenerAccu::Guarded(bool whenBusy, Send&& send) {
    if (busy_ || IsEmpty()) return whenBusy;
    busy_ = true;
    const bool answer = send();
    busy_ = false;
    return answer;
}

// A dropped key counts as not consumed, so the false passed to Guarded leaves the key to the
// button.
bool CQZ_UniButtonListenerAccu::NotifyKey(CQZ_Sender* sender, const MSG* message) {
    return Guarded(false, [&] {
        return NotifyAnyTrue(kKey, [&](CQZ_UniButtonListener& l) { return l.OnUniButtonKey(sender, message); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyDown(CQZ_Sender* sender, UINT flags, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kDown, [&](CQZ_UniButtonListener& l) { l.OnUniButtonDown(sender, flags, point); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyUp(CQZ_Sender* sender, UINT flags, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kUp, [&](CQZ_UniButtonListener& l) { l.OnUniButtonUp(sender, flags, point); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyDoubleClick(CQZ_Sender* sender, UINT flags, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kDoubleClick,
                          [&](CQZ_UniButtonListener& l) { l.OnUniButtonDoubleClick(sender, flags, point); });
    });
}

// False when nothing is sent, so the button still does its own move handling.
bool CQZ_UniButtonListenerAccu::NotifyMoved(CQZ_Sender* sender, int x, int y) {
    return Guarded(false, [&] {
        return NotifyAnyTrue(kMoved, [&](CQZ_UniButtonListener& l) { return l.OnUniButtonMoved(sender, x, y); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyRightDown(CQZ_Sender* sender, UINT flags, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kRightDown, [&](CQZ_UniButtonListener& l) { l.OnUniButtonRightDown(sender, flags, point); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyRightUp(CQZ_Sender* sender, UINT flags, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kRightUp, [&](CQZ_UniButtonListener& l) { l.OnUniButtonRightUp(sender, flags, point); });
    });
}

// If a listener causes a click while it handles, say, the down event, this sends nothing: the flag
// is per list, not per event kind.
void CQZ_UniButtonListenerAccu::NotifyClicked(CQZ_Sender* sender, UINT flags, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kClicked, [&](CQZ_UniButtonListener& l) { l.OnUniButtonClicked(sender, flags, point); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyBackgroundDrawn(CQZ_Sender* sender, CDC* dc, const RECT* client) {
    Guarded(false, [&] {
        return NotifyEach(kBackgroundDrawn,
                          [&](CQZ_UniButtonListener& l) { l.OnUniButtonBackgroundDrawn(sender, dc, client); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyMouseMove(CQZ_Sender* sender, POINT* point) {
    Guarded(false, [&] {
        return NotifyEach(kMouseMove, [&](CQZ_UniButtonListener& l) { l.OnUniButtonMouseMove(sender, point); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyMouseEnter(CQZ_Sender* sender, POINT* point, UINT flags) {
    Guarded(false, [&] {
        return NotifyEach(kMouseEnter,
                          [&](CQZ_UniButtonListener& l) { l.OnUniButtonMouseEnter(sender, point, flags); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyMouseLeave(CQZ_Sender* sender) {
    Guarded(false, [&] {
        return NotifyEach(kMouseLeave, [&](CQZ_UniButtonListener& l) { l.OnUniButtonMouseLeave(sender); });
    });
}

// The one event whose fallback is true: with false, a button without listeners could never be
// pressed, and a press queried during another event would be cancelled.
bool CQZ_UniButtonListenerAccu::NotifyQueryDown(CQZ_Sender* sender, UINT flags, POINT* point) {
    return Guarded(true, [&] {
        return NotifyAllAgree(kQueryDown,
                              [&](CQZ_UniButtonListener& l) { return l.OnUniButtonQueryDown(sender, flags, point); });
    });
}

void CQZ_UniButtonListenerAccu::NotifySetFocus(CQZ_Sender* sender, CWnd* lost) {
    Guarded(false, [&] {
        return NotifyEach(kSetFocus, [&](CQZ_UniButtonListener& l) { l.OnUniButtonSetFocus(sender, lost); });
    });
}

void CQZ_UniButtonListenerAccu::NotifyKillFocus(CQZ_Sender* sender, CWnd* gets) {
    Guarded(false, [&] {
        return NotifyEach(kKillFocus, [&](CQZ_UniButtonListener& l) { l.OnUniButtonKillFocus(sender, gets); });
    });
}
