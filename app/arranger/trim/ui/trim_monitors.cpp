/*
 * Draws the trim window's two monitors and carries out its play and frame-step buttons.
 * UpdatePositions derives two candidate places per monitor from the editor and raises the dirty
 * flags that the window's refresh consumes. Draw then picks a frame for the place shown and hands
 * it to DrawFrame, which the rendered preview also calls with frames of its own. During play
 * ShowPosition puts another place over the left monitor's tab until an edit, a reset or the end of
 * play removes it. AttachPlayback has to run before Playback or Rendered is used, because both
 * dereference pointers that are null until then.
 */
#include "app/arranger/trim/ui/trim_monitors.h"

#include <algorithm>
#include <cmath>

#include "app/arranger/trim/trim_editor.h"
#include "app/arranger/trim/ui/trim_rendered_preview.h"
#include "app/arranger/trim/ui/trim_window.h"
#include "app/frame/main_frame_access.h"
#include "core/log/logger.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/output/output_device.h"
#include "engine/video/render/video_engine.h"
#include "gui/NewStyleMixer/sctrl_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "platform/gdi/gdi.h"

namespace {

// Not owned. The window code sets and clears it, and the destructor clears it as well when it
// still points at the dying object.
CTrimMonitors* g_current = nullptr;

// Samples of one frame of the editor's movie, at least one.
int32_t OneFrame(CTrimEditor& editor) { return std::max(1, editor.StepSamples(1)); }

}  // namespace

CTrimMonitors* CurrentTrimMonitors() { return g_current; }
void SetCurrentTrimMonitors(CTrimMonitors* monitors) { g_current = monitors; }

CTrimMonitors::CTrimMonitors() {
    pool_ = CreateVideoAllocator("Trimmer");
    drawDib_[0] = DrawDibOpen();
    drawDib_[1] = DrawDibOpen();
}

// The two players go first because they hold references to this object and draw through its pool
// and DIB drawers, which are released after them.
CTrimMonitors::~CTrimMonitors() {
    rendered_.reset();
    playback_.reset();
    if (g_current == this) g_current = nullptr;
    for (HDRAWDIB& d : drawDib_)
        if (d != nullptr) DrawDibClose(d), d = nullptr;
    if (pool_ != nullptr) pool_->Release();
}

void CTrimMonitors::AttachPlayback(CTrimEditor& editor) {
    playback_ = std::make_unique<CTrimPlayback>(editor, *this);
    rendered_ = std::make_unique<CTrimRenderedPreview>(editor, *this);
}

// A mode above 1 is a cut. Both dirty flags are raised by hand, since UpdatePositions marks a
// monitor only when its number changes and a new target may happen to sit at the same position.
void CTrimMonitors::ResetOptions(CTrimEditor& editor) {
    left.option = editor.GetMode() > 1 ? 1 : 0;
    right.option = 0;
    showPosition_ = false;
    leftDirty = rightDirty = true;
    UpdatePositions(editor);
}

// Works on copies so that the old and new places can be compared before they are stored. For one
// object from 48000 to 96000 with fades of 9600 and a frame of 1920 samples, the left tabs get
// 48000 and 57600, the right ones 86400 and 94080. With neither a transition nor an object the old
// places stay.
void CTrimMonitors::UpdatePositions(CTrimEditor& editor) {
    const int32_t frame = OneFrame(editor);
    TrimMonitorOptions l = left, r = right;
    if (const TransitionInfoStruct* t = editor.Transition()) {
        l.position[0] = editor.TransitionStart();
        // End positions are exclusive, so the last frame begins one frame before the end.
        l.position[1] = t->a->ple_EndZeit - frame;
        r.position[0] = t->b->ple_StartZeit;
        // A transition shorter than one frame would otherwise put this place before the
        // successor's start.
        r.position[1] = std::max(t->b->ple_StartZeit, editor.TransitionEnd() - frame);
    } else if (PlayListEntry* o = editor.Object()) {
        l.position[0] = o->ple_StartZeit;
        l.position[1] = o->ple_StartZeit + o->ple_StartOffset;
        r.position[0] = std::max(o->ple_StartZeit, o->ple_EndZeit - o->ple_EndOffset);
        r.position[1] = o->ple_EndZeit - frame;
    }
    for (TrimMonitorOptions* m : {&l, &r})
        for (int32_t& p : m->position) p = std::max(0, p);
    // Only the place of the chosen tab is compared. A change behind the other tab needs no redraw
    // and is simply stored.
    if (l.position[l.option] != left.position[left.option]) {
        leftDirty = true;
        showPosition_ = false;  // an edit shows its own place again
    }
    if (r.position[r.option] != right.position[right.option]) rightDirty = true;
    left.position[0] = l.position[0], left.position[1] = l.position[1];
    right.position[0] = r.position[0], right.position[1] = r.position[1];
}

