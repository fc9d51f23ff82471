/*
 * Turns channel levels into bar lengths in pixels and paints the bars, the gaps and the peak marks
 * from skin pictures or plain colours. The owner first lays the channels out with SetBar or
 * SetBarShare, then converts a level with LevelToPixels and stores the result with SetBarLength,
 * which marks the kept picture stale. The next draw slot runs PaintMeter, which repaints the meter
 * channel by channel and marks the picture up to date; until something makes it stale again,
 * further draws return at once. Geometry, colours, pictures and that mark share one state record.
 */
#include "gui/drawing/objects/peak_meter_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/dc_layer.h"
#include "gui/controls/control_base.h"
#include "gui/rendering/memory_render_context.h"

namespace peak_meter_drawing {

bool ValidChannel(int channel) { return channel >= 0 && channel < kPeakMeterChannels; }

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Normalised(RECT r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

RECT Clipped(const RECT& r, const RECT& area) {
    RECT out{std::max(r.left, area.left), std::max(r.top, area.top), std::min(r.right, area.right),
             std::min(r.bottom, area.bottom)};
    // A rectangle that misses the area would come out with its edges crossed, such as left 10 and
    // right 5; it becomes the zero rectangle instead.
    if (Empty(out)) out = RECT{0, 0, 0, 0};
    return out;
}

// The rectangle clipped to the picture's bounds; false when nothing is left.
bool ClipRectToDIB(RECT& out, const CQZ_DIBBase& picture, const RECT& rect) {
    if (!picture.IsUsable()) return false;
    // A bitmap height can be negative to tell the row order, so the bounds take its absolute
    // value.
    const RECT bounds{0, 0, picture.GetWidth(), std::abs(picture.GetHeight())};
    out = Clipped(Normalised(rect), bounds);
    return !Empty(out);
}

// A rectangle from a span along the meter and a band across it.
RECT Along(bool horizontal, LONG from, LONG to, LONG across, LONG acrossEnd) {
    // Callers may pass the ends in either order; PaintBar relies on this for reduction bars, whose
    // moving end can lie on either side of the middle.
    if (from > to) std::swap(from, to);
    return horizontal ? RECT{from, across, to, acrossEnd} : RECT{across, from, acrossEnd, to};
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
    // The brush lives for this one fill and must be deleted again, or each paint would use up GDI
    // handles.
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// The same rectangle of the picture (rows counted from the top).
void CopyPart(const CQZ_DIB& picture, CDC* dc, const RECT& r) {
    // Source and target share the same coordinates, so a skin picture has to be laid out like the
    // meter itself, with each bar at its place on the control.
    picture.DrawPart(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top);
}

// Only the low byte of a component counts, so 256 turns into 0 and not into 255; the alpha
// component is dropped.
COLORREF ToColorRef(const RGBAColor<short>& c) { return RGB(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF); }

int Truncated(double value) {
    // Converting a NaN or a value outside the int range is undefined in C++, so the first gives 0
    // and the second is clamped before the cast. Fractions are cut towards zero: 2.7 gives 2 and
    // -2.7 gives -2.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

}  // namespace peak_meter_drawing

namespace pmd = peak_meter_drawing;

QZBitmapPlacement DefaultPeakMeterPlacement() {
    QZBitmapPlacement p;
    // BuildGenericBarBitmap accepts type 1 alone, so with this default a generic picture is not
    // built until another placement is set.
    p.type = 0;
    p.borders = RECT{0, 0, 0, 0};
    p.leftMode = 4, p.topMode = 2, p.rightMode = 4, p.bottomMode = 2;
    p.centerMode = 1;
    p.quality = 1;
    p.rop = SRCCOPY;
    p.transparency = 0xFF00FF;
    p.centerColor = -1;
    p.alpha = 255;
    return p;
}

CQZ_PeakMeterCtrlGUIBase::CQZ_PeakMeterCtrlGUIBase()
    : propSeparationColor(&self_, &Self::GetSeparationColor, &Self::SetSeparationColor),
      propBackgroundBitmap(&self_, &Self::GetBackgroundBitmap, &Self::SetBackgroundBitmap),
      propBarBitmap(&self_, &Self::GetBarBitmap, &Self::SetBarBitmap),
      propGenericPlacement(&self_, &Self::GetGenericPlacement, &Self::SetGenericPlacement),
      propLength(&self_, &Self::GetLength, &Self::SetLength),
      propOverloadLength(&self_, &Self::GetOverloadLength, &Self::SetOverloadLength),
      propUpperKneeOffset(&self_, &Self::GetUpperKneeOffset, &Self::SetUpperKneeOffset),
      propLowerKneeOffset(&self_, &Self::GetLowerKneeOffset, &Self::SetLowerKneeOffset),
      propPeakMarkInsets(&self_, &Self::GetPeakMarkInsets, &Self::SetPeakMarkInsets),
      propBars(&self_, &Self::GetBars),
      state_(new QZPeakMeterDrawState) {
    state_->bars[0].color = RGBAColor<short>{255, 255, 255, 0};
    state_->placement = SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(DefaultPeakMeterPlacement()));
    // The properties were constructed with the address of self_, which was still null then; this
    // gives that pointer its object.
    self_ = this;
}

CQZ_PeakMeterCtrlGUIBase::~CQZ_PeakMeterCtrlGUIBase() = default;

// --- the base's slots ---

void CQZ_PeakMeterCtrlGUIBase::Invalidate(CQZ_ControlBase& control) {
    QZPeakMeterDrawState& s = *state_;
    // The old length is the divisor below, so it is raised to at least 1. The products are formed
    // in 64 bits and cut to whole pixels: a bar of 30 on a length of 100 becomes 60 on a length of
    // 200.
    const int64_t old = s.length > 0 ? s.length : 1;
    const CQZSize<int> size = control.GetSize();
    s.length = (control.GetDesignStyle() & QZP_HORIZONTAL) != 0 ? size.cx : size.cy;
    const auto* levels = dynamic_cast<const IQZPeakMeterLevels*>(&control);
    // The new length is already stored here, even for a control that offers no levels; just the
    // bars stay as they were.
    if (levels == nullptr) return;
    const int channels = std::clamp(levels->GetChannelCount(), 0, kPeakMeterChannels);
    for (int ch = 0; ch < channels; ++ch)
        s.bars[ch].length = static_cast<int32_t>(int64_t{s.length} * s.bars[ch].length / old);
}

bool CQZ_PeakMeterCtrlGUIBase::IsFaceValid() const { return (state_->flags & QZPeakMeterDrawState::kUpToDate) != 0; }

void CQZ_PeakMeterCtrlGUIBase::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) {
    PaintMeter(context, control);
}
void CQZ_PeakMeterCtrlGUIBase::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) {
    PaintMeter(context, control);
}
void CQZ_PeakMeterCtrlGUIBase::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) {
    PaintMeter(context, control);
}
void CQZ_PeakMeterCtrlGUIBase::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) {
    PaintMeter(context, control);
}

