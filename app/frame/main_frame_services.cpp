/*
 * Connects the parts below the main frame to its work display, hint line and windows through
 * service objects that are built on first use and installed together. The progress and tool bar
 * objects share the running flag of WorkDisplayProgress(): ShowProgress raises it, the tool bars
 * read it as suspended, and HideProgress or the uninstall lowers it.
 */
#include "app/frame/main_frame_services.h"

#include <algorithm>

#include "app/frame/main_frame_access.h"
#include "app/frame/work_display_hints.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"

namespace {

// Enough for every window of the program to paint once; a window that keeps
// invalidating itself cannot hold the operation here.
constexpr int kMaxPaintsPerPump = 256;

}  // namespace

// The shared state is filled before the hints are looked up, so the flag and the range hold even
// without a frame to show them.
void WorkDisplayStatusProgress::ShowProgress(const std::string& caption, int64_t start, int64_t end, int32_t mode) {
    WorkDisplayProgressState& progress = WorkDisplayProgress();
    progress.running = true;
    progress.start = start;
    progress.end = end;
    progress.current = start;
    // The caption comes with its "index of count" already: no count is added again.
    if (MainFrameHints* hints = GetMainFrameHints()) hints->BeginProgress(caption.c_str(), 0, 0, mode);
}

void WorkDisplayStatusProgress::SetCaption(const std::string&) {}

void WorkDisplayStatusProgress::MoveProgress(int64_t position) {
    if (MainFrameHints* hints = GetMainFrameHints()) {
        hints->SetProgress(position);
        return;
    }
    // Without hints the position is kept here, capped at the end only: with an end of 100, a move
    // to 120 stores 100.
    WorkDisplayProgressState& progress = WorkDisplayProgress();
    progress.current = std::min(position, progress.end);
}

void WorkDisplayStatusProgress::HideProgress() {
    // Lowered before the display is reset, so a tool bar that asks during the reset already hears
    // that it is not suspended.
    WorkDisplayProgress().running = false;
    if (MainFrameHints* hints = GetMainFrameHints()) hints->ResetWorkDisplay(kResetWorkDisplayClearHint);
}

void WorkDisplayStatusProgress::PumpPaintMessages() {
    MSG msg;
    for (int n = 0; n < kMaxPaintsPerPump && ::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++n)
        ::DispatchMessage(&msg);
    // Removed without a dispatch, so these timer messages start no handler in the middle of the
    // long operation.
    while (::PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

bool WorkDisplayToolBarServices::IsWorkDisplaySuspended() { return WorkDisplayProgress().running; }

void MainFrameLayoutServices::SetMainFrameHintText(const std::string& text) { ::SetMainFrameHintText(text.c_str()); }

CWnd* MainFrameLayoutServices::MainWindowActiveFrame() {
    CMDIFrameWnd* frame = GetMainFrameWindow();
    return frame != nullptr ? frame->MDIGetActive() : nullptr;
}

CWnd* MainFrameLayoutServices::GetMainFrame() { return GetMainFrameWindow(); }

WorkDisplayStatusProgress& MainFrameStatusProgress() {
    static WorkDisplayStatusProgress progress;
    return progress;
}

WorkDisplayToolBarServices& MainFrameToolBarServices() {
    static WorkDisplayToolBarServices services;
    return services;
}

MainFrameLayoutServices& MainFrameLayout() {
    static MainFrameLayoutServices services;
    return services;
}

void InstallMainFrameServices() {
    SetStatusProgressUi(&MainFrameStatusProgress());
    InstallToolBarServices(&MainFrameToolBarServices());
    layout::InstallLayoutServices(&MainFrameLayout());
}

// Undoes the installation in reverse order and lowers the flag, which an operation cut short would
// otherwise leave raised.
void UninstallMainFrameServices() {
    layout::InstallLayoutServices(nullptr);
    InstallToolBarServices(nullptr);
    SetStatusProgressUi(nullptr);
    WorkDisplayProgress().running = false;
}
