/*
 * Paints a control that is a colour frame: a fill, an outline or an etched line chosen by its
 * design style, and in the extended object also a skin bitmap and the frame's text. The Show
 * methods lead to Draw, which asks Target for the device context and area and then paints from the
 * back to the front. The base object keeps a colour table and a frame rectangle and answers fixed
 * values for the other settings. The extended object stores those settings in its own record, and
 * falls back to the plain fill and line where it has no bitmap.
 */
#include "gui/drawing/objects/colour_frame_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "gui/controls/control_base.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window.h"

namespace colour_frame_drawing {

// An inverted rectangle counts as empty too.
bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Keeps the low byte of each component and drops the alpha: a red of 256 becomes 0, and -1 becomes
// 255.
COLORREF ToColorRef(const RGBAColor<short>& c) { return RGB(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF); }

// A COLORREF holds red in its lowest byte: 0x00804020 gives red 0x20, green 0x40 and blue 0x80.
// The alpha is set to 0.
RGBAColor<short> FromColorRef(COLORREF c) {
    return RGBAColor<short>{static_cast<short>(c & 0xFF), static_cast<short>((c >> 8) & 0xFF),
                            static_cast<short>((c >> 16) & 0xFF), 0};
}

void FillSolid(HDC dc, const RECT& r, const RGBAColor<short>& color) {
    if (IsEmptyRect(r)) return;
    HBRUSH brush = ::CreateSolidBrush(ToColorRef(color));
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// The owner's drawing area and device context, or false when there is
// nothing to paint: no device context, or an owner that is no colour frame.
bool Target(IQZMemoryRC& context, CQZ_ControlBase& control, HDC& dc, RECT& area, const IQZColorFrameWindow*& frame) {
    // The frame is set even when the answer is false, while dc and area are filled only for true,
    // so callers must check the result first.
    frame = dynamic_cast<const IQZColorFrameWindow*>(&control);
    CDC* cdc = context.GetDC();
    if (frame == nullptr || cdc == nullptr || cdc->GetSafeHdc() == nullptr) return false;
    dc = cdc->GetSafeHdc();
    const CQZSize<int> size = control.GetSize();
    // The area starts at (0, 0) and not at the control's position, so the device context must have
    // its origin at the control's corner.
    area = RECT{0, 0, size.cx, size.cy};
    return true;
}

}  // namespace colour_frame_drawing

namespace cfd = colour_frame_drawing;

// Drawing takes slot 0 for the outline, 3 and 4 for the light and dark lines of the etched edge,
// and 11 for the fill. Slots 5 to 9 copy the system colours at the time of the call, so a later
// change of the system colours does not reach a record already made.
QZColorFrameDrawingRecord MakeColorFrameDrawingRecord() {
    QZColorFrameDrawingRecord r;
    const auto rgb = [](short red, short green, short blue) { return RGBAColor<short>{red, green, blue, 0}; };
    r.colors[0] = rgb(0, 0, 0);
    r.colors[1] = rgb(128, 128, 128);
    r.colors[2] = rgb(192, 192, 192);
    r.colors[3] = rgb(255, 255, 255);
    r.colors[4] = rgb(1, 1, 1);
    r.colors[5] = cfd::FromColorRef(::GetSysColor(COLOR_BTNFACE));
    r.colors[6] = cfd::FromColorRef(::GetSysColor(COLOR_3DLIGHT));
    r.colors[7] = cfd::FromColorRef(::GetSysColor(COLOR_BTNHIGHLIGHT));
    r.colors[8] = cfd::FromColorRef(::GetSysColor(COLOR_BTNSHADOW));
    r.colors[9] = cfd::FromColorRef(::GetSysColor(COLOR_3DDKSHADOW));
    r.colors[10] = rgb(0, 0, 0);
    r.colors[11] = rgb(255, 255, 255);
    r.colors[12] = rgb(0, 0, 0);
    r.colors[13] = RGBAColor<short>{0, 0, 0, 0};
    return r;
}

// --- the base object ---

CQZ_ColorFrameGUIBase::CQZ_ColorFrameGUIBase()
    : propFrameRect(&self_, &Self::GetFrameRect, &Self::SetFrameRect),
      propFramePlacement(&self_, &Self::GetFramePlacement, &Self::SetFramePlacement),
      propCaptionFont(&self_, &Self::GetCaptionFont, &Self::SetCaptionFont),
      propCaptionHeight(&self_, &Self::GetCaptionHeight, &Self::SetCaptionHeight),
      propKeyColor(&self_, &Self::GetKeyColor, &Self::SetKeyColor),
      record_(new QZColorFrameDrawingRecord(MakeColorFrameDrawingRecord())) {
    // The properties were built with the address of self_, so the pointer has to be filled before
    // one of them is used.
    self_ = this;
}

CQZ_ColorFrameGUIBase::~CQZ_ColorFrameGUIBase() = default;

void CQZ_ColorFrameGUIBase::Invalidate(CQZ_ControlBase&) { record_->flags &= ~QZColorFrameDrawingRecord::kUpToDate; }
bool CQZ_ColorFrameGUIBase::IsFaceValid() const { return (record_->flags & QZColorFrameDrawingRecord::kUpToDate) != 0; }

// The four states look the same on a colour frame, so they share one Draw.
void CQZ_ColorFrameGUIBase::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_ColorFrameGUIBase::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_ColorFrameGUIBase::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_ColorFrameGUIBase::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }

