/*
 * Shows single frames or running playback of a sample range in a dialog's picture area. Seek
 * requests are posted to a worker thread's message queue, and a periodic timer posts ticks to the
 * same queue while the state is playing. Both lead to ShowFrame, which renders under one lock and
 * then reports the position to the slider's window and the time text. The transport methods change
 * only shared atomics, from which the worker derives the position to show. Close must end the
 * worker before it releases the allocator, because rendering uses it.
 */
#include "engine/video/ui/preview_player.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>

#include "core/log/logger.h"
#include "core/text/numeric_helpers.h"
#include "engine/audio/play/play_transport.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/output/output_device.h"
#include "engine/video/output/output_paint.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "platform/base/thread_priority.h"
#include "platform/ui/message_queue.h"

namespace {

std::atomic<CVideo*> g_current{nullptr};

constexpr uint32_t kPictureOrTitle = SI_FLAG_PICTURE | SI_FLAG_TITLE;
constexpr DWORD kReadyWaitMs = 10000;
constexpr int32_t kDefaultRate = 48000;

bool IsMovie(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

}  // namespace

int32_t GetMediaFrameDuration(const ProjektInfo* media) {
    // The negated comparison also turns away a NaN rate. 48000 periods at 25 frames give 1920
    // samples; 44100 at 29.97 give 1471, the fraction being cut off. A rate above pi_Periods gives
    // 0, so callers have to test for a positive result.
    if (media == nullptr || !(media->pi_FrameRate > 0.0) || media->pi_Periods <= 0) return -1;
    // A rate from the file too small for a frame of 32 bits is held there.
    return static_cast<int32_t>(std::min(media->pi_Periods / media->pi_FrameRate, double{INT32_MAX}));
}

CVideo* CurrentPreviewVideo() { return g_current.load(); }

CVideo::CVideo(HWND picture, const RECT& rect, ProjektInfo* project, PlayListEntry* object, int32_t rangeStart,
               int32_t rangeEnd, int32_t pictureCacheLevel)
    : window_(picture), rect_(rect), object_(object), rangeStart_(rangeStart), rangeEnd_(std::max(rangeStart, rangeEnd)) {
    dc_ = window_ != nullptr ? ::GetDC(window_) : nullptr;
    // Only a movie project is kept. With any other project_ is null, and RenderFrame then draws in
    // object mode only.
    project_ = IsMovie(project) ? project : nullptr;
    // The rate is taken from any project, movie or not: 48000 periods give 48 samples per
    // millisecond. Without one the default of 48 stays.
    if (project != nullptr && project->pi_Periods > 0) samplesPerMs_ = project->pi_Periods * 0.001;
    allocator_ = GetDefaultVideoAllocator();
    if (object_ != nullptr && object_->ple_SampleInfo != nullptr &&
        (object_->ple_SampleInfo->si_Flags & kPictureOrTitle) != 0) {
        pictureObject_ = true;
        // The former level is kept so that Close can put it back.
        savedCacheLevel_ = SetObjectPictureCacheLevel(object_, pictureCacheLevel);
    }
    current_.store(rangeStart_);
    playStart_.store(rangeStart_);
    remembered_.store(rangeStart_);
    g_current.store(this);
    // Comes last, so the worker finds every member set above already in place.
    StartWorker();
}

// During destruction the call reaches CVideo's own Close, not an override. A derived class with
// its own Close or RenderFrame therefore has to close in its own destructor, while its part of the
// object still exists.
CVideo::~CVideo() { Close(); }

void CVideo::Close() {
    // Makes a second call harmless, as when the destructor follows an explicit Close.
    if (closed_) return;
    closed_ = true;
    CVideo* self = this;
    // Clears the global only if it still names this player. When A and then B were opened, closing
    // A leaves B registered.
    g_current.compare_exchange_strong(self, nullptr);
    if (state_.load() == kPlayerPlaying) Stop();
    // No more positions for the fader once the worker has gone.
    followerWindow_.store(nullptr);
    // From here on no thread but this one renders, so the members below can be given back.
    StopWorker();
    EndSlider();
    if (pictureObject_ && object_ != nullptr) {
        const int32_t was = SetObjectPictureCacheLevel(object_, savedCacheLevel_);
        // The level in force differed from the saved one, so pictures cached under it are flushed
        // and the object is marked.
        if (was != savedCacheLevel_) {
            FlushObjectPictureCache(object_, 2);
            object_->ple_Flags |= 0x800;  // changed
        }
    }
    if (allocator_ != nullptr) allocator_->Release();
    allocator_ = nullptr;
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
    dc_ = nullptr;
}

// ---- the worker ----------------------------------------------------------------------

void CVideo::StartWorker() {
    queueReady_.store(false);
    ended_.Reset();
    // Set before the thread exists, so that the worker's own store of false at its end cannot be
    // overwritten by this one.
    running_.store(true);
    worker_ = std::thread([this] { WorkerLoop(); });
}

void CVideo::WorkerLoop() {
    plat::SetCurrentThreadPriority(plat::THREAD_PRIORITY_BELOW_NORMAL);
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the queue
    // The id is published only after the PeekMessage above has made the queue, since
    // PostThreadMessage fails for a thread without one. ready_ comes last and releases the first
    // request, which waits for it.
    threadId_.store(plat::ui::CurrentThreadId());
    queueReady_.store(true);
    ready_.Set();
    const DWORD self = threadId_.load();
    // Ticks only while playing: a stopped player's timer posts nothing.
    timer_.Start(kPlayerTickMs, [this, self] {
        if (state_.load() == kPlayerPlaying) ::PostThreadMessage(self, WM_TIMER, 0, 0);
    });
    plat::Event* events[] = {&quit_};
    for (;;) {
        const DWORD r = ::MsgWaitForMultipleObjects(1, events, FALSE, INFINITE, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0) break;
        // WAIT_OBJECT_0 + 1 means that the queue has input. Any other result, such as WAIT_FAILED,
        // ends the worker instead of letting it spin.
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG newest;
        if (!::PeekMessage(&newest, nullptr, 0, 0, PM_REMOVE)) continue;
        // Only the newest request is served: later ticks and positions replace
        // the one in hand, the first message of another kind ends the draining.
        MSG next;
        while (::PeekMessage(&next, nullptr, 0, 0, PM_REMOVE)) {
            if (next.message == WM_TIMER || next.message == WM_HSCROLL) {
                // Counts a replaced message only if it was a tick or a position. With position
                // 100, a tick and position 300 queued, two are counted as dropped and only 300 is
                // shown.
                if (newest.message == WM_TIMER || newest.message == WM_HSCROLL) dropped_.fetch_add(1);
                newest = next;
                continue;
            }
            break;
        }
        if (newest.message == WM_TIMER) {
            // The state is tested again here because a tick can still be queued when the player is
            // paused or stopped.
            if (state_.load() == kPlayerPlaying) ShowFrame(GetPlayPosition());
        } else if (newest.message == WM_HSCROLL) {
            ShowFrame(static_cast<int32_t>(newest.wParam));
        }
    }
    // The timer stops first, so no tick is posted to a thread that is about to end. ended_ is set
    // last, since StopWorker goes on to join once it sees it.
    timer_.Stop();
    running_.store(false);
    ended_.Set();
}

void CVideo::StopWorker() {
    if (!worker_.joinable()) return;
    quit_.Set();
    // The worker may be sending the time text to this thread: those sends are
    // taken while waiting, so the worker finishes its frame and ends.
    while (!plat::ui::WaitDispatchingMessages(ended_, 50)) {
    }
    // ended_ was the worker's last step, so this join has next to nothing left to wait for.
    worker_.join();
    // With the id at 0, a later asynchronous request is rendered on its caller's thread.
    threadId_.store(0);
}

// ---- requests ----------------------------------------------------------------------

void CVideo::ShowVideoAtPositionAsynch(int32_t position) {
    if (state_.load() == kPlayerPlaying) return;
    // The flag is set before the wait, so even a wait that times out is not repeated by later
    // requests.
    if (!readyChecked_) {
        readyChecked_ = true;
        // The first request waits a moment for the worker's queue; late, it is shown here below.
        (void)ready_.Wait(kReadyWaitMs);
    }
    const DWORD id = threadId_.load();
    // The position travels in wParam. A negative one is widened here and cut back to the same
    // 32-bit value by the worker's cast.
    if (id != 0 && running_.load() && queueReady_.load() &&
        ::PostThreadMessage(id, WM_HSCROLL, static_cast<WPARAM>(position), 0))
        return;
    TraceAtLoggerLevel("%s(%ld) CVideo::ShowVideoAtPositionAsynch thread not running or queue not created!\n",
                       "Graphics", static_cast<long>(__LINE__));
    ShowVideoAtPosition(position);
}

void CVideo::ShowVideoAtPosition(int32_t position) { ShowFrame(position); }

// The worker and callers on other threads both come through here, so renderLock_ is what keeps two
// RenderFrame calls from overlapping.
void CVideo::ShowFrame(int32_t position) {
    // Waited for in steps of a millisecond: the timed lock of the C++ library
    // waits through a call the race checker cannot see.
    std::unique_lock lock(renderLock_, std::try_to_lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPlayerRenderWaitMs);
    while (!lock.owns_lock() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        lock.try_lock();
    }
    if (!lock.owns_lock()) {
        // Another render holds the picture: this request is dropped by design.
        dropped_.fetch_add(1);
        return;
    }
    // Stored only once the lock is held, so a dropped request leaves the current position as it
    // was.
    current_.store(position);
    RenderFrame(position);
    renders_.fetch_add(1);
    lastRendered_.store(position);
    if (const HWND follower = followerWindow_.load()) ::PostMessage(follower, kMsgPlayerPositionShown, 0, position);
    SendTimeText(position);
}

void CVideo::SendTimeText(int32_t position) {
    const HWND display = timeDisplay_;
    if (display == nullptr || object_ == nullptr || object_->ple_Projekt == nullptr) return;
    // Transport mode shows the position itself, the other modes the distance from the range start.
    // With rangeStart_ at 48000, position 96000 is shown as 96000 in mode 2 and as 48000
    // otherwise.
    const int32_t shown = mode_.load() == kPlayerTransport ? position : position - rangeStart_;
    int32_t h = 0, m = 0, s = 0, f = 0;
    SplitTimecode(project_ != nullptr ? project_ : object_->ple_Projekt, shown, &h, &m, &s, &f);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m),
                  static_cast<int>(s), static_cast<int>(f));
    DWORD_PTR result = 0;
    ::SendMessageTimeout(display, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                         kPlayerRenderWaitMs, &result);
}

