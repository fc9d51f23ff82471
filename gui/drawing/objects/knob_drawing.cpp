/*
 * Paints the two looks of a rotary knob into a render context's device context with GDI calls.
 * Setters, part cuts and value events store what they bring and clear an up-to-date mark; the next
 * Show call reaches Draw, which repaints everything from the back to the front and sets the mark
 * again. GetAngle turns the control's value into degrees for both looks. The extended object
 * inherits the plain one's record for background and centre and keeps arc, cap and a second mark
 * in its own, so its Draw has to look at both marks.
 */
#include "gui/drawing/objects/knob_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/rendering/memory_render_context.h"

namespace {

// The degree-to-radian factor of the pointer, and the arc's single-precision pi and 1/180.
constexpr double kPointerRadiansPerDegree = 0.017453333333333335;
constexpr double kArcPi = 3.1415927;
constexpr double kArcOneOver180 = 0.0055555557;

// Each channel is cut to its low byte, so 300 becomes 44, and alpha is dropped. The result is also
// what DrawBackground compares with the magenta marker.
COLORREF KnobColour(const RGBAColor<short>& c) {
    return RGB(static_cast<uint8_t>(c.red), static_cast<uint8_t>(c.green), static_cast<uint8_t>(c.blue));
}

// p turned about c by the angle, clockwise on screen (y grows downwards),
// each coordinate rounded to the nearest integer with halves away from zero.
POINT TurnClockwise(double px, double py, double cx, double cy, double radians) {
    // With y growing downwards, the usual rotation formula turns clockwise to the eye. The point
    // (50, 100) turned by 90 degrees about (50, 50) has dx 0 and dy 50 and lands on (0, 50), left
    // of the centre.
    const double dx = px - cx;
    const double dy = py - cy;
    const double x = cx + dx * std::cos(radians) - dy * std::sin(radians);
    const double y = cy + dx * std::sin(radians) + dy * std::cos(radians);
    return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
}

// Null stands for both a context without a DC and a DC without a handle. Both Draw methods then
// return before touching the marks, so a later call still paints.
HDC DrawingDC(IQZMemoryRC& context) {
    CDC* dc = context.GetDC();
    return dc != nullptr ? dc->GetSafeHdc() : nullptr;
}

}  // namespace

// ---- the plain knob ----

CQZ_KnobGUIBase::CQZ_KnobGUIBase()
    : propBackground(&self_, &Self::GetBackground, &Self::SetBackground),
      propBackgroundColor(&self_, &Self::GetBackgroundColor, &Self::SetBackgroundColor),
      propPointerColor(&self_, &Self::GetPointerColor, &Self::SetPointerColor),
      propPointerDefaultColor(&self_, &Self::GetPointerDefaultColor, &Self::SetPointerDefaultColor),
      propPointerInset(&self_, &Self::GetPointerInset, &Self::SetPointerInset),
      propCentre(&self_, &Self::GetCentre, &Self::SetCentre),
      record_(new QZKnobDrawingRecord()) {
    // The properties were built with the address of self_ while it was still null. It has to be
    // filled in before one of them is used.
    self_ = this;
}

CQZ_KnobGUIBase::~CQZ_KnobGUIBase() = default;

// Stores the value and outdates the plain picture in one step. There is no comparison with the old
// value, so setting the same value again also causes a repaint.
template <typename T>
void CQZ_KnobGUIBase::Change(T& field, const T& value) {
    field = value;
    record_->flags &= ~kKnobUpToDate;
}

void CQZ_KnobGUIBase::Invalidate(CQZ_ControlBase&) { record_->flags &= ~kKnobUpToDate; }
bool CQZ_KnobGUIBase::IsFaceValid() const { return (record_->flags & kKnobUpToDate) != 0; }

// The pointer flag is set before Draw, which reads it to decide whether the needle is painted.
void CQZ_KnobGUIBase::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) {
    record_->flags |= kKnobPointerShown;
    Draw(context, control);
}

void CQZ_KnobGUIBase::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) {
    record_->flags &= ~kKnobPointerShown;
    Draw(context, control);
}