// The base object has no text or bitmap to apply these settings to: the setters drop their value
// and the getters keep answering the same zero or empty one. The same holds for the caption,
// placement and key colour members below; the frame rectangle is stored.
uint8_t CQZ_ColorFrameGUIBase::GetAlpha() const { return 0; }
void CQZ_ColorFrameGUIBase::SetAlpha(uint8_t) {}
RGBAColor<short> CQZ_ColorFrameGUIBase::GetColor() const { return RGBAColor<short>{0, 0, 0, 0}; }
void CQZ_ColorFrameGUIBase::SetColor(short, short, short, short) {}
CQZRect<int> CQZ_ColorFrameGUIBase::GetOffset() const { return CQZRect<int>{}; }
void CQZ_ColorFrameGUIBase::SetOffset(int, int, int, int) {}
uint32_t CQZ_ColorFrameGUIBase::GetFormat() const { return 0; }
void CQZ_ColorFrameGUIBase::SetFormat(uint32_t) {}

void CQZ_ColorFrameGUIBase::OnPropertyChanged(CQZ_Sender*, int32_t) {}

bool CQZ_ColorFrameGUIBase::SetPartBitmap(int, const CQZ_DIBBase*, const RECT&, CQZ_ControlBase*) { return false; }

CQZRect<int> CQZ_ColorFrameGUIBase::GetFrameRect() const { return record_->frameRect; }
void CQZ_ColorFrameGUIBase::SetFrameRect(int left, int top, int right, int bottom) {
    record_->frameRect = CQZRect<int>{left, top, right, bottom};
    record_->flags &= ~QZColorFrameDrawingRecord::kUpToDate;
}
int CQZ_ColorFrameGUIBase::GetCaptionHeight() const { return 0; }
void CQZ_ColorFrameGUIBase::SetCaptionHeight(int) {}
SmartPointer<LOGFONT> CQZ_ColorFrameGUIBase::GetCaptionFont() const { return SmartPointer<LOGFONT>(); }
void CQZ_ColorFrameGUIBase::SetCaptionFont(SmartPointer<LOGFONT>) {}
SmartPointer<QZBitmapPlacement> CQZ_ColorFrameGUIBase::GetFramePlacement() const {
    return SmartPointer<QZBitmapPlacement>();
}
void CQZ_ColorFrameGUIBase::SetFramePlacement(SmartPointer<QZBitmapPlacement>) {}
void CQZ_ColorFrameGUIBase::SetKeyColor(short, short, short, short) {}
RGBAColor<short> CQZ_ColorFrameGUIBase::GetKeyColor() const { return RGBAColor<short>{0, 0, 0, 0}; }