void CVideo::RenderFrame(int32_t position) {
    const int32_t mode = mode_.load();
    const bool playing = state_.load() == kPlayerPlaying;
    // Mode 2 while playing: the program's own playback draws into this player.
    if (mode == kPlayerTransport && playing) return;
    // Modes 0 and 2 take their frames from the movie project; mode 1 needs only the object, whose
    // own project then decides the output format.
    if (mode != kPlayerObject && project_ == nullptr) return;
    ProjektInfo* formatProject = project_ != nullptr ? project_ : (object_ != nullptr ? object_->ple_Projekt : nullptr);
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(formatProject);
    if (device == nullptr) return;
    const VideoFrameFormat format = GetOutputFormatForDevice(formatProject, device);
    IQZVideoFrame* frame = nullptr;
    if (mode == kPlayerObject)
        frame = GetObjectVideoFrame(object_, position, &format, 0, allocator_);
    else
        frame = GetVIPVideoFrame(project_, position, &format, 0, allocator_);
    // Without a frame nothing is painted, but the device made for this call is still released
    // below.
    if (frame != nullptr) {
        PaintVideoDirect(device, formatProject, frame);
        frame->Release();
    }
    ReleaseVideoOutputDevice(device);
}

// ---- the transport -------------------------------------------------------------------