// Hover and pressed leave the pointer flag as the last normal or disabled call set it. Before
// either of those the flag is clear and no needle is drawn.
void CQZ_KnobGUIBase::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_KnobGUIBase::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }

uint8_t CQZ_KnobGUIBase::GetAlpha() const { return record_->alpha; }
// Alpha and the text colour are stored without outdating the picture, since the plain drawing
// reads neither.
void CQZ_KnobGUIBase::SetAlpha(uint8_t alpha) { record_->alpha = alpha; }
RGBAColor<short> CQZ_KnobGUIBase::GetColor() const { return record_->textColor; }
void CQZ_KnobGUIBase::SetColor(short red, short green, short blue, short alpha) {
    record_->textColor = RGBAColor<short>{red, green, blue, alpha};
}
CQZRect<int> CQZ_KnobGUIBase::GetOffset() const { return record_->textOffset; }
void CQZ_KnobGUIBase::SetOffset(int left, int top, int right, int bottom) {
    Change(record_->textOffset, CQZRect<int>{left, top, right, bottom});
}
uint32_t CQZ_KnobGUIBase::GetFormat() const { return record_->textFormat; }
void CQZ_KnobGUIBase::SetFormat(uint32_t format) { Change(record_->textFormat, format); }

SmartPointer<CQZ_DIB> CQZ_KnobGUIBase::GetBackground() const { return record_->background; }
void CQZ_KnobGUIBase::SetBackground(SmartPointer<CQZ_DIB> bitmap) { Change(record_->background, bitmap); }
RGBAColor<short> CQZ_KnobGUIBase::GetBackgroundColor() const { return record_->backgroundColor; }
void CQZ_KnobGUIBase::SetBackgroundColor(short red, short green, short blue, short alpha) {
    Change(record_->backgroundColor, RGBAColor<short>{red, green, blue, alpha});
}
RGBAColor<short> CQZ_KnobGUIBase::GetPointerColor() const { return record_->pointerColor; }
void CQZ_KnobGUIBase::SetPointerColor(short red, short green, short blue, short alpha) {
    Change(record_->pointerColor, RGBAColor<short>{red, green, blue, alpha});
}
RGBAColor<short> CQZ_KnobGUIBase::GetPointerDefaultColor() const { return record_->pointerDefaultColor; }
void CQZ_KnobGUIBase::SetPointerDefaultColor(short red, short green, short blue, short alpha) {
    Change(record_->pointerDefaultColor, RGBAColor<short>{red, green, blue, alpha});
}
int CQZ_KnobGUIBase::GetPointerInset() const { return record_->inset; }
void CQZ_KnobGUIBase::SetPointerInset(int inset) { Change(record_->inset, static_cast<int32_t>(inset)); }
CQZPoint<int> CQZ_KnobGUIBase::GetCentre() const { return record_->centre; }
void CQZ_KnobGUIBase::SetCentre(int x, int y) { Change(record_->centre, CQZPoint<int>{x, y}); }

// Accepts a rectangle given in either direction: left 40 and right 10 count as 10 to 40. A null
// skin passes when the rectangle is not empty, so callers have to test for null themselves before
// they copy.
bool CQZ_KnobGUIBase::SourceFits(const CQZ_DIB* skin, const RECT& source) {
    const LONG left = std::min(source.left, source.right), right = std::max(source.left, source.right);
    const LONG top = std::min(source.top, source.bottom), bottom = std::max(source.top, source.bottom);
    if (left == right || top == bottom) return false;
    if (skin == nullptr) return true;
    // Right and bottom are exclusive edges and may equal the skin's size. The height can be
    // negative, depending on the row order, hence the absolute value.
    return skin->IsUsable() && left >= 0 && top >= 0 && right <= skin->GetWidth() && bottom <= std::abs(skin->GetHeight());
}

bool CQZ_KnobGUIBase::SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source, CQZ_ControlBase&) {
    if (!SourceFits(skin, source) || part != 0 || skin == nullptr) return false;
    // The cut goes into a fresh bitmap that replaces the background only once the copy has
    // succeeded.
    SmartPointer<CQZ_DIB> copy(new CQZ_DIB());
    if (copy->CopyFrom(*skin, &source) == 0) return false;  // the previous background stays
    propBackground.Set(copy);
    return true;
}

