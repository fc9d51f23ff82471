/*
 * Paints a skinned button into its render context and keeps the result until something outdates
 * it. ShowNormal, ShowDisabled, ShowHover and ShowPressed each put a face bitmap, a font and a
 * text colour into the shared design and then call Paint, which draws only while bit 0 of the
 * design's flags is clear and sets it at the end. Outdate clears that bit again, on behalf of
 * setters, Invalidate and the state-changed event. State bitmaps arrive ready made through SetDIB
 * or are cut or scaled from a skin by SetStateDIB. Public methods cope with a missing design,
 * while the private painting helpers and SelectFont rely on their callers having checked it.
 */
#include "gui/drawing/objects/uni_button_gui_base.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log/logger.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/drawing/blit_operations.h"
#include "gui/drawing/objects/markup_text_document.h"
#include "gui/rendering/render_context_drawing.h"

namespace {

// The library's default font description, at the design's height.
LOGFONT DefaultFontDesc(int32_t height) {
    // The zeroed start matters twice: strncpy is held to one byte less than the name buffer, so
    // the last byte stays a terminator, and SameFontDesc compares every byte, including those
    // behind the name.
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = 400;
    font.lfQuality = 4;
    std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    return font;
}

// Compares raw bytes, including whatever stands behind the terminator of the face name.
// Descriptions that differ only there count as different, which costs a new font or another markup
// parse but does not change the look.
bool SameFontDesc(const LOGFONT& a, const LOGFONT& b) {
    return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}

bool Usable(const CQZ_DIBBase* dib) { return dib != nullptr && dib->IsUsable(); }

// The parts are shorts and may lie outside a byte, so each is clamped before narrowing: 300
// becomes 255 and -5 becomes 0, where a bare cast would give 44 and 251. Alpha is dropped, as a
// COLORREF has no room for it.
COLORREF Rgb(const RGBAColor<short>& c) {
    auto part = [](short v) { return static_cast<BYTE>(std::clamp<int>(v, 0, 255)); };
    return RGB(part(c.red), part(c.green), part(c.blue));
}

// Empty and negative sizes are skipped because the marker frame computes its line lengths: a
// marker one pixel wide gives r - l - 1 = 0.
void Fill(CDC& dc, int x, int y, int w, int h, COLORREF colour) {
    if (w > 0 && h > 0) dc.FillSolidRect(x, y, w, h, colour);
}

// Measures the text as a single line in the font selected into the DC, so the caller must select
// the right font first.
SIZE Extent(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The widest of the pieces of `text` between any of `separators`, and the
// tallest height among them.
SIZE WidestPiece(HDC dc, const std::string& text, const char* separators) {
    SIZE widest{0, 0};
    size_t start = 0;
    // With separators " \n" the text "Save all\nfiles" is measured as "Save", "all" and "files".
    // Empty text, or a separator at the end, gives an empty piece; start may then equal the text's
    // size, which find_first_of and substr both accept.
    for (;;) {
        const size_t end = text.find_first_of(separators, start);
        const SIZE size = Extent(dc, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        widest.cx = std::max(widest.cx, size.cx);
        widest.cy = std::max(widest.cy, size.cy);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return widest;
}

}  // namespace

// The colours follow the order of the colour enum: the first six entries are black, the border is
// white and the marker red. The default member values are already set when the body runs, so
// defaultFontHeight can be read there.
UniButtonDesign::UniButtonDesign()
    : colours{{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255},
              {0, 0, 0, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}} {
    // Each slot gets a description of its own, so changing one through its pointer leaves the
    // others alone. Their contents are equal, so SelectFont needs just one GDI font until a
    // different one is set.
    for (int i = 0; i < 4; ++i) fonts.emplace_back(new LOGFONT(DefaultFontDesc(defaultFontHeight)));
    auto* options = new QZBitmapPlacement();
    options->type = QZB_GENERIC_HORIZONTAL;
    // Left and right borders of 10 and none at top and bottom suit the horizontal type, where
    // Paint takes the height from the bitmap.
    options->borders = RECT{10, 0, 10, 0};
    options->leftMode = 4;
    options->topMode = 2;
    options->rightMode = 4;
    options->bottomMode = 2;
    options->centerMode = 1;
    options->quality = 1;
    generic = GenericOptionsPointer(options);
}

// The properties receive the address of self_, not its value, so they can be built while self_ is
// still null. They reach the object only after the last line of the body has set it.
CQZ_UniButtonGUIBase::CQZ_UniButtonGUIBase()
    : propTextAlignment(&self_, &Self::GetTextAlignment, &Self::SetTextAlignment),
      propHiliteColor(&self_, &Self::GetHiliteColor, &Self::SetHiliteColor),
      propPressedColor(&self_, &Self::GetPressedColor, &Self::SetPressedColor),
      propDisabledColor(&self_, &Self::GetDisabledColor, &Self::SetDisabledColor),
      propMinTextExtent(&self_, &Self::GetMinTextExtent, &Self::SetMinTextExtent),
      propMaxTextExtent(&self_, &Self::GetMaxTextExtent, &Self::SetMaxTextExtent),
      propBorderStyle(&self_, &Self::GetBorderStyle, &Self::SetBorderStyle),
      propMarkerStyle(&self_, &Self::GetMarkerStyle, &Self::SetMarkerStyle),
      propMarkerRect(&self_, &Self::GetMarkerRect, &Self::SetMarkerRect),
      propFaceDIB(&self_, &Self::GetFaceDIB, &Self::SetFaceDIB),
      propStandardDIB(&self_, &Self::GetStandardDIB, &Self::SetStandardDIB),
      propSecondDIB(&self_, &Self::GetSecondDIB, &Self::SetSecondDIB),
      propThirdDIB(&self_, &Self::GetThirdDIB, &Self::SetThirdDIB),
      propFourthDIB(&self_, &Self::GetFourthDIB, &Self::SetFourthDIB),
      propFifthDIB(&self_, &Self::GetFifthDIB, &Self::SetFifthDIB),
      propMouseOverDIB(&self_, &Self::GetMouseOverDIB, &Self::SetMouseOverDIB),
      propPressedDIB(&self_, &Self::GetPressedDIB, &Self::SetPressedDIB),
      propDisabledDIB(&self_, &Self::GetDisabledDIB, &Self::SetDisabledDIB),
      propMarkerDIB(&self_, &Self::GetMarkerDIB, &Self::SetMarkerDIB),
      propHoverDIBIndex(&self_, &Self::GetHoverDIBIndex, &Self::SetHoverDIBIndex),
      propHoverCheckedDIBIndex(&self_, &Self::GetHoverCheckedDIBIndex, &Self::SetHoverCheckedDIBIndex),
      propDisabledDIBIndex(&self_, &Self::GetDisabledDIBIndex, &Self::SetDisabledDIBIndex),
      propDisabledCheckedDIBIndex(&self_, &Self::GetDisabledCheckedDIBIndex, &Self::SetDisabledCheckedDIBIndex),
      propGenericOptions(&self_, &Self::GetGenericOptions, &Self::SetGenericOptions),
      propFaceIndex(&self_, &Self::GetFaceIndex, &Self::SetFaceIndex),
      propFont(&self_, &Self::GetFont, &Self::SetFont),
      propDisabledFont(&self_, &Self::GetDisabledFont, &Self::SetDisabledFont),
      propPressedFont(&self_, &Self::GetPressedFont, &Self::SetPressedFont),
      propHoverFont(&self_, &Self::GetHoverFont, &Self::SetHoverFont),
      propCurrentFont(&self_, &Self::GetCurrentFont),
      propBackgroundColor(&self_, &Self::GetBackgroundColor, &Self::SetBackgroundColor),
      propMouseOverColor(&self_, &Self::GetMouseOverColor, &Self::SetMouseOverColor),
      propBorderColor(&self_, &Self::GetBorderColor, &Self::SetBorderColor),
      propMarkerColor(&self_, &Self::GetMarkerColor, &Self::SetMarkerColor),
      propIcon(&self_, &Self::GetIcon, &Self::SetIcon),
      propIconRect(&self_, &Self::GetIconRect, &Self::SetIconRect) {
    design_ = SmartPointer<UniButtonDesign>(new UniButtonDesign());
    self_ = this;
}

// The design goes first; the properties then tell their observers as they go.
CQZ_UniButtonGUIBase::~CQZ_UniButtonGUIBase() { design_.reset(); }

// Clears bit 0 and leaves the other flags alone. Nothing is drawn here; the next Show call finds
// the face invalid and paints.
void CQZ_UniButtonGUIBase::Outdate() {
    if (design_) design_->flags &= ~1u;
}

void CQZ_UniButtonGUIBase::Invalidate(CQZ_ControlBase& /*control*/) { Outdate(); }

bool CQZ_UniButtonGUIBase::IsFaceValid() const { return design_ && (design_->flags & 1u) != 0; }

// The sender is not looked at, so this object must be registered only with the button it draws.
void CQZ_UniButtonGUIBase::OnPropertyChanged(CQZ_Sender* /*sender*/, int32_t event) {
    if (event == kDesignStateChanged) Outdate();
}

// Accessors.

uint8_t CQZ_UniButtonGUIBase::GetAlpha() const { return design_ ? design_->alpha : 255; }
void CQZ_UniButtonGUIBase::SetAlpha(uint8_t alpha) {
    if (!design_) return;
    design_->alpha = alpha;
    Outdate();
}

// The entry is used as an index without a range check, so callers must pass one of the
// kButton...Color values.
RGBAColor<short> CQZ_UniButtonGUIBase::Colour(int entry) const {
    return design_ ? design_->colours[static_cast<size_t>(entry)] : RGBAColor<short>{};
}

// With outdates false the new colour is stored but a kept face goes on showing the old one until
// something else outdates it. The text, hilite, pressed and disabled colours are set that way;
// background, mouse-over, border and marker colours pass true.
void CQZ_UniButtonGUIBase::SetColour(int entry, RGBAColor<short> colour, bool outdates) {
    if (!design_) return;
    design_->colours[static_cast<size_t>(entry)] = colour;
    if (outdates) Outdate();
}

RGBAColor<short> CQZ_UniButtonGUIBase::GetColor() const { return Colour(kButtonTextColor); }
void CQZ_UniButtonGUIBase::SetColor(short r, short g, short b, short a) {
    SetColour(kButtonTextColor, {r, g, b, a}, false);
}
RGBAColor<short> CQZ_UniButtonGUIBase::GetHiliteColor() const { return Colour(kButtonHiliteColor); }
void CQZ_UniButtonGUIBase::SetHiliteColor(short r, short g, short b, short a) {
    SetColour(kButtonHiliteColor, {r, g, b, a}, false);
}
RGBAColor<short> CQZ_UniButtonGUIBase::GetPressedColor() const { return Colour(kButtonPressedColor); }
void CQZ_UniButtonGUIBase::SetPressedColor(short r, short g, short b, short a) {
    SetColour(kButtonPressedColor, {r, g, b, a}, false);
}
RGBAColor<short> CQZ_UniButtonGUIBase::GetDisabledColor() const { return Colour(kButtonDisabledColor); }
void CQZ_UniButtonGUIBase::SetDisabledColor(short r, short g, short b, short a) {
    SetColour(kButtonDisabledColor, {r, g, b, a}, false);
}

CQZRect<int> CQZ_UniButtonGUIBase::GetOffset() const { return design_ ? design_->textMargins : CQZRect<int>{}; }
void CQZ_UniButtonGUIBase::SetOffset(int l, int t, int r, int b) {
    if (!design_) return;
    design_->textMargins = {l, t, r, b};
    Outdate();
}

uint32_t CQZ_UniButtonGUIBase::GetFormat() const { return design_ ? design_->textFormat : 0; }
// The value goes to DrawText unchanged, so it consists of DT_ flags. For markup text a changed
// value also leads to a new parse at the next paint.
void CQZ_UniButtonGUIBase::SetFormat(uint32_t format) {
    if (!design_) return;
    design_->textFormat = format;
    Outdate();
}

uint32_t CQZ_UniButtonGUIBase::GetTextAlignment() const { return design_ ? design_->textAlignment : 0; }
// These bits place plain single-line text only; multi-line text, text with several fonts and
// markup text do not look at them.
void CQZ_UniButtonGUIBase::SetTextAlignment(uint32_t alignment) {
    if (!design_) return;
    design_->textAlignment = alignment;
    Outdate();
}

CQZSize<int> CQZ_UniButtonGUIBase::GetMinTextExtent() const { return design_ ? design_->minTextExtent : CQZSize<int>{}; }
// The extents bound the result of GetPreferredSize; they do not clip or move the text when it is
// painted.
void CQZ_UniButtonGUIBase::SetMinTextExtent(int cx, int cy) {
    if (!design_) return;
    design_->minTextExtent = {cx, cy};
    Outdate();
}
CQZSize<int> CQZ_UniButtonGUIBase::GetMaxTextExtent() const { return design_ ? design_->maxTextExtent : CQZSize<int>{}; }
void CQZ_UniButtonGUIBase::SetMaxTextExtent(int cx, int cy) {
    if (!design_) return;
    design_->maxTextExtent = {cx, cy};
    Outdate();
}

tagsQZBBorderStyle CQZ_UniButtonGUIBase::GetBorderStyle() const {
    return design_ ? design_->borderStyle : tagsQZBBorderStyle{};
}
void CQZ_UniButtonGUIBase::SetBorderStyle(tagsQZBBorderStyle style) {
    if (!design_) return;
    design_->borderStyle = style;
    RGBAColor<short>& border = design_->colours[kButtonBorderColor];
    // A COLORREF keeps red in its lowest byte, so a pen colour of 0x112233 gives red 0x33, green
    // 0x22 and blue 0x11. The entry's alpha stays as it was.
    border.red = static_cast<short>(style.penColor & 0xFF);
    border.green = static_cast<short>((style.penColor >> 8) & 0xFF);
    border.blue = static_cast<short>((style.penColor >> 16) & 0xFF);
}

uint32_t CQZ_UniButtonGUIBase::GetMarkerStyle() const { return design_ ? design_->markerStyle : 0; }
void CQZ_UniButtonGUIBase::SetMarkerStyle(uint32_t style) {
    if (design_) design_->markerStyle = style;
}
CQZRect<int> CQZ_UniButtonGUIBase::GetMarkerRect() const { return design_ ? design_->markerRect : CQZRect<int>{}; }
void CQZ_UniButtonGUIBase::SetMarkerRect(int l, int t, int r, int b) {
    if (design_) design_->markerRect = {l, t, r, b};
}

DIBPointer CQZ_UniButtonGUIBase::GetFaceDIB() const { return design_ ? design_->face : DIBPointer(); }
// The same pointer changes nothing and keeps the painted face. A new one lasts until the next Show
// call, since each look assigns its own face; ShowDisabled may still use it as the source of its
// grey copy.
void CQZ_UniButtonGUIBase::SetFaceDIB(DIBPointer dib) {
    if (!design_ || design_->face == dib) return;
    design_->face = std::move(dib);
    Outdate();
}

// The type indexes the array unchecked, which is fine for the constants the header's accessors
// pass. Use StateBitmap for an index that can be out of range.
DIBPointer CQZ_UniButtonGUIBase::GetDIB(int type) const { return design_ ? design_->states[type] : DIBPointer(); }
// The replaced bitmap is released; another holder of it keeps its pixels.
void CQZ_UniButtonGUIBase::SetDIB(int type, DIBPointer dib) {
    if (!design_) return;
    // There is no test for the same pointer here, so setting the bitmap already held outdates the
    // face. That lets a caller who changed its pixels have it painted again.
    design_->states[type] = std::move(dib);
    Outdate();
}

int16_t CQZ_UniButtonGUIBase::GetHoverDIBIndex() const { return design_ ? design_->hoverIndex : -1; }
void CQZ_UniButtonGUIBase::SetHoverDIBIndex(int16_t index) {
    if (design_) design_->hoverIndex = index;
}
int16_t CQZ_UniButtonGUIBase::GetHoverCheckedDIBIndex() const { return design_ ? design_->hoverCheckedIndex : -1; }
void CQZ_UniButtonGUIBase::SetHoverCheckedDIBIndex(int16_t index) {
    if (design_) design_->hoverCheckedIndex = index;
}
int16_t CQZ_UniButtonGUIBase::GetDisabledDIBIndex() const { return design_ ? design_->disabledIndex : -1; }
void CQZ_UniButtonGUIBase::SetDisabledDIBIndex(int16_t index) {
    if (design_) design_->disabledIndex = index;
}
int16_t CQZ_UniButtonGUIBase::GetDisabledCheckedDIBIndex() const {
    return design_ ? design_->disabledCheckedIndex : -1;
}
void CQZ_UniButtonGUIBase::SetDisabledCheckedDIBIndex(int16_t index) {
    if (design_) design_->disabledCheckedIndex = index;
}

GenericOptionsPointer CQZ_UniButtonGUIBase::GetGenericOptions() const {
    return design_ ? design_->generic : GenericOptionsPointer();
}
// The new placement applies to the next paint and to later SetStateDIB calls. State bitmaps
// generated earlier keep the shape they were made with.
void CQZ_UniButtonGUIBase::SetGenericOptions(GenericOptionsPointer options) {
    if (!design_) return;
    design_->generic = std::move(options);
    Outdate();
}

int32_t CQZ_UniButtonGUIBase::GetFaceIndex() const { return design_ ? design_->faceIndex : -1; }
// Only ShowNormal reads the index, and it sets it to -1 if it lies outside the standard to fifth
// range. The kept face is not outdated by this call.
void CQZ_UniButtonGUIBase::SetFaceIndex(int32_t index) {
    if (design_) design_->faceIndex = index;
}

FontDescPointer CQZ_UniButtonGUIBase::GetFontDesc(int which) const {
    return design_ ? design_->fonts[static_cast<size_t>(which)] : FontDescPointer();
}
// A null pointer is refused, so the slots keep the descriptions made in the constructor until real
// ones replace them.
void CQZ_UniButtonGUIBase::SetFontDesc(int which, FontDescPointer font) {
    if (!design_ || !font) return;
    FontDescPointer& slot = design_->fonts[static_cast<size_t>(which)];
    // Identity is tested, not content: a description edited in place and set again does not
    // outdate the face. The edit is noticed once something else does, as SelectFont compares
    // contents.
    if (slot == font) return;
    slot = std::move(font);
    Outdate();
}

SmartPointer<CFont> CQZ_UniButtonGUIBase::GetCurrentFont() const {
    return design_ ? design_->currentFont : SmartPointer<CFont>();
}

HICON CQZ_UniButtonGUIBase::GetIcon() const { return design_ ? design_->icon : nullptr; }
// The handle is only stored and passed to the icon listeners by Paint. Nothing here destroys it,
// so its owner must keep it alive while it is set.
void CQZ_UniButtonGUIBase::SetIcon(HICON icon) {
    if (!design_) return;
    design_->icon = icon;
    Outdate();
}
CQZRect<int> CQZ_UniButtonGUIBase::GetIconRect() const { return design_ ? design_->iconRect : CQZRect<int>{}; }
void CQZ_UniButtonGUIBase::SetIconRect(int l, int t, int r, int b) {
    if (!design_) return;
    design_->iconRect = {l, t, r, b};
    Outdate();
}

// Looks.

CQZ_DIB* CQZ_UniButtonGUIBase::StateBitmap(int index) const {
    // Negative indices such as -1, used for "no bitmap", end here with null instead of reaching
    // the array.
    if (!design_ || index < 0 || index >= QZB_COUNT_DIBS) return nullptr;
    return design_->states[index].get();
}

// Makes currentFont match slot 0 (normal), 1 (pressed), 2 (disabled) or 3 (hover). One CFont
// object serves all four, so going from one look to another remakes the font if their descriptions
// differ. The design must exist.
void CQZ_UniButtonGUIBase::SelectFont(int which) {
    const FontDescPointer& chosen = design_->fonts[static_cast<size_t>(which)];
    if (!chosen) return;  // the current font stays
    if (!design_->currentFont) design_->currentFont = SmartPointer<CFont>(new CFont());
    CFont& font = *design_->currentFont;
    // The same description gives the same font: it is made once.
    if (font.m_hObject != nullptr && SameFontDesc(design_->currentFontDesc, *chosen)) return;
    // A CFont wraps one GDI handle, so the old one has to go before a new one is made. It must not
    // be selected into a DC at this point, which is why the users of the font select the old one
    // back.
    font.DeleteObject();
    font.CreateFontIndirect(chosen.get());
    design_->currentFontDesc = *chosen;
    ++fontsMade_;
}

void CQZ_UniButtonGUIBase::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) {
    if (!design_) return;
    UniButtonDesign& d = *design_;
    // The range test relies on the types from standard to fifth being consecutive. Outside it
    // there is no face, so Paint leaves the background alone and draws only text, marker, icon
    // event and focus frame.
    if (d.faceIndex >= QZB_DIB_STANDARD && d.faceIndex <= QZB_DIB_FIFTH) {
        d.face = d.states[d.faceIndex];
    } else {
        d.faceIndex = -1;
        d.face.reset();
    }
    SelectFont(0);
    d.currentTextColor = kButtonTextColor;
    Paint(context, control);
}

void CQZ_UniButtonGUIBase::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) {
    if (!design_) return;
    CDC* dc = context.GetDC();
    if (dc == nullptr) return;
    UniButtonDesign& d = *design_;
    const uint32_t state = control.GetDesignState();
    // The disabled-and-checked bitmap takes precedence over the plain disabled one, but only if
    // its index is in range. With the default of -1 a checked button looks like any other disabled
    // one.
    DIBPointer taken;
    if (d.disabledIndex >= 0 && d.disabledIndex < QZB_COUNT_DIBS) taken = d.states[d.disabledIndex];
    if ((state & kButtonChecked) != 0 && d.disabledCheckedIndex >= 0 && d.disabledCheckedIndex < QZB_COUNT_DIBS)
        taken = d.states[d.disabledCheckedIndex];
    // A missing disabled bitmap: a grey copy of what the button showed. A
    // kept face is not painted over.
    if (!Usable(taken.get()) && !IsFaceValid()) {
        // This must come before d.face is replaced below, because d.face still holds what was last
        // shown. The order of choice is the mouse-over bitmap while hovered, then the last face,
        // then the standard bitmap.
        const CQZ_DIB* mouseOver = d.states[QZB_DIB_MOUSEOVER].get();
        const CQZ_DIB* fallback = (state & kButtonHovered) != 0 && Usable(mouseOver) ? mouseOver
                                  : Usable(d.face.get())                                  ? d.face.get()
                                                                                          : d.states[QZB_DIB_STANDARD].get();
        if (Usable(fallback)) fallback->DrawDesaturated(dc, 0, 0, -1);
    }
    // If no bitmap was found the face is now null, so Paint skips its background fill and the grey
    // copy drawn above stays visible under the text.
    d.face = taken;
    SelectFont(2);
    d.currentTextColor = kButtonDisabledColor;
    Paint(context, control);
}

void CQZ_UniButtonGUIBase::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) {
    if (!design_) return;
    UniButtonDesign& d = *design_;
    const uint32_t state = control.GetDesignState();
    d.face = d.states[QZB_DIB_MOUSEOVER];
    SelectFont(3);
    // Without text the colour entry is left as it was, since nothing will be written with it.
    if ((state & kButtonHasText) != 0) {
        d.currentTextColor = kButtonMouseOverColor;
        // A button held down but not checked keeps the normal text colour even under the mouse.
        if ((state & kButtonPressed) != 0 && (state & kButtonChecked) == 0) d.currentTextColor = kButtonTextColor;
    }
    Paint(context, control);
}

