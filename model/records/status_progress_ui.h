#pragma once
// What the status-bar progress asks of the main frame's status bar: show a
// caption and a bar over a range, move it, hide it, and let pending paint
// messages through during long operations. The main frame installs its
// implementation at start-up; until then, and in tests, the head-less default
// keeps the state a status bar would show (HeadlessStatusBar()).

#include <cstdint>
#include <string>

// What a status bar shows of the progress.
struct StatusBarProgressState {
    bool shown = false;
    std::string caption;
    int64_t start = 0;
    int64_t end = 0;
    int64_t position = 0;
    int32_t mode = 0;
    int32_t opens = 0;   // how often a progress was shown
    int32_t moves = 0;   // position updates
    int32_t pumps = 0;   // paint-message pumps asked for
};

class IStatusProgressUi {
public:
    virtual ~IStatusProgressUi() = default;

    // False when the main frame has no status bar: the progress does nothing then.
    virtual bool HasStatusBar() { return true; }
    virtual void ShowProgress(const std::string& caption, int64_t start, int64_t end, int32_t mode);
    // The caption changes while the progress runs (the remaining-time estimate).
    virtual void SetCaption(const std::string& caption);
    virtual void MoveProgress(int64_t position);
    // Clears the caption and hides the bar.
    virtual void HideProgress();
    // Dispatches pending erase-background and paint messages (and drops
    // pending timer messages) so windows stay painted during long work.
    virtual void PumpPaintMessages();
};

// The installed user interface, or the head-less default.
IStatusProgressUi& StatusProgressUi();
// Installs a user interface (null restores the default). The caller keeps ownership.
void SetStatusProgressUi(IStatusProgressUi* ui);

// The state the head-less default holds, and a reset for tests.
StatusBarProgressState HeadlessStatusBar();
void ResetHeadlessStatusBar();