void CVideo::Play() {
    // Start position and time are stored before the state. The worker computes a position as soon
    // as it sees the playing state and would otherwise use the values of an earlier run.
    playStart_.store(current_.load());
    playStartTime_.store(plat::clock::TickCount());
    state_.store(kPlayerPlaying);
    if (mode_.load() == kPlayerTransport) {
        if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
            ::PostMessage(main->m_hWnd, WM_COMMAND, kPlayerLoopPlayCommand, 0);
    }
}

void CVideo::Pause() {
    if (mode_.load() == kPlayerTransport) {
        if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
            ::PostMessage(main->m_hWnd, WM_COMMAND, kPlayerStopCommand, 0);
    }
    // current_ is left alone, so a following Play goes on from the last position shown. Stop, by
    // contrast, moves it to the range start.
    state_.store(kPlayerPaused);
    playStartTime_.store(0);
}

void CVideo::Stop() {
    if (mode_.load() == kPlayerTransport) {
        if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
            ::PostMessage(main->m_hWnd, WM_COMMAND, kPlayerStopCommand, 0);
    }
    state_.store(kPlayerStopped);
    current_.store(rangeStart_);
    playStartTime_.store(0);
    // Draws on the calling thread, which is the worker when GetPlayPosition wraps. That happens
    // before the worker's own ShowFrame takes the render lock, so this call does not wait for
    // itself.
    if (mode_.load() != kPlayerObject) ShowVideoAtPosition(rangeStart_);
}

void CVideo::TogglePlayPause(int32_t position) {
    switch (state_.load()) {
        case kPlayerPlaying:
            Pause();
            // Kept for a later start from the stopped state, which begins at the remembered
            // position. Resuming from pause uses current_ instead.
            remembered_.store(position);
            break;
        case kPlayerPaused: Play(); break;
        default:
            current_.store(std::clamp(remembered_.load(), rangeStart_, rangeEnd_));
            Play();
            break;
    }
}