void CQZ_KnobGUIBase::OnPropertyChanged(CQZ_Sender* sender, int32_t event) {
    if (event == 8 && sender != nullptr && sender->owner != nullptr) {
        // The cast is unchecked, so the sender's owner must be a CQZ_ControlBase. Halves are cut
        // to whole pixels: a knob of 101 by 60 gets the centre (50, 30).
        const CQZSize<int> size = static_cast<CQZ_ControlBase*>(sender->owner)->GetSize();
        propCentre.Set(CQZPoint<int>{size.cx / 2, size.cy / 2});
    } else if (event == kKnobValueEvent) {
        record_->flags &= ~kKnobUpToDate;
    }
}

// Limits the value to 0..maximum, scales it to the sweep and, on a 300-degree knob, adds the 30
// degrees of the gap's first half. Value 50 of 100 gives 50 * 300 / 100 = 150, plus 30 is 180,
// straight up; on a full circle it gives 180 directly.
double CQZ_KnobGUIBase::GetAngle(CQZ_ControlBase& control) {
    const auto* knob = dynamic_cast<const IQZKnobValues*>(&control);
    if (knob == nullptr) return 0.0;
    const long maximum = knob->GetMaximum();
    long value = knob->GetValue();
    if (value < 0) value = 0;
    if (value > maximum) value = maximum;
    const bool fullCircle = (control.GetDesignStyle() & QZK_360DEGREES) != 0;
    const long sweep = fullCircle ? 360 : 300;
    // A maximum of 0 is caught before the division. The product is formed in long, so value times
    // sweep must fit one: with 32 bits, a full circle allows values up to 5965232.
    double angle = maximum == 0 ? 0.0 : static_cast<double>(value * sweep) / static_cast<double>(maximum);
    if (!fullCircle) angle += 30.0;
    return angle;
}

void CQZ_KnobGUIBase::Draw(IQZMemoryRC& context, CQZ_ControlBase& control) {
    if (DrawingDC(context) == nullptr || (record_->flags & kKnobUpToDate) != 0) return;
    CDC* dc = context.GetDC();
    const double radians = GetAngle(control) * kPointerRadiansPerDegree;
    // The background has to come first, because it wipes the needle of the previous value. The
    // mark is set last, after both layers are painted.
    DrawBackground(dc, control);
    if ((record_->flags & kKnobPointerShown) != 0) DrawPointer(dc, control, radians);
    record_->flags |= kKnobUpToDate;
}

void CQZ_KnobGUIBase::DrawBackground(CDC* dc, CQZ_ControlBase& control) {
    const COLORREF fill = KnobColour(record_->backgroundColor);
    // Any colour but magenta wins over a background bitmap that has been set. The marker has equal
    // red and blue, so the channel order of COLORREF makes no difference to the test.
    if (fill != kKnobBitmapBackground) {
        const CQZSize<int> size = control.GetSize();
        const RECT whole{0, 0, size.cx, size.cy};
        HBRUSH brush = ::CreateSolidBrush(fill);
        ::FillRect(dc->GetSafeHdc(), &whole, brush);
        ::DeleteObject(brush);
        return;
    }
    const SmartPointer<CQZ_DIB>& bitmap = record_->background;
    // With the magenta colour and no bitmap nothing is painted, and what the context held before
    // stays visible.
    if (!bitmap) return;
    if ((control.GetDesignStyle() & QZK_TRANSPARENT) != 0) bitmap->DrawDirect(dc, 0, 0);
    else bitmap->Draw(dc, 0, 0, SRCCOPY);
}

