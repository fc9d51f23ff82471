/*
 * Draws level meters from a dark and a lit skin picture, or as a needle over one picture. SetLevel
 * turns a level into a lit length (or stores it for the needle) and invalidates the area, and the
 * paint handler then composes the meter in memory and copies it to the screen. The timer lowers
 * what is shown between levels. Bar position, bar length and lit length are shared by all these
 * steps, so the window should exist before Setup measures it. The scaled meter puts a piecewise
 * linear scale in front, which turns a value into a pixel count used as the level.
 */
#include "gui/Spindo/rv_peak_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/skin_readers.h"
#include "platform/afx/app.h"
#include "platform/desktop/painting.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(RV_PeakMeterCtrl, CStatic)
IMPLEMENT_DYNAMIC(CScaledPeakMeter, RV_PeakMeterCtrl)

namespace {

constexpr UINT_PTR kMeterTimer = 1;
constexpr double kMeterPi = 3.14159265358979323846;

// A table coordinate: non-finite or far-out results of a degenerate
// geometry become 0 rather than an undefined conversion.
int16_t ToShort(float v) {
    if (!std::isfinite(v)) return 0;
    const float t = std::trunc(v);
    if (t < -32768.0f || t > 32767.0f) return 0;
    return static_cast<int16_t>(t);
}

// Swaps crossed edges, so a span may be given with its lengths in either order. Changed relies on
// this when the bar has grown and the new length is above the old one.
RECT Normalised(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not meet give crossed edges here, which Empty then reports as empty.
// Normalising the result would turn that into a false area, so DrawPart normalises before it
// intersects.
RECT Within(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

}  // namespace

// ---- CScale ----

void CScale::SetPoints(const int32_t* pixels, const float* values, int count, int mode) {
    // Null arrays or a count of 0 leave the scale without points, and ValueToPixel then returns 0.
    // The pixel range must be set before this call, because Normalize fits the points to it.
    pixels_.clear();
    values_.clear();
    if (pixels != nullptr && values != nullptr && count > 0) {
        pixels_.assign(pixels, pixels + count);
        values_.assign(values, values + count);
    }
    mode_ = mode;
    Normalize();
}

// Puts the points in descending pixel order and fits both ends to the pixel range. With points 10
// = -40 and 90 = 0 and a range of 0 to 100, the end lines are extended to 0 = -45 and 100 = 5, so
// the arrays become 100, 90, 10, 0 and 5, 0, -40, -45.
void CScale::Normalize() {
    if (pixels_.empty() || values_.empty()) return;
    const size_t n = pixels_.size();
    if (pixels_.front() < pixels_.back()) {
        std::reverse(pixels_.begin(), pixels_.end());
        std::reverse(values_.begin(), values_.end());
    }
    // After the reversal this is false only when the first and last pixel are equal, as with a
    // single point.
    const bool descending = pixels_.back() < pixels_.front();
    // The line through points i and j at pixel p.
    auto at = [&](size_t i, size_t j, int p) {
        const double dp = static_cast<double>(pixels_[j]) - pixels_[i];
        // Two points on the same pixel define no slope, so the first one's value is used instead
        // of dividing by zero.
        if (dp == 0) return values_[i];
        return static_cast<float>(values_[i] + (p - static_cast<double>(pixels_[i])) * (values_[j] - values_[i]) / dp);
    };
    const size_t lowIdx = descending ? n - 1 : 0, lowNb = n < 2 ? lowIdx : (descending ? n - 2 : 1);
    const size_t highIdx = descending ? 0 : n - 1, highNb = n < 2 ? highIdx : (descending ? 1 : n - 2);
    bool addLow = false, addHigh = false;
    float lowAdded = 0, highAdded = 0;
    lowest_ = values_[lowIdx];
    // A range start below the lowest point asks for an extra point. One that falls between that
    // point and its neighbour moves the point inwards instead, and one beyond the neighbour leaves
    // the points as they are. The high end below follows the same rule.
    if (n >= 2 && rangeStart_ < pixels_[lowIdx]) {
        lowest_ = lowAdded = at(lowIdx, lowNb, rangeStart_);
        addLow = true;
    } else if (n >= 2 && rangeStart_ > pixels_[lowIdx] && rangeStart_ < pixels_[lowNb]) {
        values_[lowIdx] = lowest_ = at(lowIdx, lowNb, rangeStart_);
        pixels_[lowIdx] = rangeStart_;
    }
    highest_ = values_[highIdx];
    if (n >= 2 && rangeEnd_ > pixels_[highIdx]) {
        highest_ = highAdded = at(highIdx, highNb, rangeEnd_);
        addHigh = true;
    } else if (n >= 2 && rangeEnd_ < pixels_[highIdx] && rangeEnd_ > pixels_[highNb]) {
        values_[highIdx] = highest_ = at(highIdx, highNb, rangeEnd_);
        pixels_[highIdx] = rangeEnd_;
    }
    // Added points go to the ends in the arrays' order: the high end first
    // when the pixels descend.
    auto addFront = [&](int p, float v) {
        pixels_.insert(pixels_.begin(), p);
        values_.insert(values_.begin(), v);
    };
    auto addBack = [&](int p, float v) {
        pixels_.push_back(p);
        values_.push_back(v);
    };
    // The insertions wait until both ends are worked out, since a point added at the front would
    // shift the indices used above.
    if (addLow) descending ? addBack(rangeStart_, lowAdded) : addFront(rangeStart_, lowAdded);
    if (addHigh) descending ? addFront(rangeEnd_, highAdded) : addBack(rangeEnd_, highAdded);
    if (!descending && values_.front() > values_.back()) std::swap(lowest_, highest_);
    valid_ = true;
}

// Finds the two neighbouring points around the value by bisection and interpolates between them.
// The values must rise or fall steadily along the array. With pixels 100, 90, 10, 0 for 5, 0, -40,
// -45, the value -20 ends between -40 and 0 and gives 10 + 20 * 80 / 40 = 50.
int CScale::ValueToPixel(float value) const {
    if (pixels_.empty()) return 0;
    // Kept within the values the scale covers, whichever end holds the smaller.
    const float lo = std::min(lowest_, highest_), hi = std::max(lowest_, highest_);
    value = std::clamp(value, lo, hi);
    const int last = static_cast<int>(values_.size()) - 1;
    // s starts at the end with the smaller value and b at the other, so the same search serves
    // rising and falling arrays.
    int s = values_[0] <= values_[last] ? 0 : last;
    int b = s == 0 ? last : 0;
    if (std::fabs(value - values_[s]) < 1e-6f) return pixels_[s];
    if (std::fabs(value - values_[b]) < 1e-6f) return pixels_[b];
    while (std::abs(s - b) > 1) {
        const int m = (s + b) / 2;
        if (value < values_[m])
            b = m;
        else
            s = m;
    }
    const double dv = static_cast<double>(values_[b]) - values_[s];
    // Neighbours with equal values would divide by zero.
    if (dv == 0) return pixels_[s];
    const double p = pixels_[s] + (value - static_cast<double>(values_[s])) *
                                      (static_cast<double>(pixels_[b]) - pixels_[s]) / dv;
    // Clamped before the cast, because converting a double outside the int range is undefined.
    return static_cast<int>(std::trunc(std::clamp(p, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))));
}

// Reads numbered keys from 0 up and stops at the first one that cannot be read, so a gap in the
// numbering ends the scale. In each entry the left number is the pixel and the top number the
// value. Without a scale name, the key "Vu" leads to "VuScale_0", "VuScale_1" and so on.
bool ReadSkinScale(const char* section, const char* key, std::vector<int32_t>* pixels, std::vector<float>* values,
                   const char* scaleName) {
    pixels->clear();
    values->clear();
    const std::string name = scaleName != nullptr && scaleName[0] != '\0' ? std::string(scaleName)
                                                                          : std::string(key ? key : "") + "Scale";
    // Every point takes a key of its own: a skin cannot make the loop run on
    // past what its file holds.
    for (long i = 0;; ++i) {
        const std::string k = name + "_" + std::to_string(i);
        RECT r{};
        if (ReadSkinRectOffset(section, k.c_str(), &r, false) == 0) break;
        pixels->push_back(r.left);
        values->push_back(static_cast<float>(r.top));
    }
    return !pixels->empty();
}

// Turns a level into a needle table index from its decibels below the reference, which is the
// log10 of the maximum. The top 15 dB take the upper half of the table and the rest down to -90 dB
// the lower half; both lines meet at 128. At full level the result is 256, and at -20 dB it is
// 153.6 - 34.1, so 119. DrawNeedle clamps the result to the table.
int NeedleIndex(int level, float reference) {
    // Levels 0 and below have no logarithm, and level 1 is treated as rest too.
    if (level < 2) return 0;
    const float d = 20.0f * (static_cast<float>(std::log10(static_cast<double>(level))) - reference);
    const float index = d >= -15.0f ? 256.0f + d * 8.533334f : 153.6f + d * 1.7066667f;
    if (!std::isfinite(index)) return 0;
    return static_cast<int>(std::trunc(std::clamp(index, -1.0e6f, 1.0e6f)));
}

// ---- RV_PeakMeterCtrl ----

RV_PeakMeterCtrl::RV_PeakMeterCtrl() = default;

// The window is destroyed while this class's part still exists, so that WM_DESTROY can reach
// WindowProc and stop the timer.
RV_PeakMeterCtrl::~RV_PeakMeterCtrl() {
    surface_.Free();
    if (GetSafeHwnd() != nullptr) DestroyWindow();
}

void RV_PeakMeterCtrl::Setup(int /*id*/, int maximum, const CDIB* background, const CDIB* lit, uint32_t flags,
                             int left, int top, int right, int bottom, int a1, int b1, int a2, int b2) {
    // Takes the bar rectangle from the window's client area; without a window the bar keeps the
    // rectangle it had.
    if (GetSafeHwnd() != nullptr) OnSize();
    // A rectangle outside the background is reported and replaced by the 10 by 10 corner, so the
    // cuts below do not use the bad coordinates.
    if (background != nullptr &&
        (top < 0 || left < 0 || right > background->GetWidth() || bottom > background->GetHeight() || right < left ||
         bottom < top)) {
        char text[96];
        std::snprintf(text, sizeof text, "Wrong Peakmeter: %d,%d,%d,%d", left, top, right, bottom);
        AfxMessageBox(text, MB_OK);
        left = top = 0;
        right = bottom = 10;
    }
    background_.reset();
    meter_.reset();
    if (background == nullptr) {
        TraceLine("Cannot load PeakBackgroundDIB\n");
        return;
    }
    background_ = CutSkinPicture(background, RECT{left, top, right, bottom});
    if (background_ == nullptr) {
        TraceLine("Cannot load PeakBackgroundDIB\n");
        return;
    }
    maximum_ = maximum;
    needle_ = (flags & kMeterNeedle) != 0;
    stretch_ = (flags & kMeterStretch) != 0;
    if (!needle_) {
        flags_ = flags;
        // Measured again now that flags_ holds the new flags, because OnSize above ran with the
        // previous ones and the orientation may have changed.
        barLength_ = Horizontal() ? bar_.right - bar_.left : bar_.bottom - bar_.top;
        lit_ = 0;
        if (lit != nullptr) meter_ = CutSkinPicture(lit, RECT{left, top, right, bottom});
        if (meter_ == nullptr) {
            TraceLine("Cannot load PeakMeterDIB\n");
            return;
        }
    } else {
        flags_ = flags;
        if (GetSafeHwnd() != nullptr) timerId_ = static_cast<int>(::SetTimer(m_hWnd, kMeterTimer, 50, nullptr));
        BuildNeedleTables(left, top, right, bottom, a1, b1, a2, b2);
    }
    // The timer id is the one used for the needle, so a needle meter with this flag has its 50 ms
    // period replaced by 80 ms.
    if ((flags & kMeterFalling) != 0 && GetSafeHwnd() != nullptr)
        timerId_ = static_cast<int>(::SetTimer(m_hWnd, kMeterTimer, 80, nullptr));
    // A count of -1 means that blocks are off. The flag changes it to 0, which means on but
    // without a count yet, and from then on SetBlocks is accepted.
    if (blocks_ == -1 && (flags & kMeterBlocks) != 0) blocks_ = 0;
    // New pictures show at once, whatever was painted before.
    if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
}

// Ignored while blocks are off, so it has to follow a Setup with the block flag.
void RV_PeakMeterCtrl::SetBlocks(int count) {
    if (blocks_ != -1) blocks_ = count;
}

// Raises a level to the end of the block it lies in. With a maximum of 100 and 10 blocks, 35
// becomes 40, while 40 already belongs to the next block and becomes 50. The result may pass the
// maximum; LevelToLength limits it for bars. Callers check first that blocks_ is above 0.
int RV_PeakMeterCtrl::RaiseToBlock(double level) const {
    const double step = static_cast<double>(maximum_) / blocks_;
    if (!(step > 0)) return static_cast<int>(level);
    const double raised = step * (std::trunc(level / step) + 1);
    return static_cast<int>(std::min(raised, static_cast<double>(INT_MAX)));
}

// Kept within the bar: a hostile scale cannot light pixels it does not have.
int RV_PeakMeterCtrl::LevelToLength(int level) const {
    if (maximum_ <= 0) return 0;
    // The product is formed in 64 bits, since a large level times the bar length could overflow an
    // int.
    if ((flags_ & kMeterDecibel) == 0)
        return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(level) * barLength_ / maximum_, 0,
                                                    std::max(0, barLength_)));
    // Levels of 0 or less stay at the floor and light nothing. If the floor were -60 and the
    // ceiling 0, half the maximum would be about -6 dB and light 179 of 200 pixels. The two limits
    // must differ, as their distance is the divisor.
    float db = floor_;
    if (level > 0)
        db = std::clamp(static_cast<float>(20.0 * std::log10(static_cast<double>(level) / maximum_)), floor_, ceiling_);
    return static_cast<int>(std::trunc((db - floor_) * barLength_ / (ceiling_ - floor_)));
}

