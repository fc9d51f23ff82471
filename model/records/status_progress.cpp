/*
 * Runs the progress of a long operation: it keeps the range and position in a record, builds the
 * captions and passes each change to the installed status bar interface. Opening binds a record,
 * later moves write to that record, and closing binds the global one again. There is one binding,
 * caption, mode and start time, so a second opening replaces those of the first instead of
 * nesting. The state is plain globals without a lock, which is why the calls must stay on one
 * thread.
 */
#include "model/records/status_progress.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/text/text_helpers.h"
#include "model/records/status_progress_ui.h"

namespace {

StatusProgressFields g_record;
// Points into the caller's memory when a record was named, so that record must live until the
// progress is closed.
StatusProgressFields* g_bound = &g_record;  // the record the open progress moves
bool g_open = false;
std::string g_caption;  // as opened, before a mode adds to it
int32_t g_mode = 0;
std::chrono::steady_clock::time_point g_openedAt;

void Open(StatusProgressFields* record, int64_t start, int64_t end, const std::string& caption, int32_t index,
          int32_t count, int32_t mode) {
    IStatusProgressUi& ui = StatusProgressUi();
    if (!ui.HasStatusBar()) return;
    g_bound = record != nullptr ? record : &g_record;
    g_open = true;
    g_bound->vp_ProgStart = start;
    g_bound->vp_ProgPos = start;
    g_bound->vp_ProgEnd = end;
    g_bound->vp_ShowProgress = 1;
    g_caption = caption;
    g_mode = mode;
    // A steady clock keeps the remaining-time estimate unaffected by changes to the system time.
    g_openedAt = std::chrono::steady_clock::now();
    ui.ShowProgress(StatusProgressCaption(caption, index, count, mode), start, end, mode);
}

}  // namespace

StatusProgressFields& StatusProgressRecord() { return g_record; }

bool IsStatusProgressOpen() { return g_open; }

void OpenStatusProgress(int64_t start, int64_t end, long captionId, int32_t index, int32_t count, int32_t mode) {
    Open(nullptr, start, end, captionId != 0 ? LoadStringTemp(captionId) : std::string(), index, count, mode);
}

void OpenStatusProgressById(StatusProgressFields* record, int64_t start, int64_t end, long captionId,
                            int32_t index, int32_t count, int32_t mode) {
    Open(record, start, end, captionId != 0 ? LoadStringTemp(captionId) : std::string(), index, count, mode);
}

void OpenStatusProgressText(int64_t start, int64_t end, const std::string& caption, int32_t index, int32_t count,
                            int32_t mode) {
    Open(nullptr, start, end, caption, index, count, mode);
}

void SetStatusProgress(int64_t value, bool pump) {
    IStatusProgressUi& ui = StatusProgressUi();
    if (!ui.HasStatusBar()) return;
    // Pumping comes before the open test, so a call with pump lets paint messages through even
    // when no progress is open.
    if (pump) ui.PumpPaintMessages();
    if (!g_open) return;
    StatusProgressFields& r = *g_bound;
    // Subtracting a negative value adds its magnitude: at position 40, a value of -5 gives 45.
    const int64_t position = value >= 0 ? value : r.vp_ProgPos - value;
    r.vp_ProgPos = std::min(position, r.vp_ProgEnd);
    ui.MoveProgress(r.vp_ProgPos);
    if (g_mode == kProgressRemainingTime) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_openedAt).count();
        // Builds on the caption as opened, not the one shown, so estimates do not pile up behind
        // each other.
        ui.SetCaption(RemainingTimeCaption(g_caption, elapsed, r.vp_ProgStart, r.vp_ProgEnd, r.vp_ProgPos));
    }
}

void CloseStatusProgress() {
    IStatusProgressUi& ui = StatusProgressUi();
    if (!ui.HasStatusBar()) return;
    g_open = false;
    g_bound->vp_ShowProgress = 0;
    g_bound = &g_record;
    ui.HideProgress();
}

void PumpPaintMessages() {
    IStatusProgressUi& ui = StatusProgressUi();
    if (ui.HasStatusBar()) ui.PumpPaintMessages();
}

std::string StatusProgressCaption(const std::string& caption, int32_t index, int32_t count, int32_t mode) {
    // Caption "Saving" with index 2 and count 5 gives "Saving 2 of 5"; index 6 of 5 gives just
    // "Saving".
    if (mode == kProgressIndexOfCount && count > 0 && count >= index)
        return caption + " " + std::to_string(index) + " of " + std::to_string(count);
    return caption;
}

std::string RemainingTimeCaption(const std::string& caption, double elapsedSeconds, int64_t start, int64_t end,
                                 int64_t position) {
    const int64_t done = position - start;
    // Without progress the division below would be by zero, and at the end nothing remains to
    // estimate.
    if (done <= 0 || end <= position || elapsedSeconds <= 0.0) return caption;
    // Assumes the rest runs at the average speed so far: 10 seconds for 25 of 100 units leave 10 *
    // 75 / 25 = 30 seconds.
    const int64_t seconds =
        static_cast<int64_t>(elapsedSeconds * static_cast<double>(end - position) / static_cast<double>(done));
    char time[32];
    // Hours stop at 99 to keep two digits; 3725 seconds show as 01:02:05.
    std::snprintf(time, sizeof time, "%.2d:%.2d:%.2d", static_cast<int>(std::min<int64_t>(seconds / 3600, 99)),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return caption + ", remaining time: " + time;
}

std::string FormatSizeClass(int64_t kilobytes) {
    struct SizeClass {
        const char* text;
        int64_t upTo;
    };
    // Upper bounds are inclusive and in kilobytes, and must ascend because the first match wins: 3
    // falls in class 01, 4 in class 02. The two-digit prefix makes the texts sort by size.
    static constexpr SizeClass kClasses[] = {
        {"01 0K-3K", 3},           {"02 3K-100K", 100},         {"03 100K-500K", 500},
        {"04 500K-1M", 1024},      {"05 1M-5M", 5120},          {"06 5M-10M", 10240},
        {"07 10M-50M", 51200},     {"08 50M-100M", 102400},     {"09 100M-300M", 307200},
        {"10 300M-500M", 512000},  {"11 500M-600M", 614400},    {"12 600M-700M", 716800},
        {"13 700M-800M", 819200},  {"14 800M-900M", 921600},    {"15 900M-1G", 1048576},
        {"16 1G-2G", 2097152},     {"17 2G-5G", 5242880},       {"18 5G-9G", 9437184},
    };
    for (const SizeClass& c : kClasses)
        if (kilobytes <= c.upTo) return c.text;
    return "19 >9G";
}
