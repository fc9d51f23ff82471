// Scrolling of the tree-list control: requests, line steps, the mouse wheel
// with its acceleration and smooth scrolling by elapsed time.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/base/clock.h"
#include "platform/base/performance_counter.h"

namespace {

constexpr DWORD kTLStyleSmoothScrolling = 0x20000000;
constexpr DWORD kTLStyleFaderRepaintSteps = 0x10000000;

}  // namespace

// Works out a wanted position for one axis, then either leaves it for SmoothScrollStep to approach
// or applies it at once. ValidateLayout comes first because the clamp and the snap read content
// sizes and item rectangles.
void CQZTreeListCtrl::RequestScroll(bool vertical, int value, bool smooth) {
    ValidateLayout();
    const bool smoothly = smooth && (style_ & kTLStyleSmoothScrolling) != 0;
    if (smoothly && !smoothing_) {
        // A new run starts from the applied position on both axes, so a leftover target on the
        // other axis cannot set it moving. A run already under way keeps its clock.
        requested_ = scroll_;
        lastSmoothCount_ = plat::clock::PerformanceCounter();
    }
    (vertical ? requested_.y : requested_.x) = ClampScroll(vertical, value);
    if ((exStyle_ & (vertical ? 0x8 : 0x100000)) == 0) SnapScroll();
    if (smoothly) {
        smoothing_ = requested_.x != scroll_.x || requested_.y != scroll_.y;
        return;
    }
    const int wanted = vertical ? requested_.y : requested_.x;
    POINT applied = scroll_;
    LONG& moved = vertical ? applied.y : applied.x;
    if (moved == wanted) return;
    moved = wanted;
    SetScrollPos(applied, TRUE);
}

// The range is what the content exceeds the view by: 500 in a view of 200 allows 0 to 300. Content
// that fits gives 0.
int CQZTreeListCtrl::ClampScroll(bool vertical, int value) {
    const int maximum = vertical ? std::max(0, ContentHeight() - ItemsHeight()) : std::max(0, ContentWidth() - ItemsWidth());
    return std::clamp(value, 0, maximum);
}

// Rounds the clamped target to an item edge and leaves it alone when no item qualifies. Rows round
// forward: with rows 17 high, a request of 20 passes the row at 17 and becomes 34, range
// permitting. Columns round back: with items 100 wide in a view of 250, 120 becomes 100.
void CQZTreeListCtrl::SnapScroll() {
    if (viewMode_ == 0 && arrangement_ == 2) {
        // Columns: the first shown top-level item ending inside the view.
        for (TreeElement* e = root_->children.head; e != nullptr; e = e->next) {
            if ((e->state & kTreeItemShown) == 0) continue;
            if (e->rect.right >= requested_.x && e->rect.right <= requested_.x + ItemsWidth()) {
                requested_.x = ClampScroll(false, e->rect.left);
                return;
            }
        }
        return;
    }
    // Rows: the first shown item starting inside the view, depth first
    // through expanded items. The snapped value stays within the range, so
    // the last rows can still be scrolled to.
    TreeElement* start = root_->children.head;
    if (start != nullptr && (start->state & kTreeItemShown) == 0) start = NextVisible(start);
    for (TreeElement* e = start; e != nullptr; e = NextVisible(e)) {
        if (e->rect.bottom >= requested_.y && e->rect.top >= requested_.y &&
            e->rect.top <= requested_.y + ItemsHeight()) {
            requested_.y = ClampScroll(true, e->rect.top);
            return;
        }
    }
}

void CQZTreeListCtrl::OnFaderValueChanged(CQZ_Fader* fader) {
    if (fader == nullptr || (fader->GetDesignState() & kFaderDragging) == 0) return;  // only while its thumb is dragged
    if (fader == faders_[1].get()) {
        RequestHScroll(fader->GetPos(), true);
        if ((style_ & kTLStyleSmoothScrolling) == 0) RepaintAfterFader();
        return;
    }
    if (fader != faders_[0].get()) return;
    // With a maximum of 300, a thumb at 250 stands for scroll position 50.
    const int value = fader->GetMax() - fader->GetPos();  // the vertical fader runs upward
    RequestVScroll(value, true);
    if ((style_ & kTLStyleFaderRepaintSteps) != 0) {
        // Repaint once the request has moved a row from the last repaint.
        const bool snappedBelow = requested_.y < value;
        const TreeElement* row = snappedBelow ? aboveTop_ : topRow_;
        const int h = row != nullptr ? row->rect.bottom - row->rect.top : RowHeight(nullptr);
        const bool atEnd = snappedBelow ? fader->GetPos() == 0 : fader->GetPos() == fader->GetMax();
        if (std::abs(requested_.y - lastFaderRepaint_) < h || atEnd) return;
        lastFaderRepaint_ = requested_.y;
    }
    RepaintAfterFader();
}

void CQZTreeListCtrl::RepaintAfterFader() {
    InvalidateItemsArea(false);
    SmoothScrollStep();
}