// The place handed in during play wins over the tab, but only on the left. The right monitor
// follows its option throughout.
int32_t CTrimMonitors::ShownPosition(bool isLeft) const {
    if (isLeft && showPosition_) return shownPosition_;
    const TrimMonitorOptions& m = isLeft ? left : right;
    return m.position[m.option == 1 ? 1 : 0];
}

void CTrimMonitors::ShowPosition(int32_t position) {
    showPosition_ = true;
    shownPosition_ = position;
    leftDirty = true;
}

// Each call ends in exactly one of the counters: here in undrawn when there is no output or no
// frame, otherwise in DrawFrame.
bool CTrimMonitors::Draw(CTrimEditor& editor, HDC dc, const RECT& rect, bool isLeft) {
    const int side = isLeft ? 0 : 1;
    ProjektInfo* pi = editor.Project();
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // The monitor's output: the window's context and a rectangle to draw into.
    if (pi == nullptr || dc == nullptr || w <= 0 || h <= 0 || drawDib_[side] == nullptr || pool_ == nullptr) {
        ++undrawn[side];
        return false;
    }
    const int32_t position = ShownPosition(isLeft);
    const VideoFrameFormat format = GetOutputFormatForDevice(pi, nullptr);
    IQZVideoFrame* frame = nullptr;
    // Any of the low four bits of playState selects the whole arrangement's frame. A loaded
    // preview at rest (64) has none of them set, so the object's own frame is drawn then, unless a
    // shown position still covers the left monitor.
    if ((editor.playState & 0xF) != 0 || (isLeft && showPosition_)) {
        frame = GetVIPVideoFrame(pi, position, &format, 0, pool_);
        TrimMonitorDrawn(editor);
    } else {
        PlayListEntry* object = nullptr;
        if (const TransitionInfoStruct* t = editor.Transition()) object = isLeft ? t->a : t->b;
        else object = editor.Object();
        // The range is half open: an object from 48000 to 96000 gives a picture at 95999 but not
        // at 96000, where the black frame below takes over.
        if (object != nullptr && object->ple_StartZeit <= position && position < object->ple_EndZeit) {
            const int32_t track = FindTrackIndexOfObject(pi, object);
            if (track >= 0) frame = RenderSingleObjectFrame(object, GetTrack(pi, track), pi, position, &format, 0, pool_);
        }
    }
    // Where the object does not reach (or gives no picture): an empty frame of the pool.
    if (frame == nullptr && FAILED(pool_->AllocateFrame(&frame, &format, VA_FLAG_BLACK | VA_FLAG_REUSABLE, __FILE__, __LINE__)))
        frame = nullptr;
    if (frame == nullptr) {
        ++undrawn[side];
        return false;
    }
    const bool drawn = DrawFrame(dc, rect, isLeft, frame);
    // DrawFrame leaves the frame's reference alone, so the caller that obtained the frame releases
    // it, drawn or not.
    frame->Release();
    return drawn;
}

// The conditions are evaluated from left to right, so the DIB calls are reached only with a
// context, an area, a drawer and a bitmap header. A null frame is allowed and counts as undrawn.
bool CTrimMonitors::DrawFrame(HDC dc, const RECT& rect, bool isLeft, IQZVideoFrame* frame) {
    const int side = isLeft ? 0 : 1;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    auto* header = frame != nullptr ? reinterpret_cast<BITMAPINFOHEADER*>(frame->GetBitmapInfoHeader()) : nullptr;
    const bool drawn = dc != nullptr && w > 0 && h > 0 && drawDib_[side] != nullptr && header != nullptr &&
                       DrawDibBegin(drawDib_[side], dc, w, h, header, -1, -1, 0) &&
                       DrawDibDraw(drawDib_[side], dc, rect.left, rect.top, w, h, header, frame->GetBits(), 0, 0, -1, -1,
                                   DDF_KEEP_BUFFER);  // a stream of one shape draws without allocating
    // The local result hides the counter array of the same name, hence the explicit this.
    ++(drawn ? this->drawn : undrawn)[side];
    return drawn;
}

