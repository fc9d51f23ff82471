#pragma once
// The drawing object of the skinned static (label, caption, icon and picture
// control). It paints, in this order, a background (black, a colour, stock
// light grey, a bitmap stretched, placed or keyed, or nothing), an icon and
// one text, each of the three looks (normal, active, disabled) with its own
// font and colour. Its layout follows the control's style bits: alignment,
// single line with path ellipsis, word-wrapped lines, truncation with "...",
// a horizontal scroll offset and an embossed shadow. Listeners (the owning
// control) may take over the icon and the text. It also measures the size
// the control needs for its text and builds control-sized bitmaps from
// three-part skin bitmaps.
//
// All drawing values live in one record held by a SmartPointer; every setter
// marks it stale. A buffered context that is not stale is left as it is (the
// kept picture shows), but the drawn notification goes out on every paint.
//
// Render-context calls: IsTransparent is HasAlpha, ClearTransparent is Clear,
// SetTransparent is SetAlpha. The base's draw slots are named ShowNormal,
// ShowDisabled, ShowHover and ShowPressed; the last two paint as ShowNormal.

#include <cstdint>
#include <string>

#include "core/memory/smart_pointer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/gdi_objects.h"

class CQZ_ControlBase;
class IQZMemoryRC;

// Style bits the static reads from its control's design style.
inline constexpr uint32_t QZS_GETTEXT = 0x1;
inline constexpr uint32_t QZS_3DTEXT = 0x2;
inline constexpr uint32_t QZS_BLACK_BACKGRND = 0x8;
inline constexpr uint32_t QZS_USER_BACKGRND = 0x10;
inline constexpr uint32_t QZS_TRUNCATE_STRING = 0x20;
inline constexpr uint32_t QZS_SCROLL_STRING = 0x40;
inline constexpr uint32_t QZS_TEXTALIGN_LEFT = 0x80;
inline constexpr uint32_t QZS_TEXTALIGN_CENTER = 0x100;
inline constexpr uint32_t QZS_TEXTALIGN_RIGHT = 0x200;
inline constexpr uint32_t QZS_DRAW_PATH_TEXT = 0x400;
inline constexpr uint32_t QZS_MULTILINE = 0x800;
inline constexpr uint32_t QZS_NO_BACKGRND = 0x2000;
inline constexpr uint32_t QZS_GENERIC_GRAPHICS = 0x4000;
inline constexpr uint32_t QZS_NO_PREFIX = 0x20000;
inline constexpr uint32_t QZS_TRANSPARENT_BACKGRND = 0x100000;

// Placement types of three-part bitmaps.
inline constexpr uint16_t QZS_GENERIC_NONE = 0;
inline constexpr uint16_t QZS_GENERIC_HORIZONTAL = 1;
inline constexpr uint16_t QZS_GENERIC_VERTICAL = 2;

// The control's state bit of the active look.
inline constexpr uint32_t kStaticStateActive = 0x200;
// The window style bit that centres the icon at its system size.
inline constexpr uint32_t kStaticCenterImage = 0x200;
// The text format that means "derived from the style".
inline constexpr uint32_t kStaticFormatFromStyle = 0xFFFFFFFF;
// At most this many bytes of the control's text are drawn.
inline constexpr size_t kStaticTextLimit = 2047;

// One text output offered to the listeners before it is drawn.
struct QZStaticTextDrawing {
    IQZMemoryRC* context = nullptr;
    const char* text = nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    RECT rect{0, 0, 0, 0};
    uint32_t format = 0;
    const RGBAColor<short>* color = nullptr;
    CFont* font = nullptr;
    int mode = 0;  // 0 DrawText into the rectangle, 1 TextOut at (x, y)
    bool alpha = false;  // drawn through an alpha layer
    int x = 0, y = 0;  // the point of mode 1
};

