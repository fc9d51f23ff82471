#pragma once
// The trim editor's frame-wise playback: the arrangement drawn frame by
// frame into the left monitor from the editor's position to END. It runs as
// a state machine on the user-interface thread, paced by a periodic timer of
// one frame period, so the message loop keeps running and windows repaint
// while it plays. While it plays a click or Escape stops it; other input
// (mouse moves, other keys) is taken and ignored.
//
// Rendered playback renders the range into a preview file, which needs the
// video engine's render and the QZV writer: the trim window does it
// (app/arranger/trim/ui/trim_rendered_preview.h); here it answers with the
// render's failure.

#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;
class CTrimEditor;

// The trim's rates: the movie's frame rate held within 1 to 500 (25 without
// one) and its sample rate (48000 without one).
double TrimFrameRate(const ProjektInfo* pi);
double TrimSampleRate(const ProjektInfo* pi);
// What a play mode does with input while it plays: a click or Escape stops
// it, other mouse and key messages are taken and ignored, the rest passes.
enum class TrimPlayInput { kPass, kIgnore, kStop };
TrimPlayInput ClassifyTrimPlayInput(const MSG& msg);

// Where the frames go: the left monitor.
class ITrimFrameSink {
public:
    virtual ~ITrimFrameSink() = default;
    // Draws the arrangement's frame at the position; false when the monitor's
    // output could not be opened (the monitor stays undrawn, play goes on).
    virtual bool DrawArrangementFrame(ProjektInfo* pi, int32_t position) = 0;
    // Playback ended (the left monitor is to be drawn again).
    virtual void PlaybackEnded() {}
};

class CTrimPlayback {
public:
    CTrimPlayback(CTrimEditor& editor, ITrimFrameSink& sink);
    ~CTrimPlayback();
    CTrimPlayback(const CTrimPlayback&) = delete;
    CTrimPlayback& operator=(const CTrimPlayback&) = delete;

    // Starts at the editor's position (at START when that is 0, after END or
    // less than a frame before it) and draws the first frame. False when
    // nothing is left to play: the position becomes START.
    bool StartFramewise();
    // The render of the range is not available: traces the failure, play
    // state 64, false.
    bool StartRendered();
    // Stops at the frame shown (at START when the next frame would have
    // reached END); play state 16.
    void Stop();
    bool IsPlaying() const { return playing_; }

    // Input while playing; true when it was taken.
    bool FilterInput(const MSG& msg);
    // One timer period: the next frame, or the end.
    void Tick();

    // Milliseconds per frame at the project's rate.
    UINT FramePeriodMs() const;
    int64_t FramesDrawn() const { return framesDrawn_; }

    // The playback that plays now, null when none.
    static CTrimPlayback* Active();

private:
    int32_t FrameAt(int64_t k) const;
    void Finish(bool atEnd);

    CTrimEditor& editor_;
    ITrimFrameSink& sink_;
    bool playing_ = false;
    int32_t first_ = 0;
    int32_t end_ = 0;
    double samplesPerFrame_ = 0;
    int64_t frame_ = 0;
    int64_t framesDrawn_ = 0;
    uintptr_t timer_ = 0;
};

// Loop playback of START to END through the transport, shown in the left
// monitor: the main frame's commands "Endless loop playback" and "Stop".
inline constexpr UINT kCommandLoopPlayback = 33190;
inline constexpr UINT kCommandStopPlayback = 33191;
// The play button: starts loop playback (play state 1) or stops it (16).
// False, with the state unchanged, when no main frame takes the command.
bool PressTrimLoopPlay(CTrimEditor& editor);
// The play-state broadcast: the arranger's playback started (1) or stopped (16).
void SetTrimPlayButtons(CTrimEditor& editor, bool playing);
// The video engine hands the position it would show: the left monitor is to
// show it (play state 15 unless a play mode runs); TrimMonitorDrawn after
// the draw makes 15 into 16.
void ShowPositionInTrimMonitor(CTrimEditor& editor, int32_t position);
void TrimMonitorDrawn(CTrimEditor& editor);