void CQZ_UniButtonGUIBase::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) {
    if (!design_) return;
    UniButtonDesign& d = *design_;
    const uint32_t state = control.GetDesignState();
    const uint32_t style = control.GetDesignStyle();
    // A status button that is hovered while pressed can have a bitmap of its own. The index
    // defaults to -1, and then the pressed bitmap is used.
    if ((style & QZB_STATUS) != 0 && (state & kButtonHovered) != 0 && d.hoverCheckedIndex >= 0 &&
        d.hoverCheckedIndex < QZB_COUNT_DIBS) {
        d.face = d.states[d.hoverCheckedIndex];
    } else {
        d.face = d.states[QZB_DIB_PRESSED];
    }
    SelectFont(1);
    d.currentTextColor = (style & QZB_HILITE_PRESSED_TXT) != 0 ? kButtonHiliteColor : kButtonPressedColor;
    Paint(context, control);
}

// Painting.

void CQZ_UniButtonGUIBase::Paint(IQZMemoryRC& context, CQZ_ControlBase& control) {
    // A valid face means the context already holds the finished picture, so the Show methods may
    // be called as often as wanted. They have still updated face, font and colour entry by then.
    if (!design_ || IsFaceValid()) return;
    CDC* dc = context.GetDC();
    // Without a DC the flag stays clear, so the next Show call tries again.
    if (dc == nullptr) return;
    UniButtonDesign& d = *design_;
    const CQZSize<int> size = control.GetSize();
    const uint32_t state = control.GetDesignState();
    const uint32_t style = control.GetDesignStyle();
    const uint32_t styleEx = control.GetDesignStyleEx();
    CQZ_Sender sender(this, static_cast<int32_t>(control.GetId()));

    if (d.face) {
        // The fill comes first so that parts the bitmap leaves uncovered or transparent show the
        // background colour instead of the previous look.
        Fill(*dc, 0, 0, size.cx, size.cy, Rgb(d.colours[kButtonBackgroundColor]));
        if (Usable(d.face.get())) {
            if ((styleEx & QZB_XFLG_GENERICDRAWING) == 0 || !d.generic) {
                Draw(*d.face, &context, 0, 0, SRCCOPY);
            } else {
                RECT rect{0, 0, size.cx, size.cy};
                // The horizontal type stretches in width only: a bitmap 22 high on a button 100 by
                // 40 gets the rectangle 0, 0, 100, 22. A DIB's height can be negative for top-down
                // rows, hence abs.
                if (d.generic->type == QZB_GENERIC_HORIZONTAL) rect.bottom = std::abs(d.face->GetHeight());
                DrawPlaced(*d.face, &context, rect, *d.generic);
            }
        }
    }
    // Listeners are called between the layers, so what they draw now lies above the face and below
    // the text.
    NotifyBackgroundDrawn(&sender, dc);
    if ((state & kButtonHasText) != 0) {
        NotifyTextDrawing(&sender, dc, RECT{0, 0, size.cx, size.cy});
        if ((styleEx & QZB_XFLG_MARKUPTEXTFORMAT) != 0) {
            PaintMarkupText(context, control, size.cx, size.cy);
        } else {
            PaintPlainText(*dc, control, size.cx, size.cy);
        }
    }
    // A rectangle without width or height means no marker, which is the default.
    if (d.markerRect.right != d.markerRect.left && d.markerRect.bottom != d.markerRect.top) PaintMarker(*dc);
    // The icon is not drawn here; a listener gets the handle and the rectangle and has to do it.
    NotifyIconDrawing(&sender, &context, d.icon, d.iconRect);
    // Drawn last so that neither text, marker nor icon covers the frame.
    if ((style & QZB_NO_FOCUSFRAME) == 0 && (state & kButtonFocused) != 0)
        DrawButtonFocusFrame(dc->GetSafeHdc(), d.borderStyle, size.cx, size.cy, Rgb(d.colours[kButtonBorderColor]));
    d.flags |= 1u;
    ++paints_;
}