void CQZTreeListCtrl::OnFaderTrackingState(CQZ_Fader* /*fader*/, UINT state) {
    if (state == 1 && m_hWnd != nullptr) SetFocus();
}

// The result tells the fader whether to page by itself. Vertical pages are refused because
// PageScroll aligns them to rows and sets the fader; horizontal ones come back through
// OnFaderPageDone.
BOOL CQZTreeListCtrl::OnFaderPageRequest(CQZ_Fader* fader, int step) {
    if (fader == nullptr || fader != faders_[0].get()) return TRUE;  // the fader moves itself
    PageScroll(step < 0, nullptr);  // a click below the thumb pages down
    return FALSE;
}

void CQZTreeListCtrl::OnFaderPageDone(CQZ_Fader* fader) {
    if (fader != nullptr && fader == faders_[1].get()) RequestHScroll(fader->GetPos(), true);
}

void CQZTreeListCtrl::PageScroll(bool down, CQZ_ScrollBar* bar) {
    ValidateLayout();
    // Starting from the target of a running smooth scroll lets quick repeated pages add up.
    const int from = smoothing_ ? requested_.y : scroll_.y;
    const int limit = std::max(0, ContentHeight() - ItemsHeight());
    int to = from;
    if (viewMode_ == 1) {
        const int cell = CellHeightForLayout();
        const int rows = ItemsHeight() / cell;
        to = (from / cell + (down ? rows : -rows)) * cell;
    } else if (down) {
        const int v = from + ItemsHeight();
        TreeElement* start = topRow_ != nullptr ? topRow_ : root_->children.head;
        if (start != nullptr && (start->state & kTreeItemShown) == 0) start = NextVisible(start);
        TreeElement* found = nullptr;
        for (TreeElement* e = start; e != nullptr; e = NextVisible(e)) {
            // The row that reaches the bottom edge becomes the new first row, so a cut-off row is
            // then shown from its top. With rows 17 high, a view of 100 and position 0, it is the
            // row from 85 to 102.
            if (e->rect.bottom >= v) {
                found = e;
                break;
            }
        }
        // One less than the row's top, because SnapScroll moves on to the next top: 84 becomes 85.
        if (found != nullptr) to = found->rect.top - 1;
        else to = faders_[0] != nullptr ? faders_[0]->GetMax() : limit;
        to = std::min(to, limit);
    } else {
        const int v = from - ItemsHeight();
        to = 0;
        for (TreeElement* e = topRow_; e != nullptr; e = PrevVisible(e)) {
            // From 170 with a view of 100, the row from 68 to 85 is the first to match; it gives
            // 84, which snaps to 85. Without a match the page goes to 0.
            if (e->rect.top <= v) {
                to = e->rect.bottom - 1;
                break;
            }
        }
    }
    RequestVScroll(to, true);
    if ((style_ & kTLStyleFaderRepaintSteps) != 0) lastFaderRepaint_ = scroll_.y;
    const int now = smoothing_ ? requested_.y : scroll_.y;
    if ((style_ & kTLStyleStandardScrollBars) != 0) {
        if (bar != nullptr && bar->m_hWnd != nullptr) bar->SetScrollPos(now, TRUE);
    } else if (faders_[0] != nullptr) {
        faders_[0]->SetPosClamped(faders_[0]->GetMax() - now, true, true);
    }
}

// Takes one step of a running scroll and has to be called repeatedly until smoothing_ clears. The
// step depends on elapsed time, so the pace hardly changes with how often it is called.
void CQZTreeListCtrl::SmoothScrollStep() {
    if ((style_ & kTLStyleSmoothScrolling) == 0 || !smoothing_) return;
    const int64_t now = plat::clock::PerformanceCounter();
    const double t = static_cast<double>(now - lastSmoothCount_) / static_cast<double>(plat::clock::PerformanceFrequency());
    lastSmoothCount_ = now;
    // After 40 ms the share is about 0.63, so 63 of 100 pixels are covered.
    const double share = 1.0 - std::exp(-25.0 * t);
    auto step = [share](LONG applied, LONG wanted) {
        if (applied == wanted) return applied;
        double move = share * static_cast<double>(wanted - applied);
        // A fraction of a pixel could be lost in the cast and the run would not arrive. The
        // distance is at least 1 here, so a whole pixel cannot overshoot.
        if (std::fabs(move) < 1.0) move = wanted > applied ? 1.0 : -1.0;
        return static_cast<LONG>(static_cast<double>(applied) + move);
    };
    const POINT next{step(scroll_.x, requested_.x), step(scroll_.y, requested_.y)};
    smoothing_ = next.x != requested_.x || next.y != requested_.y;
    SetScrollPos(next, TRUE);
}