class CQZ_StaticGUIBaseListener : public virtual CQZ_Listener {
public:
    virtual void OnDrawn(CQZ_Sender* /*sender*/, IQZMemoryRC* /*context*/) {}
    // True when the listener drew the icon.
    virtual bool OnDrawIcon(CQZ_Sender* /*sender*/, IQZMemoryRC* /*context*/, HICON /*icon*/,
                            const CQZRect<int>& /*rect*/) { return false; }
    // True when the listener drew the text.
    virtual bool OnDrawText(CQZ_Sender* /*sender*/, QZStaticTextDrawing* /*drawing*/) { return false; }
};

class CQZ_StaticGUIBaseListenerAccu : public CQZ_TypedListenerAccu<CQZ_StaticGUIBaseListener> {
public:
    static constexpr uint32_t kDrawn = 0x1;
    static constexpr uint32_t kDrawText = 0x2;
    static constexpr uint32_t kDrawIcon = 0x4;

    void NotifyDrawn(CQZ_Sender* sender, IQZMemoryRC* context);
    bool NotifyDrawText(CQZ_Sender* sender, QZStaticTextDrawing* drawing);
    bool NotifyDrawIcon(CQZ_Sender* sender, IQZMemoryRC* context, HICON icon, const CQZRect<int>& rect);
};

// The drawing record.
struct QZStaticDrawState {
    enum class Look { kNormal, kDisabled, kActive };

    RGBAColor<short> background{0, 0, 0, 255};
    RGBAColor<short> normalColor{0, 0, 0, 255};
    RGBAColor<short> disabledColor{0, 0, 0, 255};
    RGBAColor<short> activeColor{0, 0, 0, 255};
    Look current = Look::kNormal;  // whose colour the text takes
    CQZRect<int> offset{};
    uint32_t format = 0;
    CQZSize<int> minExtent{};
    CQZSize<int> maxExtent{};
    SmartPointer<CFont> font;
    SmartPointer<LOGFONT> normalFont, disabledFont, activeFont;
    // What the kept font was made from, so that an unchanged look makes no new one.
    const LOGFONT* fontSource = nullptr;
    LOGFONT fontMadeFrom{};
    uint8_t alpha = 255;
    int32_t scrollOffset = 0;
    uint32_t stale = 1;
    HICON icon = nullptr;
    CQZRect<int> iconRect{};
    SmartPointer<CQZ_DIB> bitmap;
    int32_t hasBitmap = 0;
    SmartPointer<QZBitmapPlacement> placement;

    const RGBAColor<short>& CurrentColor() const;
};

// The placement a new static starts with: horizontal three parts, borders
// 10, 0, 10, 0, side modes 4, 2, 4, 2, centre mode 1.
QZBitmapPlacement DefaultStaticPlacement();

class CQZ_StaticGUIBase : public CQZ_ControlGUIBase, public CQZ_StaticGUIBaseListenerAccu {
public:
    using Self = CQZ_StaticGUIBase;
    CQZ_StaticGUIBase();
    ~CQZ_StaticGUIBase() override;

    // The base's slots.
    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    // The normal look's text colour.
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    // Insets of the text area.
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    // DrawText format; kStaticFormatFromStyle lets the style decide.
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // The three layers of a paint; each does nothing without a context with
    // a device context, or without a control.
    virtual void PaintBackground(IQZMemoryRC* context, CQZ_ControlBase* control);
    virtual void PaintText(IQZMemoryRC* context, CQZ_ControlBase* control);
    virtual void PaintIcon(IQZMemoryRC* context, CQZ_ControlBase* control);

