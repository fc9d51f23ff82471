/*
 * The painting state and its accessors form one unit here. A UniButtonDesign holds what the
 * drawing object paints from, and CQZ_UniButtonGUIBase owns one through a smart pointer, so
 * getters, setters and paint helpers work on the same data. Small inline accessors map a named
 * bitmap, font or colour to an index and pass it to one shared routine per kind. The Prop members
 * at the end offer the same values as properties. Listeners can join in while the button is
 * painted, through the three notifications of the listener class.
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
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/button_focus_frame.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "platform/afx/gdi_objects.h"

// Forward declarations are enough, because this header names these classes only as pointers or as
// arguments of SmartPointer. Code that uses their members has to include the full definitions
// itself.
class CQZ_DIB;
class CQZ_DIBBase;
class CQZMarkupTextDocument;

// Button style flags the drawing reads (the control base's style).
inline constexpr uint32_t QZB_STATUS = 0x1;
// Each style flag is one bit of its own, so flags are combined with | and tested with &. Left and
// top text together, for example, are 0x100000 | 0x400000 = 0x500000.
inline constexpr uint32_t QZB_BITMAP_SIZE = 0x8;
inline constexpr uint32_t QZB_MULTILINE = 0x40;
inline constexpr uint32_t QZB_TEXT_LEFT = 0x100000;
inline constexpr uint32_t QZB_TEXT_RIGHT = 0x200000;
inline constexpr uint32_t QZB_TEXT_TOP = 0x400000;
inline constexpr uint32_t QZB_TEXT_BOTTOM = 0x800000;
inline constexpr uint32_t QZB_HILITE_PRESSED_TXT = 0x1000000;
inline constexpr uint32_t QZB_GENERIC_GRAPHICS = 0x4000000;
inline constexpr uint32_t QZB_MULTIPLE_FONTS = 0x8000000;
inline constexpr uint32_t QZB_NO_FOCUSFRAME = 0x10000000;
// Extended flags (the control base's extended style).
inline constexpr uint32_t QZB_XFLG_GENERICDRAWING = 0x40;
// The extended style is a separate word and its values overlap those of the other words: 0x40 is
// QZB_XFLG_GENERICDRAWING here, QZB_MULTILINE in the style and QZB_STATE_CHECKED in the state. A
// flag tested against the wrong word still compiles and gives a wrong answer.
inline constexpr uint32_t QZB_XFLG_MARKUPTEXTFORMAT = 0x2000;
// State bits of the button.
inline constexpr uint32_t QZB_STATE_ENABLED = 0x1;
// The state is a set of bits, not one value out of a list: an enabled button with text under the
// mouse is 0x1 | 0x4 | 0x80 = 0x85. Comparing the whole word with a single constant would
// therefore miss combined states.
inline constexpr uint32_t QZB_STATE_PRESSED = 0x2;
inline constexpr uint32_t QZB_STATE_MOUSEOVER = 0x4;
inline constexpr uint32_t QZB_STATE_FOCUSED = 0x20;
inline constexpr uint32_t QZB_STATE_CHECKED = 0x40;
inline constexpr uint32_t QZB_STATE_HASTEXT = 0x80;
// State bitmap types.
inline constexpr int QZB_DIB_INVALID = -1;
// The types from here to QZB_DIB_MARKER are array indices without gaps, 0 to 8. QZB_DIB_INVALID is
// -1 and must be filtered out before it reaches an array.
inline constexpr int QZB_DIB_STANDARD = 0;
inline constexpr int QZB_DIB_SECOND = 1;
inline constexpr int QZB_DIB_THIRD = 2;
inline constexpr int QZB_DIB_FOURTH = 3;
inline constexpr int QZB_DIB_FIFTH = 4;
inline constexpr int QZB_DIB_PRESSED = 5;
inline constexpr int QZB_DIB_DISABLED = 6;
inline constexpr int QZB_DIB_MOUSEOVER = 7;
inline constexpr int QZB_DIB_MARKER = 8;
// Sizes both the state bitmaps and the source rectangles of the design. A new type needs the next
// free number and a raised count, or its index would lie one past the end of both arrays.
inline constexpr int QZB_COUNT_DIBS = 9;
// Marker styles.
inline constexpr uint32_t QZB_MST_NONE = 0;
// The marker styles are single bits too, so margins with a border would be 1 | 4 = 5, while
// QZB_MST_NONE is the absence of all bits and cannot be found with &.
inline constexpr uint32_t QZB_MST_MARGINS = 1;
inline constexpr uint32_t QZB_MST_CENTERED = 2;
inline constexpr uint32_t QZB_MST_BORDER = 4;
// Generic option types.
inline constexpr uint16_t QZB_GENERIC_NONE = 0;
inline constexpr uint16_t QZB_GENERIC_HORIZONTAL = 1;
inline constexpr uint16_t QZB_GENERIC_GENERATE = 2;

using DIBPointer = SmartPointer<CQZ_DIB>;
using FontDescPointer = SmartPointer<LOGFONT>;
using GenericOptionsPointer = SmartPointer<QZBitmapPlacement>;

// Colour entries of the design.
enum : int {
    // The entries count up from 0 to 7 and serve as positions in the colours vector. An entry
    // inserted in the middle moves all later ones, so anything that fills the vector by position
    // must change with it.
    kButtonTextColor = 0,
    kButtonHiliteColor,
    kButtonMouseOverColor,
    kButtonDisabledColor,
    kButtonPressedColor,
    kButtonBackgroundColor,
    kButtonBorderColor,
    kButtonMarkerColor,
};

// All members are public and carry no checks of their own; keeping the face's validity in step
// with a change is up to the code that writes them. The default initialisers give a design without
// bitmaps, icon or margins.
struct UniButtonDesign {
    UniButtonDesign();
    // Indexed by the kButton entries, so it needs eight elements before entry 7, the marker
    // colour, can be read.
    std::vector<RGBAColor<short>> colours;
    // This is an entry number, not a colour: the colour itself is looked up in the vector, so a
    // changed entry is seen without updating this field.
    int currentTextColor = kButtonTextColor;
    CQZRect<int> textMargins{0, 0, 0, 0};
    uint32_t textFormat = 0;
    uint32_t textAlignment = 0;
    CQZSize<int> minTextExtent{0, 0};  // 0: no minimum
    CQZSize<int> maxTextExtent{0, 0};  // 0: no limit
    int32_t defaultFontHeight = 14;
    SmartPointer<CFont> currentFont;
    LOGFONT currentFontDesc{};  // what the current font was made from
    // The position is the `which` argument of GetFontDesc and SetFontDesc, 0 to 3 in this order.
    // The elements are descriptions, not GDI fonts; the GDI font is the separate currentFont.
    std::vector<FontDescPointer> fonts;  // normal, pressed, disabled, hover
    SmartPointer<CQZMarkupTextDocument> markup;
    // What the markup document was parsed from last.
    std::string markupText;
    uint32_t markupFormat = 0;
    LOGFONT markupFont{};
    tagsQZBBorderStyle borderStyle;
    CQZRect<int> markerRect{0, 0, 0, 0};
    uint32_t markerStyle = QZB_MST_NONE;
    uint8_t alpha = 255;
    // Starts at 0, so a new design counts as outdated and its face has to be painted before it can
    // be reused.
    uint32_t flags = 0;  // bit 0: the face is valid
    // Shares its index with the state bitmaps: element 5 belongs to the pressed bitmap in slot 5.
    // All rectangles start out as zeros.
    RECT sourceRects[QZB_COUNT_DIBS]{};
    // These four fields choose a slot among the state bitmaps instead of pointing to a bitmap, so
    // they stay meaningful when a slot gets another one. The two checked variants start at -1, the
    // value of QZB_DIB_INVALID, which names no slot.
    int16_t hoverIndex = QZB_DIB_MOUSEOVER;
    int16_t hoverCheckedIndex = -1;
    int16_t disabledIndex = QZB_DIB_DISABLED;
    int16_t disabledCheckedIndex = -1;
    // The composed picture of the button, kept apart from the state bitmaps it is made from. It
    // has no type number, which is why it has its own accessor pair instead of going through
    // GetDIB and SetDIB.
    DIBPointer face;
    DIBPointer states[QZB_COUNT_DIBS];  // by type
    // A bare handle: the struct declares no destructor, so the end of the design does not destroy
    // the icon.
    HICON icon = nullptr;
    CQZRect<int> iconRect{0, 0, 0, 0};
    int32_t faceIndex = 0;
    GenericOptionsPointer generic;
};

// The handlers have empty bodies, so a listener overrides just the events it wants. The base is
// virtual so that a class implementing several listener interfaces this way holds one shared
// CQZ_Listener part.
class CQZ_UniButtonGUIBaseListener : public virtual CQZ_Listener {
public:
    virtual void OnBackgroundDrawn(CQZ_Sender* /*sender*/, CDC* /*dc*/) {}
    virtual void OnTextDrawing(CQZ_Sender* /*sender*/, CDC* /*dc*/, const RECT& /*rect*/) {}
    virtual void OnDrawIcon(CQZ_Sender* /*sender*/, IQZMemoryRC* /*context*/, HICON /*icon*/,
                            const CQZRect<int>& /*rect*/) {}
};

