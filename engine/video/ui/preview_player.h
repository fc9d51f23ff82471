#pragma once
// The small video player that effect and cleaning dialogs embed in a
// picture area of their own window. A worker thread below normal priority
// renders and shows the frames; while playing a 40 ms periodic timer paces
// it (so a dialog's player shows at most 25 frames a second), and requests
// and ticks that pile up while a frame renders are dropped for the newest
// one. Mode 0 shows the arrangement's frames, mode 1 the object's alone,
// mode 2 plays through the program's transport, whose sound gives the
// picture's position. Without sound (modes 0 and 1) the position comes from
// the clock since playing began.
//
// While a player exists it is the program's preview target: the output
// device of a project draws into its picture area when no preview video
// mode is active (CurrentPreviewVideo).
//
// The public operations belong to the user-interface thread; the state,
// positions and start time are atomics the worker and the timer read.
// Rendering takes the render lock, waited for at most 500 ms: a request
// that misses it is dropped. The time text goes to the dialog's static with
// a 500 ms abort-if-hung send, and closing keeps taking sent messages while
// it waits for the worker, so neither side can block the other.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/mm_timer.h"
#include "platform/base/event.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;
struct IQZVideoAllocator;
class RV_Fader;
class CPlayerSliderFollower;

inline constexpr int32_t kPlayerPlaying = 1;
inline constexpr int32_t kPlayerStopped = 2;
inline constexpr int32_t kPlayerPaused = 3;

inline constexpr int32_t kPlayerArrangement = 0;
inline constexpr int32_t kPlayerObject = 1;
inline constexpr int32_t kPlayerTransport = 2;

// The worker's pace while playing.
inline constexpr UINT kPlayerTickMs = 40;
// The longest a render waits for the one before it.
inline constexpr DWORD kPlayerRenderWaitMs = 500;
// The main frame's endless loop playback and its stop (mode 2).
inline constexpr UINT kPlayerLoopPlayCommand = 33190;
inline constexpr UINT kPlayerStopCommand = 33191;

// Posted by the worker to the slider's follower window: the position shown (lParam).
inline constexpr UINT kMsgPlayerPositionShown = WM_USER + 0x7A1;

// Samples per video frame of a media project (its frame rate); -1 when it has none.
int32_t GetMediaFrameDuration(const ProjektInfo* media);

class CVideo {
public:
    // Draws into `rect` of the picture window, whose context it holds until Close.
    CVideo(HWND picture, const RECT& rect, ProjektInfo* project, PlayListEntry* object, int32_t rangeStart,
           int32_t rangeEnd, int32_t pictureCacheLevel);
    virtual ~CVideo();
    CVideo(const CVideo&) = delete;
    CVideo& operator=(const CVideo&) = delete;
    // Stops, ends the worker, gives back what the player took; the
    // destructor runs it too.
    virtual void Close();

    // The fader that follows the shown position, its range in samples (null:
    // none). The worker never touches it: each shown frame is posted to a
    // hidden window of this thread, which moves the fader (without
    // notification, and not while it is dragged) when the position lies in
    // its range. Call from the thread that owns the fader, before Close.
    void SetPositionSlider(RV_Fader* slider);
    RV_Fader* PositionSlider() const { return slider_; }
    // The fader's messages as its parent gets them: the drag pauses a playing
    // player, each move shows that frame, the release seeks there and plays
    // on when it played. False for the messages of other controls.
    bool OnSliderMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The follower's step: the fader moved to the position (UI thread).
    void FollowShownPosition(int32_t position);

    // The static that shows the time code (null: none).
    void SetTimeDisplay(HWND window) { timeDisplay_ = window; }
    void SetMode(int32_t mode) { mode_.store(mode); }
    int32_t Mode() const { return mode_.load(); }
    int32_t GetRangeStart() const { return rangeStart_; }
    int32_t GetRangeEnd() const { return rangeEnd_; }
    int32_t State() const { return state_.load(); }
    int32_t CurrentPosition() const { return current_.load(); }
    HDC DC() const { return dc_; }
    HWND PictureWindow() const { return window_; }
    const RECT& DisplayRect() const { return rect_; }

    // The frame at the position on the worker (ignored while playing); on
    // this thread when the worker does not run.
    void ShowVideoAtPositionAsynch(int32_t position);
    // The frame at the position on the calling thread.
    void ShowVideoAtPosition(int32_t position);

    void Play();
    void Pause();
    void Stop();
    void TogglePlayPause(int32_t position);
    int32_t StopAndReturn();
    int32_t GoToStart();
    int32_t StepBackward(int32_t position);
    int32_t StepForward(int32_t position);
    void SetPosition(int32_t position);
    int32_t RememberedPosition() const { return remembered_.load(); }
    // The position playing shows now: the sound's in mode 2, else the clock's
    // since playing began (wrapping to the range start at its end).
    int32_t GetPlayPosition();
    // The next frame boundary in the direction (1 forward), or a whole frame
    // from a boundary.
    int32_t StepFrame(int32_t position, int direction);

    // What the worker did, for the tests and the benchmark: frames rendered
    // (each a position), requests dropped for a newer one or for the lock.
    uint64_t RenderCount() const { return renders_.load(); }
    int32_t LastRenderedPosition() const { return lastRendered_.load(); }
    uint64_t DroppedRequests() const { return dropped_.load(); }
    bool WorkerRunning() const { return running_.load(); }

protected:
    // Renders and paints the frame; the default one asks the video engine.
    // Runs with the render lock held.
    virtual void RenderFrame(int32_t position);

private:
    void StartWorker();
    void StopWorker();
    void WorkerLoop();
    void ShowFrame(int32_t position);
    void SendTimeText(int32_t position);
    int32_t Clamp(int32_t value);
    int32_t FrameDuration() const;

    HWND window_;
    HDC dc_ = nullptr;
    RECT rect_;
    ProjektInfo* project_ = nullptr;
    PlayListEntry* object_ = nullptr;
    int32_t rangeStart_ = 0;
    int32_t rangeEnd_ = 0;
    IQZVideoAllocator* allocator_ = nullptr;
    int32_t savedCacheLevel_ = 5;
    bool pictureObject_ = false;
    bool closed_ = false;
    double samplesPerMs_ = 48.0;
    HWND timeDisplay_ = nullptr;
    RV_Fader* slider_ = nullptr;
    std::unique_ptr<CPlayerSliderFollower> follower_;
    std::atomic<HWND> followerWindow_{nullptr};
    bool resumeAfterDrag_ = false;
    void EndSlider();

    std::atomic<int32_t> current_{0};
    std::atomic<int32_t> playStart_{0};
    std::atomic<uint32_t> playStartTime_{0};
    std::atomic<int32_t> remembered_{0};
    std::atomic<int32_t> state_{kPlayerStopped};
    std::atomic<int32_t> mode_{kPlayerArrangement};

    std::mutex renderLock_;
    std::atomic<bool> running_{false};
    std::atomic<bool> queueReady_{false};
    std::atomic<DWORD> threadId_{0};
    bool readyChecked_ = false;
    std::thread worker_;
    plat::Event quit_{false, false};
    plat::Event ready_{false, false};
    plat::Event ended_{true, false};
    plat::audio::PeriodicTimer timer_;

    std::atomic<uint64_t> renders_{0};
    std::atomic<int32_t> lastRendered_{-1};
    std::atomic<uint64_t> dropped_{0};
};

// The most recently made player that is still open; null without one.
CVideo* CurrentPreviewVideo();
