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

}  // namespace

void CQZTreeListCtrl::RequestScroll(bool vertical, int value, bool smooth) {
    ValidateLayout();
    const int maximum = vertical ? std::max(0, ContentHeight() - ItemsHeight()) : std::max(0, ContentWidth() - ItemsWidth());
    const int clamped = std::clamp(value, 0, maximum);
    if (smooth && (style_ & kTLStyleSmoothScrolling) != 0) {
        if (!smoothing_) {
            requested_ = scroll_;
            lastSmoothCount_ = plat::clock::PerformanceCounter();
        }
        (vertical ? requested_.y : requested_.x) = clamped;
        smoothing_ = requested_.x != scroll_.x || requested_.y != scroll_.y;
        return;
    }
    (vertical ? requested_.y : requested_.x) = clamped;
    POINT applied = scroll_;
    LONG& moved = vertical ? applied.y : applied.x;
    if (moved == clamped) return;
    moved = clamped;
    SetScrollPos(applied, TRUE);
}

void CQZTreeListCtrl::SmoothScrollStep() {
    if ((style_ & kTLStyleSmoothScrolling) == 0 || !smoothing_) return;
    const int64_t now = plat::clock::PerformanceCounter();
    const double t = static_cast<double>(now - lastSmoothCount_) / static_cast<double>(plat::clock::PerformanceFrequency());
    lastSmoothCount_ = now;
    const double share = 1.0 - std::exp(-25.0 * t);
    auto step = [share](LONG applied, LONG wanted) {
        if (applied == wanted) return applied;
        double move = share * static_cast<double>(wanted - applied);
        if (std::fabs(move) < 1.0) move = wanted > applied ? 1.0 : -1.0;
        return static_cast<LONG>(static_cast<double>(applied) + move);
    };
    const POINT next{step(scroll_.x, requested_.x), step(scroll_.y, requested_.y)};
    smoothing_ = next.x != requested_.x || next.y != requested_.y;
    SetScrollPos(next, TRUE);
}

void CQZTreeListCtrl::LineScrollV(bool down, int count) {
    if (viewMode_ == 1 && arrangement_ == 2) return;
    ValidateLayout();
    for (int n = 0; n < count; ++n) {
        const int from = smoothing_ ? requested_.y : scroll_.y;
        int step = 0;
        if ((exStyle_ & 0x8) != 0) {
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
        int step = viewMode_ == 1 ? cellSize_.cx
                                  : std::min(ItemsWidth() / 2, std::abs(ContentWidth() - ItemsWidth()) / 2);
        if (step <= 0) return;
        RequestHScroll(from + (right ? step : -step), true);
    }
}

void CQZTreeListCtrl::OnWheelEvent(int delta) {
    wheelRemainder_ += delta;
    if (std::abs(wheelRemainder_) < 120) return;
    const DWORD now = timeGetTime();
    const int dt = static_cast<int>(std::min<DWORD>(now - lastWheelMs_, 1000000));
    lastWheelMs_ = now;
    const int notches = wheelRemainder_ / -120;
    wheelRemainder_ %= 120;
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
        case SB_LINEUP:
        case SB_LINEDOWN:
            if (vertical && viewMode_ != 1) {
                LineScrollV(code == SB_LINEDOWN, 1);
                to = smoothing_ ? requested_.y : scroll_.y;
            } else {
                to = from + (code == SB_LINEDOWN ? 1 : -1);
            }
            break;
        case SB_PAGEUP:
        case SB_PAGEDOWN: {
            const int page = vertical ? ItemsHeight() : static_cast<int>(info.nPage);
            to = from + (code == SB_PAGEDOWN ? page : -page);
            break;
        }
        case SB_THUMBPOSITION:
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
