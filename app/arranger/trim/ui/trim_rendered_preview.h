#pragma once
// The trim window's rendered preview: START to END of the edited movie
// rendered into a temporary QZV file (the arrangement's frames at the trim
// frame rate, each JPEG-compressed by the program's QZV writer, at the left
// monitor's size fitted to the movie's aspect), loaded as a media project
// with the project loader, and played into the left monitor on a periodic
// timer: the position follows the wall clock, so a slow frame is skipped
// rather than delaying the rest, and the message loop keeps running. A
// click or Escape stops it where it is. The file is rendered again only
// when START, END or the edited objects changed since; it is closed and
// deleted with the preview. User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct IQZVideoAllocator;
class CTrimEditor;
class CTrimMonitors;

// START to END of the movie rendered into a QZV file at the size and frame
// rate: the arrangement's frames through the video engine's sequence render
// and the pool, JPEG at quality 75, pictures only; S_OK or the failure (the
// file may then be incomplete). *frames (when given) counts the frames written.
HRESULT RenderTrimRange(ProjektInfo* pi, int32_t start, int32_t end, int32_t width, int32_t height, double frameRate,
                        IQZVideoAllocator* pool, const std::string& path, int64_t* frames = nullptr);

class CTrimRenderedPreview {
public:
    CTrimRenderedPreview(CTrimEditor& editor, CTrimMonitors& monitors);
    ~CTrimRenderedPreview();
    CTrimRenderedPreview(const CTrimRenderedPreview&) = delete;
    CTrimRenderedPreview& operator=(const CTrimRenderedPreview&) = delete;

    // Renders when needed, then plays from the editor's position (from the
    // start when that lies within a frame of the end). A failed render
    // traces "NSTrimPlay: Failed to render file\n" and loads nothing; the
    // play state ends at 64 either way. False when nothing plays.
    bool Start();
    // Stops where it is (play state 64).
    void Stop();
    bool IsPlaying() const { return timer_ != 0; }
    // Input while playing; true when it was taken (a click or Escape stops).
    bool FilterInput(const MSG& msg);
    // One timer period: the frame at the wall-clock position, or the end.
    void Tick();
    // One frame forward or back in the loaded preview (never before 0 or past
    // its end), drawn into the left monitor; false without a preview.
    bool StepFrame(bool forward);

    // The render of START to END into the file; S_OK or the failure.
    HRESULT Render();
    ProjektInfo* Media() const { return media_; }
    const std::string& Path() const { return path_; }
    int64_t PositionMs() const { return positionMs_; }
    int64_t LengthMs() const;
    double FrameRate() const;
    int Renders() const { return renders_; }
    int64_t FramesShown() const { return framesShown_; }

    static CTrimRenderedPreview* Active();

private:
    void Forget();
    bool DrawAt(int64_t ms);
    void Finish(bool atEnd);

    CTrimEditor& editor_;
    CTrimMonitors& monitors_;
    ProjektInfo* media_ = nullptr;
    std::string path_;
    bool written_ = false;
    uintptr_t timer_ = 0;
    int64_t startMs_ = 0;
    int64_t positionMs_ = 0;
    uint32_t t0_ = 0;
    int renders_ = 0;
    int64_t framesShown_ = 0;
};