uint8_t CQZ_PeakMeterCtrlGUIBase::GetAlpha() const { return static_cast<uint8_t>(state_->alpha); }
// Leaves the up-to-date mark alone: a new opacity shows with the next repaint that something else
// causes. The colour, mark size and knee setters behave the same way.
void CQZ_PeakMeterCtrlGUIBase::SetAlpha(uint8_t alpha) { state_->alpha = alpha; }
RGBAColor<short> CQZ_PeakMeterCtrlGUIBase::GetColor() const { return RGBAColor<short>{0, 0, 0, 0}; }
void CQZ_PeakMeterCtrlGUIBase::SetColor(short, short, short, short) {}
CQZRect<int> CQZ_PeakMeterCtrlGUIBase::GetOffset() const { return CQZRect<int>{}; }
void CQZ_PeakMeterCtrlGUIBase::SetOffset(int, int, int, int) {}
uint32_t CQZ_PeakMeterCtrlGUIBase::GetFormat() const { return 0; }
void CQZ_PeakMeterCtrlGUIBase::SetFormat(uint32_t) {}

void CQZ_PeakMeterCtrlGUIBase::OnPropertyChanged(CQZ_Sender*, int32_t) {}

void CQZ_PeakMeterCtrlGUIBase::InvalidatePicture() { state_->flags &= ~QZPeakMeterDrawState::kUpToDate; }
void CQZ_PeakMeterCtrlGUIBase::ValidatePicture() { state_->flags |= QZPeakMeterDrawState::kUpToDate; }

// --- properties ---

