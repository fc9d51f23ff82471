/*
 * Declares the data that describes a skinned button's look and the object that paints from it.
 * Callers change the look through setters or through the property members, which are bound to the
 * same getters and setters, and both ways end in one UniButtonDesign. Changes do not draw: those
 * that outdate the face take effect with the next Show call, the others wait until the face is
 * outdated for another reason. The listener base lets other code draw between the layers, and the
 * property listener base brings in the button's own state changes.
 */
#pragma once
// The drawing object of the skinned button: nine state bitmaps cut or
// generated from the skin, eight colours, four fonts, text margins,
// alignment and format, text extents, the focus-frame style, a marker, an
// icon and the skin placement. Each of the four looks picks a face bitmap, a
// font and a text colour, then paints the face into the button's render
// context (background, face, text, marker, icon event, focus frame) only
// while the kept face is outdated. It reads the button through its control
// base: state, style, extended style, size, text and id.

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/smart_pointer.h"
#include "gui/controls/base/uni_button_flags.h"
#include "gui/controls/uni_button_drawing.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/button_focus_frame.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/drawing/uni_button_gui_listener.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "platform/afx/gdi_objects.h"

class CQZ_DIB;
class CQZ_DIBBase;
class CQZMarkupTextDocument;

using DIBPointer = SmartPointer<CQZ_DIB>;
using FontDescPointer = SmartPointer<LOGFONT>;
using GenericOptionsPointer = SmartPointer<QZBitmapPlacement>;

// Colour entries of the design.
enum : int {
    // The values index UniButtonDesign::colours, so their order must match the colour list in its
    // constructor. A new entry needs a colour at the same position there.
    kButtonTextColor = 0,
    kButtonHiliteColor,
    kButtonMouseOverColor,
    kButtonDisabledColor,
    kButtonPressedColor,
    kButtonBackgroundColor,
    kButtonBorderColor,
    kButtonMarkerColor,
};

// Holds the settings together with what is derived from them: current face, font, text colour
// entry and parsed markup. Keeping all of it behind one pointer lets the drawing object drop it in
// a single step, after which its getters return defaults.
struct UniButtonDesign {
    UniButtonDesign();
    std::vector<RGBAColor<short>> colours;
    // An index into colours, not a colour, so a changed entry is picked up by the next paint
    // without choosing again.
    int currentTextColor = kButtonTextColor;
    // Subtracted from the text rectangle when painting and added to the text size in
    // GetPreferredSize, so both must treat them alike.
    CQZRect<int> textMargins{0, 0, 0, 0};
    uint32_t textFormat = 0;
    uint32_t textAlignment = 0;
    CQZSize<int> minTextExtent{0, 0};  // 0: no minimum
    CQZSize<int> maxTextExtent{0, 0};  // 0: no limit
    // Read by the constructor for the four default descriptions; a later change does not reach
    // fonts already described.
    int32_t defaultFontHeight = 14;
    // Null until the first look or the first size request needs it, then reused for all looks.
    SmartPointer<CFont> currentFont;
    LOGFONT currentFontDesc{};  // what the current font was made from
    std::vector<FontDescPointer> fonts;  // normal, pressed, disabled, hover
    // Created at the first paint of markup text and kept, as parsing is repeated only for changed
    // input.
    SmartPointer<CQZMarkupTextDocument> markup;
    // What the markup document was parsed from last.
    std::string markupText;
    uint32_t markupFormat = 0;
    LOGFONT markupFont{};
    tagsQZBBorderStyle borderStyle;
    CQZRect<int> markerRect{0, 0, 0, 0};
    uint32_t markerStyle = QZB_MST_NONE;
    uint8_t alpha = 255;
    uint32_t flags = 0;  // bit 0: the face is valid
    // The clipped part of the skin for each type, in skin coordinates, as stored by SetStateDIB.
    RECT sourceRects[QZB_COUNT_DIBS]{};
    int16_t hoverIndex = QZB_DIB_MOUSEOVER;
    // -1 means no separate bitmap, so ShowPressed falls back to the pressed one.
    int16_t hoverCheckedIndex = -1;
    int16_t disabledIndex = QZB_DIB_DISABLED;
    // -1 means that a checked button uses the same disabled bitmap as an unchecked one.
    int16_t disabledCheckedIndex = -1;
    // Normally shares one of the state bitmaps. Null is allowed and makes Paint skip both
    // background fill and face.
    DIBPointer face;
    DIBPointer states[QZB_COUNT_DIBS];  // by type
    HICON icon = nullptr;
    CQZRect<int> iconRect{0, 0, 0, 0};
    // The type ShowNormal shows, from standard to fifth; any other value is turned into -1 and
    // means no face.
    int32_t faceIndex = 0;
    GenericOptionsPointer generic;
};

