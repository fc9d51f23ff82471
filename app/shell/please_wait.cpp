#include "app/shell/please_wait.h"

#include "platform/afx/app.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/update_region.h"

namespace {

// The shown dialog's object; user-interface thread only.
CPleaseWait* g_shownPleaseWait = nullptr;

// More messages than a freshly made dialog ever has queued: the pump cannot spin forever.
constexpr int kPumpLimit = 10000;

}  // namespace

CPleaseWait::CPleaseWait(const std::string& text) : CDialog(kTemplate) {
    if (g_shownPleaseWait != nullptr) return;
    text_ = text;
    painted_ = false;
    if (!Create(kTemplate, AfxGetMainWnd())) return;
    g_shownPleaseWait = this;
    PumpUntilPainted();
}

CPleaseWait::~CPleaseWait() {
    if (g_shownPleaseWait == this) g_shownPleaseWait = nullptr;
    if (m_hWnd != nullptr) DestroyWindow();
}

CPleaseWait* CPleaseWait::Shown() { return g_shownPleaseWait; }

BOOL CPleaseWait::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    if (!text_.empty()) SetDlgItemText(kTextControl, text_.c_str());
    return result;
}

LRESULT CPleaseWait::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) painted_ = true;
    return CDialog::WindowProc(message, wParam, lParam);
}

void CPleaseWait::PumpUntilPainted() {
    for (int i = 0; i < kPumpLimit && m_hWnd != nullptr; ++i) {
        MSG msg{};
        if (::PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        if (painted_) return;
        ::UpdateWindow(m_hWnd);  // a paint still owed is sent now
        if (!painted_) return;   // nothing to paint: the dialog is not on a screen
    }
}