void CQZ_KnobGUIBase::DrawPointer(CDC* dc, CQZ_ControlBase& control, double radians) {
    const auto* knob = dynamic_cast<const IQZKnobValues*>(&control);
    if (knob == nullptr) return;
    const CQZPoint<int> c = record_->centre;
    // The needle's length comes from the centre's x alone, less the inset. Centre (50, 50) and
    // inset 6 give 44, so at 180 degrees the tip is at (50, 6).
    const double r = static_cast<double>(c.x - record_->inset);
    // The tip is cut towards zero, not rounded as in TurnClockwise. At 90 degrees the pointer
    // factor gives 1.5708, slightly more than a quarter turn, so y comes to about 49.9998 and ends
    // as 49.
    const int x = static_cast<int>(std::trunc(c.x - r * std::sin(radians)));
    const int y = static_cast<int>(std::trunc(c.y + r * std::cos(radians)));
    // Compares the raw values, not the limited ones that GetAngle uses.
    const bool atDefault = knob->GetValue() == knob->GetDefaultValue();
    HDC hdc = dc->GetSafeHdc();
    HPEN pen = ::CreatePen(PS_SOLID, 2, KnobColour(atDefault ? record_->pointerDefaultColor : record_->pointerColor));
    // The former pen is kept so that it can be put back before the new one is deleted; a pen must
    // not be deleted while it is selected into a DC.
    HGDIOBJ before = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, c.x, c.y, nullptr);
    ::LineTo(hdc, x, y);
    ::SelectObject(hdc, before);
    ::DeleteObject(pen);
}

// ---- the extended knob ----

CQZ_KnobGUIExtended::CQZ_KnobGUIExtended()
    : propArcBitmap(&extSelf_, &Self::GetArcBitmap, &Self::SetArcBitmap),
      propCapBitmap(&extSelf_, &Self::GetCapBitmap, &Self::SetCapBitmap),
      ext_(new QZKnobExtendedRecord()) {
    // A second self pointer, because the properties of this class take a pointer to the derived
    // type. The base constructor has already filled self_.
    extSelf_ = this;
}

CQZ_KnobGUIExtended::~CQZ_KnobGUIExtended() = default;

// Clears only this object's own mark. That is enough for a repaint, as Draw skips only when both
// marks are set.
void CQZ_KnobGUIExtended::Invalidate(CQZ_ControlBase&) { ext_->flags &= ~kKnobUpToDate; }
bool CQZ_KnobGUIExtended::IsFaceValid() const { return (ext_->flags & kKnobUpToDate) != 0; }

void CQZ_KnobGUIExtended::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) {
    ext_->flags |= kKnobPointerShown;
    Draw(context, control);
}

void CQZ_KnobGUIExtended::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) {
    ext_->flags &= ~kKnobPointerShown;
    Draw(context, control);
}

void CQZ_KnobGUIExtended::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_KnobGUIExtended::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }

// Alpha, text colour, offset and format are kept in ext_ from here on. The fields of the same
// names in the plain record do not follow them.
uint8_t CQZ_KnobGUIExtended::GetAlpha() const { return ext_->alpha; }
void CQZ_KnobGUIExtended::SetAlpha(uint8_t alpha) {
    ext_->alpha = alpha;
    ext_->flags &= ~kKnobUpToDate;
}
RGBAColor<short> CQZ_KnobGUIExtended::GetColor() const { return ext_->textColor; }
void CQZ_KnobGUIExtended::SetColor(short red, short green, short blue, short alpha) {
    ext_->textColor = RGBAColor<short>{red, green, blue, alpha};
    ext_->flags &= ~kKnobUpToDate;
}
CQZRect<int> CQZ_KnobGUIExtended::GetOffset() const { return ext_->textOffset; }
void CQZ_KnobGUIExtended::SetOffset(int left, int top, int right, int bottom) {
    ext_->textOffset = CQZRect<int>{left, top, right, bottom};
    ext_->flags &= ~kKnobUpToDate;
}
uint32_t CQZ_KnobGUIExtended::GetFormat() const { return ext_->textFormat; }
void CQZ_KnobGUIExtended::SetFormat(uint32_t format) {
    ext_->textFormat = format;
    ext_->flags &= ~kKnobUpToDate;
}