void CQZ_UniButtonGUIBase::PaintPlainText(CDC& dc, CQZ_ControlBase& control, int width, int height) {
    UniButtonDesign& d = *design_;
    const uint32_t style = control.GetDesignStyle();
    const std::string text = control.GetText().GetString();
    HDC hdc = dc.GetSafeHdc();
    // Opaque mode, the GDI default, would put a box of background colour behind the letters and
    // hide the face. The old mode is restored at the end because the DC belongs to the context.
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    HFONT font = d.currentFont ? static_cast<HFONT>(*d.currentFont) : nullptr;
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(hdc, font) : nullptr;

    const RECT full{0, 0, width, height};
    RECT r = full;
    const SIZE extent = Extent(hdc, text);
    // Multi-line and multi-font text keeps the full rectangle, and the format flags alone place
    // it.
    if ((style & (QZB_MULTILINE | QZB_MULTIPLE_FONTS)) == 0) {
        // Centres by moving the left and top edges only. Text 40 by 16 on a button 100 by 30
        // starts at 50 - 20 = 30 and 15 - 8 = 7, while right and bottom stay at 100 and 30.
        r.left += width / 2 - extent.cx / 2;
        r.top += height / 2 - extent.cy / 2;
        if ((d.textAlignment & QZB_TEXT_LEFT) != 0) {
            r.left = 1;
            r.right = width;
        }
        // The tests run in sequence, so right wins over left and bottom over top if both bits are
        // set. With the sizes above, right gives 60 to 100 and bottom gives 14 to 30.
        if ((d.textAlignment & QZB_TEXT_RIGHT) != 0) {
            r.left = width - extent.cx;
            r.right = width;
        }
        if ((d.textAlignment & QZB_TEXT_TOP) != 0) {
            r.top = 1;
            r.bottom = extent.cy + 1;
        }
        if ((d.textAlignment & QZB_TEXT_BOTTOM) != 0) {
            r.top = height - extent.cy;
            r.bottom = height;
        }
    }
    // Margins apply after alignment and therefore also shift centred text: a left margin of 6
    // moves the start from 30 to 36.
    r.left += d.textMargins.left;
    r.top += d.textMargins.top;
    r.right -= d.textMargins.right;
    r.bottom -= d.textMargins.bottom;

    const RGBAColor<short>& colour = d.colours[static_cast<size_t>(d.currentTextColor)];
    // Plain GDI text does not maintain an alpha channel, so a face that has one needs the separate
    // routine. It also receives the full button rectangle besides the text rectangle.
    if (d.face && d.face->HasAlpha()) {
        const uint16_t rgb[3] = {static_cast<uint16_t>(colour.red), static_cast<uint16_t>(colour.green),
                                 static_cast<uint16_t>(colour.blue)};
        DrawTextAlpha(hdc, text.c_str(), r, &full, font, d.textFormat, rgb);
    } else {
        ::SetTextColor(hdc, Rgb(colour));
        ::DrawText(hdc, text.c_str(), -1, &r, d.textFormat);
    }
    // The font must leave the DC before SelectFont can delete it for another look.
    if (font != nullptr) ::SelectObject(hdc, oldFont);
    ::SetBkMode(hdc, oldMode);
}

