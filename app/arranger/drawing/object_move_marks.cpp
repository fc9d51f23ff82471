/*
 * Gives feedback while an object is dragged: border marks in a band near the first visible track,
 * and a tooltip at the dragged position. The first DrawObjectBorderMarks call saves the band,
 * later calls compose on a copy of it, and EraseObjectBorderMarks restores it and drops the copy.
 * The tooltip is created at the first showing and then reused, with its last text and point
 * remembered to skip needless updates. Both take their place from FirstTrackArea. The state is one
 * per program, so a single project's band is held at a time.
 */
#include "app/arranger/drawing/object_move_marks.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/frame/main_frame_access.h"
#include "app/views/project_view.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/program/tuvo_tool_tip.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/timecode/position_text.h"
#include "platform/afx/mdi.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr UINT kObjectMoveTooltipId = 6147;
constexpr const char* kObjectMoveTooltipStyle = "TT_ARRANGER_OBJECT_MOVE_STYLE";
constexpr int kTimecodeFormat = 4;
constexpr size_t kTooltipTextMax = 127;

// The members' defaults serve where the skin gives no numbers; read records the attempt, not its
// success.
struct Offsets {
    bool read = false;
    GridObjectBordersOffsetRect rect;
    GridObjectBordersOffsetLine line;
};
Offsets& KeptOffsets() {
    static Offsets offsets;
    if (!offsets.read) {
        // Set before reading, so that a skin without these entries is not opened again at each
        // call.
        offsets.read = true;
        const std::string ini = GetSkinIniPath();
        int32_t n[4] = {offsets.rect.left, offsets.rect.top, offsets.rect.right, offsets.rect.bottom};
        if (ReadIniNumbers(ini.c_str(), "TIMELINE", "GridObjectBordersOffsetRect", n) != 0)
            offsets.rect = {n[0], n[1], n[2], n[3]};
        // The reader is handed four slots here as well, though a line has just two numbers; the
        // last two are ignored.
        int32_t l[4] = {offsets.line.top, offsets.line.bottom, 0, 0};
        if (ReadIniNumbers(ini.c_str(), "TIMELINE", "GridObjectBordersOffsetLine", l) != 0)
            offsets.line = {l[0], l[1]};
    }
    return offsets;
}

// The track area of view 0's first visible track; false without one.
bool FirstTrackArea(ProjektInfo* pi, ViewRect* area) {
    // A negative first track is taken as track 0. The area may be filled in even when the result
    // is false, because a width of 0 or less also counts as no area.
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) return false;
    SampleInfo* track = GetTrack(pi, std::max(0, pi->pi_ViewFirstTrack[0]));
    if (track == nullptr) return false;
    TrackAreaOfView(area, &track->si_ViewRecords[0].svr_Rect);
    return area->Width > 0;
}

struct TooltipState {
    std::unique_ptr<CQZTuvo_ToolTip> tip;
    std::string lastText;
    // INT32_MIN stands for no point shown yet, so the first comparison with a real point fails and
    // the tooltip appears.
    POINT lastPoint{INT32_MIN, INT32_MIN};
};
// Kept for the whole run and never destroyed at exit, when the window layer
// may be gone already: the program's uninstall destroys the tooltip.
TooltipState& Tooltip() {
    static TooltipState& state = *new TooltipState;
    return state;
}

HWND g_tooltipView = nullptr;
CWnd* g_tooltipOwner = nullptr;

CWnd* TooltipOwner() { return g_tooltipOwner != nullptr ? g_tooltipOwner : GetMainFrameWindow(); }

HWND TooltipViewWindow(ProjektInfo* pi) {
    if (g_tooltipView != nullptr) return g_tooltipView;
    CWem4View* view = GetProjectView(pi);
    return view != nullptr ? view->m_hWnd : nullptr;
}

// A memory picture of the view's format.
struct MemoryPicture {
    // There is no destructor, and copies share the same handles: exactly one of them may be freed,
    // and a filled picture must be freed before another is assigned to it.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    MemoryPicture() = default;
    MemoryPicture(HDC like, int width, int height) {
        dc = ::CreateCompatibleDC(like);
        bitmap = ::CreateCompatibleBitmap(like, width, height);
        if (dc != nullptr && bitmap != nullptr) old = ::SelectObject(dc, bitmap);
    }
    bool valid() const { return dc != nullptr && bitmap != nullptr; }
    // Also works on a half-made picture, since each handle is tested by itself. The final reset
    // makes a second call harmless.
    void Free() {
        if (dc != nullptr && old != nullptr) ::SelectObject(dc, old);
        // The context first: with no bitmap to put back the picture is still selected in it.
        if (dc != nullptr) ::DeleteDC(dc);
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        *this = MemoryPicture{};
    }
};

