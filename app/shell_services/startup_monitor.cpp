/*
 * Times start-up with a steady clock and writes its steps to the log. Open sets both time marks;
 * ShowHint and Mark then go through Lap, which moves lastAt_ forward, while openedAt_ stays put
 * for the total that Close writes. Opened at 1000, a hint at 1500 logs +500, a mark at 1800 logs
 * +300 and closing at 2000 logs 1000.
 */
#include "app/shell_services/startup_monitor.h"

#include <chrono>

#include "core/log/logger.h"
#include "core/text/text_helpers.h"

namespace {

int64_t NowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

HRESULT CStartupMonitor::Open(const std::string& name, int firstText, int kind, uint32_t flags) {
    if (open_) return E_FAIL;
    open_ = true;
    name_ = name;
    hints_ = 0;
    openedAt_ = lastAt_ = NowMicros();
    TraceLine("%s: start-up monitor opened (kind %d%s)\n", name_.c_str(), kind,
              (flags & kStartupMonitorNoSplash) ? ", no splash window" : "");
    // The hint's result is dropped: a missing first text still leaves the monitor open and the
    // call successful.
    ShowHint(firstText, "StartMon", 0);
    return S_OK;
}

int64_t CStartupMonitor::Lap() {
    const int64_t now = NowMicros();
    const int64_t lap = now - lastAt_;
    lastAt_ = now;
    return lap;
}

HRESULT CStartupMonitor::ShowHint(int stringId, const char* source, int line) {
    if (!open_) return E_FAIL;
    // Taken before the text lookup, so a missing text also ends the lap.
    const int64_t lap = Lap();
    const std::string text = LoadStringTempOr(stringId, "");
    ++hints_;
    if (text.empty()) {
        TraceLine("%s: [%s %d] text %d is missing (+%lld us)\n", name_.c_str(), source, line, stringId,
                  static_cast<long long>(lap));
        return E_FAIL;
    }
    TraceLine("%s: %s (+%lld us)\n", name_.c_str(), text.c_str(), static_cast<long long>(lap));
    return S_OK;
}

void CStartupMonitor::Mark(const char* step) {
    if (!open_) return;
    TraceLine("%s: %s done (+%lld us)\n", name_.c_str(), step, static_cast<long long>(Lap()));
}

void CStartupMonitor::Close() {
    if (!open_) return;
    open_ = false;
    TraceLine("%s: start-up took %lld us\n", name_.c_str(), static_cast<long long>(NowMicros() - openedAt_));
}