// Recolours one slot of the table, where the overload with four components sets a single text
// colour. A slot outside 0 to kColorFrameSlots - 1 is ignored.
void CQZ_ColorFrameGUIBase::SetColor(int slot, RGBAColor<short> color) {
    if (slot < 0 || slot >= kColorFrameSlots || !record_) return;
    record_->colors[slot] = color;
}

void CQZ_ColorFrameGUIBase::Draw(IQZMemoryRC& context, CQZ_ControlBase& control) {
    HDC dc = nullptr;
    RECT r{};
    const IQZColorFrameWindow* frame = nullptr;
    if (!record_ || !cfd::Target(context, control, dc, r, frame)) return;
    const uint32_t style = control.GetDesignStyle();
    // The style bits are independent and can combine. The fill comes first because it covers the
    // whole area and would hide the outline and the line.
    if ((style & QZCOLF_FLG_SOLID) != 0) DrawFill(dc, r);
    if ((style & QZCOLF_FLG_SIMPLE) != 0) DrawOutline(dc, r);
    if ((style & QZCOLF_FLG_AS_LINE) != 0) DrawEtchedLine(dc, r, *frame);
}

void CQZ_ColorFrameGUIBase::DrawFill(HDC dc, const RECT& r) { cfd::FillSolid(dc, r, record_->colors[11]); }

// Builds the border from four filled strips one pixel thick. For an area of 10 x 5 they are (0, 0,
// 10, 1), (9, 0, 10, 5), (0, 4, 10, 5) and (0, 0, 1, 5). The corners are painted twice, which does
// not show because the strips have one solid colour.
void CQZ_ColorFrameGUIBase::DrawOutline(HDC dc, const RECT& r) {
    const RGBAColor<short>& c = record_->colors[0];
    const LONG w = r.right - r.left, h = r.bottom - r.top;
    cfd::FillSolid(dc, RECT{r.left, r.top, r.left + w, r.top + 1}, c);
    cfd::FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.top + h}, c);
    cfd::FillSolid(dc, RECT{r.left, r.bottom - 1, r.left + w, r.bottom}, c);
    cfd::FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.top + h}, c);
}

// Draws a light and a dark line side by side along the left edge of a tall area or the top edge of
// a wide one; a square counts as tall.
void CQZ_ColorFrameGUIBase::DrawEtchedLine(HDC dc, const RECT& r, const IQZColorFrameWindow& frame) {
    // Without a static edge the light line sits one pixel inside the dark one.
    const LONG s = (frame.GetFrameWindowStyleEx() & WS_EX_STATICEDGE) == 0 ? 1 : 0;
    // The dark line starts at (g, h), one pixel up and left of the light one. With a static edge s
    // is 0 and the pair moves out by a pixel, so for an area at (0, 0) the dark line lies at -1.
    const LONG g = r.left - 1 + s, h = r.top - 1 + s;
    const bool vertical = r.bottom - h >= r.right - g;
    const QZColorFrameDrawingRecord& rec = *record_;
    if (vertical) {
        DrawLine(dc, POINT{r.left + s, r.top + s}, POINT{r.left + s, r.bottom}, rec.colors[3]);
        DrawLine(dc, POINT{g, h}, POINT{g, r.bottom}, rec.colors[4]);
    } else {
        // For 100 x 2 without a static edge the light line runs from (1, 1) to (101, 1) and the
        // dark one from (0, 0) to (100, 0). LineTo leaves out the end point, so they cover x from
        // 1 to 100 and from 0 to 99.
        DrawLine(dc, POINT{r.left + s, r.top + s}, POINT{r.right + 1, r.top + s}, rec.colors[3]);
        DrawLine(dc, POINT{g, h}, POINT{r.right, h}, rec.colors[4]);
    }
}