RGBAColor<short> CQZ_PeakMeterCtrlGUIBase::GetSeparationColor() const { return state_->separationColor; }
void CQZ_PeakMeterCtrlGUIBase::SetSeparationColor(short red, short green, short blue, short alpha) {
    state_->separationColor = RGBAColor<short>{red, green, blue, alpha};
}
SmartPointer<CQZ_DIB> CQZ_PeakMeterCtrlGUIBase::GetBackgroundBitmap() const { return state_->background; }
void CQZ_PeakMeterCtrlGUIBase::SetBackgroundBitmap(SmartPointer<CQZ_DIB> bitmap) {
    ReplaceBitmap(state_->background, std::move(bitmap));
}
SmartPointer<CQZ_DIB> CQZ_PeakMeterCtrlGUIBase::GetBarBitmap() const { return state_->bar; }
void CQZ_PeakMeterCtrlGUIBase::SetBarBitmap(SmartPointer<CQZ_DIB> bitmap) {
    ReplaceBitmap(state_->bar, std::move(bitmap));
}
SmartPointer<QZBitmapPlacement> CQZ_PeakMeterCtrlGUIBase::GetGenericPlacement() const { return state_->placement; }
void CQZ_PeakMeterCtrlGUIBase::SetGenericPlacement(SmartPointer<QZBitmapPlacement> placement) {
    // The placement is read when SetBarSource builds a picture, so pictures already built keep
    // their shape.
    state_->placement = std::move(placement);
    InvalidatePicture();
}
int CQZ_PeakMeterCtrlGUIBase::GetLength() const { return state_->length; }
// Stores the length without rescaling the bars, unlike Invalidate.
void CQZ_PeakMeterCtrlGUIBase::SetLength(int length) { state_->length = length; }
int CQZ_PeakMeterCtrlGUIBase::GetOverloadLength() const { return state_->overloadLength; }
void CQZ_PeakMeterCtrlGUIBase::SetOverloadLength(int length) { state_->overloadLength = length; }
int CQZ_PeakMeterCtrlGUIBase::GetUpperKneeOffset() const { return state_->upperKneeOffset; }
// Counted back from the far end of the meter: 25 on a length of 100 puts the knee at pixel 75.
// With 0, LevelToPixels puts it at 70 % of the span.
void CQZ_PeakMeterCtrlGUIBase::SetUpperKneeOffset(int offset) { state_->upperKneeOffset = offset; }
int CQZ_PeakMeterCtrlGUIBase::GetLowerKneeOffset() const { return state_->lowerKneeOffset; }
// Counted like the upper offset; 0 puts the lower knee at 10 % of the span.
void CQZ_PeakMeterCtrlGUIBase::SetLowerKneeOffset(int offset) { state_->lowerKneeOffset = offset; }
CQZRect<int> CQZ_PeakMeterCtrlGUIBase::GetPeakMarkInsets() const { return state_->peakMarkInsets; }
void CQZ_PeakMeterCtrlGUIBase::SetPeakMarkInsets(int left, int top, int right, int bottom) {
    state_->peakMarkInsets = CQZRect<int>{left, top, right, bottom};
}
const tagsQZPMBARDrawing* CQZ_PeakMeterCtrlGUIBase::GetBars() const { return state_->bars; }

void CQZ_PeakMeterCtrlGUIBase::ReplaceBitmap(SmartPointer<CQZ_DIB>& slot, SmartPointer<CQZ_DIB> bitmap) {
    // A null picture is allowed: painting then falls back to the bar colour, or to black for the
    // unlit part.
    slot = std::move(bitmap);
    InvalidatePicture();
}

// --- bars ---

int CQZ_PeakMeterCtrlGUIBase::GetBarLength(int channel) const {
    return pmd::ValidChannel(channel) ? state_->bars[channel].length : 0;
}

void CQZ_PeakMeterCtrlGUIBase::SetBarLength(int channel, int pixels) {
    if (!pmd::ValidChannel(channel)) return;
    int32_t& length = state_->bars[channel].length;
    // An unchanged length keeps the picture valid, so a steady level costs no repaint. A peak that
    // moves alone does not pass through here, and the meter has to call InvalidatePicture for it.
    if (length == pixels) return;
    length = pixels;
    InvalidatePicture();
}

int CQZ_PeakMeterCtrlGUIBase::GetBarPosition(int channel) const {
    return pmd::ValidChannel(channel) ? state_->bars[channel].position : 0;
}

void CQZ_PeakMeterCtrlGUIBase::SetBar(int channel, int width, int gap, int firstOffset) {
    if (!pmd::ValidChannel(channel)) return;
    QZPeakMeterDrawState& s = *state_;
    // The first offset is shared by the whole meter, and a new one moves just the channel being
    // set; the others keep their position until they are laid out again.
    if (firstOffset >= 0) s.firstBarOffset = firstOffset;
    s.barGap = gap;
    tagsQZPMBARDrawing& bar = s.bars[channel];
    bar.length = 0;
    // Assumes the channels before this one have the same width and gap: channel 2 with width 10,
    // gap 2 and first offset 3 starts at 2 × 12 + 3 = 27.
    bar.position = channel * (width + gap) + s.firstBarOffset;
    bar.width = width;
    bar.color = RGBAColor<short>{255, 255, 255, 0};
}

