#pragma once
// The trim window's two video monitors and its play and frame-step buttons.
// A monitor draws the frame at its chosen position (the tab of its option)
// through the editor's own frame pool "Trimmer" into a DIB drawer on the
// window's device context: while a play mode runs the arrangement's frame,
// otherwise the frame of the monitor's own object (the predecessor on the
// left and the successor on the right at a cut; the object itself in the
// object trimmer), or an empty frame where that object does not reach. A
// monitor whose output cannot be opened (no device context, an empty
// rectangle) stays undrawn. Frame-wise play draws into the left monitor on
// the editor's frame timer (trim_playback.h); loop play goes through the
// transport's commands. User-interface thread only.

#include <cstdint>
#include <memory>

#include "app/arranger/trim/trim_playback.h"
#include "platform/gdi/drawdib.h"

struct IQZVideoAllocator;
struct IQZVideoFrame;
class CTrimEditor;
class CTrimRenderedPreview;

struct TrimMonitorOptions {
    int32_t option = 0;         // which of the two positions the monitor shows
    int32_t position[2] = {};   // in samples of the arrangement
};

class CTrimMonitors final : public ITrimFrameSink {
public:
    CTrimMonitors();
    ~CTrimMonitors() override;
    CTrimMonitors(const CTrimMonitors&) = delete;
    CTrimMonitors& operator=(const CTrimMonitors&) = delete;

    // The positions of the tabs from the editor's place (at a cut: the left
    // monitor the fade's start and the predecessor's last frame, the right one
    // the successor's first frame and the fade's end; for one object the
    // first frame and the fade-in's end, then the fade-out's start and the
    // last frame). Monitors whose position changed are marked dirty.
    void UpdatePositions(CTrimEditor& editor);
    // The options when the editor is targeted: the left monitor on its
    // second tab at a cut, both on their first otherwise.
    void ResetOptions(CTrimEditor& editor);
    int32_t ShownPosition(bool left) const;

    // Draws one monitor; false when its output could not be opened (nothing drawn).
    bool Draw(CTrimEditor& editor, HDC dc, const RECT& rect, bool left);

    // A frame of its own into a monitor's rectangle; false when the output
    // could not be opened or there is no frame.
    bool DrawFrame(HDC dc, const RECT& rect, bool left, IQZVideoFrame* frame);

    // The left monitor shows a position the video engine handed (play state 15).
    void ShowPosition(int32_t position);

    // Frame-wise play's frames: into the window's device context at the
    // left monitor's rectangle.
    bool DrawArrangementFrame(ProjektInfo* pi, int32_t position) override;
    void PlaybackEnded() override;

    IQZVideoAllocator* Pool() const { return pool_; }
    CTrimPlayback& Playback() { return *playback_; }
    CTrimRenderedPreview& Rendered() { return *rendered_; }
    void AttachPlayback(CTrimEditor& editor);

    TrimMonitorOptions left, right;
    bool leftDirty = true, rightDirty = true, bothDirty = false;
    int32_t drawn[2] = {};    // monitors drawn, left and right
    int32_t undrawn[2] = {};  // draws refused by their output

private:
    IQZVideoAllocator* pool_ = nullptr;
    HDRAWDIB drawDib_[2] = {};
    bool showPosition_ = false;
    int32_t shownPosition_ = 0;
    std::unique_ptr<CTrimPlayback> playback_;
    std::unique_ptr<CTrimRenderedPreview> rendered_;
};

// The monitors of the open trim window, null when none.
CTrimMonitors* CurrentTrimMonitors();
void SetCurrentTrimMonitors(CTrimMonitors* monitors);

// The window's rectangle of a monitor: the display control's design
// rectangle times the root's zoom; empty when the control does not exist.
RECT TrimMonitorRect(bool left);

// The three play buttons: 0 loop play through the transport, 1 frame-wise,
// 2 rendered. Nothing without an editor.
void PressTrimPlayButton(int which);
// One frame forward or back: in a loaded rendered preview (play state 64)
// its position (never before 0), else START by one frame (within 0 and END).
void StepTrimFrame(bool forward);