    virtual HICON GetIcon() const;
    virtual void SetIcon(HICON icon);
    virtual CQZRect<int> GetIconRect() const;
    virtual void SetIconRect(int left, int top, int right, int bottom);
    virtual RGBAColor<short> GetBackgroundColor() const;
    virtual void SetBackgroundColor(short red, short green, short blue, short alpha);
    virtual SmartPointer<CQZ_DIB> GetBitmap() const;
    // Also a null bitmap counts as set: the grey fill is then left out.
    virtual void SetBitmap(SmartPointer<CQZ_DIB> bitmap);
    virtual SmartPointer<QZBitmapPlacement> GetGenericPlacement() const;
    virtual void SetGenericPlacement(SmartPointer<QZBitmapPlacement> placement);
    virtual long GetScrollOffset() const;
    virtual void SetScrollOffset(long offset);
    virtual CQZSize<int> GetMinTextExtent() const;
    virtual void SetMinTextExtent(int cx, int cy);
    virtual CQZSize<int> GetMaxTextExtent() const;
    virtual void SetMaxTextExtent(int cx, int cy);
    virtual RGBAColor<short> GetDisabledColor() const;
    virtual void SetDisabledColor(short red, short green, short blue, short alpha);
    virtual RGBAColor<short> GetActiveColor() const;
    virtual void SetActiveColor(short red, short green, short blue, short alpha);
    virtual SmartPointer<CFont> GetFont() const;
    // The font setters ignore a null description.
    virtual SmartPointer<LOGFONT> GetNormalFont() const;
    virtual void SetNormalFont(SmartPointer<LOGFONT> font);
    virtual SmartPointer<LOGFONT> GetActiveFont() const;
    virtual void SetActiveFont(SmartPointer<LOGFONT> font);
    virtual SmartPointer<LOGFONT> GetDisabledFont() const;
    virtual void SetDisabledFont(SmartPointer<LOGFONT> font);

    // The width and height the control needs for its text, offsets included.
    virtual CQZSize<int> CalcTextSize(CDC* dc, CQZ_ControlBase* control);
    // A control-sized bitmap from the three-part region of source: its caps
    // kept, the one-pixel middle column (type 1) or row (type 2) stretched
    // between them. False without target, source, control or placement, for
    // a placement type other than 1 or 2 or a negative border (target
    // emptied) or when a part cannot be cut from the source.
    virtual bool BuildStretchedBitmap(CQZ_DIB* target, const CQZ_DIBBase* source, const RECT& sourceRect,
                                      CQZ_ControlBase* control);

    // The drawing record (shared with nobody else).
    const QZStaticDrawState& State() const { return *state_; }

protected:
    // The look's font and colour, then the paint.
    void DrawLook(IQZMemoryRC& context, CQZ_ControlBase& control, QZStaticDrawState::Look look);
    void Paint(IQZMemoryRC& context, CQZ_ControlBase& control);
    // False when the description gives no font: the kept font stays.
    bool MakeFont(const SmartPointer<LOGFONT>& description);
    // Shortens text with "..." until it is narrower than the control; the
    // last measured width (the text's own when nothing was cut).
    int TruncateToFit(HDC dc, CQZ_ControlBase& control, std::string& text, bool dots);
    void OutputText(IQZMemoryRC& context, CQZ_ControlBase& control, const std::string& text, const RECT& area,
                    uint32_t format, const RGBAColor<short>& color, int mode, int x, int y, UINT align);

private:
    template <typename T>
    void Change(T& field, const T& value);

    Self* self_ = nullptr;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    Prop<CQZSize<int>> propMinTextExtent;
    Prop<CQZSize<int>> propMaxTextExtent;
    Prop<long> propScrollOffset;
    Prop<SmartPointer<LOGFONT>> propNormalFont;
    Prop<SmartPointer<LOGFONT>> propDisabledFont;
    Prop<SmartPointer<LOGFONT>> propActiveFont;
    Prop<SmartPointer<CFont>, conceptual::kReadOnly> propFont;
    Prop<RGBAColor<short>> propDisabledColor;
    Prop<RGBAColor<short>> propActiveColor;
    Prop<RGBAColor<short>> propBackgroundColor;
    Prop<HICON> propIcon;
    Prop<CQZRect<int>> propIconRect;
    Prop<SmartPointer<CQZ_DIB>> propBitmap;
    Prop<SmartPointer<QZBitmapPlacement>> propGenericPlacement;

private:
    // Declared last, released first: before the properties tell their observers.
    SmartPointer<QZStaticDrawState> state_;
};