// Sets one width, then lays out the positions of the whole row from the stored widths. Take three
// channels that already have widths, a cross size of 100, gap 2, no offset and 33 % for each: 96
// pixels are available, every share is cut to 31, the bars start at 0, 33 and 66, and the call for
// channel 2 widens the last bar to 34.
void CQZ_PeakMeterCtrlGUIBase::SetBarShare(int channel, float percent, int count, CQZ_ControlBase* control) {
    // Keeps the loops below inside the bars array; a count of zero or less fails the channel test
    // that follows.
    count = std::min(count, kPeakMeterChannels);
    if (control == nullptr || channel < 0 || channel >= count || !std::isfinite(percent)) return;
    QZPeakMeterDrawState& s = *state_;
    const CQZSize<int> size = control->GetSize();
    const int cross = (control->GetDesignStyle() & QZP_HORIZONTAL) != 0 ? size.cy : size.cx;
    int used = 0;
    // Counts the channels that have a width before this call stores its own.
    for (int ch = 0; ch < count; ++ch) used += s.bars[ch].width != 0 ? 1 : 0;
    // A row of bars has one gap fewer than it has bars, so one gap is added back.
    const int available = cross - s.firstBarOffset - s.barGap * used + s.barGap;
    int width = std::max(0, pmd::Truncated(available * static_cast<double>(percent) * 0.01));
    // A width of 0 stands for a channel without a bar in the loop below, so a small positive share
    // must not be cut down to it.
    if (percent > 0.0f && width < 1) width = 1;
    s.bars[channel].width = width;
    int position = s.firstBarOffset;
    int last = -1;
    for (int ch = 0; ch < count; ++ch) {
        s.bars[ch].position = position;
        // A channel without width gets a position but takes up neither pixels nor a gap, so the
        // next one starts at the same place.
        if (s.bars[ch].width == 0) continue;
        position += s.bars[ch].width + s.barGap;
        last = ch;
    }
    // Pixels lost by cutting the shares go to the last channel that has a width. This happens in
    // the call for the final channel, so the shares are to be set in ascending order.
    if (channel == count - 1 && last >= 0) s.bars[last].width = std::max(1, cross - s.bars[last].position);
}

void CQZ_PeakMeterCtrlGUIBase::SetPeakColor(COLORREF color, int markSize, int inset) {
    QZPeakMeterDrawState& s = *state_;
    if (s.peakColors.empty()) s.peakColors.push_back(QZPeakColorStop{});
    // The entry at index 0 is the fallback colour of FindPeakColor; stops appended behind it stay.
    s.peakColors[0] = QZPeakColorStop{color & 0xFFFFFF, 0};
    s.peakMarkSize = markSize;
    s.peakMarkInsets = CQZRect<int>{inset, inset, inset, inset};
}

void CQZ_PeakMeterCtrlGUIBase::SetPeakColors(const QZPeakColorStop* stops, int count) {
    std::vector<QZPeakColorStop>& list = state_->peakColors;
    if (list.empty()) list.push_back(QZPeakColorStop{0, 0});
    // Keeps the fallback entry and drops the older stops, so repeated calls do not pile up. With
    // null stops the fallback is what remains.
    list.resize(1);
    if (stops == nullptr) return;
    for (int i = 0; i < count; ++i) list.push_back(stops[i]);
}

// With the fallback at 0 and stops at 80 and 120, position 50 picks the stop at 80, position 100
// the one at 120, and 130 lies beyond both and gets the fallback. The stops need no order. The
// pointer leads into the vector, so it must not be kept across SetPeakColor or SetPeakColors.
const QZPeakColorStop* CQZ_PeakMeterCtrlGUIBase::FindPeakColor(int position) const {
    const std::vector<QZPeakColorStop>& list = state_->peakColors;
    if (list.empty()) return nullptr;
    const QZPeakColorStop* choice = &list[0];
    for (size_t i = 1; i < list.size(); ++i) {
        const QZPeakColorStop& entry = list[i];
        // A position of 0 in the current choice means that no stop has been taken yet. Of two
        // stops at the same position the later one wins.
        if (entry.position >= position && (choice->position == 0 || choice->position >= entry.position))
            choice = &entry;
    }
    return choice;
}

