/*
 * Draws the arrangement frame by frame into a sink, paced by a periodic timer. StartFramewise
 * fixes the first position, END and the samples per frame, then arms the timer, whose callback
 * reaches the playing object through g_active. Tick draws until the next frame would reach END;
 * that end, Stop and the destructor all go through Finish, which gives back the timer and
 * g_active. The free functions at the end work on the editor's play state and position without
 * such an object.
 */
#include "app/arranger/trim/trim_playback.h"

#include <algorithm>
#include <cmath>

#include "app/arranger/trim/trim_editor.h"
#include "app/frame/main_frame_access.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"

namespace {

CTrimPlayback* g_active = nullptr;

void OnFrameTimer(HWND, UINT, uintptr_t, DWORD) {
    if (g_active != nullptr) g_active->Tick();
}

}  // namespace

// The file's rate, held where a frame's period and sample count stay in range.
double TrimFrameRate(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_FrameRate > 0 ? std::clamp(pi->pi_FrameRate, 1.0, 500.0) : 25.0;
}
double TrimSampleRate(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : 48000.0; }

TrimPlayInput ClassifyTrimPlayInput(const MSG& msg) {
    if (msg.message > WM_MOUSEMOVE && msg.message <= WM_MOUSELAST) return TrimPlayInput::kStop;
    if (msg.message == WM_MOUSEMOVE) return TrimPlayInput::kIgnore;
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
        return msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE ? TrimPlayInput::kStop : TrimPlayInput::kIgnore;
    return TrimPlayInput::kPass;
}

CTrimPlayback::CTrimPlayback(CTrimEditor& editor, ITrimFrameSink& sink)
    : editor_(editor), sink_(sink) {}

CTrimPlayback::~CTrimPlayback() {
    // g_active must not outlive the object, or the next timer period would call Tick on freed
    // memory. Finish also uses the editor and the sink, so both must still exist here.
    if (playing_) Finish(false);
}

CTrimPlayback* CTrimPlayback::Active() { return g_active; }

UINT CTrimPlayback::FramePeriodMs() const {
    // A rate of 25 gives 40 ms and 30 gives 33; the upper bound of 500 keeps the period at 2 ms or
    // more.
    return static_cast<UINT>(std::lround(1000.0 / TrimFrameRate(editor_.Project())));
}

int32_t CTrimPlayback::FrameAt(int64_t k) const {
    // Counted from first_ instead of added to the last position, so rounding does not build up:
    // 44100 over 24 is 1837.5 samples, which puts frames 1 and 2 at 1838 and 3675.
    return first_ + static_cast<int32_t>(static_cast<double>(k) * samplesPerFrame_ + 0.5);
}

bool CTrimPlayback::StartFramewise() {
    ProjektInfo* pi = editor_.Project();
    if (pi == nullptr || playing_ || g_active != nullptr) return false;
    const int32_t start = std::max(0, GetStartCursorPos(pi));
    end_ = GetEndCursorPos(pi);
    samplesPerFrame_ = TrimSampleRate(pi) / TrimFrameRate(pi);
    int32_t b = editor_.currentPosition;
    // With 1920 samples a frame and END at 96000, a position of 95000 has less than one frame
    // left, so play begins at START.
    if (b <= 0 || b > end_ || end_ - b < samplesPerFrame_) b = start;
    if (end_ < 0 || b >= end_) {
        editor_.currentPosition = start;
        return false;
    }
    // Armed before playing_, g_active and the play state change, so a timer failure leaves those
    // three as they were.
    timer_ = SetPeriodicTimer(nullptr, 0, FramePeriodMs(), &OnFrameTimer);
    if (timer_ == 0) return false;
    first_ = b;
    frame_ = 0;
    playing_ = true;
    g_active = this;
    editor_.playState = kTrimFramewise;
    sink_.DrawArrangementFrame(pi, first_);
    ++framesDrawn_;
    editor_.currentPosition = first_;
    return true;
}

bool CTrimPlayback::StartRendered() {
    TraceLine("NSTrimPlay: Failed to render file\n");
    editor_.playState = kTrimRenderedLoaded;
    return false;
}

void CTrimPlayback::Tick() {
    if (!playing_) return;
    const int32_t next = FrameAt(frame_ + 1);
    // END itself is not drawn: from 0 to 4800 at 1920 a frame, 0, 1920 and 3840 appear and 5760
    // ends the play.
    if (next >= end_) {
        Finish(true);
        return;
    }
    ++frame_;
    sink_.DrawArrangementFrame(editor_.Project(), next);
    ++framesDrawn_;
    editor_.currentPosition = next;
}

void CTrimPlayback::Stop() {
    if (playing_) Finish(FrameAt(frame_ + 1) >= end_);
}

void CTrimPlayback::Finish(bool atEnd) {
    KillTimer(nullptr, timer_);
    timer_ = 0;
    playing_ = false;
    if (g_active == this) g_active = nullptr;
    if (atEnd) editor_.currentPosition = std::max(0, GetStartCursorPos(editor_.Project()));
    editor_.playState = kTrimStopped;
    sink_.PlaybackEnded();
}

bool CTrimPlayback::FilterInput(const MSG& msg) {
    if (!playing_) return false;
    const TrimPlayInput what = ClassifyTrimPlayInput(msg);
    if (what == TrimPlayInput::kStop) Stop();
    // Timer and paint messages must pass, since Tick depends on them.
    return what != TrimPlayInput::kPass;
}

bool PressTrimLoopPlay(CTrimEditor& editor) {
    editor.AdjustRangeMarkers(true);
    const bool stop = editor.playState == kTrimLoopPlayback;
    if (!PostToMainFrame(WM_COMMAND, stop ? kCommandStopPlayback : kCommandLoopPlayback, 0)) {
        TraceLine("NSTrimPlay: no main frame to play through\n");
        return false;
    }
    editor.playState = stop ? kTrimStopped : kTrimLoopPlayback;
    return true;
}

void SetTrimPlayButtons(CTrimEditor& editor, bool playing) {
    editor.playState = playing ? kTrimLoopPlayback : kTrimStopped;
}

void ShowPositionInTrimMonitor(CTrimEditor& editor, int32_t position) {
    editor.currentPosition = position;
    // States 16 and 64 have their low four bits clear and become 15; loop playback's 1 stays.
    if ((editor.playState & 0xF) == 0) editor.playState = kTrimPositionWaiting;
}

void TrimMonitorDrawn(CTrimEditor& editor) {
    if (editor.playState == kTrimPositionWaiting) editor.playState = kTrimStopped;
}