class CQZ_UniButtonGUIBaseListenerAccu : public CQZ_TypedListenerAccu<CQZ_UniButtonGUIBaseListener> {
public:
    // One bit per notification, so a mask can name several: background and icon together are 0x1 |
    // 0x4 = 0x5. A further event needs the next free bit, 0x8.
    static constexpr uint32_t kBackgroundDrawn = 0x1;
    static constexpr uint32_t kTextDrawing = 0x2;
    static constexpr uint32_t kIconDrawing = 0x4;

    void NotifyBackgroundDrawn(CQZ_Sender* sender, CDC* dc);
    void NotifyTextDrawing(CQZ_Sender* sender, CDC* dc, const RECT& rect);
    void NotifyIconDrawing(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon, const CQZRect<int>& rect);
};

// Plays three roles: it is the drawing object the control calls, the list its own listeners
// register with, and itself a listener for property changes. The last one is how it hears from the
// button through OnPropertyChanged.
class CQZ_UniButtonGUIBase : public CQZ_ControlGUIBase,
                             public CQZ_UniButtonGUIBaseListenerAccu,
                             public CQZPropertyChangedListener {
public:
    using Self = CQZ_UniButtonGUIBase;
    CQZ_UniButtonGUIBase();
    ~CQZ_UniButtonGUIBase() override;

    void Invalidate(CQZ_ControlBase& control) override;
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

    uint32_t GetTextAlignment() const;
    void SetTextAlignment(uint32_t alignment);
    RGBAColor<short> GetHiliteColor() const;
    void SetHiliteColor(short red, short green, short blue, short alpha);
    RGBAColor<short> GetPressedColor() const;
    void SetPressedColor(short red, short green, short blue, short alpha);
    RGBAColor<short> GetDisabledColor() const;
    void SetDisabledColor(short red, short green, short blue, short alpha);
    CQZSize<int> GetMinTextExtent() const;
    void SetMinTextExtent(int cx, int cy);
    CQZSize<int> GetMaxTextExtent() const;
    void SetMaxTextExtent(int cx, int cy);
    tagsQZBBorderStyle GetBorderStyle() const;
    // Also takes the pen colour's red, green and blue as the border colour.
    void SetBorderStyle(tagsQZBBorderStyle style);
    uint32_t GetMarkerStyle() const;
    void SetMarkerStyle(uint32_t style);
    CQZRect<int> GetMarkerRect() const;
    void SetMarkerRect(int left, int top, int right, int bottom);
    DIBPointer GetFaceDIB() const;
    void SetFaceDIB(DIBPointer dib);
    // The named bitmap accessors hold no logic and differ only in the type they pass on. Whatever
    // must happen on a change belongs in SetDIB, where it covers all nine types.
    DIBPointer GetStandardDIB() const { return GetDIB(QZB_DIB_STANDARD); }
    void SetStandardDIB(DIBPointer dib) { SetDIB(QZB_DIB_STANDARD, std::move(dib)); }
    DIBPointer GetSecondDIB() const { return GetDIB(QZB_DIB_SECOND); }
    void SetSecondDIB(DIBPointer dib) { SetDIB(QZB_DIB_SECOND, std::move(dib)); }
    DIBPointer GetThirdDIB() const { return GetDIB(QZB_DIB_THIRD); }
    void SetThirdDIB(DIBPointer dib) { SetDIB(QZB_DIB_THIRD, std::move(dib)); }
    DIBPointer GetFourthDIB() const { return GetDIB(QZB_DIB_FOURTH); }
    void SetFourthDIB(DIBPointer dib) { SetDIB(QZB_DIB_FOURTH, std::move(dib)); }
    DIBPointer GetFifthDIB() const { return GetDIB(QZB_DIB_FIFTH); }
    void SetFifthDIB(DIBPointer dib) { SetDIB(QZB_DIB_FIFTH, std::move(dib)); }
    DIBPointer GetMouseOverDIB() const { return GetDIB(QZB_DIB_MOUSEOVER); }
    void SetMouseOverDIB(DIBPointer dib) { SetDIB(QZB_DIB_MOUSEOVER, std::move(dib)); }
    DIBPointer GetPressedDIB() const { return GetDIB(QZB_DIB_PRESSED); }
    void SetPressedDIB(DIBPointer dib) { SetDIB(QZB_DIB_PRESSED, std::move(dib)); }
    DIBPointer GetDisabledDIB() const { return GetDIB(QZB_DIB_DISABLED); }
    void SetDisabledDIB(DIBPointer dib) { SetDIB(QZB_DIB_DISABLED, std::move(dib)); }
    DIBPointer GetMarkerDIB() const { return GetDIB(QZB_DIB_MARKER); }
    void SetMarkerDIB(DIBPointer dib) { SetDIB(QZB_DIB_MARKER, std::move(dib)); }
    int16_t GetHoverDIBIndex() const;
    void SetHoverDIBIndex(int16_t index);
    int16_t GetHoverCheckedDIBIndex() const;
    void SetHoverCheckedDIBIndex(int16_t index);
    int16_t GetDisabledDIBIndex() const;
    void SetDisabledDIBIndex(int16_t index);
    int16_t GetDisabledCheckedDIBIndex() const;
    void SetDisabledCheckedDIBIndex(int16_t index);
    GenericOptionsPointer GetGenericOptions() const;
    void SetGenericOptions(GenericOptionsPointer options);
    int32_t GetFaceIndex() const;
    void SetFaceIndex(int32_t index);
    // Null pointers are ignored.
    FontDescPointer GetFont() const { return GetFontDesc(0); }
    // The index passed here must match the order of the fonts vector: pressed is 1, disabled 2 and
    // hover 3.
    void SetFont(FontDescPointer font) { SetFontDesc(0, std::move(font)); }
    FontDescPointer GetPressedFont() const { return GetFontDesc(1); }
    void SetPressedFont(FontDescPointer font) { SetFontDesc(1, std::move(font)); }
    FontDescPointer GetDisabledFont() const { return GetFontDesc(2); }
    void SetDisabledFont(FontDescPointer font) { SetFontDesc(2, std::move(font)); }
    FontDescPointer GetHoverFont() const { return GetFontDesc(3); }
    void SetHoverFont(FontDescPointer font) { SetFontDesc(3, std::move(font)); }
    SmartPointer<CFont> GetCurrentFont() const;
    RGBAColor<short> GetBackgroundColor() const { return Colour(kButtonBackgroundColor); }
    // This setter and the other three inline colour setters pass true for `outdates`. The
    // components are braced in the order red, green, blue, alpha, and nothing here limits them to
    // 0..255.
    void SetBackgroundColor(short r, short g, short b, short a) { SetColour(kButtonBackgroundColor, {r, g, b, a}, true); }
    RGBAColor<short> GetMouseOverColor() const { return Colour(kButtonMouseOverColor); }
    void SetMouseOverColor(short r, short g, short b, short a) { SetColour(kButtonMouseOverColor, {r, g, b, a}, true); }
    RGBAColor<short> GetBorderColor() const { return Colour(kButtonBorderColor); }
    void SetBorderColor(short r, short g, short b, short a) { SetColour(kButtonBorderColor, {r, g, b, a}, true); }
    RGBAColor<short> GetMarkerColor() const { return Colour(kButtonMarkerColor); }
    void SetMarkerColor(short r, short g, short b, short a) { SetColour(kButtonMarkerColor, {r, g, b, a}, true); }
    HICON GetIcon() const;
    void SetIcon(HICON icon);
    CQZRect<int> GetIconRect() const;
    void SetIconRect(int left, int top, int right, int bottom);

    // The size the button's text needs (its own size without text).
    CQZSize<int> GetPreferredSize(CQZ_ControlBase& control);
    // Cuts (or with QZB_GENERIC_GRAPHICS generates) the state bitmap of `type`
    // from the skin: 1 done, 0 refused (nothing stored then, except the
    // clipped source rectangle before a failing copy).
    int SetStateDIB(int type, const CQZ_DIBBase* skin, const RECT* source, CQZ_ControlBase* control);
    // Returns a raw pointer, which keeps no reference to the bitmap. A caller that needs it beyond
    // the next bitmap change should take the smart pointer from the matching getter instead.
    CQZ_DIBBase* GetStateDIB(int type, int ignored, CQZ_ControlBase* control) const;
    RECT GetStateSourceRect(int type) const;

    // Event 6 of the button outdates the face; other events change nothing.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

    // Counts for checks of the painting path: complete paints, and GDI fonts made.
    uint64_t Paints() const { return paints_; }
    uint64_t FontsMade() const { return fontsMade_; }

private:
    DIBPointer GetDIB(int type) const;
    void SetDIB(int type, DIBPointer dib);
    FontDescPointer GetFontDesc(int which) const;
    void SetFontDesc(int which, FontDescPointer font);
    RGBAColor<short> Colour(int entry) const;
    // `outdates` is the caller's statement that the change makes the kept face stale, so each
    // setter has to decide it for its own colour.
    void SetColour(int entry, RGBAColor<short> colour, bool outdates);
    void Outdate();
    CQZ_DIB* StateBitmap(int index) const;
    void SelectFont(int which);
    void Paint(IQZMemoryRC& context, CQZ_ControlBase& control);
    // Plain text and the marker are drawn through a device context, while the markup text is
    // handed the whole render context.
    void PaintPlainText(CDC& dc, CQZ_ControlBase& control, int width, int height);
    void PaintMarkupText(IQZMemoryRC& context, CQZ_ControlBase& control, int width, int height);
    void PaintMarker(CDC& dc);

    Self* self_ = nullptr;
    // Everything the looks depend on sits behind this pointer. The counters below stay outside, so
    // they belong to the drawing object and not to its design.
    SmartPointer<UniButtonDesign> design_;
    uint64_t paints_ = 0;
    uint64_t fontsMade_ = 0;
    bool markupMissingLogged_ = false;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    // The properties are declared after self_ and design_, so C++ constructs them later and
    // destroys them earlier than those two. Moving them up would reverse that. Each value type
    // matches the getter of the same name.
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
    // Read-only because the current font has a getter and no setter: it follows from the font
    // descriptions and is not chosen directly.
    Prop<SmartPointer<CFont>, conceptual::kReadOnly> propCurrentFont;
    Prop<RGBAColor<short>> propBackgroundColor;
    Prop<RGBAColor<short>> propMouseOverColor;
    Prop<RGBAColor<short>> propBorderColor;
    Prop<RGBAColor<short>> propMarkerColor;
    Prop<HICON> propIcon;
    Prop<CQZRect<int>> propIconRect;
};