void CQZ_UniButtonGUIBase::PaintMarkupText(IQZMemoryRC& context, CQZ_ControlBase& control, int width, int height) {
    UniButtonDesign& d = *design_;
    const std::string text = control.GetText().GetString();
    if (!d.markup) {
        std::unique_ptr<CQZMarkupTextDocument> made = CreateMarkupTextDocument();
        if (!made) {
            // The flag belongs to this object and is not cleared again, so repeated paints log the
            // message once per button.
            if (!markupMissingLogged_) {
                TraceLine("Button %u: markup text is not available, nothing drawn\n", control.GetId());
                markupMissingLogged_ = true;
            }
            return;
        }
        d.markup = SmartPointer<CQZMarkupTextDocument>(made.release());
        d.markupText.clear();
        // The complement differs from the format in every bit, so the comparison below must fail.
        // Without it a new document would stay unparsed when the text is empty and the font
        // unchanged.
        d.markupFormat = ~d.textFormat;  // parsed below
    }
    // Parsed again whenever the text, the normal font or the format changed.
    const LOGFONT font = d.fonts[0] ? *d.fonts[0] : LOGFONT{};
    // Comparing the font by content also catches a description that was edited in place behind the
    // same pointer.
    if (text != d.markupText || d.textFormat != d.markupFormat || !SameFontDesc(font, d.markupFont)) {
        d.markup->SetText(text, d.textFormat, d.fonts[0]);
        d.markupText = text;
        d.markupFormat = d.textFormat;
        d.markupFont = font;
    }
    d.markup->Draw(context, RECT{d.textMargins.left, d.textMargins.top, width - d.textMargins.right,
                                 height - d.textMargins.bottom});
}

