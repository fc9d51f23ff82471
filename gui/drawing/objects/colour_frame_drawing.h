#pragma once
// The colour frame's two drawing objects. CQZ_ColorFrameGUIBase paints from
// a table of 14 colours: a fill (slot 11), a one-pixel outline (slot 0) and
// an etched line (slots 3 and 4) along the longer side. CQZ_ColorFrameExtended
// adds a frame bitmap (stretched, drawn with a key colour, or drawn by a
// placement), a bitmap edge and a caption text with its own font, colour,
// format and place. Neither keeps a picture: every draw paints.
//
// The frame reads its owner's size and design style, and the window text and
// window styles through IQZColorFrameWindow: an owner that does not offer it
// is no colour frame and is not painted.
//
// The base's draw slots are ShowNormal, ShowDisabled, ShowHover and
// ShowPressed (all four paint the same); its TextColor, TextOffset and
// TextFormat slots are GetColor/SetColor, GetOffset/SetOffset and
// GetFormat/SetFormat.

#include <cstdint>
#include <string>

#include "core/memory/smart_pointer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/designs/color_frame_design.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/gdi_objects.h"

class CQZ_ControlBase;
class IQZMemoryRC;

// Design-style bits the frame draws by (QZCOLF_FLG_GRAPHIC, 0x40, chooses the
// extended object; QZCOLF_FLG_GENERICDRAWING, 0x80, its placed bitmap).
inline constexpr uint32_t QZCOLF_FLG_SIMPLE = 0x10;            // outline (base object)
inline constexpr uint32_t QZCOLF_FLG_SOLID = 0x20;             // fill
inline constexpr uint32_t QZCOLF_FLG_NOCAPTION = 0x400;        // no caption text (extended)
inline constexpr uint32_t QZCOLF_FLG_AS_LINE = 0x800;          // etched line or bitmap edge
inline constexpr uint32_t QZCOLF_FLG_DRAWTRANSPARENT = 0x1000; // bitmap with key-colour pixels left out

// Window-style bits of the caption's alignment: both or neither centre.
inline constexpr uint32_t kColorFrameCaptionLeft = 0x100;
inline constexpr uint32_t kColorFrameCaptionRight = 0x200;

inline constexpr int kColorFrameSlots = 14;

// What a colour frame offers its drawing objects beyond the control base.
class IQZColorFrameWindow {
public:
    virtual ~IQZColorFrameWindow() = default;
    virtual std::string GetFrameText() const = 0;
    virtual uint32_t GetFrameWindowStyle() const = 0;
    virtual uint32_t GetFrameWindowStyleEx() const = 0;
};

struct QZColorFrameDrawingRecord {
    static constexpr uint32_t kUpToDate = 0x1;

    int32_t reserved = 0;
    uint32_t flags = 0;
    CQZRect<int> frameRect{};
    // 0 outline, 3 and 4 the etched line, 11 the fill; the others are kept for the control.
    RGBAColor<short> colors[kColorFrameSlots]{};
};

// The record with its defaults; the five system colours read now.
QZColorFrameDrawingRecord MakeColorFrameDrawingRecord();

class CQZ_ColorFrameGUIBase : public CQZ_ControlGUIBase, public CQZPropertyChangedListener {
public:
    using Self = CQZ_ColorFrameGUIBase;
    CQZ_ColorFrameGUIBase();
    ~CQZ_ColorFrameGUIBase() override;

    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    // The base object keeps no alpha, text colour, offset or format.
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // Hears the control's property changes and does nothing with them.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

    // The frame bitmap from part 0 of a skin (extended object); false here.
    virtual bool SetPartBitmap(int part, const CQZ_DIBBase* skin, const RECT& rect, CQZ_ControlBase* control);

    virtual CQZRect<int> GetFrameRect() const;
    virtual void SetFrameRect(int left, int top, int right, int bottom);
    // The base object: 0 and nothing kept.
    virtual int GetCaptionHeight() const;
    virtual void SetCaptionHeight(int height);
    // The base object: none, and what is handed over is let go.
    virtual SmartPointer<LOGFONT> GetCaptionFont() const;
    virtual void SetCaptionFont(SmartPointer<LOGFONT> font);
    virtual SmartPointer<QZBitmapPlacement> GetFramePlacement() const;
    virtual void SetFramePlacement(SmartPointer<QZBitmapPlacement> placement);
    // The base object keeps no key colour.
    virtual void SetKeyColor(short red, short green, short blue, short alpha);
    virtual RGBAColor<short> GetKeyColor() const;