// The style selects the scale: logarithmic goes before sample-peak, and linear is the rest. A
// control that offers no levels is measured with a range of 1 and -50 to 0 dB.
int CQZ_PeakMeterCtrlGUIBase::LevelToPixels(float level, CQZ_ControlBase& control) const {
    const QZPeakMeterDrawState& s = *state_;
    const auto* levels = dynamic_cast<const IQZPeakMeterLevels*>(&control);
    double max = levels != nullptr ? levels->GetMeterRange() : 1.0;
    // The range is a divisor on every scale, so 0 or a value that is not finite counts as 1.
    if (max == 0.0 || !std::isfinite(max)) max = 1.0;
    const double given = std::isfinite(level) ? level : 0.0;
    // The clamped level drives the scale itself; the unclamped one is kept to find out how far it
    // exceeds the maximum.
    const double v = std::clamp(given, 0.0, max);
    // Full scale ends here, and the overload length lies beyond it. On the linear scale with
    // length 100, overload length 10 and maximum 1, a level of 1.05 gives 90 and then 4 more
    // pixels (0.05 × 90, cut), so 94.
    const double span = static_cast<double>(s.length) - s.overloadLength;
    const uint32_t style = control.GetDesignStyle();
    int b = 0;
    if ((style & QZP_LOGARITHMIC) != 0) {
        const double lo = levels != nullptr ? levels->GetLowerDisplayLevel() : -50.0;
        const double hi = levels != nullptr ? levels->GetUpperDisplayLevel() : 0.0;
        // An empty or upside-down dB range has no length to give.
        if (hi > lo) {
            // The logarithm of 0 is minus infinity, so silence is set to the lower bound directly.
            // With bounds -50 and 0, maximum 1 and a span of 200, a level of 0.1 is -20 dB and
            // gives 200 × 30 / 50 = 120 pixels.
            const double d = v <= 0.0 ? lo : std::clamp(20.0 * std::log10(v / max), lo, hi);
            b = pmd::Truncated(span * (d - lo) / (hi - lo));
        }
    } else {
        if ((style & QZP_SAMPEAK) != 0) {
            // The sample-peak scale compares distances below full scale, from -max to 0. With
            // length and maximum 100, no overload, knee levels -10 and -70 and default knees at
            // pixels 70 and 10, a level of 15 gives 5 pixels, 60 gives 30 + 10 = 40 and 95 gives
            // 15 + 70 = 85.
            const double a = v - max;
            // A knee level below the bottom of the range is pulled up to it.
            const double k1 = std::max<double>(levels != nullptr ? levels->GetHighLevel() : -10, -max);
            const double k2 = std::max<double>(levels != nullptr ? levels->GetLowLevel() : -70, -max);
            // 70 % and 10 % of the span, exactly (90 × 0.7 in doubles falls short of 63).
            const int64_t whole = int64_t{s.length} - s.overloadLength;
            const int p1 = s.upperKneeOffset != 0 ? s.length - s.upperKneeOffset : static_cast<int>(whole * 7 / 10);
            const int p2 = s.lowerKneeOffset != 0 ? s.length - s.lowerKneeOffset : static_cast<int>(whole / 10);
            // Knees at the ends of the range leave a segment without width: it gives no length.
            b = k2 + max > 0.0 ? pmd::Truncated(v * p2 / (k2 + max)) : 0;
            if (a > k2 && k1 > k2) b = pmd::Truncated((a - k2) * (p1 - p2) / (k1 - k2)) + p2;
            // The segments are tried from the bottom up and a higher one overwrites the result, so
            // this test has to come after the middle one.
            if (a > k1 && k1 < 0.0) b = pmd::Truncated((a - k1) * (span - p1) / -k1) + p1;
        } else {
            b = pmd::Truncated(span * v / max);
        }
        // Only levels above the maximum reach into the overload length.
        if (given > max) b = pmd::Truncated(b + std::trunc((given - max) * span / max));
    }
    // The inner maximum keeps the upper bound from falling below 0, for which std::clamp is
    // undefined.
    return std::clamp(b, 0, std::max(0, static_cast<int>(s.length)));
}