int32_t CVideo::StopAndReturn() {
    Stop();
    // Stop has just moved current_ to the range start, so the remembered position has to be put
    // back after it. The frame there is not drawn here.
    current_.store(std::clamp(remembered_.load(), rangeStart_, rangeEnd_));
    return remembered_.load();
}

int32_t CVideo::Clamp(int32_t value) {
    // The range end is exclusive: in 0 to 1000 a value of 1000 becomes 999. An empty range of 500
    // to 500 gives 500, not 499.
    const int32_t kept = std::min(std::max(value, rangeStart_), std::max(rangeStart_, rangeEnd_ - 1));
    remembered_.store(kept);
    // While playing, current_ follows the frames shown and must not be moved from here.
    if (state_.load() != kPlayerPlaying) current_.store(std::clamp(kept, rangeStart_, rangeEnd_));
    return kept;
}

int32_t CVideo::GoToStart() {
    if (state_.load() == kPlayerPlaying) Stop();
    return Clamp(rangeStart_);
}

// While playing, both step methods move nothing and return the remembered position. Otherwise
// Clamp stores the new one, which is then returned.
int32_t CVideo::StepBackward(int32_t position) {
    if (state_.load() != kPlayerPlaying) Clamp(StepFrame(position, 0));
    return remembered_.load();
}

int32_t CVideo::StepForward(int32_t position) {
    if (state_.load() != kPlayerPlaying) Clamp(StepFrame(position, 1));
    return remembered_.load();
}

void CVideo::SetPosition(int32_t position) {
    if (state_.load() != kPlayerPlaying) Clamp(position);
}

int32_t CVideo::GetPlayPosition() {
    // With sound the picture follows what is heard; the clock only without.
    if (mode_.load() == kPlayerTransport) {
        const int32_t heard = GetAudiblePlayPosition();
        // A negative audible position means there is none, so the last one shown is used.
        return heard >= 0 ? heard : current_.load();
    }
    // The unsigned difference stays right when the 32-bit tick count wraps once between start and
    // now.
    const uint32_t elapsed = plat::clock::TickCount() - playStartTime_.load();
    const int32_t start = playStart_.load();
    // With a start of 48000 and 2000 ms elapsed at 48 samples per ms, the position is 144000. It
    // is summed in 64 bits so that it can pass the 32-bit range before the comparison with the
    // range end.
    const int64_t position = start + static_cast<int64_t>(elapsed * samplesPerMs_);
    if (position < rangeEnd_) return static_cast<int32_t>(position);
    // At the range end: again from the range start.
    Stop();
    // Stop has put current_ at the range start; Play takes it from there as the new start and
    // restarts the clock.
    Play();
    return start;
}

// Tries the frame rate of a video object's media first, then the arrangement's, then 25 frames at
// 48000, which is 1920 samples. Each way out gives a positive number, so StepFrame can divide by
// it.
int32_t CVideo::FrameDuration() const {
    if (object_ != nullptr && object_->ple_Projekt != nullptr && object_->ple_SampleInfo != nullptr &&
        (object_->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) != 0) {
        // Media without a frame rate step one frame of the arrangement's rate.
        if (const int32_t d = GetMediaFrameDuration(object_->ple_Projekt); d > 0) return d;
    }
    if (project_ != nullptr) {
        const int32_t d = static_cast<int32_t>(FramesToSamples(project_, 1.0));
        if (d > 0) return d;
    }
    return static_cast<int32_t>(kDefaultRate / 25.0);
}

int32_t CVideo::StepFrame(int32_t position, int direction) {
    const int32_t d = FrameDuration();
    if (d <= 0) return position;
    // floor, unlike integer division, rounds down below zero too. With d at 1920, position 2000
    // has its lower boundary at 1920 and position -100 at -1920.
    const auto down = static_cast<int64_t>(std::floor(static_cast<double>(position) / d)) * d;
    const int64_t r = direction == 1 ? (position % d == 0 ? position : down + d) : down;
    // Between boundaries the step ends at the nearest one in its direction: from 2000 to 3840
    // forward, to 1920 backward. On a boundary r equals the position, and a whole frame is moved
    // instead: from 3840 to 5760 or 1920.
    if (r != position) return static_cast<int32_t>(r);
    const int64_t moved = direction == 1 ? int64_t{position} + d : int64_t{position} - d;
    return static_cast<int32_t>(std::llround(static_cast<double>(moved) / d) * d);
}
