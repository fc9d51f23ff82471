#pragma once
// The main frame's hint line and progress display: the text shown in the work
// display of the lower tool bar, the progress bar drawn over it during long
// operations and the estimate of the time they still need. The frame owns one
// MainFrameHints and hands it its lower tool bar once that exists; without a
// tool bar that has a window, every drawing step is left out.
//
// Everything here runs on the user-interface thread; other threads post
// WM_MAINFRAME_SET_PROGRESS or WM_MAINFRAME_SET_HINT to the frame.

#include <cstddef>
#include <cstdint>

#include "platform/ui/window.h"

class CQZGUIToolBar;

// Texts of the hint line hold at most 1023 bytes, cut at a character boundary.
inline constexpr size_t kHintTextSize = 1024;
// The reason of ResetWorkDisplay that also clears the hint (a progress ends or begins).
inline constexpr int kResetWorkDisplayClearHint = 1574;
// The skin colour of the progress bar in the skin's colour table; -1 (no
// colour) inverts the display's pixels instead.
inline constexpr int kSkinColourWorkDisplayProgressBar = 13;
// Progress drawings come at most this often.
inline constexpr DWORD kProgressDrawIntervalMs = 25;
// wParam the value (SetProgress); answers 0.
inline constexpr UINT WM_MAINFRAME_SET_PROGRESS = WM_USER + 3;
// lParam the text (SetHintText), which the sender keeps; answers 0.
inline constexpr UINT WM_MAINFRAME_SET_HINT = WM_USER + 0x78;

// What the frame keeps of its hint line.
struct MainFrameHintState {
    char hintText[kHintTextSize] = {};
    uint8_t hintsBlocked = 0;             // while set, new hint texts are ignored
    char progressCaption[kHintTextSize] = {};
    DWORD progressStartTime = 0;          // tick count the estimate counts from; 0: no estimate
    int32_t lastPercentDone = 0;          // 0..100
};

// The progress state of the program, shared by the frame, the tool bar (which
// draws no text of its own while a progress runs) and the status progress.
struct WorkDisplayProgressState {
    bool running = false;
    char savedHint[kHintTextSize] = {};   // the hint as it was when the estimate began
    int64_t start = 0;
    int64_t end = 0;
    int64_t current = 0;
    int32_t lastBarX = 0;                 // where the bar was last drawn to
    DWORD lastDrawTime = 0;
    bool drawTimeKept = false;            // lastDrawTime holds a time
};
WorkDisplayProgressState& WorkDisplayProgress();

// A range of samples being processed and the position reached in it.
struct ProgressSampleRange {
    int64_t start = 0;
    int64_t end = 0;
    bool active = false;
};
struct ProgressSamplePosition {
    int64_t forward = 0;   // going forward
    int64_t backward = 0;  // going backward
};

class MainFrameHints {
public:
    // The lower tool bar (null: none); it must outlive its use here.
    void AttachWorkDisplay(CQZGUIToolBar* bar) { bar_ = bar; }
    const MainFrameHintState& State() const { return state_; }

    // Shows the text (null clears the hint) unless hints are blocked or the
    // text is the one shown.
    void SetHintText(const char* text);
    // Sets the block flag; answers the previous one.
    uint8_t BlockHints(uint8_t blocked);
    // The caption of the remaining-time text (null: none).
    void SetProgressCaption(const char* caption);
    // A progress begins: the hint becomes the text; mode 2 adds "position of
    // total" (with a total above 0 and the position not above it), mode 1
    // starts the remaining-time estimate.
    void BeginProgress(const char* text, int32_t position, int32_t total, int32_t mode);
    // Clears the caption (and, for kResetWorkDisplayClearHint, the hint),
    // erases the display and shows the hint.
    void ResetWorkDisplay(int reason);
    // A value of 0 or more is the new position, a negative one advances it by
    // its magnitude; the position never passes the end. Then the estimate and
    // the bar. Nothing unless a progress runs and the display exists.
    void SetProgress(int64_t value);
    // The bar for a position in a range of samples; nothing unless a progress
    // runs, the range is active and the display exists.
    void SetProgressToPosition(const ProgressSampleRange& range, const ProgressSamplePosition& position);
    // The two messages of the hint line; true (result 0) when it was one of them.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    CQZGUIToolBar* Display() const;
    // Shows the text in the display; the bar starts again from its left edge.
    void ShowWorkText(CQZGUIToolBar& display, const char* text, bool redraw);
    void MoveBarTo(CQZGUIToolBar& display, int x);

    MainFrameHintState state_;
    CQZGUIToolBar* bar_ = nullptr;
};

// Draws the bar from the display's left edge to x (exclusive) inside the
// rectangle: filled in the skin colour, or inverted without one. At most one
// drawing every kProgressDrawIntervalMs: the first call only keeps the time.
// True when it drew.
bool DrawWorkDisplayProgress(CQZGUIToolBar* display, int x, const RECT& rect);
