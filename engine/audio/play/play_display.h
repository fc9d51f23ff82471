#pragma once
// The screen in step with the sound. The fills queue timed events with the
// output frame at which they come due (the play cursor's project position,
// level values); the user-interface thread pops the due ones on the main
// frame's 20 ms timer (PrepCacheFrame), draws the play cursor of the newest
// due event only, has the video frame of the position heard shown (by the
// display worker, off that thread) and the frame cache prepared ahead of it
// (by the render-ahead worker). The pumps report the audio and video load.
//
// Threads: the timed lists are guarded by the playback lock (the fills
// append under it); the display statistics (pu_VideoMs, pu_FramesDrawn,
// pu_FramesSkipped) by a lock of their own, since the ring pump reads and
// restarts them on its timer thread.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/ui_types.h"

struct PlayUnit;
struct ProjektInfo;

inline constexpr UINT kMsgPlayLoad = 2060;
inline constexpr UINT kMainFrameTimerMs = 20;
// At most this many cursor events wait; older ones are dropped (a mixdown
// fills without anyone popping them).
inline constexpr size_t kMaxTimedEvents = 4096;

// --- Timed events ---------------------------------------------------------------

struct TimedLevelEvent {
    int64_t due = 0;
    std::array<int32_t, 8> values{};
    int32_t kind = 0;  // -1, -2: the 5.1 meters
};

// `due`: output frame (the play position) at which the cursor shows `position`.
void AddTimedCursorEvent(int64_t due, int32_t position);
void AddTimedLevelEvent(const TimedLevelEvent& event);
void ClearTimedPlayEvents();
size_t PendingCursorEvents();
// The project position of the newest cursor event due at output frame `at`;
// -1 when none is due.
int32_t DueCursorPosition(int64_t at);
// The same event with the output frame it came due at; false when none is due.
bool DueCursorEvent(int64_t at, int64_t* due, int32_t* position);

// Pops the events due now. With `remove` (and the unit running) due events
// are dropped; unless `quiet`, the newest due cursor event sets pu_Cursor
// and is drawn.
void ProcessTimedPlayEvents(PlayUnit* pu, bool remove, bool quiet);

// --- Cursor and video frame -------------------------------------------------------

// Where a view [start, end] showing the project scrolls for the cursor
// (-1: it stays). `pageFollow` pages when the cursor passes three quarters;
// `rangeInView`: the play range lies wholly inside the view.
int64_t FollowCursorViewStart(int64_t start, int64_t end, int64_t cursor, int64_t playStart, bool mouseDown,
                              bool pageFollow, bool rangeInView);

// Draws the cursor when it moved and shows its video frame.
void DrawPlayCursor(PlayUnit* pu);
// The frame shown last (-1: none yet).
int64_t GetLastFrameNumber();
void SetLastFrameNumber(int64_t frame);
// Audio position ↔ video frame at the project's frame rate: a position lies
// in the frame it floors to; a frame's position is its first sample.
int64_t PositionToFrame(const ProjektInfo* pi, int64_t position, int32_t rate);
int64_t FrameToPosition(const ProjektInfo* pi, int64_t frame, int32_t rate);

// While the main unit plays, its frames are rendered and presented by a
// display worker thread: the timer hands it the newest position (heard or of
// a cursor event) and goes on; a position not drawn yet gives way to a newer
// one. The worker starts with the first position of a playback.
// Joins the worker and the render-ahead worker (the stop of a playback, the
// close of the window they draw into), cancelling a render-ahead between two
// frames; the next heartbeat of a playback starts new ones.
void StopPlayDisplayWorker();
// Waits until the worker has drawn the newest position handed to it; false
// after `timeoutMs` with a draw still pending. True at once without a worker.
bool WaitForPlayDisplay(int timeoutMs);
bool IsPlayDisplayWorkerRunning();

