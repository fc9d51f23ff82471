#include "gui/drawing/objects/fader_gui_base.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"

namespace {
constexpr uint32_t kHorizontalFlag = 0x1;

bool Empty(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
}  // namespace

CQZ_FaderGUIBase::CQZ_FaderGUIBase(CQZ_ControlBase& control, IQZFaderValues& values)
    : control_(control), values_(values) {}

bool CQZ_FaderGUIBase::SetPartBitmap(int part, const CQZ_DIB* bitmap, const RECT& placement) {
    if (part < 0 || part >= kParts) return false;
    bitmaps_[part] = bitmap;
    RECT p = placement;
    if (Empty(p) && bitmap != nullptr) p = RECT{0, 0, bitmap->GetWidth(), std::abs(bitmap->GetHeight())};
    placements_[part] = p;
    return true;
}

const CQZ_DIB* CQZ_FaderGUIBase::PartBitmap(int part) const {
    return part >= 0 && part < kParts ? bitmaps_[part] : nullptr;
}

RECT CQZ_FaderGUIBase::PartPlacement(int part) const {
    return part >= 0 && part < kParts ? placements_[part] : RECT{0, 0, 0, 0};
}

bool CQZ_FaderGUIBase::SetGenericOptions(const QZBitmapPlacement& options, int part) {
    if (part < 0 || part > 2) return false;
    generic_[part] = options;
    return true;
}

const QZBitmapPlacement& CQZ_FaderGUIBase::GenericOptions(int part) const { return generic_[part < 0 || part > 2 ? 0 : part]; }

void CQZ_FaderGUIBase::SetThumbMargins(const RECT& margins) { margins_ = margins; }

void CQZ_FaderGUIBase::SetThumbSize(int width, int height) {
    thumbWidth_ = std::max(0, width);
    thumbHeight_ = std::max(0, height);
}

void CQZ_FaderGUIBase::GetThumbSize(int* width, int* height) const {
    const RECT r = ThumbRect();
    if (width != nullptr) *width = r.right - r.left;
    if (height != nullptr) *height = r.bottom - r.top;
}

void CQZ_FaderGUIBase::SetThumbSizePercent(double percent) {
    if (!std::isfinite(percent)) return;
    percent_ = std::clamp(percent, 0.0, 100.0);
}

void CQZ_FaderGUIBase::SetThumbStyle(BOOL enabled, int32_t a, int32_t b, COLORREF c) {
    style_ = tagsQZFThumbStyle{enabled, a, b, c};
}

BOOL CQZ_FaderGUIBase::GetThumbStyle(int32_t* a, int32_t* b, COLORREF* c) const {
    if (a != nullptr) *a = style_.penStyle;
    if (b != nullptr) *b = style_.penWidth;
    if (c != nullptr) *c = style_.penColor;
    return style_.outline;
}

bool CQZ_FaderGUIBase::Horizontal() const { return (control_.GetDesignStyle() & kHorizontalFlag) != 0; }

RECT CQZ_FaderGUIBase::ClientRect() const {
    const CQZSize<int> size = control_.GetSize();
    return RECT{0, 0, std::max(0, size.cx), std::max(0, size.cy)};
}

RECT CQZ_FaderGUIBase::Track() const {
    RECT r = ClientRect();
    r.left += margins_.left;
    r.top += margins_.top;
    r.right -= margins_.right;
    r.bottom -= margins_.bottom;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

int CQZ_FaderGUIBase::TrackLength() const {
    const RECT t = Track();
    return Horizontal() ? t.right - t.left : t.bottom - t.top;
}

int CQZ_FaderGUIBase::ThumbLength() const {
    const int track = TrackLength();
    int length = 0;
    if (percent_ >= 0.0) {
        length = std::max(kSmallestPercentThumb, static_cast<int>(track * percent_ / 100.0));
    } else {
        const int set = Horizontal() ? thumbWidth_ : thumbHeight_;
        const RECT& p = placements_[2];
        length = set > 0 ? set : (Horizontal() ? p.right - p.left : p.bottom - p.top);
    }
    return std::clamp(length, 0, track);
}

int CQZ_FaderGUIBase::ThumbBreadth() const {
    const RECT t = Track();
    const int across = Horizontal() ? t.bottom - t.top : t.right - t.left;
    const int set = Horizontal() ? thumbHeight_ : thumbWidth_;
    return set > 0 ? std::min(set, across) : across;
}

int CQZ_FaderGUIBase::LowestThumbPosition() const {
    const RECT t = Track();
    return Horizontal() ? t.left : t.top;
}

int CQZ_FaderGUIBase::HighestThumbPosition() const {
    return std::max(LowestThumbPosition(), LowestThumbPosition() + TrackLength() - ThumbLength());
}

RECT CQZ_FaderGUIBase::ThumbRect() const {
    const RECT t = Track();
    const int length = ThumbLength(), breadth = ThumbBreadth();
    if (Horizontal()) {
        const int top = t.top + (t.bottom - t.top - breadth) / 2;
        return RECT{thumbPos_, top, thumbPos_ + length, top + breadth};
    }
    const int left = t.left + (t.right - t.left - breadth) / 2;
    return RECT{left, thumbPos_, left + breadth, thumbPos_ + length};
}

bool CQZ_FaderGUIBase::HitThumb(POINT point) const {
    RECT r = ThumbRect();
    if (Horizontal() && r.right - r.left < kThinThumb) {
        r.left -= kThinThumbSlack;
        r.right += kThinThumbSlack;
    } else if (!Horizontal() && r.bottom - r.top < kThinThumb) {
        r.top -= kThinThumbSlack;
        r.bottom += kThinThumbSlack;
    }
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

long CQZ_FaderGUIBase::ValueAt(POINT point) const {
    const long lo = LowestThumbPosition(), hi = HighestThumbPosition();
    const long minimum = values_.GetMin(), maximum = values_.GetMax();
    if (hi == lo) return maximum;
    const double half = ThumbLength() / 2.0;
    const double at = std::clamp((Horizontal() ? point.x : point.y) - half, static_cast<double>(lo),
                                 static_cast<double>(hi));
    const double share = (at - lo) / static_cast<double>(hi - lo);
    const double range = static_cast<double>(maximum) - static_cast<double>(minimum);
    return static_cast<long>(Horizontal() ? minimum + range * share : maximum - range * share);
}

int CQZ_FaderGUIBase::PageDirection(POINT point) const {
    const RECT r = ThumbRect();
    const double half = ThumbLength() / 2.0;
    if (Horizontal()) {
        const double centre = (r.left + r.right) / 2.0;
        if (point.x > centre + half) return 1;
        if (point.x < centre - half) return -1;
        return 0;
    }
    const double centre = (r.top + r.bottom) / 2.0;
    if (point.y < centre - half) return 1;
    if (point.y > centre + half) return -1;
    return 0;
}

void CQZ_FaderGUIBase::Update(CQZ_ControlBase& control) {
    if ((control.GetDesignState() & kFaderDragging) != 0) return;
    const long lo = LowestThumbPosition(), hi = HighestThumbPosition();
    const double minimum = static_cast<double>(values_.GetMin()), maximum = static_cast<double>(values_.GetMax());
    if (maximum <= minimum) {
        thumbPos_ = static_cast<int>(lo);
        return;
    }
    const double value = std::clamp(static_cast<double>(values_.GetPos()), minimum, maximum);
    const double share = Horizontal() ? (value - minimum) / (maximum - minimum) : (maximum - value) / (maximum - minimum);
    thumbPos_ = static_cast<int>(lo + std::lround(share * static_cast<double>(hi - lo)));
}

void CQZ_FaderGUIBase::DrawEnabled(CDC* /*dc*/, CQZ_ControlBase& /*control*/) { ++paints_; }
void CQZ_FaderGUIBase::DrawDisabled(CDC* /*dc*/, CQZ_ControlBase& /*control*/) { ++paints_; }

void CQZ_FaderGUIBase::OnPropertyChanged(CQZ_Sender* /*sender*/, int32_t event) {
    if (event == kFaderStateEvent || event == kFaderPositionEvent) Update(control_);
}