// The old pen goes back before the new one is deleted, because GDI does not delete a pen that is
// still selected into a device context.
void CQZ_ColorFrameGUIBase::DrawLine(HDC dc, POINT from, POINT to, const RGBAColor<short>& color) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, cfd::ToColorRef(color));
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, from.x, from.y, nullptr);
    ::LineTo(dc, to.x, to.y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

// --- the extended object ---

CQZ_ColorFrameExtended::CQZ_ColorFrameExtended()
    : propFrameBitmap(&self_, &Self::GetFrameBitmap),
      propFramePlacement(&self_, &Self::GetFramePlacement, &Self::SetFramePlacement),
      propCaptionFont(&self_, &Self::GetCaptionFont, &Self::SetCaptionFont),
      propCaptionHeight(&self_, &Self::GetCaptionHeight, &Self::SetCaptionHeight),
      propFrameRect(&self_, &Self::GetFrameRect, &Self::SetFrameRect),
      propKeyColor(&self_, &Self::GetKeyColor, &Self::SetKeyColor),
      extended_(new QZColorFrameExtendedRecord) {
    // Starts with a placement of its own, so placed drawing works before SetFramePlacement is
    // called.
    extended_->placement = SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(InitialDesignPlacement()));
    self_ = this;
}

CQZ_ColorFrameExtended::~CQZ_ColorFrameExtended() = default;

void CQZ_ColorFrameExtended::Invalidate(CQZ_ControlBase&) { Stale(); }
// Reads the flag in the extended record, not the one the base object keeps in its colour record.
bool CQZ_ColorFrameExtended::IsFaceValid() const {
    return (extended_->flags & QZColorFrameDrawingRecord::kUpToDate) != 0;
}

uint8_t CQZ_ColorFrameExtended::GetAlpha() const { return extended_->alpha; }
void CQZ_ColorFrameExtended::SetAlpha(uint8_t alpha) {
    extended_->alpha = alpha;
    Stale();
}
RGBAColor<short> CQZ_ColorFrameExtended::GetColor() const { return extended_->textColor; }
void CQZ_ColorFrameExtended::SetColor(short red, short green, short blue, short alpha) {
    extended_->textColor = RGBAColor<short>{red, green, blue, alpha};
    Stale();
}
CQZRect<int> CQZ_ColorFrameExtended::GetOffset() const { return extended_->textOffset; }
void CQZ_ColorFrameExtended::SetOffset(int left, int top, int right, int bottom) {
    extended_->textOffset = CQZRect<int>{left, top, right, bottom};
    Stale();
}
uint32_t CQZ_ColorFrameExtended::GetFormat() const { return extended_->textFormat; }
void CQZ_ColorFrameExtended::SetFormat(uint32_t format) {
    extended_->textFormat = format;
    Stale();
}

// Cuts the frame's picture out of a skin. The pixels are copied, so later drawing does not use the
// skin. Part 0 is the one part accepted, and any refusal leaves the earlier bitmap in place. With
// a 32 x 16 skin, (0, 0, 32, 16) is accepted and (0, 0, 33, 16) is refused. The height goes
// through abs because a DIB stored top-down has a negative one.
bool CQZ_ColorFrameExtended::SetPartBitmap(int part, const CQZ_DIBBase* skin, const RECT& rect,
                                           CQZ_ControlBase* control) {
    if (part != 0 || skin == nullptr || control == nullptr || !skin->IsUsable() || cfd::IsEmptyRect(rect)) return false;
    // The whole rectangle must lie in the skin: one pixel beyond is refused.
    if (rect.left < 0 || rect.top < 0 || rect.right > skin->GetWidth() || rect.bottom > std::abs(skin->GetHeight()))
        return false;
    SmartPointer<CQZ_DIB> made(new CQZ_DIB);
    // The copy is made in a fresh DIB and checked before it replaces the held one, so a failed
    // copy cannot lose the current picture.
    if (made->CopyFrom(*skin, &rect) == 0 || !made->IsUsable()) return false;
    extended_->frameBitmap = made;
    Stale();
    return true;
}