SmartPointer<CQZ_DIB> CQZ_KnobGUIExtended::GetArcBitmap() const { return ext_->arc; }
void CQZ_KnobGUIExtended::SetArcBitmap(SmartPointer<CQZ_DIB> bitmap) {
    ext_->arc = bitmap;
    ext_->flags &= ~kKnobUpToDate;
}
SmartPointer<CQZ_DIB> CQZ_KnobGUIExtended::GetCapBitmap() const { return ext_->cap; }
void CQZ_KnobGUIExtended::SetCapBitmap(SmartPointer<CQZ_DIB> bitmap) {
    ext_->cap = bitmap;
    ext_->flags &= ~kKnobUpToDate;
}

bool CQZ_KnobGUIExtended::SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source, CQZ_ControlBase& control) {
    if (!SourceFits(skin, source)) return false;
    if (part == 0) {
        // The background is the plain object's; this call answers false whatever it did.
        CQZ_KnobGUIBase::SetPartBitmap(part, skin, source, control);
        return false;
    }
    // The null test is needed here because SourceFits lets a null skin through.
    if ((part != 1 && part != 2) || skin == nullptr) return false;
    SmartPointer<CQZ_DIB> copy(new CQZ_DIB());
    if (copy->CopyFrom(*skin, &source) == 0) return false;  // the previous part stays
    if (part == 1) propArcBitmap.Set(copy);
    else propCapBitmap.Set(copy);
    return true;
}

// A centre whose x is 0 counts as not set, whatever its y is. A background of 101 by 81 then gives
// (50, 40), and without a background the result is (0, 0).
POINT CQZ_KnobGUIExtended::RotationCentre() const {
    const CQZPoint<int> centre = GetCentre();
    if (centre.x != 0) return POINT{centre.x, centre.y};
    const SmartPointer<CQZ_DIB> background = GetBackground();
    if (!background) return POINT{0, 0};
    return POINT{background->GetWidth() / 2, std::abs(background->GetHeight()) / 2};
}

// The point is worked out once, from the background and centre of the moment, and is not updated
// when they change. Set both first; without a background the call does nothing. For 100 by 100
// pixels, centre (50, 50) and 30 degrees in radians, the start is (25, 93).
void CQZ_KnobGUIExtended::SetArcStart(float radians) {
    const SmartPointer<CQZ_DIB> background = GetBackground();
    if (!background) return;
    const POINT c = RotationCentre();
    ext_->arcStart = [&] {
        const POINT p = TurnClockwise(c.x, std::abs(background->GetHeight()), c.x, c.y, radians);
        return CQZPoint<int>{static_cast<int>(p.x), static_cast<int>(p.y)};
    }();
    ext_->flags &= ~kKnobUpToDate;
}

void CQZ_KnobGUIExtended::OnPropertyChanged(CQZ_Sender*, int32_t event) {
    if (event == kKnobValueEvent) ext_->flags &= ~kKnobUpToDate;
}

// Walks clockwise from the start to the end through the control's corners, so that the polygon
// covers the wedge out to the edges. On a 100 by 100 knob with centre (50, 50), arc start (25, 93)
// and angle 180, the points are (50, 50), (25, 93), (0, 100), (0, 0) and (50, 0).
std::vector<POINT> CQZ_KnobGUIExtended::ArcPolygon(CQZ_ControlBase& control) const {
    std::vector<POINT> points;
    if (!GetBackground()) return points;
    const POINT c = RotationCentre();
    const CQZSize<int> size = control.GetSize();
    const double angle = GetAngle(control);
    // The end is turned from the control's bottom edge, the arc start from the background's. They
    // lie on one circle when the two heights agree.
    const POINT end = TurnClockwise(c.x, size.cy, c.x, c.y, angle * kArcPi * kArcOneOver180);
    points.push_back(c);
    if (ext_->arcStart.x != 0) points.push_back(POINT{ext_->arcStart.x, ext_->arcStart.y});
    // Clockwise from straight down, the corners of a square with a central pivot come at 45, 135,
    // 225 and 315 degrees: bottom left, top left, top right, bottom right. The tests are strict,
    // so a corner joins only once it has been passed.
    if (angle > 45) points.push_back(POINT{0, size.cy});
    if (angle > 135) points.push_back(POINT{0, 0});
    if (angle > 225) points.push_back(POINT{size.cx, 0});
    if (angle > 315) points.push_back(POINT{size.cx, size.cy});
    points.push_back(end);
    return points;
}

