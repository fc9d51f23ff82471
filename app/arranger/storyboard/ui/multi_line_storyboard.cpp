// The multi-line storyboard (see the header).

#include "app/arranger/storyboard/ui/multi_line_storyboard.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/editing/focus_object.h"
#include "app/arranger/storyboard/storyboard_clipboard.h"
#include "app/frame/main_frame_access.h"
#include "app/arranger/storyboard/storyboard_move_lists.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "core/text/text_helpers.h"
#include "engine/video/geometry/object_geometry.h"
#include "app/views/view_menus.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "gui/program/gui_app_services.h"
#include "gui/valuecontrols/fader.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/placeholder_info.h"
#include "platform/desktop/controls.h"
#include "platform/config/profile.h"
#include "platform/ui/cursors.h"
#include "platform/ui/window_tree.h"

namespace {

// How far the pointer must move with the button held before a press becomes a drag.
constexpr int kDragThreshold = 4;
// The insert mark's width.
constexpr int kInsertMarkWidth = 3;

// Accepts four numbers parted by blanks or by commas. On "4,6,4,20" the first pattern stops after
// one number, so the second is tried. A missing key reads as empty text and fails both; `*out` is
// then left untouched, so the caller's value stands.
bool ReadRect(const char* section, const char* key, const std::string& file, RECT* out) {
    char text[256] = {};
    ::GetPrivateProfileString(section, key, "", text, sizeof text, file.c_str());
    long v[4];
    if (std::sscanf(text, "%ld %ld %ld %ld", &v[0], &v[1], &v[2], &v[3]) != 4 &&
        std::sscanf(text, "%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2], &v[3]) != 4)
        return false;
    // Each side is held to half the 32-bit range so that a later right minus left still fits:
    // 1073741823 - (-1073741824) = 2147483647, exactly INT32_MAX.
    auto held = [](long x) {
        return static_cast<int32_t>(std::clamp<long>(x, INT32_MIN / 2, INT32_MAX / 2));
    };
    *out = RECT{held(v[0]), held(v[1]), held(v[2]), held(v[3])};
    return true;
}

// Takes three numbers parted by blanks and pulls each into 0 to 255, so "300 -5 128" becomes 255,
// 0, 128. With fewer than three numbers it returns false and `*out` keeps its colour, which is how
// the defaults in StoryboardStyle survive a missing key.
bool ReadColour(const std::string& file, const char* key, COLORREF* out) {
    char text[256] = {};
    ::GetPrivateProfileString("storyboard", key, "", text, sizeof text, file.c_str());
    int r = 0, g = 0, b = 0;
    if (std::sscanf(text, "%d %d %d", &r, &g, &b) != 3) return false;
    *out = RGB(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    return true;
}

// The flag's present value is passed as the default, so a key the file lacks leaves the flag as it
// was.
void ReadFlag(const std::string& file, const char* key, bool* out) {
    *out = ::GetPrivateProfileInt("storyboard", key, *out ? 1 : 0, file.c_str()) != 0;
}

// The largest slide side and inset a style file may give; beyond it the
// cells' arithmetic would leave the 32-bit range.
constexpr int32_t kStyleLimit = 4096;

// Insets are never negative nor beyond the limit: a damaged file cannot turn
// a slot inside out or overflow its arithmetic.
RECT Bounded(const RECT& r) {
    auto in = [](int32_t v) { return std::clamp(v, 0, kStyleLimit); };
    return RECT{in(r.left), in(r.top), in(r.right), in(r.bottom)};
}


// Clears the selection on every track, not just the one that holds the slots. It does not redraw;
// the callers invalidate the window afterwards.
void DeselectAllObjects(ProjektInfo* pi) {
    if (pi == nullptr) return;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
}

// A slot that stands for recordings still to be inserted.
bool IsOpenPlaceholder(const PlayListEntry* o) {
    return o != nullptr && o->ple_PlaceHolder != nullptr && !IsFilledPlaceHolder(o->ple_PlaceHolder);
}

// GetSystemMetrics returns 0 when it fails; 16 then keeps the bar wide enough to use and the slot
// area's width consistent with it.
int ScrollBarWidth() {
    const int w = ::GetSystemMetrics(SM_CXVSCROLL);
    return w > 0 ? w : 16;
}

// The part of `a` inside `b`; false when there is none.
bool Intersect(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Rectangles that only share an edge do not count as meeting. `*out` has been written even
    // when the result is false, so it must not be drawn then.
    return out->left < out->right && out->top < out->bottom;
}

// The two halves are signed. While the mouse is captured the pointer can lie left of or above the
// window, and without the cast to short an x of -5 would arrive as 65531.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// Two straight lines that meet at 100 percent on the default step. Step 1 gives the smallest
// percentage, as a - 1 is 0, and the last step gives the largest. If the smallest were 50 and the
// default step 11, step 6 would give 50 / 10 * 5 + 50 = 75. The guards return 100 where a line
// would have no length to divide by or no percentage left to cover.
double StoryboardZoomPercent(int32_t step) {
    const double a = step, b = kStoryboardZoomDefaultStep, m = kStoryboardZoomMaxStep;
    const double p1 = kStoryboardZoomMinPercent, p2 = kStoryboardZoomMaxPercent;
    if (a <= b) return (b - 1 <= 0 || 100 - p1 <= 0) ? 100.0 : (100 - p1) / (b - 1) * (a - 1) + p1;
    return (m - b <= 0 || p2 - 100 <= 0) ? 100.0 : (p2 - 100) / (m - b) * (a - b) + 100;
}

// Starts from the defaults of StoryboardStyle and overwrites only what the file gives, so an
// incomplete file still yields a usable style.
StoryboardStyle ReadStoryboardStyle(const std::string& path) {
    StoryboardStyle s;
    ReadColour(path, "qztlc_content_multiline_textcolor", &s.text);
    ReadColour(path, "qztlc_content_multiline_bkgcolor", &s.background);
    ReadColour(path, "qztlc_content_multiline_textcolorselected", &s.textSelected);
    ReadColour(path, "qztlc_content_multiline_framecolorselected", &s.frameSelected);
    ReadColour(path, "qztlc_content_frameplaceholder", &s.framePlaceholder);
    ReadColour(path, "qztlc_content_multiline_bkgcolorlines", &s.lines);
    // The order matters here: the item colour falls back to the background just read, and the
    // selected item's colour below falls back to the item colour, whichever source that came from.
    if (!ReadColour(path, "qztlc_content_multiline_bkgcoloritem", &s.item)) s.item = s.background;
    if (!ReadColour(path, "qztlc_content_multiline_bkgcoloritemselected", &s.itemSelected))
        s.itemSelected = s.item;
    ReadFlag(path, "qztlc_content_multiline_vlines", &s.verticalLines);
    ReadFlag(path, "qztlc_content_multiline_hlines", &s.horizontalLines);
    ReadFlag(path, "qztlc_content_use_bkg_color", &s.useBackgroundColour);
    RECT slide{};
    // The slide's size counts only when both sides are positive and within the limit; otherwise
    // both members keep their defaults. The subtraction cannot overflow because ReadRect has
    // already bounded the sides.
    if (ReadRect("initialization", "placementPictureSlide", path, &slide) &&
        slide.right > slide.left && slide.bottom > slide.top &&
        slide.right - slide.left <= kStyleLimit && slide.bottom - slide.top <= kStyleLimit) {
        s.slideWidth = slide.right - slide.left;
        s.slideHeight = slide.bottom - slide.top;
    }
    if (RECT r{}; ReadRect("initialization", "thumbBorders", path, &r)) s.thumbBorders = Bounded(r);
    if (RECT r{}; ReadRect("initialization", "textBorders", path, &r)) s.textBorders = Bounded(r);
    return s;
}

CMultiLineStoryBoard::CMultiLineStoryBoard(UINT templateId, CWnd* parent, DWORD initOptions)
    : CQZTuvo_BeautyDialog(templateId, parent, initOptions) {}

CMultiLineStoryBoard::~CMultiLineStoryBoard() { ReleaseBrushes(); }

// The area the slots are laid out in: the content less the scroll bar while that is shown.
// Painting and hit testing both start from it, so a slot is found where it was drawn. The max
// keeps the width from going negative in a very narrow window.
RECT CMultiLineStoryBoard::SlotArea() const {
    RECT r = ContentRect();
    if (ScrollBarShown()) r.right = std::max(r.left, r.right - ScrollBarWidth());
    return r;
}

// Looks at the bar's own style bit instead of IsWindowVisible, which also asks the parents. The
// layout therefore stays the same while the storyboard's window itself is hidden.
bool CMultiLineStoryBoard::ScrollBarShown() const {
    return scrollBar_ != nullptr && ::IsWindow(scrollBar_) &&
           (::GetWindowLongPtr(scrollBar_, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Counts whole lines only: 350 pixels with cells 100 high give 3. A line cut at the bottom is not
// counted, so scrolling can still bring it fully into view. The result is at least 1, even in a
// window lower than one cell.
int32_t CMultiLineStoryBoard::ShownLines(const StoryboardLines& lines) const {
    const RECT content = ContentRect();
    return std::max(1, (content.bottom - content.top) / std::max(1, lines.cellHeight));
}

// Measures the row at full width first, and only when its lines do not fit measures it again
// beside the bar. Eight slots 100 wide in 400 pixels make 2 lines; with a bar of 16 only 3 fit
// side by side, which makes 3 lines. The range must come from the second count, or the last line
// could not be reached.
void CMultiLineStoryBoard::UpdateScrollBar() {
    if (m_hWnd == nullptr) return;
    const RECT content = ContentRect();
    const int32_t count = static_cast<int32_t>(Slots().size());
    const StoryboardCellSize cell = CellSize();
    StoryboardLines lines = StoryboardLinesFor(count, cell, content.right - content.left);
    const int32_t shown = ShownLines(lines);
    const bool needed = lines.lines > shown && content.right - content.left > ScrollBarWidth();
    if (!needed) {
        // Invalidates only when the bar really goes from shown to hidden. WM_PAINT calls this
        // method, so invalidating each time would make the window paint without end.
        if (ScrollBarShown()) {
            ::ShowWindow(scrollBar_, SW_HIDE);
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        }
        scrollLine_ = 0;
        return;
    }
    // The slots make room for the bar, which may add a line.
    lines = StoryboardLinesFor(count, cell, content.right - content.left - ScrollBarWidth());
    // The row may have become shorter since the last call; the clamp keeps the last line at the
    // bottom instead of leaving empty lines on show.
    scrollLine_ = std::clamp(scrollLine_, 0, std::max(0, lines.lines - shown));
    if (scrollBar_ == nullptr || !::IsWindow(scrollBar_)) {
        // Made once, without WS_VISIBLE and with no size. It is placed and given its range before
        // it is shown, and later only hidden and shown again.
        scrollBar_ = ::CreateWindowEx(0, "ScrollBar", "", WS_CHILD | SBS_VERT, 0, 0, 0, 0, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_STORYBOARD_SCROLL)),
                                      nullptr, nullptr);
        if (scrollBar_ == nullptr) {
            TraceAtLoggerLevel("Storyboard: no scroll bar could be made; the wheel scrolls the lines");
            return;
        }
    }
    ::MoveWindow(scrollBar_, content.right - ScrollBarWidth(), content.top, ScrollBarWidth(),
                 content.bottom - content.top, TRUE);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // With a page size set, Windows lets the thumb go as far as nMax - nPage + 1. For 5 lines with
    // 2 shown that is 4 - 2 + 1 = 3, the same limit that the clamp of `scrollLine_` uses.
    info.nMax = lines.lines - 1;
    info.nPage = static_cast<UINT>(shown);
    info.nPos = scrollLine_;
    ::SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
    // As with hiding, the window is invalidated only on the change to shown, because the slots
    // then wrap at a smaller width.
    if (!ScrollBarShown()) {
        ::ShowWindow(scrollBar_, SW_SHOWNA);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    }
}

// The new line may be out of range here, such as -1 for a line up from the top or the line count
// for SB_BOTTOM; SetScrollLine pulls it back. Codes not listed, like the end of a scroll, change
// nothing.
void CMultiLineStoryBoard::OnScroll(WORD code) {
    const StoryboardLines lines = Lines();
    const int32_t shown = ShownLines(lines);
    int32_t line = scrollLine_;
    switch (code) {
        case SB_LINEUP: --line; break;
        case SB_LINEDOWN: ++line; break;
        case SB_PAGEUP: line -= shown; break;
        case SB_PAGEDOWN: line += shown; break;
        case SB_TOP: line = 0; break;
        case SB_BOTTOM: line = lines.lines; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            // The thumb's place is asked from the bar because the message itself carries only 16
            // bits of it. If the question fails, the line stays as it is.
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            if (::GetScrollInfo(scrollBar_, SB_CTL, &info)) line = info.nTrackPos;
            break;
        }
        default: return;
    }
    SetScrollLine(line);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The object must not be null, as its sample is read at once; OnRightButtonUp checks that before
// calling. The point comes in screen coordinates and is turned into the main frame's client
// coordinates when there is a main frame.
bool CMultiLineStoryBoard::ShowSlotMenu(PlayListEntry* object, POINT screen) {
    const bool video = object->ple_SampleInfo != nullptr && (object->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) != 0;
    // The main frame owns the menu, so its commands reach the program's command routes.
    const HWND main = GetMainFrameHwnd();
    POINT at = screen;
    if (main != nullptr) ::ScreenToClient(main, &at);
    return ShowObjectContextMenu(main, at.x, at.y, video ? IDR_MENU_VIDEO_OBJECT : GetPictureObjectMenuId(), object);
}

// The press settles the selection and the release opens the menu. A right click on one of several
// selected slots leaves them all selected, while one on an unselected slot selects that slot
// alone.
void CMultiLineStoryBoard::OnRightButtonDown(POINT p) {
    ProjektInfo* pi = StoryboardProject();
    if (pi == nullptr) return;
    PlayListEntry* object = ObjectAtClientPoint(p);
    if (object == nullptr) {
        // Beside every slot: the selection goes.
        DeselectAllObjects(pi);
    } else if (!IsSelectedObject(object)) {
        // The menu acts on the slot clicked.
        DeselectAllObjects(pi);
        object->ple_Flags |= PLE_SELECTED;
    }
    if (object != nullptr) SetFocusObject(pi, object);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The slot is looked up again at the point of release, so it can differ from the one that was
// pressed. Beside every slot no menu opens.
void CMultiLineStoryBoard::OnRightButtonUp(POINT p) {
    if (StoryboardProject() == nullptr) return;
    PlayListEntry* object = ObjectAtClientPoint(p);
    if (object == nullptr) return;
    POINT screen = p;
    ::ClientToScreen(m_hWnd, &screen);
    ShowSlotMenu(object, screen);
}

void CMultiLineStoryBoard::OnHover(POINT p) {
    PlayListEntry* object = ObjectAtClientPoint(p);
    // Windows can send WM_MOUSEMOVE although the pointer has not moved. Without the comparison
    // such a message would cancel the tip that was just set up at this very point.
    if (object == nullptr || (p.x == tipPoint_.x && p.y == tipPoint_.y)) return;
    const bool placeholder = IsOpenPlaceholder(object);
    if (tip_ == nullptr) {
        if (!placeholder) return;  // no tip is made until one has something to say
        auto tip = std::make_unique<CQZ_ToolTip>();
        if (tip->Create(this, 0, nullptr) != 1) {
            TraceAtLoggerLevel("Storyboard: the placeholder tip could not be made");
            return;
        }
        tip_ = std::move(tip);
    }
    // Cancelled before the placeholder test, so that moving from a placeholder to an ordinary slot
    // also takes the old tip away.
    tip_->Cancel();
    if (!placeholder || (tip_->GetState() & kToolTipShown) != 0) return;
    tipPoint_ = p;
    const std::string text = LoadStringTempOr(IDS_STORYBOARD_PLACEHOLDER_TIP, "Please insert your recordings here.");
    const RECT around{p.x - 2, p.y - 18, p.x - 2 + 100, p.y - 18 + 100};
    tip_->SetToolText(text.c_str(), 0, &around);
    tip_->SetShowDelay(kStoryboardTipDelayMs);
    tip_->RelayMouseMove(p.x, p.y);
}

// Returns false and leaves `style_` as it is when no path can be made, the path does not fit the
// buffer or the file cannot be opened. Redrawing is left to the caller.
bool CMultiLineStoryBoard::ReadSkin() {
    char buffer[260] = {};
    const DWORD n =
        GetProgramFilePath(buffer, "Bitmaps\\qzgui.4.0\\qzgui4_0_style_mlsb.ini", sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return false;
    std::string path = GuiAppServices().SelectSkinFile(buffer);
    std::replace(path.begin(), path.end(), '\\', '/');
    // The profile functions return their defaults for a missing file just as for a missing key, so
    // only opening the file tells whether it is there.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
    } else {
        return false;
    }
    // The style is replaced as a whole: a key missing from this file goes back to the default and
    // does not keep the value of the skin read before.
    style_ = ReadStoryboardStyle(path);
    return true;
}

// Steps from 1 to the largest are taken; one outside that range or equal to the present one does
// nothing. With `updateFader` false the fader control is left alone.
void CMultiLineStoryBoard::SetZoomStep(int32_t step, bool updateFader) {
    if (step == zoomStep_ || step <= 0 || step > kStoryboardZoomMaxStep) return;
    zoomStep_ = step;
    if (updateFader && m_hWnd != nullptr)
        if (auto* fader = dynamic_cast<CQZ_Fader*>(
                CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_ZOOM_ARRANGEMENT))))
            fader->SetPosClamped(step, false, true);
    // `zoomStep_` must be set before this call, since the bar's range is measured through
    // CellSize, which reads it. The scroll line is then clamped again because larger cells show
    // fewer lines.
    UpdateScrollBar();
    SetScrollLine(scrollLine_);
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

RECT CMultiLineStoryBoard::ContentRect() const {
    RECT r{};
    if (m_hWnd == nullptr) return r;
    // A control in the dialog marks out the content area. Its window rectangle is in screen
    // coordinates and is mapped to this window's client area; without that control the whole
    // client area is used. Without a window the result is empty.
    if (const HWND placeholder = ::GetDlgItem(m_hWnd, IDC_FOV_CONTENT)) {
        ::GetWindowRect(placeholder, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    ::GetClientRect(m_hWnd, &r);
    return r;
}

// The content's height gives the base cell and the zoom scales it. A 160 x 120 slide in 300 pixels
// gives a base height of 148, so 50 percent gives 74. The width is worked out from the scaled
// height instead of being scaled itself, because the borders keep their size in pixels at every
// zoom.
StoryboardCellSize CMultiLineStoryBoard::CellSize() const {
    const RECT content = ContentRect();
    StoryboardCellSize base{100, 100};
    if (style_.slideWidth > 0 && style_.slideHeight > 0)
        base = StoryboardBaseCellSize(style_.slideWidth, style_.slideHeight,
                                      content.bottom - content.top);
    StoryboardCellSize cell;
    // Never below 1: the layout and the painting divide by the cell's height and width.
    cell.height = std::max(1, static_cast<int32_t>(std::lround(StoryboardZoomPercent(zoomStep_) *
                                                               0.01 * base.height)));
    cell.width = std::max(1, StoryboardCellWidthFor(cell.height, style_.thumbBorders,
                                                    style_.slideWidth, style_.slideHeight));
    return cell;
}

// The reference is to the one member list, which each call fills again. A caller that holds it
// while calling Lines or SlotIndexAtClientPoint sees it refilled under its hands, so it should
// keep indexes and not iterators across such calls.
const std::vector<PlayListEntry*>& CMultiLineStoryBoard::Slots() {
    // Read afresh each time: nothing here can tell every change of the row
    // (an undo puts other objects in), and a kept list would be read through
    // objects that are gone. The list's room stays, so this allocates nothing.
    FillStoryboardSlots(StoryboardProject(), slots_);
    return slots_;
}

StoryboardLines CMultiLineStoryBoard::Lines() {
    const RECT content = SlotArea();
    return StoryboardLinesFor(static_cast<int32_t>(Slots().size()), CellSize(),
                              content.right - content.left);
}

// Keeps the last few colours' brushes so that a paint need not make new ones. The brush stays
// owned by this list: the caller must not delete it, nor keep it, since a later call may delete it
// to make room. The result is null when no brush could be made, and Fill then draws nothing.
HBRUSH CMultiLineStoryBoard::BrushOf(COLORREF colour) {
    for (const SolidBrush& b : brushes_)
        if (b.brush != nullptr && b.colour == colour) return b.brush;
    // A free place, else the oldest brush makes room.
    SolidBrush* slot = nullptr;
    for (SolidBrush& b : brushes_)
        if (b.brush == nullptr) {
            slot = &b;
            break;
        }
    // Places are filled from the front, so `nextBrush_` going round in a circle always meets the
    // oldest brush first.
    if (slot == nullptr) {
        slot = &brushes_[nextBrush_];
        nextBrush_ = (nextBrush_ + 1) % kBrushCount;
        ::DeleteObject(slot->brush);
    }
    slot->brush = ::CreateSolidBrush(colour);
    slot->colour = colour;
    return slot->brush;
}

// Leaves every place empty and the counter at 0, so BrushOf can start afresh afterwards.
void CMultiLineStoryBoard::ReleaseBrushes() {
    for (SolidBrush& b : brushes_) {
        if (b.brush != nullptr) ::DeleteObject(b.brush);
        b = SolidBrush{};
    }
    nextBrush_ = 0;
}

void CMultiLineStoryBoard::Fill(HDC dc, const RECT& r, COLORREF colour) {
    RECT shown = r;
    // While the storyboard paints, nothing lands beside its content area.
    if (clipping_ && !Intersect(r, paintClip_, &shown)) return;
    if (HBRUSH brush = BrushOf(colour)) ::FillRect(dc, &shown, brush);
}

// Four filled bars that lie wholly inside the rectangle. Going through Fill gives the outline the
// same clipping as everything else in a paint.
void CMultiLineStoryBoard::Outline(HDC dc, const RECT& r, COLORREF colour, int width) {
    Fill(dc, RECT{r.left, r.top, r.right, r.top + width}, colour);
    Fill(dc, RECT{r.left, r.bottom - width, r.right, r.bottom}, colour);
    Fill(dc, RECT{r.left, r.top, r.left + width, r.bottom}, colour);
    Fill(dc, RECT{r.right - width, r.top, r.right, r.bottom}, colour);
}

RECT CMultiLineStoryBoard::SlotRect(int32_t index) {
    return CellRectIn(Lines(), SlotArea(), index);
}

// The layout counts from its own top left corner with nothing scrolled. With cells of 100 x 80,
// three to a line, slot 4 lies at 100, 80; with the content at 10, 20 and one line scrolled, dy is
// 20 - 80 = -60 and the slot lands at 110, 20. The result may lie outside the content.
RECT CMultiLineStoryBoard::CellRectIn(const StoryboardLines& lines, const RECT& content,
                                      int32_t index) const {
    RECT r = lines.CellRect(index);
    const int32_t dy = content.top - scrollLine_ * lines.cellHeight;
    r.left += content.left, r.right += content.left, r.top += dy, r.bottom += dy;
    return r;
}

// Undoes the shift of CellRectIn and asks the layout. A point that hits no slot gives the slot
// count, not -1, so the result must be compared with the count before it is used as an index.
int32_t CMultiLineStoryBoard::SlotIndexAtClientPoint(POINT p) {
    const std::vector<PlayListEntry*>& slots = Slots();
    const StoryboardLines lines = Lines();
    const RECT content = SlotArea();
    if (!StoryboardRectHolds(content, p)) return static_cast<int32_t>(slots.size());
    const POINT in{p.x - content.left, p.y - content.top + scrollLine_ * lines.cellHeight};
    const int32_t index = lines.SlotAt(in, static_cast<int32_t>(slots.size()));
    return index < 0 ? static_cast<int32_t>(slots.size()) : index;
}

PlayListEntry* CMultiLineStoryBoard::ObjectAtClientPoint(POINT p) {
    const std::vector<PlayListEntry*>& slots = Slots();
    const int32_t index = SlotIndexAtClientPoint(p);
    return index < static_cast<int32_t>(slots.size()) ? slots[index] : nullptr;
}

// Unlike the slot lookup this does not refuse points outside the slot area, because a drag may end
// there. With seven slots of 100 x 80, three to a line, the layout point 160, 90 is in the right
// half of slot 4 and gives boundary 5; 340, 500 gives 7, behind the last slot.
int32_t CMultiLineStoryBoard::BoundaryAtClientPoint(POINT p) {
    const int32_t count = static_cast<int32_t>(Slots().size());
    const StoryboardLines lines = Lines();
    const RECT content = SlotArea();
    const POINT in{p.x - content.left, p.y - content.top + scrollLine_ * lines.cellHeight};
    return lines.BoundaryAt(in, count);
}

// Clamps so that the last line stops at the bottom: 3 lines with 2 shown allow 0 and 1. Moves the
// bar's thumb along but does not invalidate; callers that need a redraw ask for it themselves.
void CMultiLineStoryBoard::SetScrollLine(int32_t line) {
    const StoryboardLines lines = Lines();
    const RECT content = SlotArea();
    const int32_t shown = std::max(1, (content.bottom - content.top) / lines.cellHeight);
    scrollLine_ = std::clamp(line, 0, std::max(0, lines.lines - shown));
    if (ScrollBarShown()) ::SetScrollPos(scrollBar_, SB_CTL, scrollLine_, TRUE);
}

void CMultiLineStoryBoard::ScrollToPosition(int32_t position) {
    const std::vector<PlayListEntry*>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        // A slot holds its start but not its end. Where two slots overlap in a transition, the
        // earlier one in the list wins. A position that no slot holds scrolls nothing.
        if (position < slots[i]->ple_StartZeit || position >= slots[i]->ple_EndZeit) continue;
        const StoryboardLines lines = Lines();
        const RECT content = SlotArea();
        const int32_t shown = std::max(1, (content.bottom - content.top) / lines.cellHeight);
        const int32_t line = static_cast<int32_t>(i) / lines.perLine;
        if (line < scrollLine_)
            SetScrollLine(line);
        else if (line >= scrollLine_ + shown)
            SetScrollLine(line - shown + 1);
        if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
}

void CMultiLineStoryBoard::SetPlayMark(int32_t position) {
    if (position == playMark_) return;
    const int32_t before = playMark_;
    // Stored before the window is checked, so a mark set while there is no window still shows in
    // the first paint.
    playMark_ = position;
    if (m_hWnd == nullptr) return;
    // Only the slots the mark leaves and enters are drawn again.
    const std::vector<PlayListEntry*>& slots = Slots();
    const StoryboardLines lines = Lines();
    const RECT content = SlotArea();
    for (size_t i = 0; i < slots.size(); ++i) {
        const PlayListEntry* o = slots[i];
        const bool held = (before >= o->ple_StartZeit && before < o->ple_EndZeit) ||
                          (position >= o->ple_StartZeit && position < o->ple_EndZeit);
        if (!held) continue;
        const RECT cell = CellRectIn(lines, content, static_cast<int32_t>(i));
        ::InvalidateRect(m_hWnd, &cell, FALSE);
    }
}

// `slotDrag_` follows the pointer sideways only, so the height comes from the pointer's distance
// to the press point.
RECT CMultiLineStoryBoard::DragFrame() const {
    if (!slotDrag_.Dragging()) return RECT{0, 0, 0, 0};
    RECT r = slotDrag_.Insert();
    const int32_t dy = pointer_.y - pressPoint_.y;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// Asked by the cursor and by the insert mark, so both agree with what OnButtonUp will do:
// SlotDropTarget is negative when letting go here would change nothing.
bool CMultiLineStoryBoard::DragWouldMove() {
    if (!slotDrag_.Dragging() || pressed_ == nullptr || dragBoundary_ < 0) return false;
    return SlotDropTarget(StoryboardProject(), pressed_, dragBoundary_) >= 0;
}

// Draws from back to front: the slot's ground, the selection frame, the picture, the name and the
// play mark last. The rectangles here are made without an aspect because only the frame and the
// areas are used; the picture's own place comes from SlotPictureRect.
void CMultiLineStoryBoard::DrawSlot(HDC dc, PlayListEntry* object, const RECT& cell) {
    const bool selected = IsSelectedObject(object);
    const StoryboardSlotRects r =
        StoryboardSlotRectsFor(cell, style_.thumbBorders, style_.textBorders, 0.0);
    Fill(dc, r.inner, selected ? style_.itemSelected : style_.item);
    if (selected) Outline(dc, r.frame, style_.frameSelected, 2);
    // The picture area: black until the frame cache brings the object's picture.
    Fill(dc, r.pictureArea, RGB(0, 0, 0));
    thumbnails_.SetWindow(m_hWnd);
    const RECT picture = SlotPictureRect(object, cell);
    RECT inside{};
    // There are three cases: a picture wholly in view is drawn directly, one cut by the content's
    // edge is drawn under a saved clip, and one wholly outside is not drawn.
    const bool cut = clipping_ && Intersect(picture, paintClip_, &inside);
    if (!clipping_ || (cut && inside.left == picture.left && inside.top == picture.top &&
                       inside.right == picture.right && inside.bottom == picture.bottom)) {
        thumbnails_.Draw(dc, picture, object);
    } else if (cut) {
        // Only a slot the content area cuts needs the context's clip.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, paintClip_.left, paintClip_.top, paintClip_.right, paintClip_.bottom);
        thumbnails_.Draw(dc, picture, object);
        ::RestoreDC(dc, saved);
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, selected ? style_.textSelected : style_.text);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    DrawName(dc, object->ple_Name, r.text);
    ::SelectObject(dc, old);
    DrawPlayMark(dc, object, r.pictureArea);
}

// The play mark: a line in the picture area at the play position's share of the slot.
void CMultiLineStoryBoard::DrawPlayMark(HDC dc, const PlayListEntry* object, const RECT& pictureArea) {
    if (playMark_ < object->ple_StartZeit || playMark_ >= object->ple_EndZeit) return;
    const int32_t length = std::max(1, object->ple_EndZeit - object->ple_StartZeit);
    const int32_t width = pictureArea.right - pictureArea.left;
    // For a slot from 1000 to 2000 with the mark at 1500 and an area 189 wide this gives 500 * 189
    // / 1000 = 94. The product needs 64 bits: 20 million samples times 189 is already beyond 32.
    // As the slot's end is excluded above, the line stays within the area.
    const int32_t x = pictureArea.left +
                      static_cast<int32_t>(static_cast<int64_t>(playMark_ - object->ple_StartZeit) * width / length);
    Fill(dc, RECT{x, pictureArea.top, x + 1, pictureArea.bottom}, static_cast<COLORREF>(GetCursorColor()));
}

// A video is fitted by its own display aspect: 16:9 in an area of 189 x 121 gives a picture 189
// wide and 106 high. Other objects, and videos without a usable aspect, pass 0.
RECT CMultiLineStoryBoard::SlotPictureRect(PlayListEntry* object, const RECT& cell) const {
    const bool video = object != nullptr && object->ple_SampleInfo != nullptr &&
                       (object->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) != 0;
    const double aspect = video ? GetObjectDisplayAspect(object) : 0.0;
    return StoryboardSlotRectsFor(cell, style_.thumbBorders, style_.textBorders, aspect > 0 ? aspect : 0.0)
        .picture;
}

// Draws a new picture straight into the window, outside WM_PAINT, so the rest of the storyboard is
// not painted again. Hidden windows and lines out of view are passed over.
void CMultiLineStoryBoard::RedrawObjectThumbnails(PlayListEntry* object) {
    if (object == nullptr || m_hWnd == nullptr || !::IsWindowVisible(m_hWnd)) return;
    const std::vector<PlayListEntry*>& slots = Slots();
    const RECT content = SlotArea();
    const StoryboardLines lines = StoryboardLinesFor(static_cast<int32_t>(slots.size()), CellSize(),
                                                     content.right - content.left);
    const int32_t count = static_cast<int32_t>(slots.size());
    // One more than the whole lines that fit, so the line cut at the bottom is included.
    const int32_t shownLines = (content.bottom - content.top) / lines.cellHeight + 1;
    const int32_t first = std::min(count, scrollLine_ * lines.perLine);
    const int32_t last =
        std::min<int64_t>(count, static_cast<int64_t>(scrollLine_ + shownLines) * lines.perLine);
    HDC dc = nullptr;
    // Compared by address: a slot list never reads through a deleted object.
    for (int32_t i = first; i < last; ++i) {
        if (slots[i] != object) continue;
        const RECT p = SlotPictureRect(object, CellRectIn(lines, content, i));
        // A picture that is not wholly in view is left out, because this path sets no clip on the
        // context and would draw beside the content.
        if (p.left < content.left || p.top < content.top || p.right > content.right || p.bottom > content.bottom)
            continue;
        if (dc == nullptr) dc = ::GetDC(m_hWnd);
        if (dc == nullptr) return;
        if (!thumbnails_.Draw(dc, p, object)) continue;
        thumbnails_.CountRedrawn();
        // The picture goes in under the play mark and the drag's marks, as a
        // paint draws them; only the picture's place is drawn again.
        const RECT cell = CellRectIn(lines, content, i);
        // With the clip narrowed to the picture, the marks below touch nothing else; drawn beyond
        // it they would paint over parts that are not being renewed.
        paintClip_ = p;
        clipping_ = true;
        DrawPlayMark(dc, object,
                     StoryboardSlotRectsFor(cell, style_.thumbBorders, style_.textBorders, 0.0).pictureArea);
        DrawDragMarks(dc, lines, content, count);
        clipping_ = false;
    }
    if (dc != nullptr) ::ReleaseDC(m_hWnd, dc);
}

// The mark stands at the left edge of the slot behind the boundary, so with three slots to a line
// boundary 3 is shown at the start of the second line. The boundary behind the last slot uses that
// slot's right edge, and an empty row uses the content's left edge, one cell high. Three pixels
// wide, it covers x - 1 to x + 1.
void CMultiLineStoryBoard::DrawInsertMark(HDC dc, const StoryboardLines& lines, const RECT& content,
                                          int32_t boundary, int32_t count) {
    const RECT at = boundary < count ? CellRectIn(lines, content, boundary)
                    : count > 0      ? CellRectIn(lines, content, count - 1)
                                     : content;
    const int32_t x = boundary < count || count == 0 ? at.left : at.right;
    const int32_t bottom = count > 0 ? at.bottom : content.top + lines.cellHeight;
    Fill(
        dc,
        RECT{x - kInsertMarkWidth / 2, at.top, x - kInsertMarkWidth / 2 + kInsertMarkWidth, bottom},
        style_.frameSelected);
}

// A negative boundary means no mark, as DrawDragMarks tests for 0 or more.
void CMultiLineStoryBoard::SetFeedbackBoundary(int32_t boundary) {
    if (boundary == feedbackBoundary_) return;
    feedbackBoundary_ = boundary;
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The name centred on one line, cut with "..." when it is wider than the
// band, in kept buffers (drawn for every slot on every paint).
void CMultiLineStoryBoard::DrawName(HDC dc, const char* name, const RECT& band) {
    const int width = band.right - band.left;
    if (width <= 0 || band.bottom <= band.top) return;
    bool shortened = false;
    const std::string& shown = FitTextToWidth(dc, name, width, &shortened);
    SIZE extent{0, 0};
    ::GetTextExtentPoint32(dc, shown.data(), static_cast<int>(shown.size()), &extent);
    // Only the clip is narrowed to the content. The text is centred in the whole band, so a name
    // on a half scrolled line keeps its place.
    RECT clip = band;
    if (clipping_ && !Intersect(band, paintClip_, &clip)) return;
    const int x = band.left + (width - extent.cx) / 2;
    const int y = band.top + (band.bottom - band.top - extent.cy) / 2;
    ::ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, shown.data(), static_cast<int>(shown.size()), nullptr);
}

void CMultiLineStoryBoard::PaintStoryboard(HDC dc) {
    if (dc == nullptr) return;
    ++paintPasses_;
    const RECT content = SlotArea();
    // Clipped by hand: a saved context's clip would be copied on every paint.
    paintClip_ = content;
    clipping_ = true;
    Fill(dc, content, style_.background);
    const std::vector<PlayListEntry*>& slots = Slots();
    const StoryboardLines lines = StoryboardLinesFor(static_cast<int32_t>(slots.size()), CellSize(),
                                                     content.right - content.left);
    // The grid: one line below each row and right of each column of cells.
    if (style_.horizontalLines)
        for (int32_t i = 1; i <= (content.bottom - content.top) / lines.cellHeight; ++i) {
            const int32_t y = content.top + i * lines.cellHeight;
            Fill(dc, RECT{content.left, y, content.right, y + 1}, style_.lines);
        }
    if (style_.verticalLines)
        for (int32_t i = 1; i <= (content.right - content.left) / lines.cellWidth; ++i) {
            const int32_t x = content.left + i * lines.cellWidth;
            Fill(dc, RECT{x, content.top, x + 1, content.bottom}, style_.lines);
        }
    // Only the lines shown are drawn.
    const int32_t count = static_cast<int32_t>(slots.size());
    // Includes the line cut at the bottom. `first` and `last` are held to the slot count, so an
    // empty row or a last line with gaps reads nothing beyond the list.
    const int32_t shownLines = (content.bottom - content.top) / lines.cellHeight + 1;
    const int32_t first = std::min(count, scrollLine_ * lines.perLine);
    const int32_t last =
        std::min<int64_t>(count, static_cast<int64_t>(scrollLine_ + shownLines) * lines.perLine);
    for (int32_t i = first; i < last; ++i) DrawSlot(dc, slots[i], CellRectIn(lines, content, i));
    DrawDragMarks(dc, lines, content, count);
    // From here on Fill, DrawSlot and DrawName would draw without this clip; a new paint or
    // picture redraw sets its own.
    clipping_ = false;
}

// The slot drag's insert mark at the boundary and its frame under the
// pointer, and a drop's insert mark, over the slots.
void CMultiLineStoryBoard::DrawDragMarks(HDC dc, const StoryboardLines& lines, const RECT& content, int32_t count) {
    if (slotDrag_.Dragging() && dragBoundary_ >= 0 && DragWouldMove())
        DrawInsertMark(dc, lines, content, dragBoundary_, count);
    if (feedbackBoundary_ >= 0) DrawInsertMark(dc, lines, content, feedbackBoundary_, count);
    if (slotDrag_.Dragging()) Outline(dc, DragFrame(), style_.frameSelected, 1);
}

void CMultiLineStoryBoard::OnButtonDown(POINT p, UINT keys) {
    ProjektInfo* pi = StoryboardProject();
    if (pi == nullptr) return;
    PlayListEntry* object = ObjectAtClientPoint(p);
    if (object == nullptr) {
        // A press beside every slot deselects.
        DeselectAllObjects(pi);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return;
    }
    // Ctrl switches only the pressed slot. A plain press on a selected slot keeps the whole
    // selection, so that a drag starting here takes all the selected slots along.
    if ((keys & MK_CONTROL) != 0) {
        object->ple_Flags ^= PLE_SELECTED;
    } else if (!IsSelectedObject(object)) {
        DeselectAllObjects(pi);
        object->ple_Flags |= PLE_SELECTED;
    }
    // `pressed_` also tells the move, release and capture handlers that a press is under way; it
    // stays set until EndSlotDrag or the loss of the capture clears it.
    pressed_ = object;
    pressPoint_ = pointer_ = p;
    dragBoundary_ = -1;
    slotDrag_.Begin(SlotIndexAtClientPoint(p), SlotRect(SlotIndexAtClientPoint(p)));
    ::SetCapture(m_hWnd);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMultiLineStoryBoard::OnPointerMove(POINT p, UINT keys) {
    if (pressed_ == nullptr || (keys & MK_LBUTTON) == 0) return;
    // Both directions must stay under the threshold: 3 across and 3 down is still a press, while 4
    // in either direction starts the drag. Once it runs, small moves count too.
    if (!slotDrag_.Dragging() && std::abs(p.x - pressPoint_.x) < kDragThreshold &&
        std::abs(p.y - pressPoint_.y) < kDragThreshold)
        return;
    const RECT content = SlotArea();
    // `pointer_` still holds the press point at the first move, so the pixels used up by the
    // threshold are included and the frame does not lag behind the pointer.
    slotDrag_.Move(p.x - pointer_.x, content.left, content.right - content.left);
    pointer_ = p;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (!StoryboardRectHolds(client, p)) {
        POINT screen = p;
        ::ClientToScreen(m_hWnd, &screen);
        // A true result means the drag has been taken over outside the window; this one then ends
        // without moving any slot.
        if (OnSlotDragLeftWindow(screen)) {
            EndSlotDrag();
            return;
        }
    }
    // Set before the cursor is chosen, because DragWouldMove reads it.
    dragBoundary_ = BoundaryAtClientPoint(p);
    // The cursor says whether letting go here moves anything.
    ::SetCursor(::LoadCursor(nullptr, DragWouldMove() ? IDC_ARROW : IDC_NO));
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMultiLineStoryBoard::OnButtonUp(POINT p) {
    if (pressed_ == nullptr) return;
    const bool dragged = slotDrag_.Dragging();
    // Slot and boundary are taken before EndSlotDrag clears the drag. The drag ends before the row
    // is changed, so no paint caused by the move still shows its marks.
    PlayListEntry* pressed = pressed_;
    const int32_t boundary = dragged ? BoundaryAtClientPoint(p) : -1;
    EndSlotDrag();
    ProjektInfo* pi = StoryboardProject();
    // A release at its own place is no edit: no undo step, nothing marked changed.
    if (dragged && pi != nullptr && boundary >= 0 && SlotDropTarget(pi, pressed, boundary) >= 0 &&
        MoveStoryboardSlots(pi, pressed, boundary))
        OnSlotsMoved();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMultiLineStoryBoard::EndSlotDrag() {
    const bool had = pressed_ != nullptr;
    // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED to this
    // window at once, and its handler does nothing when no slot is pressed.
    pressed_ = nullptr;
    dragBoundary_ = -1;
    slotDrag_.Reset();
    if (had && m_hWnd != nullptr && ::GetCapture() == m_hWnd) ::ReleaseCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

LRESULT CMultiLineStoryBoard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            // The slots may have changed since the last paint.
            UpdateScrollBar();
            // Made after UpdateScrollBar, so that anything invalidated there is covered by this
            // paint and does not cause another.
            CPaintDC dc(this);
            PaintStoryboard(dc.GetSafeHdc());
            return 0;
        }
        case WM_LBUTTONDOWN: OnButtonDown(PointOf(lParam), static_cast<UINT>(wParam)); return 0;
        case WM_MOUSEMOVE:
            // The tip is only looked for with no button held and no press under way, which keeps
            // it out of a drag.
            if ((wParam & (MK_LBUTTON | MK_RBUTTON)) == 0 && pressed_ == nullptr) OnHover(PointOf(lParam));
            OnPointerMove(PointOf(lParam), static_cast<UINT>(wParam));
            return 0;
        case WM_RBUTTONDOWN: OnRightButtonDown(PointOf(lParam)); return 0;
        case WM_RBUTTONUP: OnRightButtonUp(PointOf(lParam)); return 0;
        case WM_VSCROLL:
            // Messages from other scroll bars go on to the base class.
            if (scrollBar_ != nullptr && reinterpret_cast<HWND>(lParam) == scrollBar_) {
                OnScroll(LOWORD(wParam));
                return 0;
            }
            break;
        case WM_LBUTTONUP: OnButtonUp(PointOf(lParam)); return 0;
        case WM_CAPTURECHANGED:
            // The capture went to another window, for instance when a message box opened in the
            // middle of a drag. The drag is dropped and no slot moves.
            if (reinterpret_cast<HWND>(lParam) != m_hWnd && pressed_ != nullptr) {
                pressed_ = nullptr;  // the capture is gone already: no release of it
                dragBoundary_ = -1;
                slotDrag_.Reset();
                ::InvalidateRect(m_hWnd, nullptr, FALSE);
            }
            break;
        case WM_MOUSEWHEEL: {
            // Only the sign counts: a delta of 120 or of 240 moves one line. The cast to short is
            // needed because turning towards the user gives a negative value.
            const int delta = static_cast<short>(HIWORD(wParam));
            SetScrollLine(scrollLine_ + (delta > 0 ? -1 : 1));
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        case WM_SIZE:
            // A new size changes the number of slots to a line and of lines shown, so the bar is
            // set first and the scroll line is then fitted to the new layout.
            UpdateScrollBar();
            SetScrollLine(scrollLine_);
            break;
        case WM_TIMER:
            // Timers that the thumbnails do not claim go on to the base class.
            if (thumbnails_.OnTimer(wParam)) return 0;
            break;
        case WM_DESTROY:
            // Done while the window handle is still valid. The tip's window is destroyed before
            // its object is let go.
            thumbnails_.Stop();
            if (tip_ != nullptr && tip_->m_hWnd != nullptr) tip_->DestroyWindow();
            tip_.reset();
            scrollBar_ = nullptr;  // a child: it goes with the window
            break;
        default: break;
    }
    return CQZTuvo_BeautyDialog::WindowProc(message, wParam, lParam);
}