void CQZ_UniButtonGUIBase::PaintMarker(CDC& dc) {
    UniButtonDesign& d = *design_;
    const CQZRect<int>& m = d.markerRect;
    const CQZ_DIB* marker = d.states[QZB_DIB_MARKER].get();
    if (Usable(marker)) {
        // The bitmap is placed at the rectangle's top left corner; no size is passed, so right and
        // bottom matter only for the plain fill and the border.
        marker->Draw(&dc, m.left, m.top, SRCCOPY);
    } else {
        Fill(dc, m.left, m.top, m.right - m.left, m.bottom - m.top, Rgb(d.colours[kButtonMarkerColor]));
    }
    if ((d.markerStyle & QZB_MST_BORDER) == 0) return;
    const int l = m.left, t = m.top, r = m.right, b = m.bottom;
    const COLORREF dark = 0x878281, light = 0xF2F2F2;
    // Draws a dark frame and a light edge one pixel further right and down, for an engraved look.
    // For a marker from 10 to 20 the dark lines lie at 10 and 18 and the light ones at 19. The
    // light lines start one pixel in, so the dark corners stay.
    Fill(dc, l, t, r - l - 1, 1, dark);
    Fill(dc, r - 2, t, 1, b - t - 1, dark);
    Fill(dc, l, b - 2, r - l - 1, 1, dark);
    Fill(dc, l, t, 1, b - t - 1, dark);
    Fill(dc, r - 1, t + 1, 1, b - t - 1, light);
    Fill(dc, l + 1, b - 1, r - l - 1, 1, light);
}

