/*
 * Renders the range between the cursors to a temporary file, loads it as a project and plays it in
 * the left monitor on a timer. Start decides whether the last render can be used again, Tick turns
 * elapsed time into a position, DrawAt shows it and moves the editor's position along, and Finish
 * ends the run. The loaded project, the path and the written flag belong together and are dropped
 * together by Forget. One preview plays at a time, because the timer callback carries no object
 * and finds it through g_active.
 */
#include "app/arranger/trim/ui/trim_rendered_preview.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "app/arranger/trim/trim_editor.h"
#include "app/arranger/trim/trim_playback.h"
#include "app/arranger/trim/ui/trim_monitors.h"
#include "app/arranger/trim/ui/trim_window.h"
#include "core/log/logger.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/output/output_device.h"
#include "engine/video/qzv/qzv_writer.h"
#include "engine/video/render/sequence_render.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/loading/project_loader.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_close.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/performance_counter.h"
#include "platform/fs/special_folders.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"

namespace {

// Set only while a preview plays: Start sets it once the timer exists and Finish clears it.
CTrimRenderedPreview* g_active = nullptr;

void OnTick(HWND, UINT, uintptr_t, DWORD) {
    if (g_active != nullptr) g_active->Tick();
}

// A new file of our own in the temporary folder, made under a name nobody
// else holds (never a file or link someone put there), empty until the
// render writes it; an empty name when none can be made.
std::string NewPreviewPath() {
    std::string path = plat::TempFolder() + "/vidcraft-trim-XXXXXX.qzv";
    // The six X are replaced in place, and 4 is the length of the ".qzv" suffix that has to stay
    // behind them.
    const int fd = ::mkstemps(path.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

}  // namespace

CTrimRenderedPreview* CTrimRenderedPreview::Active() { return g_active; }

CTrimRenderedPreview::CTrimRenderedPreview(CTrimEditor& editor, CTrimMonitors& monitors)
    : editor_(editor), monitors_(monitors) {}

// Playback ends before the media is closed, so no later tick can draw from a closed project.
CTrimRenderedPreview::~CTrimRenderedPreview() {
    if (IsPlaying()) Finish(false);
    Forget();
}

// The project is closed before its file is deleted. It may be called with nothing loaded or after
// a failed render, since each step checks its own state.
void CTrimRenderedPreview::Forget() {
    if (media_ != nullptr) CloseProjekt(media_);
    media_ = nullptr;
    if (written_) ::unlink(path_.c_str());
    written_ = false;
    path_.clear();  // a render after this makes a new file of its own
}

// The clamp keeps the period of 1000 / rate between 2 ms and 1000 ms. Without loaded media, or
// with a rate of 0 in it, the edited movie's trim rate is used.
double CTrimRenderedPreview::FrameRate() const {
    if (media_ != nullptr && media_->pi_FrameRate > 0) return std::clamp(media_->pi_FrameRate, 1.0, 500.0);
    return TrimFrameRate(editor_.Project());
}

// Samples to milliseconds, widened first so that the product does not overflow: 240000 samples at
// 48000 per second are 5000 ms. Zero without media or a sample rate.
int64_t CTrimRenderedPreview::LengthMs() const {
    if (media_ == nullptr || media_->pi_Periods <= 0) return 0;
    return static_cast<int64_t>(media_->pi_Size) * 1000 / media_->pi_Periods;
}

// Collects the sample position of every output frame first, then pulls the pictures in that order
// and writes each one. The writer is closed on success and on failure once it has been opened, and
// the first error is the one returned.
HRESULT RenderTrimRange(ProjektInfo* pi, int32_t start, int32_t end, int32_t w, int32_t h, double rate,
                        IQZVideoAllocator* pool, const std::string& path, int64_t* frames) {
    if (frames != nullptr) *frames = 0;
    if (pi == nullptr || pool == nullptr) return E_POINTER;
    // The rate test is written as a negated range so that a NaN is refused too.
    if (start < 0 || end <= start || w < 2 || h < 2 || !(rate >= 1 && rate <= 500)) return E_INVALIDARG;
    qzv::QzvExportSettings settings = qzv::DefaultExportSettings();
    settings.width = static_cast<uint32_t>(w);
    settings.height = static_cast<uint32_t>(h);
    settings.frameRate = rate;
    settings.quality = 75;
    settings.aspectRatio = static_cast<double>(w) / h;
    settings.fieldMode = 0;
    settings.audioMode = 1;  // pictures only: the preview is watched, not heard
    settings.options = 0;
    VideoFrameFormat format;
    format.Clear();
    format.Set(MEDIASUBTYPE_RGB24, w, h, settings.aspectRatio);
    std::vector<int32_t> positions;
    const double step = TrimSampleRate(pi) / rate;
    for (int64_t k = 0;; ++k) {
        // Each position is computed from k rather than by adding the step, so rounding does not
        // add up. At 48000 samples and 29.97 frames per second the step is about 1601.6, giving
        // offsets 0, 1602, 3203 and 4805.
        const int64_t p = start + static_cast<int64_t>(k * step + 0.5);
        // END is exclusive. As START lies before it, the list holds at least one position.
        if (p >= end) break;
        positions.push_back(static_cast<int32_t>(p));
    }
    qzv::CJpegVideoExport writer;
    HRESULT hr = writer.InitWriter(path, settings);
    if (FAILED(hr)) return hr;
    {
        // The block ends the sequence render before the writer is closed.
        SequenceRender run(pi, format, pool, positions);
        if (!run.Started()) hr = E_FAIL;
        IQZVideoFrame* frame = nullptr;
        while (SUCCEEDED(hr) && run.Next(&frame)) {
            IQZVideoFrame* picture = frame;
            // A place the arrangement gives no picture for is a black frame.
            if (picture == nullptr &&
                FAILED(pool->AllocateFrame(&picture, &format, VA_FLAG_BLACK | VA_FLAG_REUSABLE, __FILE__, __LINE__)))
                picture = nullptr;
            if (picture == nullptr) {
                hr = E_FAIL;
                break;
            }
            hr = writer.WriteVideoFrame(reinterpret_cast<const vidcraft::image::MemJpegDibHeader*>(picture->GetBitmapInfoHeader()),
                                        picture->GetBits());
            // Releases whichever picture was used, the rendered or the black one, also when
            // writing it failed. The loop condition then ends the run.
            picture->Release();
            if (SUCCEEDED(hr) && frames != nullptr) ++*frames;
        }
    }
    const HRESULT closed = writer.CloseWriter();
    return SUCCEEDED(hr) ? closed : hr;
}

HRESULT CTrimRenderedPreview::Render() {
    ProjektInfo* pi = editor_.Project();
    if (pi == nullptr) return E_POINTER;
    const int32_t start = std::max(0, GetStartCursorPos(pi)), end = GetEndCursorPos(pi);
    // The size: the left monitor fitted to the movie's picture (320 x 240 without a monitor).
    const VideoFrameFormat movie = GetOutputFormatForDevice(pi, nullptr);
    RECT monitor = TrimMonitorRect(true);
    int32_t w = monitor.right - monitor.left, h = monitor.bottom - monitor.top;
    if (w <= 0 || h <= 0) w = 320, h = 240;
    if (movie.width > 0 && movie.height > 0) {
        const double scale = std::min(static_cast<double>(w) / movie.width, static_cast<double>(h) / movie.height);
        // Scaled by the smaller ratio and rounded down to even sizes of at least 2. A 1000 x 750
        // movie in a 250 x 250 monitor has the scale 0.25 and becomes 250 x 186, since 187 is odd.
        w = std::max(2, static_cast<int32_t>(movie.width * scale) & ~1);
        h = std::max(2, static_cast<int32_t>(movie.height * scale) & ~1);
    }
    if (path_.empty()) path_ = NewPreviewPath();
    if (path_.empty()) {
        TraceLine("NSTrimPlay: no temporary file for the render\n");
        return E_FAIL;
    }
    // Set before the render starts, so that Forget also deletes a file left incomplete by a
    // failure.
    written_ = true;
    const HRESULT hr = RenderTrimRange(pi, start, end, w, h, TrimFrameRate(pi), monitors_.Pool(), path_);
    ++renders_;
    return hr;
}

// Refuses while any preview plays. Once past that check, a failure to render, load or create the
// timer leaves the play state at kTrimRenderedLoaded, never at kTrimRendering.
bool CTrimRenderedPreview::Start() {
    ProjektInfo* pi = editor_.Project();
    if (pi == nullptr || IsPlaying() || g_active != nullptr) return false;
    editor_.playState = kTrimRendering;
    // A new render only when START, END or the edited objects changed.
    if (media_ == nullptr || editor_.IsTransitionChanged() || editor_.IsObjectChanged()) {
        Forget();
        // The snapshots are taken before rendering so that the next Start compares against the
        // state this file shows. If the render fails, media_ stays null and forces a new one
        // anyway.
        editor_.SnapshotTransition();
        editor_.SnapshotObject();
        HRESULT hr = Render();
        // Kept apart so that the trace can show a load failure after a successful render. When the
        // render itself failed, both numbers are the same.
        const HRESULT rendered = hr;
        if (SUCCEEDED(hr)) {
            media_ = LoadProject(path_.c_str(), 5, pi, kLoadNoReuse, 0, 0, 1.0f, nullptr);
            if (media_ == nullptr) hr = LastLoadProjectResult() != S_OK ? LastLoadProjectResult() : E_FAIL;
        }
        if (FAILED(hr)) {
            TraceLine("NSTrimPlay: Failed to render file\n");
            TraceLine("NSTrimPlay: render 0x%.8x, load 0x%.8x of %s\n", static_cast<unsigned>(rendered),
                      static_cast<unsigned>(hr), path_.c_str());
            Forget();
            editor_.playState = kTrimRenderedLoaded;
            return false;
        }
    }
    const double periodMs = 1000.0 / FrameRate();
    const int32_t trimStart = std::max(0, GetStartCursorPos(pi));
    int64_t startMs = std::max<int64_t>(
        0, static_cast<int64_t>((static_cast<double>(editor_.currentPosition) - trimStart) * 1000.0 / TrimSampleRate(pi)));
    // Plays from the beginning when the position is at or before START or too near the end. With a
    // length of 5000 ms and a period of 40 ms, a start at 4959 ms or later is set back to 0.
    if (editor_.currentPosition <= trimStart || startMs + periodMs + 1 >= LengthMs()) startMs = 0;
    timer_ = SetPeriodicTimer(nullptr, 0, static_cast<UINT>(std::lround(periodMs)), &OnTick);
    if (timer_ == 0) {
        editor_.playState = kTrimRenderedLoaded;
        return false;
    }
    // The callback runs from the message loop, so it cannot arrive before these fields are set.
    g_active = this;
    startMs_ = positionMs_ = startMs;
    t0_ = timeGetTime();
    DrawAt(positionMs_);
    return true;
}

// The frame counter and the editor's position advance even when the window gave no output. Because
// currentPosition follows the preview, a later Start resumes where this one was stopped.
bool CTrimRenderedPreview::DrawAt(int64_t ms) {
    if (media_ == nullptr) return false;
    HWND window = TrimWindowHandle();
    VideoFrameFormat format = GetOutputFormatForDevice(media_, nullptr);
    IQZVideoFrame* frame = GetVideoFrameFromPhysicalPI(media_, ms, 0, &format, 0, nullptr);
    bool drawn = false;
    if (window != nullptr) {
        HDC dc = GetDC(window);
        drawn = monitors_.DrawFrame(dc, TrimMonitorRect(true), true, frame);
        if (dc != nullptr) ReleaseDC(window, dc);
    }
    if (frame != nullptr) frame->Release();
    ++framesShown_;
    ProjektInfo* pi = editor_.Project();
    // Preview time back to arrangement samples: 500 ms at 48000 samples per second lies 24000
    // samples after START.
    editor_.currentPosition =
        std::max(0, GetStartCursorPos(pi)) + static_cast<int32_t>(ms * TrimSampleRate(pi) / 1000.0);
    return drawn;
}

void CTrimRenderedPreview::Tick() {
    if (!IsPlaying()) return;
    // Measured from the start of play, not from the previous tick, so late ticks do not add up.
    // The unsigned 32-bit difference stays right when timeGetTime wraps.
    const int64_t next = startMs_ + static_cast<int64_t>(timeGetTime() - t0_);
    const int64_t length = LengthMs();
    if (next >= length) {
        // Ends on the last whole frame, for example 4960 ms of 5000 at 25 frames per second. The
        // editor's position stays there, near enough to the end that the next Start begins from
        // the front.
        positionMs_ = std::max<int64_t>(0, length - static_cast<int64_t>(1000.0 / FrameRate()));
        DrawAt(positionMs_);
        Finish(true);
        return;
    }
    positionMs_ = next;
    DrawAt(positionMs_);
}

void CTrimRenderedPreview::Stop() {
    if (IsPlaying()) Finish(false);
}

// Shared by the end of the media, Stop and the destructor. Clearing timer_ is what makes IsPlaying
// false. Only a run that reached the end rewinds, while a stopped one keeps its position for
// StepFrame.
void CTrimRenderedPreview::Finish(bool atEnd) {
    KillTimer(nullptr, timer_);
    timer_ = 0;
    if (g_active == this) g_active = nullptr;
    if (atEnd) positionMs_ = 0;
    editor_.playState = kTrimRenderedLoaded;
}

// True keeps the message from the rest of the program, also for input that is swallowed without
// stopping. Only kPass lets it through.
bool CTrimRenderedPreview::FilterInput(const MSG& msg) {
    if (!IsPlaying()) return false;
    const TrimPlayInput what = ClassifyTrimPlayInput(msg);
    if (what == TrimPlayInput::kStop) Stop();
    return what != TrimPlayInput::kPass;
}

// Moves by the period rounded to whole milliseconds, 33 at 29.97 frames per second, and holds at 0
// and at one period before the end. At either limit it redraws the same frame and still returns
// true.
bool CTrimRenderedPreview::StepFrame(bool forward) {
    if (media_ == nullptr || IsPlaying()) return false;
    const int64_t period = static_cast<int64_t>(std::lround(1000.0 / FrameRate()));
    const int64_t last = std::max<int64_t>(0, LengthMs() - period);
    positionMs_ = std::clamp<int64_t>(positionMs_ + (forward ? period : -period), 0, last);
    DrawAt(positionMs_);
    return true;
}
