/*
 * Shows the main frame's hint line and the progress bar of long operations in one tool bar
 * display. Hint texts are stored first and then drawn, so the state holds even when no display is
 * attached. A progress begins by putting its text in the hint; later values refresh the remaining
 * time and then move the bar through a throttled drawing function. Bar position and throttle time
 * live in one process-wide state, while the texts and the time estimate belong to the hints
 * object.
 */
#include "app/frame/work_display_hints.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "app/frame/progress_arithmetic.h"
#include "app/widgets/toolbars/gui_tool_bar.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "model/records/status_progress.h"
#include "platform/base/clock.h"
#include "platform/text/utf8.h"

namespace {

constexpr long kStringIndexOfCount = 3523;    // "%s %d of %d"
constexpr long kStringRemainingTime = 3524;   // "%s, remaining time: %s"
// RGB() leaves the top byte zero, so no real colour equals this mark.
constexpr COLORREF kNoSkinColour = 0xFFFFFFFF;

// Copies at most kHintTextSize - 1 bytes, cut at a character boundary; null copies "".
void CopyHint(char (&to)[kHintTextSize], const char* from) {
    const std::string_view text = from != nullptr ? from : "";
    // With 1,023 bytes of room, 1,022 ASCII bytes followed by a two-byte character keep 1,022,
    // since the character would end at 1,024.
    const size_t n = plat::Utf8CutPoint(text, kHintTextSize - 1);
    std::memmove(to, text.data(), n);
    to[n] = '\0';
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

WorkDisplayProgressState& WorkDisplayProgress() {
    static WorkDisplayProgressState state;
    return state;
}

// Null also while the bar is attached but has no window; callers then skip the drawing.
CQZGUIToolBar* MainFrameHints::Display() const { return bar_ != nullptr && bar_->m_hWnd != nullptr ? bar_ : nullptr; }

void MainFrameHints::ShowWorkText(CQZGUIToolBar& display, const char* text, bool redraw) {
    display.SetWorkText(text, redraw);
    // Setting a text puts the remembered bar end back to the left edge, so the next move draws the
    // bar again even if it ends where it stood before.
    WorkDisplayProgress().lastBarX = display.WorkRect().left;
}

void MainFrameHints::SetHintText(const char* text) {
    if (state_.hintsBlocked != 0) return;
    // Null counts as an empty text. An unchanged hint returns here and so also leaves the progress
    // caption alone, which the reset below would clear.
    if (text == nullptr ? state_.hintText[0] == '\0' : std::strcmp(text, state_.hintText) == 0) return;
    CopyHint(state_.hintText, text);
    ResetWorkDisplay(0);
}

// Answers the replaced flag so that a caller can put it back, which lets blocks nest.
uint8_t MainFrameHints::BlockHints(uint8_t blocked) {
    const uint8_t previous = state_.hintsBlocked;
    state_.hintsBlocked = blocked;
    return previous;
}

void MainFrameHints::SetProgressCaption(const char* caption) { CopyHint(state_.progressCaption, caption); }

void MainFrameHints::ResetWorkDisplay(int reason) {
    state_.progressCaption[0] = '\0';
    if (reason == kResetWorkDisplayClearHint) state_.hintText[0] = '\0';
    CQZGUIToolBar* display = Display();
    if (display == nullptr) return;
    if (const HDC dc = display->BeginWorkPaint(false)) {
        display->DrawWorkBackground(dc, false);
        display->EndWorkPaint(false);
    }
    ShowWorkText(*display, state_.hintText, false);
}

void MainFrameHints::BeginProgress(const char* text, int32_t position, int32_t total, int32_t mode) {
    // Must come before the copy, as it empties the hint. The hint block is not asked here: a
    // progress shows its text even while hints are blocked.
    ResetWorkDisplay(kResetWorkDisplayClearHint);
    CopyHint(state_.hintText, text);
    if (mode == kProgressIndexOfCount) {
        // "Copying" with 2 and 5 becomes "Copying 2 of 5"; with 6 and 5, or without a total, the
        // text stays alone.
        if (total > 0 && position <= total) {
            const std::string counted =
                FormatRuntimeArgs(LoadStringTemp(kStringIndexOfCount).c_str(), state_.hintText, position, total);
            CopyHint(state_.hintText, counted.c_str());
        }
        state_.progressStartTime = 0;
    } else if (mode == kProgressRemainingTime) {
        state_.lastPercentDone = 0;
        // 0 means "no estimate": a clock that reads 0 counts from 1.
        state_.progressStartTime = std::max<DWORD>(plat::clock::TickCount(), 1);
    } else {
        state_.progressStartTime = 0;
    }
    if (CQZGUIToolBar* display = Display()) ShowWorkText(*display, state_.hintText, true);
}

void MainFrameHints::SetProgress(int64_t value) {
    WorkDisplayProgressState& progress = WorkDisplayProgress();
    CQZGUIToolBar* display = Display();
    if (!progress.running || display == nullptr) return;
    // A negative value is a step, others are positions: from 10, three calls with -5 give 25, and
    // 140 in a range up to 100 stops at 100.
    progress.current = ProgressAdvance(progress.current, value, progress.end);
    const RECT rect = display->WorkRect();
    const int width = rect.right - rect.left - 2;
    // An empty range has neither a percentage nor a bar length.
    if (progress.end == progress.start) return;

    if (state_.progressStartTime != 0) {
        const int64_t done = ProgressPercentDone(progress.start, progress.end, progress.current);
        // Taken before the first estimate as the caption to fall back on. The time text never goes
        // into the hint itself, so captions don't pile up.
        if (state_.lastPercentDone == 0) CopyHint(progress.savedHint, state_.hintText);
        // Only a higher percentage renews the time: 50 % after 59 s shows 59 s left, a second call
        // at 50 % changes nothing, and 60 % after 60 s shows 40 s.
        if (done >= 1 && done > state_.lastPercentDone) {
            const DWORD elapsed = plat::clock::TickCount() - state_.progressStartTime;
            const int64_t seconds = ProgressRemainingSeconds(elapsed, std::min<int64_t>(done, 100));
            char time[32];
            if (seconds > 0 && FormatProgressTime(seconds, time, sizeof time)) {
                const char* caption = state_.progressCaption[0] != '\0' ? state_.progressCaption : progress.savedHint;
                const std::string text = FormatRuntimeArgs(LoadStringTemp(kStringRemainingTime).c_str(), caption, time);
                char shown[kHintTextSize];
                CopyHint(shown, text.c_str());
                // Compared after the cut, because the display holds the cut text; an equal text
                // would only reset the bar and draw again.
                if (display->WorkText() != shown) ShowWorkText(*display, shown, true);
            }
        }
        // Follows moves backward too: after a fall from 60 to 40, the estimate is renewed from 41
        // on.
        state_.lastPercentDone = static_cast<int32_t>(std::clamp<int64_t>(done, 0, 100));
    }
    // In a display 498 pixels wide, 500 of 1,000 gives 496 / 2 = 248 filled columns, starting one
    // pixel in from the left edge.
    MoveBarTo(*display, ProgressBarEnd(rect.left, width, progress.start, progress.end, progress.current));
}

// Moves the bar only; the progress value and the time text stay. A range may run down: from 1000
// to 0, a backward position of 800 fills 100 columns for the 200 samples done.
void MainFrameHints::SetProgressToPosition(const ProgressSampleRange& range, const ProgressSamplePosition& position) {
    CQZGUIToolBar* display = Display();
    if (!WorkDisplayProgress().running || !range.active || display == nullptr) return;
    const RECT rect = display->WorkRect();
    const int width = rect.right - rect.left - 2;
    MoveBarTo(*display,
              ProgressBarEndForPosition(rect.left, width, range.start, range.end, position.forward, position.backward));
}

void MainFrameHints::MoveBarTo(CQZGUIToolBar& display, int x) {
    WorkDisplayProgressState& progress = WorkDisplayProgress();
    if (x == progress.lastBarX) return;
    // Kept only once drawn: a position the throttle held back is drawn by the next call.
    if (DrawWorkDisplayProgress(&display, x, display.WorkRect())) progress.lastBarX = x;
}

bool MainFrameHints::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The cast through the signed type keeps a posted -5 negative, so it still works as a step.
    if (message == WM_MAINFRAME_SET_PROGRESS)
        SetProgress(static_cast<int64_t>(static_cast<intptr_t>(wParam)));
    else if (message == WM_MAINFRAME_SET_HINT)
        SetHintText(reinterpret_cast<const char*>(lParam));
    else
        return false;
    if (result != nullptr) *result = 0;
    return true;
}

// Fills the bar up to x, exclusive and in the same coordinates as rect. True means the position
// was drawn and may be remembered.
bool DrawWorkDisplayProgress(CQZGUIToolBar* display, int x, const RECT& rect) {
    if (display == nullptr || IsEmpty(rect)) return false;
    WorkDisplayProgressState& progress = WorkDisplayProgress();
    const DWORD now = plat::clock::TickCount();
    // The first call only starts the interval, so no bar appears until a later call comes after it
    // has passed.
    if (!progress.drawTimeKept) {
        progress.drawTimeKept = true;
        progress.lastDrawTime = now;
        return false;
    }
    // The interval must be exceeded: with 25 ms, a call after 25 ms is held back and one after 26
    // ms draws. The unsigned difference stays right when the tick count wraps.
    if (now - progress.lastDrawTime <= kProgressDrawIntervalMs) return false;
    progress.lastDrawTime = now;

    const COLORREF colour = ToolBarServices().GetSkinColor(kSkinColourWorkDisplayProgressBar);
    const bool invert = colour == kNoSkinColour;
    const HDC dc = display->BeginWorkPaint(invert);
    if (dc == nullptr) return false;
    const int right = std::min<int>(x, rect.right - 1);
    if (invert) {
        const int oldMode = ::SetROP2(dc, R2_NOT);
        // LineTo leaves out its end point, so the lines cover the same rows as the rectangle below
        // and the one-pixel margin stays.
        for (int column = rect.left + 1; column < right; ++column) {
            ::MoveToEx(dc, column, rect.top + 1, nullptr);
            ::LineTo(dc, column, rect.bottom - 1);
        }
        ::SetROP2(dc, oldMode);
    } else if (right > rect.left + 1) {
        // The pen draws the rectangle's outline, so it needs the bar's colour as well as the
        // brush.
        const HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
        const HBRUSH brush = ::CreateSolidBrush(colour);
        const HGDIOBJ oldPen = ::SelectObject(dc, pen);
        const HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::Rectangle(dc, rect.left + 1, rect.top + 1, right, rect.bottom - 1);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
    }
    // The text is drawn again over a filled bar; over inverted pixels it stays readable.
    display->EndWorkPaint(true);
    return true;
}