CQZSize<int> CQZ_UniButtonGUIBase::GetPreferredSize(CQZ_ControlBase& control) {
    const CQZSize<int> own = control.GetSize();
    if (!design_ || (control.GetDesignState() & kButtonHasText) == 0) return own;
    UniButtonDesign& d = *design_;
    // A memory DC of its own lets the size be asked for outside painting. It must be deleted on
    // the way out.
    HDC dc = ::CreateCompatibleDC(nullptr);
    if (dc == nullptr) return own;
    // An existing font is used as it is, so the measurement follows the look shown last; the
    // normal font is made only if there is none yet.
    if (!d.currentFont && d.fonts[0]) SelectFont(0);
    HFONT font = d.currentFont ? static_cast<HFONT>(*d.currentFont) : nullptr;
    HGDIOBJ oldFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;

    const std::string text = control.GetText().GetString();
    const bool multiLine = (control.GetDesignStyle() & QZB_MULTILINE) != 0;
    const SIZE measured = multiLine ? WidestPiece(dc, text, "\n") : Extent(dc, text);
    int width = measured.cx, height = measured.cy;
    if (d.maxTextExtent.cx != 0 && d.maxTextExtent.cx < width) width = d.maxTextExtent.cx;
    if (multiLine) {
        // Word wrapping cannot split a word, so the longest one overrides the maximum. With a
        // maximum of 80, a widest line of 200 and a longest word of 95 the width becomes 95.
        width = std::max<int>(width, WidestPiece(dc, text, " \n").cx);
        // With DT_CALCRECT nothing is drawn; DrawText wraps the text to this width, if the format
        // asks for it, and returns the height in r.bottom.
        RECT r{0, 0, width, 0};
        ::DrawText(dc, text.c_str(), -1, &r, d.textFormat | DT_CALCRECT);
        height = r.bottom - r.top;
    }
    if (d.maxTextExtent.cy != 0 && d.maxTextExtent.cy < height) height = d.maxTextExtent.cy;
    // The minimum is applied after the maximum and so wins if they conflict: 95 with a minimum of
    // 120 becomes 120, and margins of 5 on both sides make it 130.
    if (d.minTextExtent.cx != 0 && d.minTextExtent.cx > width) width = d.minTextExtent.cx;
    if (d.minTextExtent.cy != 0 && d.minTextExtent.cy > height) height = d.minTextExtent.cy;
    if (font != nullptr) ::SelectObject(dc, oldFont);
    ::DeleteDC(dc);
    return {width + d.textMargins.left + d.textMargins.right, height + d.textMargins.top + d.textMargins.bottom};
}