// The ruler band under the marks as it was before the first mark of a drag.
struct KeptBand {
    // Names the project whose band is held; null means that nothing is kept.
    ProjektInfo* pi = nullptr;
    RECT band{};
    MemoryPicture picture, buffer;
    void Free() {
        picture.Free();
        buffer.Free();
        pi = nullptr;
        band = RECT{};
    }
};
KeptBand& Kept() {
    static KeptBand& kept = *new KeptBand;
    return kept;
}

}  // namespace

GridObjectBordersOffsetRect GetGridObjectBordersOffsetRect() { return KeptOffsets().rect; }
GridObjectBordersOffsetLine GetGridObjectBordersOffsetLine() { return KeptOffsets().line; }
void ForgetGridObjectBordersOffsets() { KeptOffsets() = Offsets{}; }

// Positions outside the view are held at its edges: with Left 100 and Width 800 they give 100 or
// 900. Without a track area the result is 0.
int32_t ObjectBorderMarkX(ProjektInfo* pi, int32_t position) {
    ViewRect area{};
    if (!FirstTrackArea(pi, &area)) return 0;
    if (position <= area.StartSample) return area.Left;
    if (position > area.EndSample) return area.Left + area.Width;
    return SampleToPixel(&area, position);
}

RECT ObjectBorderMarkBand(ProjektInfo* pi) {
    ViewRect area{};
    if (!FirstTrackArea(pi, &area)) return RECT{};
    const GridObjectBordersOffsetRect o = GetGridObjectBordersOffsetRect();
    // The left offset shifts both sides and the right one is added to the width; top and bottom
    // both count from the track's top. With the default offsets, a track at (100, 60) that is 800
    // wide gives x 95 to 906 and rows 42 to 59, just above the track.
    return RECT{area.Left + o.left, area.Top + o.top, area.Left + o.left + area.Width + o.right, area.Top + o.bottom};
}