// While the main unit plays, the frame cache renders ahead on a worker of
// its own, below the user-interface thread's priority: each heartbeat asks
// for one render-ahead and goes on; asks made while one runs give one more
// after it. The worker starts with the first ask of a playback and ends with
// StopPlayDisplayWorker.
// Waits until no render-ahead runs or is asked for; false after `timeoutMs`.
bool WaitForRenderAhead(int timeoutMs);
bool IsRenderAheadWorkerRunning();
// The render-aheads the worker finished since the program started.
int64_t RenderAheadCount();
// On the render-ahead worker: true, with the play cursor the heartbeat handed
// over with the ask (the unit's own field belongs to the user-interface
// thread). False on any other thread.
bool RenderAheadCursor(int32_t* cursor);

// The main frame's timer work while playing: pops the timed events, tells
// the video engine the cursor and has the frame cache render the frames it
// lacks ahead of the frame shown (its limits are the cache's own settings;
// for the main unit on the render-ahead worker).
void PrepCacheFrame(PlayUnit* pu);

// Settings of the "Video" section the display reads.
struct PlayDisplaySettings {
    bool useDynamicFrameCache = false;  // "UseDynamicFrameCache"
    bool videoTimer = false;            // "UseMultiMediaTimerForVideoPlayback"
    UINT videoTimerMs = 2;
    bool pumpDrivesVideo = false;       // the ring pump shows the frames, not the cursor drawing
};
void SetPlayDisplaySettings(const PlayDisplaySettings& settings);
PlayDisplaySettings GetPlayDisplaySettings();

// What the screen does with the events (the GUI installs them; unset: nothing).
struct PlayDisplayHooks {
    std::function<void(ProjektInfo*, int32_t cursor)> drawCursor;
    std::function<void(const TimedLevelEvent&)> showLevels;
    std::function<void()> levelsDone;
    std::function<void(const struct PlayLoadReport*)> showLoad;  // null clears
};
void SetPlayDisplayHooks(PlayDisplayHooks hooks);

// Restarts the display of a playback (cursor, frame, statistics).
void ResetPlayDisplay(PlayUnit* pu);
// The ring pump's part (timer thread): when it drives the video, it shows
// the frame of the due cursor once that is more than 10 frames behind the
// one shown or ahead of it by more than the recent draw time; every 40 ms
// the frame cache hears the frame playing now.
void TellFrameCacheWhilePumping(PlayUnit* pu);

// --- Video time callback ------------------------------------------------------------

// On with "UseMultiMediaTimerForVideoPlayback" while the dynamic frame cache is used.
bool IsVideoTimerEnabled();
// A timer of its own showing frames at their time (the ring's timer kind).
bool StartVideoTimer();
void StopVideoTimer();
// One tick: shows the frame of the due cursor position when it is more than
// 10 frames away from the last one shown.
void VideoTimeCallback();

// --- Load ----------------------------------------------------------------------------

struct PlayLoadReport {
    float total = 0;  // percent
    float video = 0;
    float audio = 0;
    int32_t framesDrawn = 0;
    int32_t framesSkipped = 0;
};
static_assert(sizeof(PlayLoadReport) == 20);

// True (with the report in *out) after 5000 ms of output, or 300 ms while the
// mixer's buffer index is 0; the counters then restart.
bool ComputePlayLoad(PlayUnit* pu, PlayLoadReport* out);
// Keeps the report for the main frame and sends it message 2060 (posted when
// `post`, else shown at once).
void PostPlayLoad(const PlayLoadReport& report, bool post);
PlayLoadReport LatestPlayLoad();
void ShowPlayLoad(const PlayLoadReport* report);
void ClearPlayLoadDisplay();

// --- The main frame's timer ------------------------------------------------------------

// Until the main frame exists: a 20 ms timer of `window` (a thread timer of
// the calling thread when null) whose ticks run PrepCacheFrame on unit 0 and
// then the work installed (the autosave).
bool StartMainFrameTimer(HWND window);
void StopMainFrameTimer();
void SetMainFrameTimerWork(std::function<void()> work);
// One tick's work as the main frame's own 20 ms timer runs it: PrepCacheFrame
// on unit 0, then the installed work.
void RunMainFrameTimerWork();