CQZRect<int> CQZ_ColorFrameExtended::GetFrameRect() const { return extended_->frameRect; }
void CQZ_ColorFrameExtended::SetFrameRect(int left, int top, int right, int bottom) {
    extended_->frameRect = CQZRect<int>{left, top, right, bottom};
    Stale();
}
int CQZ_ColorFrameExtended::GetCaptionHeight() const { return extended_->captionHeight; }
void CQZ_ColorFrameExtended::SetCaptionHeight(int height) {
    extended_->captionHeight = height;
    Stale();
}
SmartPointer<LOGFONT> CQZ_ColorFrameExtended::GetCaptionFont() const { return extended_->captionFont; }
void CQZ_ColorFrameExtended::SetCaptionFont(SmartPointer<LOGFONT> font) {
    // Null is ignored, so a font can be replaced but not removed. Setting the font already held
    // does not mark the face stale, even if its fields were changed in place.
    if (!font || font == extended_->captionFont) return;
    extended_->captionFont = std::move(font);
    Stale();
}
SmartPointer<QZBitmapPlacement> CQZ_ColorFrameExtended::GetFramePlacement() const { return extended_->placement; }
// Null is accepted: Draw then skips the placed bitmap and uses the etched line for the line style.
// The defaults below are written into the object handed in, not into a copy, so another holder of
// it sees them.
void CQZ_ColorFrameExtended::SetFramePlacement(SmartPointer<QZBitmapPlacement> placement) {
    extended_->placement = std::move(placement);
    if (QZBitmapPlacement* p = extended_->placement.get()) {
        // An all-zero source stands for the whole bitmap and is resolved against the bitmap held
        // now. SetPartBitmap therefore has to come first, and a bitmap set later does not change a
        // source already filled in.
        const RECT& s = p->source;
        if (s.left == 0 && s.top == 0 && s.right == 0 && s.bottom == 0 && HasBitmap())
            p->source = RECT{0, 0, extended_->frameBitmap->GetWidth(), std::abs(extended_->frameBitmap->GetHeight())};
        if (p->rop == 0) p->rop = SRCCOPY;
    }
    Stale();
}
void CQZ_ColorFrameExtended::SetKeyColor(short red, short green, short blue, short alpha) {
    extended_->keyColor = RGBAColor<short>{red, green, blue, alpha};
    Stale();
}
RGBAColor<short> CQZ_ColorFrameExtended::GetKeyColor() const { return extended_->keyColor; }
SmartPointer<CQZ_DIB> CQZ_ColorFrameExtended::GetFrameBitmap() const { return extended_->frameBitmap; }

void CQZ_ColorFrameExtended::Draw(IQZMemoryRC& context, CQZ_ControlBase& control) {
    HDC dc = nullptr;
    RECT r{};
    const IQZColorFrameWindow* frame = nullptr;
    if (!cfd::Target(context, control, dc, r, frame)) return;
    const QZColorFrameExtendedRecord& e = *extended_;
    const uint32_t style = control.GetDesignStyle();
    CDC on;
    // The handle belongs to the render context and is only borrowed by this wrapper for the bitmap
    // calls.
    on.AttachTemporary(dc);
    const CQZ_DIB* bitmap = HasBitmap() ? e.frameBitmap.get() : nullptr;
    if ((style & QZCOLF_FLG_SOLID) != 0) {
        if (bitmap != nullptr)
            bitmap->StretchDraw(&on, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, bitmap->GetWidth(),
                                std::abs(bitmap->GetHeight()), SRCCOPY);
        else
            DrawFill(dc, r);
    }
    // Unlike the stretched fill above, this call gets a corner but no target size.
    if ((style & QZCOLF_FLG_DRAWTRANSPARENT) != 0 && bitmap != nullptr)
        bitmap->DrawTransparentPixels(&on, r.left, r.top, 0, 0, bitmap->GetWidth(), std::abs(bitmap->GetHeight()),
                                      cfd::ToColorRef(e.keyColor));
    if ((style & QZCOLF_FLG_GENERICDRAWING) != 0 && bitmap != nullptr && e.placement)
        DrawPlaced(*bitmap, &on, r, *e.placement);
    if ((style & QZCOLF_FLG_AS_LINE) != 0) {
        if (bitmap != nullptr && e.placement) {
            // Works on a copy, so the changed mode does not stay in the stored placement that the
            // generic drawing above uses.
            QZBitmapPlacement edge = *e.placement;
            edge.leftMode = 6;
            DrawPlaced(*bitmap, &on, r, edge);
        } else {
            DrawEtchedLine(dc, r, *frame);
        }
    }
    // Gives the borrowed handle up before the early return below, so both ways out leave the
    // wrapper empty.
    on.AttachTemporary(nullptr);
    if ((style & QZCOLF_FLG_NOCAPTION) != 0) return;
    const std::string text = frame->GetFrameText();
    const CQZRect<int>& o = e.textOffset;
    // The offset is tested as a rectangle: no width and no height selects the caption strip. An
    // offset of (5, 3, 5, 3) therefore counts as empty just as (0, 0, 0, 0) does.
    if (o.right == o.left && o.bottom == o.top) DrawCaption(dc, r, text, frame->GetFrameWindowStyle());
    else DrawOffsetText(dc, r, text);
}