void RV_PeakMeterCtrl::SetLevel(int level) {
    if (blocks_ > 0 && level > 0) level = RaiseToBlock(level);
    if (needle_) {
        level = std::min(level, 0x7FFF);
        // A needle level above the maximum is dropped and the previous one stays.
        if (level > maximum_) return;
        needleLevel_ = level;
        if (GetSafeHwnd() != nullptr) ::InvalidateRect(m_hWnd, &bar_, TRUE);
        return;
    }
    const int length = LevelToLength(level);
    if (length == lit_) return;
    // A falling meter can be raised here but not lowered; the drop is left to OnTimer.
    if ((flags_ & kMeterFalling) != 0 && length <= lit_) return;
    const int old = lit_;
    lit_ = length;
    if (GetSafeHwnd() != nullptr) {
        // Just the strip between the old and the new length needs painting, whichever way the bar
        // moved.
        const RECT r = Changed(old);
        ::InvalidateRect(m_hWnd, &r, TRUE);
    }
}

// The part of the bar between two lengths counted from the end it grows from.
RECT RV_PeakMeterCtrl::Span(int from, int to) const {
    RECT r = bar_;
    const bool reversed = (flags_ & kMeterReversed) != 0;
    if (Horizontal())
        r = reversed ? RECT{bar_.right - to, bar_.top, bar_.right - from, bar_.bottom}
                     : RECT{bar_.left + from, bar_.top, bar_.left + to, bar_.bottom};
    else
        r = reversed ? RECT{bar_.left, bar_.top + from, bar_.right, bar_.top + to}
                     : RECT{bar_.left, bar_.bottom - to, bar_.right, bar_.bottom - from};
    return Normalised(r);
}