    // A colour slot 0..13; others are ignored.
    using CQZ_ControlGUIBase::SetColor;
    void SetColor(int slot, RGBAColor<short> color);

    const QZColorFrameDrawingRecord& Record() const { return *record_; }

protected:
    // Fill, outline and etched line by the style; nothing for an owner that
    // is no colour frame or a context without device context.
    virtual void Draw(IQZMemoryRC& context, CQZ_ControlBase& control);
    void DrawFill(HDC dc, const RECT& r);
    void DrawOutline(HDC dc, const RECT& r);
    void DrawEtchedLine(HDC dc, const RECT& r, const IQZColorFrameWindow& frame);
    static void DrawLine(HDC dc, POINT from, POINT to, const RGBAColor<short>& color);

private:
    Self* self_ = nullptr;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    Prop<CQZRect<int>> propFrameRect;
    Prop<SmartPointer<QZBitmapPlacement>> propFramePlacement;
    Prop<SmartPointer<LOGFONT>> propCaptionFont;
    Prop<int> propCaptionHeight;
    Prop<RGBAColor<short>> propKeyColor;

private:
    SmartPointer<QZColorFrameDrawingRecord> record_;
};

struct QZColorFrameExtendedRecord {
    uint8_t alpha = 0;
    uint32_t flags = 0;
    CQZRect<int> frameRect{};
    uint32_t textFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    CQZRect<int> textOffset{};
    RGBAColor<short> textColor{};
    SmartPointer<LOGFONT> captionFont;
    int32_t captionHeight = 0;
    SmartPointer<CQZ_DIB> frameBitmap;
    RGBAColor<short> keyColor{0, 0, 0, 255};
    SmartPointer<QZBitmapPlacement> placement;
};

class CQZ_ColorFrameExtended : public CQZ_ColorFrameGUIBase {
public:
    using Self = CQZ_ColorFrameExtended;
    CQZ_ColorFrameExtended();
    ~CQZ_ColorFrameExtended() override;

    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // Part 0 only: the rectangle, not empty and wholly inside the skin, is
    // copied out as the frame bitmap; a failed copy keeps the one before.
    bool SetPartBitmap(int part, const CQZ_DIBBase* skin, const RECT& rect, CQZ_ControlBase* control) override;

    CQZRect<int> GetFrameRect() const override;
    void SetFrameRect(int left, int top, int right, int bottom) override;
    int GetCaptionHeight() const override;
    void SetCaptionHeight(int height) override;
    SmartPointer<LOGFONT> GetCaptionFont() const override;
    // A null font, or the one held, is ignored.
    void SetCaptionFont(SmartPointer<LOGFONT> font) override;
    SmartPointer<QZBitmapPlacement> GetFramePlacement() const override;
    // An all-zero source becomes the whole frame bitmap, a raster operation
    // of 0 SRCCOPY.
    void SetFramePlacement(SmartPointer<QZBitmapPlacement> placement) override;
    void SetKeyColor(short red, short green, short blue, short alpha) override;
    RGBAColor<short> GetKeyColor() const override;
    virtual SmartPointer<CQZ_DIB> GetFrameBitmap() const;

    using CQZ_ColorFrameGUIBase::SetColor;
    const QZColorFrameExtendedRecord& ExtendedRecord() const { return *extended_; }

protected:
    void Draw(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void DrawCaption(HDC dc, const RECT& r, const std::string& text, uint32_t windowStyle);
    void DrawOffsetText(HDC dc, const RECT& r, const std::string& text);
    // The text in the caption font and text colour on a transparent background.
    void OutputText(HDC dc, const std::string& text, RECT area, uint32_t format);

private:
    void Stale() { extended_->flags &= ~QZColorFrameDrawingRecord::kUpToDate; }
    bool HasBitmap() const { return extended_->frameBitmap && extended_->frameBitmap->IsUsable(); }

    Self* self_ = nullptr;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    Prop<SmartPointer<CQZ_DIB>, conceptual::kReadOnly> propFrameBitmap;
    Prop<SmartPointer<QZBitmapPlacement>> propFramePlacement;
    Prop<SmartPointer<LOGFONT>> propCaptionFont;
    Prop<int> propCaptionHeight;
    Prop<CQZRect<int>> propFrameRect;
    Prop<RGBAColor<short>> propKeyColor;

private:
    SmartPointer<QZColorFrameExtendedRecord> extended_;
};
