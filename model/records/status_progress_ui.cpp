/*
 * Chooses between the installed status bar and a default object whose methods only record what
 * they were asked to show. The recorded state is one global guarded by a mutex, so a derived class
 * that leaves a method unoverridden also records there.
 */
#include "model/records/status_progress_ui.h"

#include <atomic>
#include <mutex>

namespace {

IStatusProgressUi g_defaultUi;
std::atomic<IStatusProgressUi*> g_ui{nullptr};

std::mutex g_stateLock;  // guards g_state
StatusBarProgressState g_state;

}  // namespace

void IStatusProgressUi::ShowProgress(const std::string& caption, int64_t start, int64_t end, int32_t mode) {
    std::lock_guard<std::mutex> lock(g_stateLock);
    g_state.shown = true;
    g_state.caption = caption;
    g_state.start = start;
    g_state.end = end;
    g_state.position = start;
    g_state.mode = mode;
    // The counters keep adding up over several progresses, and hiding does not clear them; only
    // the reset does.
    ++g_state.opens;
}

void IStatusProgressUi::SetCaption(const std::string& caption) {
    std::lock_guard<std::mutex> lock(g_stateLock);
    g_state.caption = caption;
}

void IStatusProgressUi::MoveProgress(int64_t position) {
    std::lock_guard<std::mutex> lock(g_stateLock);
    g_state.position = position;
    ++g_state.moves;
}

void IStatusProgressUi::HideProgress() {
    std::lock_guard<std::mutex> lock(g_stateLock);
    g_state.shown = false;
    g_state.caption.clear();
}

void IStatusProgressUi::PumpPaintMessages() {
    std::lock_guard<std::mutex> lock(g_stateLock);
    ++g_state.pumps;
}

IStatusProgressUi& StatusProgressUi() {
    // Acquire pairs with the release in the setter, so a thread that sees the pointer also sees
    // the object as it was built before installation.
    IStatusProgressUi* ui = g_ui.load(std::memory_order_acquire);
    return ui != nullptr ? *ui : g_defaultUi;
}

void SetStatusProgressUi(IStatusProgressUi* ui) { g_ui.store(ui, std::memory_order_release); }

StatusBarProgressState HeadlessStatusBar() {
    std::lock_guard<std::mutex> lock(g_stateLock);
    return g_state;
}

void ResetHeadlessStatusBar() {
    std::lock_guard<std::mutex> lock(g_stateLock);
    g_state = StatusBarProgressState{};
}
