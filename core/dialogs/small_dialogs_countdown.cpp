/*
 * Drives the shut-down countdown through the window interface it is given, without creating a
 * window itself. OnInitDialog has to run first, since it takes the start tick that OnTimer
 * measures from; each message of the countdown's timer then either updates the seconds left or
 * ends the dialog with IDOK.
 */
#include "core/dialogs/small_dialogs.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "platform/base/clock.h"

CCountDownTimerDlg::CCountDownTimerDlg(int seconds, SmallDialogParent parent) : m_parent(parent), m_seconds(seconds) {}

int CCountDownTimerDlg::DoModal() { return SmallDialogsUi().RunCountDownDialog(*this); }

bool CCountDownTimerDlg::OnInitDialog(ICountDownWindow& window) {
    if (!window.LoadDialogLayout(kLayoutFile, 1)) return false;
    if (!window.LoadCaptionFont(kCaptionFont, kCaptionControl, 1, 1)) return false;
    window.SetItemText(kCountDownTextId, FormatRuntimeArgs(LoadStringTemp(kStringShutDownIn).c_str(), m_seconds));
    window.SetItemText(kCountDownRemainingId, "");
    m_startTime = plat::clock::TickCount();
    m_started = true;
    if (!window.StartTimer(kCountDownTimerId, kCountDownTimerMs)) {
        // Without its timer the countdown can never run out: wait for Cancel.
        m_started = false;
        return false;
    }
    return true;
}

bool CCountDownTimerDlg::OnTimer(ICountDownWindow& window, uintptr_t timerId) {
    if (timerId != kCountDownTimerId) return false;
    // Unsigned difference: right across the tick count's wrap.
    const DWORD elapsedMs = plat::clock::TickCount() - m_startTime;
    // Part seconds are dropped, so a 120 s countdown shows "1 s" at 119999 ms and ends at 120000
    // ms. Time is read from the clock, not counted in timer messages, so late messages do not
    // stretch it.
    const int elapsedSeconds = static_cast<int>(elapsedMs / 1000);
    if (m_started && elapsedSeconds >= m_seconds) {
        window.EndDialog(IDOK);
        return true;
    }
    window.SetItemText(kCountDownRemainingId, FormatText("%d s", m_seconds - elapsedSeconds));
    return true;
}

void CCountDownTimerDlg::OnCancel(ICountDownWindow& window) { window.EndDialog(IDCANCEL); }