// One object keeps one valid flag and one current face, so it serves one button and one context.
// Sharing it between buttons would leave the second unpainted, because the face counts as valid
// after the first.
class CQZ_UniButtonGUIBase : public IQZUniButtonDrawing,
                             public CQZ_UniButtonGUIBaseListenerAccu,
                             public CQZPropertyChangedListener {
public:
    using Self = CQZ_UniButtonGUIBase;
    CQZ_UniButtonGUIBase();
    ~CQZ_UniButtonGUIBase() override;

    void Invalidate(CQZ_ControlBase& control) override;
    // True after a complete paint until the next change that outdates it; false as well when there
    // is no design.
    bool IsFaceValid() const override;
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    uint32_t GetTextAlignment() const override;
    void SetTextAlignment(uint32_t alignment) override;
    RGBAColor<short> GetHiliteColor() const override;
    // The overload with four parts does the work and is what the property calls; the one taking a
    // single colour further down forwards to it.
    void SetHiliteColor(short red, short green, short blue, short alpha);
    RGBAColor<short> GetPressedColor() const override;
    void SetPressedColor(short red, short green, short blue, short alpha);
    RGBAColor<short> GetDisabledColor() const override;
    void SetDisabledColor(short red, short green, short blue, short alpha);
    CQZSize<int> GetMinTextExtent() const;
    void SetMinTextExtent(int cx, int cy);
    CQZSize<int> GetMaxTextExtent() const;
    void SetMaxTextExtent(int cx, int cy);
    tagsQZBBorderStyle GetBorderStyle() const;
    // Also takes the pen colour's red, green and blue as the border colour.
    void SetBorderStyle(tagsQZBBorderStyle style);
    uint32_t GetMarkerStyle() const override;
    void SetMarkerStyle(uint32_t style) override;
    CQZRect<int> GetMarkerRect() const override;
    void SetMarkerRect(int left, int top, int right, int bottom);
    DIBPointer GetFaceDIB() const override;
    void SetFaceDIB(DIBPointer dib);
    DIBPointer GetStandardDIB() const override { return GetDIB(QZB_DIB_STANDARD); }
    // The state setters below all go through SetDIB, so each outdates the face whatever bitmap is
    // passed, null included.
    void SetStandardDIB(DIBPointer dib) { SetDIB(QZB_DIB_STANDARD, std::move(dib)); }
    DIBPointer GetSecondDIB() const override { return GetDIB(QZB_DIB_SECOND); }
    void SetSecondDIB(DIBPointer dib) { SetDIB(QZB_DIB_SECOND, std::move(dib)); }
    DIBPointer GetThirdDIB() const override { return GetDIB(QZB_DIB_THIRD); }
    void SetThirdDIB(DIBPointer dib) { SetDIB(QZB_DIB_THIRD, std::move(dib)); }
    DIBPointer GetFourthDIB() const override { return GetDIB(QZB_DIB_FOURTH); }
    void SetFourthDIB(DIBPointer dib) { SetDIB(QZB_DIB_FOURTH, std::move(dib)); }
    DIBPointer GetFifthDIB() const override { return GetDIB(QZB_DIB_FIFTH); }
    void SetFifthDIB(DIBPointer dib) { SetDIB(QZB_DIB_FIFTH, std::move(dib)); }
    DIBPointer GetMouseOverDIB() const override { return GetDIB(QZB_DIB_MOUSEOVER); }
    void SetMouseOverDIB(DIBPointer dib) { SetDIB(QZB_DIB_MOUSEOVER, std::move(dib)); }
    DIBPointer GetPressedDIB() const override { return GetDIB(QZB_DIB_PRESSED); }
    void SetPressedDIB(DIBPointer dib) { SetDIB(QZB_DIB_PRESSED, std::move(dib)); }
    DIBPointer GetDisabledDIB() const override { return GetDIB(QZB_DIB_DISABLED); }
    void SetDisabledDIB(DIBPointer dib) { SetDIB(QZB_DIB_DISABLED, std::move(dib)); }
    DIBPointer GetMarkerDIB() const override { return GetDIB(QZB_DIB_MARKER); }
    void SetMarkerDIB(DIBPointer dib) { SetDIB(QZB_DIB_MARKER, std::move(dib)); }
    int16_t GetHoverDIBIndex() const override;
    // The index setters only store the value. A range check follows where an index is used to pick
    // a bitmap, so -1 is allowed.
    void SetHoverDIBIndex(int16_t index) override;
    int16_t GetHoverCheckedDIBIndex() const override;
    void SetHoverCheckedDIBIndex(int16_t index) override;
    int16_t GetDisabledDIBIndex() const override;
    void SetDisabledDIBIndex(int16_t index) override;
    int16_t GetDisabledCheckedDIBIndex() const override;
    void SetDisabledCheckedDIBIndex(int16_t index) override;
    GenericOptionsPointer GetGenericOptions() const;
    void SetGenericOptions(GenericOptionsPointer options);
    int32_t GetFaceIndex() const override;
    void SetFaceIndex(int32_t index) override;
    // Null pointers are ignored.
    FontDescPointer GetFont() const { return GetFontDesc(0); }
    // The four font setters differ only in the slot number, which must agree with the order of
    // UniButtonDesign::fonts and with the numbers the Show methods give to SelectFont.
    void SetFont(FontDescPointer font) override { SetFontDesc(0, std::move(font)); }
    FontDescPointer GetPressedFont() const { return GetFontDesc(1); }
    void SetPressedFont(FontDescPointer font) override { SetFontDesc(1, std::move(font)); }
    FontDescPointer GetDisabledFont() const { return GetFontDesc(2); }
    void SetDisabledFont(FontDescPointer font) override { SetFontDesc(2, std::move(font)); }
    FontDescPointer GetHoverFont() const { return GetFontDesc(3); }
    void SetHoverFont(FontDescPointer font) override { SetFontDesc(3, std::move(font)); }
    SmartPointer<CFont> GetCurrentFont() const override;
    RGBAColor<short> GetBackgroundColor() const override { return Colour(kButtonBackgroundColor); }
    // Unlike the text and hilite colours, this one outdates the face, as do the mouse-over, border
    // and marker colours below.
    void SetBackgroundColor(short r, short g, short b, short a) { SetColour(kButtonBackgroundColor, {r, g, b, a}, true); }
    RGBAColor<short> GetMouseOverColor() const override { return Colour(kButtonMouseOverColor); }
    void SetMouseOverColor(short r, short g, short b, short a) { SetColour(kButtonMouseOverColor, {r, g, b, a}, true); }
    RGBAColor<short> GetBorderColor() const override { return Colour(kButtonBorderColor); }
    void SetBorderColor(short r, short g, short b, short a) { SetColour(kButtonBorderColor, {r, g, b, a}, true); }
    RGBAColor<short> GetMarkerColor() const override { return Colour(kButtonMarkerColor); }
    void SetMarkerColor(short r, short g, short b, short a) { SetColour(kButtonMarkerColor, {r, g, b, a}, true); }
    // These overloads serve the interface, which passes whole colours and rectangles. They forward
    // to the versions with separate parts, so both ways follow the same rules about outdating.
    void SetHiliteColor(Colour c) override { SetHiliteColor(c.red, c.green, c.blue, c.alpha); }
    void SetPressedColor(Colour c) override { SetPressedColor(c.red, c.green, c.blue, c.alpha); }
    void SetDisabledColor(Colour c) override { SetDisabledColor(c.red, c.green, c.blue, c.alpha); }
    void SetMouseOverColor(Colour c) override { SetMouseOverColor(c.red, c.green, c.blue, c.alpha); }
    void SetBackgroundColor(Colour c) override { SetBackgroundColor(c.red, c.green, c.blue, c.alpha); }
    void SetBorderColor(Colour c) override { SetBorderColor(c.red, c.green, c.blue, c.alpha); }
    void SetMarkerColor(Colour c) override { SetMarkerColor(c.red, c.green, c.blue, c.alpha); }
    void SetMarkerRect(CQZRect<int> r) override { SetMarkerRect(r.left, r.top, r.right, r.bottom); }
    // Forwards to the pointer version, which does all the checking and returns 0 for a null skin
    // or source.
    int SetStateDIB(int32_t type, const CQZ_DIBBase* skin, const RECT* source, CQZ_ControlBase& control) override {
        return SetStateDIB(type, skin, source, &control);
    }
    HICON GetIcon() const;
    void SetIcon(HICON icon);
    CQZRect<int> GetIconRect() const;
    void SetIconRect(int left, int top, int right, int bottom);

    // The size the button's text needs (its own size without text).
    CQZSize<int> GetPreferredSize(CQZ_ControlBase& control) override;
    // Cuts (or with QZB_GENERIC_GRAPHICS generates) the state bitmap of `type`
    // from the skin: 1 done, 0 refused (nothing stored then, except the
    // clipped source rectangle before a failing copy).
    int SetStateDIB(int type, const CQZ_DIBBase* skin, const RECT* source, CQZ_ControlBase* control);
    // The pointer is borrowed from the design, so it must not be deleted or kept beyond the next
    // replacement of that state. It is null for a type out of range or a state without bitmap.
    CQZ_DIBBase* GetStateDIB(int type, int ignored, CQZ_ControlBase* control) const;
    RECT GetStateSourceRect(int type) const;

    // Event 6 of the button outdates the face; other events change nothing.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

    // Counts for checks of the painting path: complete paints, and GDI fonts made.
    uint64_t Paints() const { return paints_; }
    // Rises only when SelectFont makes a font, not when it finds the current one still fitting, so
    // a steady count shows that the font is being reused.
    uint64_t FontsMade() const { return fontsMade_; }

private:
    DIBPointer GetDIB(int type) const;
    void SetDIB(int type, DIBPointer dib);
    FontDescPointer GetFontDesc(int which) const;
    void SetFontDesc(int which, FontDescPointer font);
    RGBAColor<short> Colour(int entry) const;
    // Pass true for outdates if a kept face must be painted again with the new colour.
    void SetColour(int entry, RGBAColor<short> colour, bool outdates);
    void Outdate();
    CQZ_DIB* StateBitmap(int index) const;
    // Needs an existing design and a slot from 0 to 3; neither is checked inside.
    void SelectFont(int which);
    void Paint(IQZMemoryRC& context, CQZ_ControlBase& control);
    void PaintPlainText(CDC& dc, CQZ_ControlBase& control, int width, int height);
    void PaintMarkupText(IQZMemoryRC& context, CQZ_ControlBase& control, int width, int height);
    void PaintMarker(CDC& dc);

    // The properties hold the address of this member, so it has to be declared before them and
    // must not move.
    Self* self_ = nullptr;
    // Reset first in the destructor. A getter called while the properties are destroyed then meets
    // a null design, which is why the accessors test for it.
    SmartPointer<UniButtonDesign> design_;
    // Counts paints that ran to the end; calls stopped by a valid face or a missing DC are left
    // out.
    uint64_t paints_ = 0;
    uint64_t fontsMade_ = 0;
    bool markupMissingLogged_ = false;

public:
    // The properties must stay behind self_ and design_: members are built in order of declaration
    // and destroyed in reverse, so both exist for as long as any property does.
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    // Each property is bound in the constructor's initialiser list, so a new one needs an entry
    // there at the same position as here.
    Prop<uint32_t> propTextAlignment;
    Prop<RGBAColor<short>> propHiliteColor;
    Prop<RGBAColor<short>> propPressedColor;
    Prop<RGBAColor<short>> propDisabledColor;
    Prop<CQZSize<int>> propMinTextExtent;
    Prop<CQZSize<int>> propMaxTextExtent;
    Prop<tagsQZBBorderStyle> propBorderStyle;
    Prop<uint32_t> propMarkerStyle;
    Prop<CQZRect<int>> propMarkerRect;
    Prop<DIBPointer> propFaceDIB;
    Prop<DIBPointer> propStandardDIB;
    Prop<DIBPointer> propSecondDIB;
    Prop<DIBPointer> propThirdDIB;
    Prop<DIBPointer> propFourthDIB;
    Prop<DIBPointer> propFifthDIB;
    Prop<DIBPointer> propMouseOverDIB;
    Prop<DIBPointer> propPressedDIB;
    Prop<DIBPointer> propDisabledDIB;
    Prop<DIBPointer> propMarkerDIB;
    Prop<int16_t> propHoverDIBIndex;
    Prop<int16_t> propHoverCheckedDIBIndex;
    Prop<int16_t> propDisabledDIBIndex;
    Prop<int16_t> propDisabledCheckedDIBIndex;
    Prop<GenericOptionsPointer> propGenericOptions;
    Prop<int32_t> propFaceIndex;
    Prop<FontDescPointer> propFont;
    Prop<FontDescPointer> propDisabledFont;
    Prop<FontDescPointer> propPressedFont;
    Prop<FontDescPointer> propHoverFont;
    // Read-only, because the font is made from the descriptions by SelectFont and not set from
    // outside.
    Prop<SmartPointer<CFont>, conceptual::kReadOnly> propCurrentFont;
    Prop<RGBAColor<short>> propBackgroundColor;
    Prop<RGBAColor<short>> propMouseOverColor;
    Prop<RGBAColor<short>> propBorderColor;
    Prop<RGBAColor<short>> propMarkerColor;
    Prop<HICON> propIcon;
    Prop<CQZRect<int>> propIconRect;
};