int CQZ_UniButtonGUIBase::SetStateDIB(int type, const CQZ_DIBBase* skin, const RECT* source,
                                      CQZ_ControlBase* control) {
    if (!design_ || type < 0 || type >= QZB_COUNT_DIBS || skin == nullptr || source == nullptr ||
        control == nullptr || !skin->IsUsable())
        return 0;
    // Cuts the rectangle to the skin: -5, 0, 40, 30 on a skin of 32 by 32 becomes 0, 0, 32, 30. A
    // rectangle wholly outside ends up empty and is refused.
    RECT clipped{std::max<LONG>(source->left, 0), std::max<LONG>(source->top, 0),
                 std::min<LONG>(source->right, skin->GetWidth()), std::min<LONG>(source->bottom, std::abs(skin->GetHeight()))};
    if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return 0;
    UniButtonDesign& d = *design_;
    d.sourceRects[type] = clipped;

    // Built in a separate bitmap, so a failing copy leaves the present state bitmap in place.
    DIBPointer made(new CQZ_DIB());
    int done = 0;
    const uint32_t style = control->GetDesignStyle();
    if ((style & QZB_GENERIC_GRAPHICS) != 0 && d.generic) {
        const CQZSize<int> size = control->GetSize();
        const int sourceHeight = clipped.bottom - clipped.top;
        const QZBitmapPlacement& g = *d.generic;
        // Generated bitmaps are made for the button's size at this moment. A button without area
        // leaves done at 0 and is refused; after a resize the caller has to call again.
        if (size.cx > 0 && size.cy > 0) {
            if (g.type == QZB_GENERIC_GENERATE) {
                const int height = (style & QZB_BITMAP_SIZE) != 0 ? sourceHeight : size.cy;
                const int32_t sides[4] = {g.leftMode, g.topMode, g.rightMode, g.bottomMode};
                const bool anySide = sides[0] != 0 || sides[1] != 0 || sides[2] != 0 || sides[3] != 0;
                done = made->CopyFromScaled(*skin, &clipped, &g.borders, size.cx, height, g.centerMode,
                                            anySide ? sides : nullptr, g.quality);
            } else {
                // A multi-line button may be taller than its skin: a source 22 high on a button 40
                // high is scaled to 40, but stays 22 for single-line text.
                const int height = (style & QZB_MULTILINE) != 0 ? std::max(sourceHeight, size.cy) : sourceHeight;
                done = made->CopyFromScaled(*skin, &clipped, &g.borders, size.cx, height, 6, nullptr, 1);
            }
        }
    } else {
        done = made->CopyFrom(*skin, &clipped);
    }
    if (done == 0 || !made->IsUsable()) return 0;
    d.states[type] = made;
    // The standard bitmap also becomes the current face at once, so GetFaceDIB has something to
    // return before the first look is shown.
    if (type == QZB_DIB_STANDARD) d.face = made;
    Outdate();
    return 1;
}

CQZ_DIBBase* CQZ_UniButtonGUIBase::GetStateDIB(int type, int /*ignored*/, CQZ_ControlBase* /*control*/) const {
    return StateBitmap(type);
}

// Returns the clipped rectangle, not the one passed in, and zeros if none was stored for this
// type.
RECT CQZ_UniButtonGUIBase::GetStateSourceRect(int type) const {
    if (!design_ || type < 0 || type >= QZB_COUNT_DIBS) return RECT{0, 0, 0, 0};
    return design_->sourceRects[type];
}