RECT RV_PeakMeterCtrl::Changed(int old) const {
    // A centred bar's lit part starts in the middle, so the strip between two lengths can lie on
    // both sides of it; the whole bar is repainted.
    if ((flags_ & kMeterCentred) != 0) return bar_;
    return Span(lit_, old);
}

void RV_PeakMeterCtrl::OnTimer() {
    if (needle_) {
        // The held index sinks by 5 per tick. Nothing is invalidated here, so the lower needle
        // appears with the next paint, such as the one SetLevel asks for.
        held_ -= 5;
        return;
    }
    if (lit_ <= 0) return;
    const int old = lit_;
    // Drops a twentieth of the bar per tick, 10 pixels for a length of 200. Truncation makes bars
    // shorter than 20 pixels still lose at least one pixel.
    lit_ = std::max(0, static_cast<int>(lit_ - barLength_ * 0.05));
    // With 20 blocks a tick is already one block of the bar, so no rounding to blocks is done.
    if (blocks_ > 0 && lit_ > 0 && std::fabs(blocks_ - 20.0) > 1e-6) {
        lit_ = RaiseToBlock(lit_);
        // Raised back to where it was, a bar whose tick is smaller than a
        // block would hang there: it drops one block instead.
        if (lit_ >= old) {
            // For example, with a maximum and bar length of 200 and 10 blocks, 100 falls to 90 and
            // is raised to 100 again. One block less gives 80, which is kept.
            const double step = static_cast<double>(maximum_) / blocks_;
            const double down = old - step;
            // The small subtraction keeps a quotient that is a whole number apart from rounding
            // noise from being pushed up by a further block.
            lit_ = down <= 0 ? 0 : static_cast<int>(step * std::ceil(down / step - 1e-9));
        }
    }
    const RECT r = Changed(old);
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

// Keeps the lit share when the size changes: 50 of 100 pixels become 100 of 200. The old length
// counts as at least 1 to avoid dividing by zero.
void RV_PeakMeterCtrl::OnSize() {
    GetClientRect(&bar_);
    const int oldLength = std::max(1, barLength_);
    const int length = Horizontal() ? bar_.right - bar_.left : bar_.bottom - bar_.top;
    lit_ = static_cast<int>(static_cast<int64_t>(lit_) * length / oldLength);
    barLength_ = length;
}

// Precomputes 256 needle positions as line ends on an outer and an inner arc, relative to the
// point x1, y1. Entry 0 runs from x1, b1 to a2, y2, entry 128 stands upright in the middle, and
// the later entries mirror the left half.
void RV_PeakMeterCtrl::BuildNeedleTables(int x1, int y1, int x2, int y2, int /*a1*/, int b1, int a2, int b2) {
    reference_ = maximum_ > 0 ? static_cast<float>(std::log10(static_cast<double>(maximum_))) : 0.0f;
    // Flips the vertical axis so that larger numbers lie higher, as the angle formulas expect; the
    // stored rows are turned back to grow downwards.
    auto up = [](int y) { return 1000.0f - static_cast<float>(y); };
    const float cx = (x1 + x2) / 2.0f;
    // The pivot lies where the line of entry 0, through x1, b1 and a2, y2, crosses the vertical
    // centre line.
    const float cy = up(b1) + (up(y2) - up(b1)) * static_cast<float>(x1 - x2) / (2.0f * static_cast<float>(x1 - a2));
    const float ro = up(y1) - cy;
    const float ri = up(b2) - cy;
    const float sinO = std::asin((up(b1) - cy) / ro), sinI = std::asin((up(y2) - cy) / ri);
    float ao = static_cast<float>(kMeterPi) - sinO, ai = static_cast<float>(kMeterPi) - sinI;
    const float so = (static_cast<float>(kMeterPi / 2) - sinO) / 128.0f, si = (static_cast<float>(kMeterPi / 2) - sinI) / 128.0f;
    // The horizontal radii are chosen so that entry 0 lands exactly on x1 and a2. They may differ
    // from the vertical radii, which makes the arcs elliptical.
    const float dOut = (x1 - cx) / std::cos(ao), dIn = (a2 - cx) / std::cos(ai);
    for (int i = 0; i < 256; ++i) {
        outerX_[i] = ToShort(dOut * std::cos(ao) + cx - x1);
        outerY_[i] = ToShort(up(y1) - cy - ro * std::sin(ao));
        innerX_[i] = ToShort(dIn * std::cos(ai) + cx - x1);
        innerY_[i] = ToShort(up(y1) - cy - ri * std::sin(ai));
        ao -= so;
        ai -= si;
    }
    held_ = 0;
}

LRESULT RV_PeakMeterCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased, since the paint copies the whole client area and
            // erasing first would flicker.
            return 1;
        case WM_TIMER:
            OnTimer();
            return 0;
        case WM_SIZE:
            OnSize();
            break;
        case WM_DESTROY:
            if (timerId_ > 0) ::KillTimer(m_hWnd, static_cast<UINT_PTR>(timerId_));
            timerId_ = -1;
            break;
        default:
            break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

void RV_PeakMeterCtrl::Paint() {
    PAINTSTRUCT ps{};
    HDC screen = BeginPaint(m_hWnd, &ps);
    RECT client{};
    GetClientRect(&client);
    if (screen != nullptr && surface_.Ensure(screen, client.right, client.bottom)) {
        if (needle_)
            DrawNeedle(surface_.Dc());
        else
            DrawBar(surface_.Dc());
        // The screen DC from BeginPaint is clipped to the invalidated region, so the full copy
        // changes no more than that.
        BitBlt(screen, 0, 0, client.right, client.bottom, surface_.Dc(), 0, 0, SRCCOPY);
    }
    // Runs even when nothing could be drawn, because without BeginPaint and EndPaint the region
    // stays invalid and WM_PAINT keeps coming.
    EndPaint(m_hWnd, &ps);
}

// The part of the bar from its picture at the same place, or stretched from
// the picture's matching strip.
void RV_PeakMeterCtrl::DrawPart(HDC dc, const CDIB* picture, RECT part) const {
    part = Normalised(part);
    part = Within(part, bar_);
    if (picture == nullptr || Empty(part)) return;
    const int w = part.right - part.left, h = part.bottom - part.top;
    if (!stretch_) {
        // The whole picture at the bar's corner, clipped to the part.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
        const int pw = picture->GetWidth(), ph = std::abs(picture->GetHeight());
        const_cast<CDIB*>(picture)->DrawDibDrawScaled(dc, bar_.left, bar_.top, pw, ph, 0, 0, pw, ph);
        RestoreDC(dc, saved);
        return;
    }
    const int bw = std::max(1, static_cast<int>(bar_.right - bar_.left));
    const int bh = std::max(1, static_cast<int>(bar_.bottom - bar_.top));
    int sx = 0, sy = 0, sw = picture->GetWidth(), sh = picture->GetHeight();
    // Scales the part's position along the bar to the picture. With a bar 100 wide and a picture
    // 50 wide, the part from 20 to 60 takes the source from 10 with a width of 20. The source
    // strip is at least 1 pixel, so that small parts still have something to stretch.
    if (Horizontal()) {
        sx = (part.left - bar_.left) * picture->GetWidth() / bw;
        sw = std::max(1, w * picture->GetWidth() / bw);
    } else {
        sy = (part.top - bar_.top) * picture->GetHeight() / bh;
        sh = std::max(1, h * picture->GetHeight() / bh);
    }
    const_cast<CDIB*>(picture)->DrawDibDrawScaled(dc, part.left, part.top, w, h, sx, sy, sw, sh);
}

void RV_PeakMeterCtrl::DrawBar(HDC dc) {
    const RECT& b = bar_;
    // Lights the stretch between the middle and the current length, to either side. In a
    // horizontal bar of 100, a length of 80 lights 50 to 80; a length of 20 gives 50 to 20, which
    // DrawPart puts in order. The lit part goes over a complete background, so the order of the
    // two calls matters.
    if ((flags_ & kMeterCentred) != 0) {
        RECT litPart = b;
        if (Horizontal()) {
            const int centre = b.left + (b.right - b.left + 1) / 2;
            litPart.left = centre, litPart.right = b.left + lit_;
        } else {
            litPart.top = b.bottom / 2 + b.top, litPart.bottom = b.bottom - lit_;
        }
        DrawPart(dc, background_.get(), b);
        DrawPart(dc, meter_.get(), litPart);
        return;
    }
    // The two parts share just an edge, so neither picture is painted over the other.
    const RECT litPart = Span(0, lit_), unlit = Span(lit_, barLength_);
    if (!Empty(unlit)) DrawPart(dc, background_.get(), unlit);
    if (!Empty(litPart)) DrawPart(dc, meter_.get(), litPart);
}

void RV_PeakMeterCtrl::DrawNeedle(HDC dc) {
    int index = NeedleIndex(needleLevel_, reference_);
    // Holds the peak: a higher index moves the needle at once, a lower one leaves it at the held
    // index until the timer has lowered that far enough.
    if (index < held_)
        index = held_;
    else
        held_ = index;
    if (background_ != nullptr) {
        const int w = std::min<int>(bar_.right - bar_.left, background_->GetWidth());
        const int h = std::min<int>(bar_.bottom - bar_.top, background_->GetHeight());
        if (w > 0 && h > 0) background_->DrawDibDrawScaled(dc, bar_.left, bar_.top, w, h, 0, 0, w, h);
    }
    const int i = std::clamp(index, 0, 255);
    HPEN pen = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    if (pen == nullptr) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, outerX_[i], outerY_[i], nullptr);
    LineTo(dc, innerX_[i], innerY_[i]);
    // The old pen goes back first, because GDI does not delete a pen that is still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

bool CreatePeakMeterFromSkin(RV_PeakMeterCtrl& meter, const char* key, int id, int maximum, uint32_t flags,
                             CWnd* parent, const char* section, const CDIB* background, const CDIB* lit,
                             const POINT* extraOffset) {
    // The window is created before Setup so that the bar can be measured, and the block count
    // follows Setup, which is what enables blocks. The count is the left number of the key's
    // "Blocks" entry.
    RECT source{};
    if (!CreateAtSkinRect(meter, key, static_cast<UINT>(id), parent, section, extraOffset, kKitControlStyle,
                          MoveToSkinRect, &source))
        return false;
    meter.Setup(id, maximum, background, lit, flags, source.left, source.top, source.right, source.bottom, 0, 0, 0,
                0);
    const std::string blocks = std::string(key) + "Blocks";
    RECT n{};
    if (ReadSkinRectOffset(section, blocks.c_str(), &n, false) != 0) meter.SetBlocks(n.left);
    return true;
}

// ---- CScaledPeakMeter ----

namespace {

// Uses the rectangle as it is, without adding an offset. Redrawing is suppressed here, since Setup
// invalidates the window once the pictures are in place.
void MoveUnshifted(HWND window, const RECT& r) {
    ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

}  // namespace

bool CScaledPeakMeter::LoadScale(const char* section, const char* key, int origin, uint32_t flags,
                                 const char* scaleName) {
    std::vector<int32_t> pixels;
    std::vector<float> values;
    // Without any points in the skin, a scale loaded earlier stays in use and decides the result.
    if (!ReadSkinScale(section, key, &pixels, &values, (flags & kMeterNamedScale) != 0 ? scaleName : nullptr))
        return IsValid();
    for (int32_t& p : pixels) {
        // Converts skin coordinates to distances from the end where the bar starts: with an origin
        // of 300, a vertical point at 250 becomes 50. The 64-bit difference is clamped because
        // extreme skin numbers would overflow an int.
        const int64_t d = (flags & kMeterHorizontal) != 0 ? int64_t{p} - origin : int64_t{origin} - p;
        p = static_cast<int32_t>(std::clamp<int64_t>(d, INT_MIN, INT_MAX));
    }
    SetPoints(pixels.data(), values.data(), static_cast<int>(pixels.size()), 1);
    return IsValid();
}

bool CScaledPeakMeter::CreateFromSkin(const char* key, int id, uint32_t flags, CWnd* parent, const char* section,
                                      const CDIB* background, const CDIB* lit, const POINT* extraOffset,
                                      const char* scaleName, const char* blocksKey) {
    SkinMover mover = MoveToSkinRect;
    if (!inWindow_) {
        const bool childParent = parent != nullptr && parent->GetSafeHwnd() != nullptr &&
                                 (parent->GetStyle() & WS_CHILD) != 0;
        mover = childParent ? MoveUnshifted : MoveToSkinRectBorder;
    }
    RECT placed{};
    if (!CreateAtSkinRect(*this, key, static_cast<UINT>(id), parent, section, extraOffset, kKitControlStyle, mover,
                          &placed))
        return false;
    RECT raw{};
    // Read by the same call as the scale points, so that the origin and the points share one
    // coordinate system even if the window was placed elsewhere.
    ReadSkinRectOffset(section, key, &raw, false);
    int origin = 0, length = 0;
    // The shape decides the direction and overrides the caller's flag; a square meter counts as
    // vertical.
    if (placed.bottom - placed.top < placed.right - placed.left) {
        flags |= kMeterHorizontal;
        origin = raw.left;
        length = placed.right - placed.left;
    } else {
        flags &= ~kMeterHorizontal;
        origin = raw.bottom;
        length = placed.bottom - placed.top;
    }
    // Must come before LoadScale, which fits the end points to this range.
    SetPixelRange(0, length);
    if (!LoadScale(section, key, origin, flags, scaleName))
        TraceLine("No scale found in ini file for CScaledPeakMeter: %s", key);
    // With the length as maximum, a level is a number of pixels and the linear conversion leaves
    // it unchanged when the client area has that length. A missing scale does not stop the meter
    // from being created.
    Setup(id, length, background, lit, flags, placed.left, placed.top, placed.right, placed.bottom, 0, 0, 0, 0);
    const std::string blocks = blocksKey != nullptr && blocksKey[0] != '\0' ? std::string(blocksKey)
                                                                            : std::string(key) + "Blocks";
    RECT n{};
    if (ReadSkinRectOffset(section, blocks.c_str(), &n, false) != 0) SetBlocks(n.left);
    return true;
}

bool CScaledPeakMeter::CreateFromSkinInWindow(const char* key, int id, uint32_t flags, CWnd* parent,
                                              const char* section, const CDIB* background, const CDIB* lit,
                                              const POINT* extraOffset, const char* scaleName, const char* blocksKey) {
    // Set before the call because CreateFromSkin picks the placement function by it; it stays set
    // for later calls.
    inWindow_ = true;
    return CreateFromSkin(key, id, flags, parent, section, background, lit, extraOffset, scaleName, blocksKey);
}

void CScaledPeakMeter::SetValue(float value) {
    // Without a valid scale the value is ignored and the display stays as it was.
    if (IsValid()) SetLevel(ValueToPixel(value));
}