void CQZ_PeakMeterCtrlGUIBase::GetBarUpdateRect(int channel, int newLength, int oldLength, RECT& rect,
                                                CQZ_ControlBase& control) const {
    // The rectangle stays as it came in, so an unknown channel asks for the whole area.
    if (!pmd::ValidChannel(channel)) return;
    const uint32_t style = control.GetDesignStyle();
    const tagsQZPMBARDrawing& bar = state_->bars[channel];
    const CQZSize<int> size = control.GetSize();
    const bool horizontal = (style & QZP_HORIZONTAL) != 0;
    const LONG b = newLength, c = oldLength;
    // With analog fading the area is not narrowed at all, since the whole meter counts as changed.
    if ((style & QZP_ANALOGFADING) == 0) {
        if (horizontal) {
            rect.top = bar.position;
            rect.bottom = bar.position + bar.width;
        } else {
            rect.left = bar.position;
            rect.right = bar.position + bar.width;
        }
        // When peak marks are drawn, the bar's band is kept at full length, because the mark can
        // lie outside the stretch between the two bar ends.
        if ((style & QZP_DRAWPEAKMAX) == 0) {
            if (!horizontal) {
                if ((style & QZP_REVERSE) != 0 && (style & QZP_REDUCTION) == 0) {
                    rect.top = c, rect.bottom = b;
                } else {
                    // Vertical bars are measured from the bottom while rows count from the top. On
                    // a height of 100, a change from 40 to 60 gives top 60 and bottom 40, which
                    // the last step turns into 40 to 60.
                    rect.top = size.cy - c, rect.bottom = size.cy - b;
                }
            } else if ((style & QZP_REDUCTION) != 0) {
                rect.left = c, rect.right = b;
            } else if ((style & QZP_REVERSE) != 0) {
                rect.left = size.cx - c, rect.right = size.cx - b;
            } else {
                rect.left = b, rect.right = c;
            }
        }
    }
    // A growing and a shrinking bar yield the ends in opposite order, so they are sorted here.
    rect = pmd::Normalised(rect);
}

bool CQZ_PeakMeterCtrlGUIBase::SetBarSource(int index, const CQZ_DIBBase* picture, const RECT& source,
                                            CQZ_ControlBase& control) {
    RECT rect = source;
    // The rectangle is clipped before anything is stored, so a refused source changes nothing.
    // Without a picture there are no bounds, and the rectangle is taken as given.
    if (picture != nullptr && !pmd::ClipRectToDIB(rect, *picture, source)) return false;
    // Another index returns here, before the state is touched.
    if (index != kBackgroundSource && index != kBarSource) return true;
    QZPeakMeterDrawState& s = *state_;
    (index == kBackgroundSource ? s.backgroundSource : s.barSource) = rect;
    if (picture == nullptr) return true;
    // Built in a new bitmap and not in the slot's own, so the current picture stays whole if the
    // build fails halfway.
    SmartPointer<CQZ_DIB> built(new CQZ_DIB);
    const bool done = (control.GetDesignStyle() & QZP_GENERIC_GRAPHICS) != 0
                          ? BuildGenericBarBitmap(*built, *picture, rect, control)
                          : built->CopyFrom(*picture, &rect) != 0;
    // A picture that could not be built leaves the one before.
    if (done && built->IsUsable()) ReplaceBitmap(index == kBackgroundSource ? s.background : s.bar, built);
    return true;
}

bool CQZ_PeakMeterCtrlGUIBase::BuildGenericBarBitmap(CQZ_DIB& target, const CQZ_DIBBase& source,
                                                     const RECT& sourceRect, CQZ_ControlBase& control) const {
    const SmartPointer<QZBitmapPlacement>& placement = state_->placement;
    if (!placement || placement->type != 1) return false;
    const CQZSize<int> size = control.GetSize();
    const bool horizontal = (control.GetDesignStyle() & QZP_HORIZONTAL) != 0;
    // Just the direction along the meter is stretched; the other keeps the size of the source
    // region. A region of 20 × 50 on a vertical meter 200 high becomes 20 × 200. The control's
    // size is read at this moment, and Invalidate does not rebuild the picture.
    const int width = horizontal ? size.cx : sourceRect.right - sourceRect.left;
    const int height = horizontal ? sourceRect.bottom - sourceRect.top : size.cy;
    if (width <= 0 || height <= 0) return false;
    return target.CopyFromScaled(source, &sourceRect, &placement->borders, width, height, horizontal ? 2 : 4,
                                 nullptr, placement->quality) != 0;
}

// --- painting ---

void CQZ_PeakMeterCtrlGUIBase::PaintMeter(IQZMemoryRC& context, CQZ_ControlBase& control) {
    CDC* dc = context.GetDC();
    // Leaving without a device context does not set the up-to-date mark, so the next draw tries
    // again.
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsFaceValid()) return;
    const auto* levels = dynamic_cast<const IQZPeakMeterLevels*>(&control);
    if (levels == nullptr) return;
    const CQZSize<int> size = control.GetSize();
    const RECT area{0, 0, size.cx, size.cy};
    PaintLeadingArea(dc->GetSafeHdc(), control);
    // Limits the loop to the bars array, whatever count the meter reports.
    const int channels = std::clamp(levels->GetChannelCount(), 0, kPeakMeterChannels);
    for (int ch = 0; ch < channels; ++ch) PaintBar(dc->GetSafeHdc(), ch, area, control, *levels);
    // Comes after the last bar, so the mark stands for a completed paint.
    ValidatePicture();
}