// Writes one line of text in a strip of the caption height at the top of the area. A height of 0,
// an empty text or a missing font means no caption.
void CQZ_ColorFrameExtended::DrawCaption(HDC dc, const RECT& r, const std::string& text, uint32_t windowStyle) {
    const QZColorFrameExtendedRecord& e = *extended_;
    if (e.captionHeight == 0 || text.empty() || !e.captionFont) return;
    const bool left = (windowStyle & kColorFrameCaptionLeft) != 0, right = (windowStyle & kColorFrameCaptionRight) != 0;
    // Both flags together cancel out and centre the text, as neither of them does.
    const uint32_t align = left == right ? DT_CENTER : right ? DT_RIGHT : DT_LEFT;
    OutputText(dc, text, RECT{r.left, r.top, r.right, r.top + e.captionHeight},
               DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | align);
}

void CQZ_ColorFrameExtended::DrawOffsetText(HDC dc, const RECT& r, const std::string& text) {
    const QZColorFrameExtendedRecord& e = *extended_;
    if (text.empty() || !e.captionFont) return;
    const CQZRect<int>& o = e.textOffset;
    // Positive offsets are margins: in an area of 100 x 40 the offset (10, 5, 20, 5) gives (10, 5,
    // 80, 35).
    RECT t{r.left + o.left, r.top + o.top, r.right - o.right, r.bottom - o.bottom};
    // A negative offset counts from the opposite edge: a strip of its size.
    if (o.left < 0) t.left = t.right + o.left;
    // The left and top edges are settled first because the two lines below measure from them. In
    // an area 100 wide, left -30 with right 10 gives 60 to 90, and left 10 with right -30 gives 10
    // to 40.
    if (o.top < 0) t.top = t.bottom + o.top;
    if (o.right < 0) t.right = t.left - o.right;
    if (o.bottom < 0) t.bottom = t.top - o.bottom;
    OutputText(dc, text, t, e.textFormat);
}

// Needs a caption font, which both callers check. The font is created for each call, so a new
// caption font takes effect at the next drawing without any cached handle to renew.
void CQZ_ColorFrameExtended::OutputText(HDC dc, const std::string& text, RECT area, uint32_t format) {
    const QZColorFrameExtendedRecord& e = *extended_;
    HFONT font = ::CreateFontIndirect(e.captionFont.get());
    if (font == nullptr) return;
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    const COLORREF oldColor = ::SetTextColor(dc, cfd::ToColorRef(e.textColor));
    // The background mode, text colour and font are put back afterwards, so the context's other
    // drawing keeps its settings. The font has to be deselected before it can be deleted.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    ::DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColor);
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
}