void CQZ_KnobGUIExtended::Draw(IQZMemoryRC& context, CQZ_ControlBase& control) {
    // A new background, centre or colour of the plain record shows as well.
    if (DrawingDC(context) == nullptr || ((ext_->flags & kKnobUpToDate) != 0 && BaseUpToDate())) return;
    CDC* dc = context.GetDC();
    const SmartPointer<CQZ_DIB> background = GetBackground();
    // Copying the whole background first removes the old arc and cap. Otherwise a falling value
    // would leave the longer arc standing.
    if (background) background->Draw(dc, 0, 0, SRCCOPY);
    if (ext_->arc) DrawArc(dc, control);
    if (ext_->cap) DrawCap(dc, control);
    ext_->flags |= kKnobUpToDate;
    // Both marks have to be set; with the plain one left clear, each further call would paint
    // again.
    MarkBaseUpToDate();
}

void CQZ_KnobGUIExtended::DrawArc(CDC* dc, CQZ_ControlBase& control) {
    const std::vector<POINT> polygon = ArcPolygon(control);
    if (polygon.empty()) return;  // no background
    const POINT c = RotationCentre();
    const CQZ_DIB& arc = *ext_->arc;
    HDC hdc = dc->GetSafeHdc();
    // The polygon limits the copy of the full arc bitmap to the part already reached. The DC takes
    // a copy of the region, so the handle can be deleted afterwards, and the clip is removed so
    // that it does not cut the cap painted next.
    HRGN clip = ::CreatePolygonRgn(polygon.data(), static_cast<int>(polygon.size()), WINDING);
    ::SelectClipRgn(hdc, clip);
    // The bitmap's middle goes on the rotation centre: an arc of 80 by 80 about (50, 50) starts at
    // (10, 10).
    arc.Draw(dc, c.x - arc.GetWidth() / 2, c.y - std::abs(arc.GetHeight()) / 2, SRCCOPY);
    ::SelectClipRgn(hdc, nullptr);
    ::DeleteObject(clip);
}

void CQZ_KnobGUIExtended::DrawCap(CDC* dc, CQZ_ControlBase& control) {
    const CQZ_DIB& cap = *ext_->cap;
    const int width = cap.GetWidth();
    const int height = std::abs(cap.GetHeight());
    const CQZPoint<int> centre = GetCentre();
    POINT at{0, 0};
    if (centre.x != 0) {
        // A cap of 40 by 40 about (50, 50) has its corner at (30, 30). The other branch uses the
        // background's middle instead, and without a background no cap is drawn.
        at = POINT{centre.x - width / 2, centre.y - height / 2};
    } else {
        const SmartPointer<CQZ_DIB> background = GetBackground();
        if (!background) return;
        at = POINT{background->GetWidth() / 2 - width / 2, std::abs(background->GetHeight()) / 2 - height / 2};
    }
    const int side = std::max(width, height);
    // The square keeps the cap's row order, so that the turn works on like rows.
    const bool bottomUp = cap.GetHeight() > 0;
    CQZ_DIB turned;
    // The target takes the cap's bit count and, through the sign of its height, its row order. If
    // it cannot be created the cap is left out, while background and arc are already painted.
    if (turned.CreateFromParams(side, bottomUp ? side : -side, cap.GetBitCount(), 0) == 0) return;
    // The rotation counts counterclockwise with the bottom row first: a
    // bottom-up picture takes the negated angle to turn clockwise on screen,
    // as the pointer and the arc do.
    const double angle = GetAngle(control);
    // Each draw turns the untouched cap into a new bitmap, so rounding losses do not add up from
    // one value to the next.
    if (!turned.Rotate(cap, side / 2, side / 2, bottomUp ? -angle : angle)) return;
    turned.Draw(dc, at.x, at.y, SRCCOPY);
}