// Fills the strip before the first bar, which no channel's gap covers: on top of a horizontal
// meter, at the left of a vertical one. Without a usable background picture the strip is left as
// it is.
void CQZ_PeakMeterCtrlGUIBase::PaintLeadingArea(HDC dc, CQZ_ControlBase& control) {
    const QZPeakMeterDrawState& s = *state_;
    const uint32_t style = control.GetDesignStyle();
    const int position = s.bars[0].position;
    if (position < 1 || (style & QZP_ANALOGFADING) != 0 || !s.background || !s.background->IsUsable()) return;
    const CQZSize<int> size = control.GetSize();
    const RECT lead = (style & QZP_HORIZONTAL) != 0 ? RECT{0, 0, size.cx, std::min(position, size.cy)}
                                                    : RECT{0, 0, std::min(position, size.cx), size.cy};
    if (pmd::Empty(lead)) return;
    CDC on;
    on.AttachTemporary(dc);
    pmd::CopyPart(*s.background, &on, lead);
    // The handle belongs to the caller, so the wrapper gives it up before it goes out of scope.
    on.AttachTemporary(nullptr);
}

// Works out the rectangles first, clips them, then paints in the order unlit, lit, gap, mark. The
// order matters: reduction lets the unlit part run under the lit one, and the mark has to lie on
// top of both.
void CQZ_PeakMeterCtrlGUIBase::PaintBar(HDC dc, int channel, const RECT& area, CQZ_ControlBase& control,
                                        const IQZPeakMeterLevels& levels) {
    if (!pmd::ValidChannel(channel)) return;
    const QZPeakMeterDrawState& s = *state_;
    const uint32_t style = control.GetDesignStyle();
    const bool horizontal = (style & QZP_HORIZONTAL) != 0;
    const bool reverse = (style & QZP_REVERSE) != 0;
    const bool reduction = (style & QZP_REDUCTION) != 0;
    const CQZSize<int> size = control.GetSize();
    const LONG cx = size.cx, cy = size.cy;
    const tagsQZPMBARDrawing& bar = s.bars[channel];
    const LONG b = bar.length;
    // The peak is read from the channel's record and is held at the bar's end or beyond, so the
    // mark does not sink into a bar that is longer than the stored peak.
    const LONG P = std::max<LONG>(LevelToPixels(levels.GetChannelRecords()[channel].peak, control), b);
    const LONG m = s.peakMarkSize;
    const LONG across = bar.position, acrossEnd = bar.position + bar.width;

    RECT lit{}, unlit{}, mark{};
    bool hasMark = true;
    if (horizontal) {
        if (reduction) {
            // A reduction bar runs from the middle to its length: on a width of 100, length 30
            // lights 30 to 50 and length 70 lights 50 to 70. It has no peak mark.
            lit = pmd::Along(true, (cx + 1) / 2, b, across, acrossEnd);
            unlit = pmd::Along(true, 0, cx, across, acrossEnd);
            hasMark = false;
        } else if (reverse) {
            // Grows from the far end: on a width of 100, length 30 lights 70 to 100, and a peak of
            // 40 with mark size 5 puts the mark at 60 to 65.
            lit = pmd::Along(true, cx - b, cx, across, acrossEnd);
            unlit = pmd::Along(true, 0, cx - b, across, acrossEnd);
            mark = pmd::Along(true, cx - P, cx - P + m, across, acrossEnd);
        } else {
            lit = pmd::Along(true, 0, b, across, acrossEnd);
            unlit = pmd::Along(true, b, cx, across, acrossEnd);
            // The mark ends at the peak: 40 with mark size 5 covers 35 to 40.
            mark = pmd::Along(true, P - m, P, across, acrossEnd);
        }
    } else if (reduction) {
        // The same rule as for the horizontal reduction bar, measured from the bottom: on a height
        // of 100, length 30 lights rows 50 to 70.
        lit = pmd::Along(false, cy - b, cy - (cy + 1) / 2, across, acrossEnd);
        unlit = pmd::Along(false, 0, cy, across, acrossEnd);
        hasMark = false;
    } else if (reverse) {
        lit = pmd::Along(false, 0, b, across, acrossEnd);
        unlit = pmd::Along(false, b, cy, across, acrossEnd);
        mark = pmd::Along(false, P - m, P, across, acrossEnd);
    } else {
        // The plain vertical bar rises from the bottom edge, so its rectangles match those of the
        // reversed horizontal one.
        lit = pmd::Along(false, cy - b, cy, across, acrossEnd);
        unlit = pmd::Along(false, 0, cy - b, across, acrossEnd);
        mark = pmd::Along(false, cy - P, cy - P + m, across, acrossEnd);
    }
    // The gap after the channel, over the meter's full length.
    const int channels = std::clamp(levels.GetChannelCount(), 0, kPeakMeterChannels);
    // Behind the last channel the gap runs to the edge of the control.
    const LONG gapEnd = channel + 1 < channels ? s.bars[channel + 1].position : (horizontal ? cy : cx);
    RECT gap = horizontal ? RECT{0, acrossEnd, cx, gapEnd} : RECT{acrossEnd, 0, gapEnd, cy};
    lit = pmd::Clipped(lit, area);
    unlit = pmd::Clipped(unlit, area);
    // A peak shorter than the mark would start outside the meter: peak 2 with size 5 gives -3 to
    // 2, cut to 0 to 2.
    mark = pmd::Clipped(mark, area);
    gap = pmd::Clipped(gap, area);

    CDC on;
    on.AttachTemporary(dc);
    // An unusable bitmap is treated like a missing one, so the steps below test a single pointer.
    const CQZ_DIB* background = s.background && s.background->IsUsable() ? s.background.get() : nullptr;
    const CQZ_DIB* picture = s.bar && s.bar->IsUsable() ? s.bar.get() : nullptr;

    // Without a background picture the unlit part is cleared to black, the
    // colour of a new picture: a falling bar leaves nothing lit behind it.
    if ((style & QZP_ANALOGFADING) == 0 && !pmd::Empty(unlit)) {
        if (background != nullptr) pmd::CopyPart(*background, &on, unlit);
        else pmd::Fill(dc, unlit, RGB(0, 0, 0));
    }

    if (!pmd::Empty(lit)) {
        // Takes the target as an argument because the lit part goes either straight to the meter
        // or into a blending layer. The bar picture goes before the bar colour.
        const auto drawLit = [&](HDC into) {
            if (picture != nullptr) {
                CDC target;
                target.AttachTemporary(into);
                pmd::CopyPart(*picture, &target, lit);
                target.AttachTemporary(nullptr);
            } else {
                pmd::Fill(into, lit, pmd::ToColorRef(bar.color));
            }
        };
        // Without a blend function the flag has no effect and the bar is drawn opaque.
        if ((style & QZP_USE_ALPHABLENDING) != 0 && GetAlphaBlendProc() != nullptr) {
            // The lit part over the unlit picture at the Alpha opacity. The
            // unlit picture is put back first: blending over the kept picture
            // of the last paint would darken the bar a little more each time.
            if (background != nullptr) pmd::CopyPart(*background, &on, lit);
            else pmd::Fill(dc, lit, RGB(0, 0, 0));
            CQZDCLayer under(dc, lit, true);
            CQZDCLayer over(dc, lit, static_cast<BYTE>(s.alpha));
            // If either layer cannot be made, the bar is drawn opaque over the restored unlit part
            // and does not go missing.
            if (under.IsValid() && over.IsValid()) {
                drawLit(over.GetDC());
                under.Merge(over);
                under.BlitTo(&dc, &lit);
            } else {
                drawLit(dc);
            }
        } else {
            drawLit(dc);
        }
    }

    if (!pmd::Empty(gap)) {
        // The separation colour goes before the background picture; with neither, the gap is not
        // painted.
        if ((style & QZP_DRAWSEPARATION) != 0) pmd::Fill(dc, gap, pmd::ToColorRef(s.separationColor));
        else if (background != nullptr) pmd::CopyPart(*background, &on, gap);
    }

    if ((style & QZP_DRAWPEAKMAX) != 0 && hasMark) {
        // Restores the background under the whole mark first, since the insets leave a border that
        // the mark does not cover.
        if (background != nullptr && !pmd::Empty(mark)) pmd::CopyPart(*background, &on, mark);
        // With insets of 1, a mark from 60 to 65 is filled from 61 to 64. Insets that use up the
        // mark leave an empty rectangle, and nothing is filled.
        RECT inner{mark.left + s.peakMarkInsets.left, mark.top + s.peakMarkInsets.top,
                   mark.right - s.peakMarkInsets.right, mark.bottom - s.peakMarkInsets.bottom};
        if (!pmd::Empty(mark) && !pmd::Empty(inner)) {
            if ((style & QZP_DRAWPEAKMAXDIB) != 0 && picture != nullptr) {
                pmd::CopyPart(*picture, &on, inner);
            } else {
                // The colour follows the position of the peak, not the length of the bar; without
                // any stop the mark is white.
                const QZPeakColorStop* stop = FindPeakColor(static_cast<int>(P));
                pmd::Fill(dc, inner, stop != nullptr ? stop->color & 0xFFFFFF : RGB(255, 255, 255));
            }
        }
    }
    on.AttachTemporary(nullptr);
}