// Each turn starts from the position the previous one asked for and looks up the row again, so
// rows of different heights are stepped by their own height.
void CQZTreeListCtrl::LineScrollV(bool down, int count) {
    if (viewMode_ == 1 && arrangement_ == 2) return;
    ValidateLayout();
    for (int n = 0; n < count; ++n) {
        const int from = smoothing_ ? requested_.y : scroll_.y;
        int step = 0;
        if ((exStyle_ & 0x8) != 0) {
            // With snapping off, a line is a sixth of the view, 50 for a height of 300.
            step = ItemsHeight() / 6;
        } else {
            // The first row whose top is at or below the position, and the
            // row above it (partly hidden, or the one just scrolled past).
            TreeElement* above = nullptr;
            TreeElement* first = nullptr;
            TreeElement* start = root_->children.head;
            if (start != nullptr && (start->state & kTreeItemShown) == 0) start = NextVisible(start);
            for (TreeElement* e = start; e != nullptr; e = NextVisible(e)) {
                if (e->rect.top >= from) {
                    first = e;
                    break;
                }
                above = e;
            }
            TreeElement* row = down ? first : above;
            if (row != nullptr) step = row->rect.bottom - row->rect.top;
        }
        if (step <= 0) return;
        RequestVScroll(from + (down ? step : -step), true);
    }
}

void CQZTreeListCtrl::LineScrollH(bool right, int count) {
    if (viewMode_ == 1 && arrangement_ == 1) return;
    ValidateLayout();
    for (int n = 0; n < count; ++n) {
        const int from = smoothing_ ? requested_.x : scroll_.x;
        // Outside the cell mode a step is half the view or half the overflow, whichever is less:
        // content 500 in a view of 400 gives min(200, 50) = 50.
        int step = viewMode_ == 1 ? cellSize_.cx
                                  : std::min(ItemsWidth() / 2, std::abs(ContentWidth() - ItemsWidth()) / 2);
        if (step <= 0) return;
        RequestHScroll(from + (right ? step : -step), true);
    }
}

// Small deltas add up until a full notch of 120 is reached. A positive sum scrolls up or left: 250
// gives -2 notches and keeps 10 for the next event.
void CQZTreeListCtrl::OnWheelEvent(int delta) {
    wheelRemainder_ += delta;
    if (std::abs(wheelRemainder_) < 120) return;
    const DWORD now = timeGetTime();
    // The unsigned difference stays right when the timer wraps.
    const int dt = static_cast<int>(std::min<DWORD>(now - lastWheelMs_, 1000000));
    lastWheelMs_ = now;
    const int notches = wheelRemainder_ / -120;
    wheelRemainder_ %= 120;
    // The integer quotient is the acceleration: notches 0 ms apart count 6 times, 10 ms apart 3
    // times, 28 ms apart twice, and from 29 ms on once.
    const int lines = ((dt + 40) / (dt + 6)) * notches;
    if (lines == 0) return;
    if (arrangement_ == 2) LineScrollH(lines > 0, std::abs(lines));
    else LineScrollV(lines > 0, std::abs(lines));
}

bool CQZTreeListCtrl::OnScrollBarMessage(bool vertical, WORD code, HWND sender) {
    if ((style_ & kTLStyleStandardScrollBars) == 0) return false;
    CQZ_ScrollBar& bar = scrollBars_[vertical ? 0 : 1];
    if (sender == nullptr || bar.m_hWnd != sender) return false;  // not one of ours
    ValidateLayout();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    bar.GetScrollInfo(&info, SIF_ALL);
    const int from = vertical ? (smoothing_ ? requested_.y : scroll_.y) : (smoothing_ ? requested_.x : scroll_.x);
    const int limit = vertical ? std::max(0, ContentHeight() - ItemsHeight()) : std::max(0, ContentWidth() - ItemsWidth());
    int to = from;
    switch (code) {
        // The horizontal codes, such as SB_LINELEFT, have the same values, so one switch serves
        // both bars.
        case SB_LINEUP:
        case SB_LINEDOWN:
            if (vertical && viewMode_ != 1) {
                LineScrollV(code == SB_LINEDOWN, 1);
                // LineScrollV has already made the request; its target is read back so that the
                // bar below shows it.
                to = smoothing_ ? requested_.y : scroll_.y;
            } else {
                to = from + (code == SB_LINEDOWN ? 1 : -1);
            }
            break;
        case SB_PAGEUP:
        case SB_PAGEDOWN:
            if (vertical) {
                // PageScroll sets the bar itself, so the shared code after the switch is skipped.
                PageScroll(code == SB_PAGEDOWN, &bar);
                InvalidateItemsArea(false);
                return true;
            }
            to = from + (code == SB_PAGEDOWN ? static_cast<int>(info.nPage) : -static_cast<int>(info.nPage));
            break;
        case SB_THUMBPOSITION:
        // The position in the message has 16 bits; nTrackPos carries 32.
        case SB_THUMBTRACK: to = info.nTrackPos; break;
        case SB_TOP: to = info.nMin; break;
        case SB_BOTTOM: to = limit; break;
        default: return true;
    }
    to = std::clamp(to, 0, limit);
    if (vertical) RequestVScroll(to, true);
    else RequestHScroll(to, true);
    bar.SetScrollPos(to, TRUE);
    InvalidateItemsArea(false);
    return true;
}