bool DrawObjectBorderMarks(ProjektInfo* pi, int32_t start, int32_t end, bool bufferWholeRuler) {
    ViewRect area{};
    if (!FirstTrackArea(pi, &area)) return false;
    RECT band = ObjectBorderMarkBand(pi);
    // This can only widen the band to the left, over the track header, and never narrows it.
    if (bufferWholeRuler) band.left = std::min<LONG>(band.left, area.Left - area.HeaderWidth);
    const int width = band.right - band.left, height = band.bottom - band.top;
    if (width <= 0 || height <= 0) return false;
    HDC dc = FetchViewDC(pi, 0);
    if (dc == nullptr) return false;
    KeptBand& kept = Kept();
    // A different project or band starts a new kept picture, taken from the window as it stands.
    // The band should therefore stay the same during a drag, or marks already on the screen become
    // part of the picture.
    if (kept.pi != pi || kept.band.left != band.left || kept.band.top != band.top || kept.band.right != band.right ||
        kept.band.bottom != band.bottom) {
        // The first mark of a drag: the band as the ruler shows it now is kept
        // and every later mark is drawn over that picture.
        kept.Free();
        kept.pi = pi;
        kept.band = band;
        kept.picture = MemoryPicture(dc, width, height);
        kept.buffer = MemoryPicture(dc, width, height);
        // Both pictures are needed. Freeing them also clears the project, so the next call tries
        // again instead of taking the failed pair for a match.
        if (!kept.picture.valid() || !kept.buffer.valid()) {
            kept.Free();
            ReturnViewDC(pi, 0, dc);
            return false;
        }
        ::GdiFlush();
        ::BitBlt(kept.picture.dc, 0, 0, width, height, dc, band.left, band.top, SRCCOPY);
    }
    ::BitBlt(kept.buffer.dc, 0, 0, width, height, kept.picture.dc, 0, 0, SRCCOPY);
    const GridObjectBordersOffsetLine line = GetGridObjectBordersOffsetLine();
    // The pen is a stock object and is not deleted, only replaced by the old one after the marks.
    HGDIOBJ oldPen = ::SelectObject(kept.buffer.dc, ::GetStockObject(WHITE_PEN));
    // Subtracting the band's corner turns view coordinates into buffer coordinates. With the
    // default offsets the line goes from row 3 to row 16, and LineTo leaves out its end point, so
    // row 15 is the last one drawn.
    auto mark = [&](int32_t position) {
        const int32_t x = ObjectBorderMarkX(pi, position) - band.left;
        ::MoveToEx(kept.buffer.dc, x, area.Top + line.top - band.top, nullptr);
        ::LineTo(kept.buffer.dc, x, area.Top + line.bottom - band.top);
    };
    mark(start);
    if (end != -1) mark(end);
    ::SelectObject(kept.buffer.dc, oldPen);
    ::GdiFlush();
    ::BitBlt(dc, band.left, band.top, width, height, kept.buffer.dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    ReturnViewDC(pi, 0, dc);
    return true;
}

void EraseObjectBorderMarks(ProjektInfo* pi) {
    KeptBand& kept = Kept();
    if (pi == nullptr || kept.pi != pi) return;
    if (HDC dc = FetchViewDC(pi, 0)) {
        ::BitBlt(dc, kept.band.left, kept.band.top, kept.band.right - kept.band.left, kept.band.bottom - kept.band.top,
                 kept.picture.dc, 0, 0, SRCCOPY);
        ::GdiFlush();
        ReturnViewDC(pi, 0, dc);
    }
    // Freed even when no window context was to be had, so that the next drag saves a fresh band.
    kept.Free();
}

bool ShowObjectMoveTooltip(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return false;
    std::string text = FormatTimecode(pi, position, 0, kTimecodeFormat);
    return ShowObjectMoveTooltipText(pi, position, text);
}

bool ShowObjectMoveTooltipText(ProjektInfo* pi, int32_t position, const std::string& given) {
    const HWND viewWindow = pi != nullptr ? TooltipViewWindow(pi) : nullptr;
    if (viewWindow == nullptr) return false;
    TooltipState& state = Tooltip();
    if (state.tip == nullptr) {
        CWnd* owner = TooltipOwner();
        if (owner == nullptr) return false;
        // The new tooltip stays local until its window exists, so a failed attempt never ends up
        // in the kept state.
        auto tip = std::make_unique<CQZTuvo_ToolTip>();
        if (tip->Create(owner, 0, kObjectMoveTooltipStyle) == 0 || tip->m_hWnd == nullptr) {
            if (tip->m_hWnd != nullptr) tip->DestroyWindow();
            return false;  // the next call tries again
        }
        ::SetWindowLongPtr(tip->m_hWnd, GWLP_ID, kObjectMoveTooltipId);
        state.tip = std::move(tip);
    }
    ViewRect area{};
    if (!FirstTrackArea(pi, &area)) return false;
    // At most 127 characters, cut at a character's start; no copy while the text is unchanged.
    size_t length = std::min(given.size(), kTooltipTextMax);
    while (length > 0 && length < given.size() && (static_cast<unsigned char>(given[length]) & 0xC0) == 0x80) --length;
    // The limit counts bytes: if a two-byte character fills bytes 126 and 127, the cut falls back
    // to 126. The view still points into given.
    const std::string_view text(given.data(), length);
    RECT window{};
    ::GetWindowRect(state.tip->m_hWnd, &window);
    const int32_t height = window.bottom - window.top;
    POINT at{ObjectBorderMarkX(pi, position),
             height > 0 ? area.Top - height : area.Top + GetGridObjectBordersOffsetLine().top};
    ::ClientToScreen(viewWindow, &at);
    // These shifts are in screen pixels and come on top of the tooltip's own height: a height of
    // 20 over a track top of 60 puts it 60 - 20 - 18 = 22 rows below the view's client top.
    at.x -= 2;
    at.y -= 18;
    // Letter case is ignored, so a text that differs only in case at the same point counts as
    // unchanged.
    if (text.size() == state.lastText.size() && strncasecmp(text.data(), state.lastText.data(), text.size()) == 0 &&
        at.x == state.lastPoint.x && at.y == state.lastPoint.y)
        return false;
    // The copy supplies the terminating null that the calls below need and the string view does
    // not promise.
    state.lastText.assign(text);
    state.tip->SetToolText(state.lastText.c_str(), 0, nullptr);
    state.tip->ShowText(state.lastText.c_str(), &at, 0);
    ::UpdateWindow(state.tip->m_hWnd);
    state.lastPoint = at;
    return true;
}

void HideObjectMoveTooltip() {
    TooltipState& state = Tooltip();
    if (state.tip != nullptr) state.tip->Hide();
    // Without this reset, a new drag that begins at the same position with the same text would
    // count as unchanged and show nothing.
    state.lastText.clear();
    state.lastPoint = POINT{INT32_MIN, INT32_MIN};
}

CQZTuvo_ToolTip* ObjectMoveTooltip() { return Tooltip().tip.get(); }

void ForgetObjectBorderMarks() { Kept().Free(); }

void DestroyObjectMoveTooltip() {
    TooltipState& state = Tooltip();
    // The window can be gone before this object, for instance together with its owner, so the
    // handle is checked before it is destroyed.
    if (state.tip != nullptr && state.tip->m_hWnd != nullptr && ::IsWindow(state.tip->m_hWnd))
        state.tip->DestroyWindow();
    state.tip.reset();
    state.lastText.clear();
    state.lastPoint = POINT{INT32_MIN, INT32_MIN};
}

// The view is looked up at each showing, but the owner only when the tooltip is created: a new
// owner takes effect after DestroyObjectMoveTooltip.
void SetObjectMoveTooltipWindows(HWND view, CWnd* owner) {
    g_tooltipView = view;
    g_tooltipOwner = owner;
}

const std::string& LastObjectMoveTooltipText() { return Tooltip().lastText; }
POINT LastObjectMoveTooltipPoint() { return Tooltip().lastPoint; }