// Draws at once instead of waiting for a paint message. ShowPosition raises leftDirty, and it is
// lowered again after drawing so that the next refresh does not paint the same frame twice.
bool CTrimMonitors::DrawArrangementFrame(ProjektInfo*, int32_t position) {
    CTrimEditor* editor = CurrentTrimEditor();
    HWND window = TrimWindowHandle();
    if (editor == nullptr || window == nullptr) return false;
    ShowPosition(position);
    HDC dc = GetDC(window);
    const bool drawn = Draw(*editor, dc, TrimMonitorRect(true), true);
    if (dc != nullptr) ReleaseDC(window, dc);
    leftDirty = false;
    return drawn;
}

// Gives the left monitor back to its tab. The refresh then finds the flag raised and invalidates
// the rectangle.
void CTrimMonitors::PlaybackEnded() {
    showPosition_ = false;
    leftDirty = true;
    RefreshTrimDisplays();
}

// Converts the control's design coordinates to client pixels: an edge 340 units from the root's
// left becomes 510 at a zoom of 1.5. Both edges are rounded on their own, so neighbouring
// rectangles that share an edge still meet.
RECT TrimMonitorRect(bool isLeft) {
    SctrlPanel* root = TrimWindowRoot();
    SctrlControl* c = root != nullptr ? SctrlFindById(root, isLeft ? kTrimLeftScreen : kTrimRightScreen, -1, -1) : nullptr;
    if (c == nullptr) return RECT{};
    // The zoom counts only in mode 3. Factors of 0.01 or less are taken as 1, which keeps the
    // rectangle from collapsing before the window has a size.
    const double zx = root->zoomMode == 3 && root->zoomX > 0.01 ? root->zoomX : 1.0;
    const double zy = root->zoomMode == 3 && root->zoomY > 0.01 ? root->zoomY : 1.0;
    return RECT{static_cast<LONG>(std::lround((c->left - root->left) * zx)), static_cast<LONG>(std::lround((c->top - root->top) * zy)),
                static_cast<LONG>(std::lround((c->right - root->left) * zx)), static_cast<LONG>(std::lround((c->bottom - root->top) * zy))};
}

void PressTrimPlayButton(int which) {
    CTrimEditor* editor = CurrentTrimEditor();
    CTrimMonitors* monitors = CurrentTrimMonitors();
    if (editor == nullptr || monitors == nullptr) return;
    editor->AdjustRangeMarkers(true);
    if (which == 0) {
        PressTrimLoopPlay(*editor);
        return;
    }
    // Buttons 1 and 2 act as a toggle for both players: while either runs, pressing either one
    // only stops, and a second press is needed to start.
    if (monitors->Playback().IsPlaying() || monitors->Rendered().IsPlaying()) {
        monitors->Playback().Stop();
        monitors->Rendered().Stop();
        return;
    }
    // Loop play belongs to the transport, so it is ended by a main frame command, and its buttons
    // are reset here before another player starts.
    if (editor->playState == kTrimLoopPlayback) {
        PostToMainFrame(WM_COMMAND, kCommandStopPlayback, 0);
        SetTrimPlayButtons(*editor, false);
    }
    if (which == 1) monitors->Playback().StartFramewise();
    else monitors->Rendered().Start();
}

void StepTrimFrame(bool forward) {
    CTrimEditor* editor = CurrentTrimEditor();
    if (editor == nullptr || editor->Project() == nullptr) return;
    // StepFrame refuses when no preview is loaded or one is running. The step then falls through
    // to the START cursor.
    if (CTrimMonitors* monitors = CurrentTrimMonitors();
        monitors != nullptr && editor->playState == kTrimRenderedLoaded && monitors->Rendered().StepFrame(forward))
        return;
    ProjektInfo* pi = editor->Project();
    const int32_t start = GetStartCursorPos(pi), end = GetEndCursorPos(pi);
    if (start < 0 || end < 0) return;
    const int32_t frame = OneFrame(*editor);
    // START stays inside 0 to END - 1. With START 1000, END 2000 and a frame of 1920, forward
    // gives 1999 and back gives 0.
    const int32_t moved = forward ? std::min(end - 1, start + frame) : std::max(0, start - frame);
    if (moved != start) SetRangeCursors(pi, moved, end);
}
