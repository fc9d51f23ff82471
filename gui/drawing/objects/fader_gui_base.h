#pragma once
// The fader's drawing object: it decides the fader's geometry (the track, the
// thumb rectangle, the lowest and highest thumb positions along the track,
// the value at a point and the direction of a page step), keeps the part
// bitmaps it cuts or composes out of the skin, and paints the fader into its
// render context: the track (a skin picture, a groove in button colours or
// coloured bars), the default mark, the lit fill and the thumb in its looks
// (normal, at the default, pressed, disabled, a stretchable scroll-bar thumb
// or the bar between the default and the value).
//
// Every drawing value lives in one record held by a SmartPointer. A finished
// paint marks the record up to date; while it is, the draw slots paint
// nothing and the render context keeps its picture. Every setter that
// changes the picture, the fader's state and position events and Invalidate
// clear the mark.
//
// It hears the fader's state (event 6) and position (event 18) changes and
// then places the thumb at the value, except while the thumb is dragged,
// when the fader places it.
//
// Names: the base's draw slots ShowNormal/ShowDisabled/ShowHover/ShowPressed
// all paint the one picture the control's state decides; Color is colour 0
// (the fill colour), IsFaceValid answers the up-to-date mark.

#include <cstdint>

#include "core/memory/smart_pointer.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/gdi_objects.h"

class CQZ_ControlBase;
class CQZ_DIB;
class IQZMemoryRC;

// A shuttle thumb as its fader holds it: three pieces of one bitmap, the
// widths of the two ends, and while it is pulled (active) the side it is
// stretched to.
struct QZFaderShuttleThumb {
    const CQZ_DIB* bitmap = nullptr;
    RECT left{0, 0, 0, 0}, middle{0, 0, 0, 0}, right{0, 0, 0, 0};
    int leftWidth = 0;
    int rightWidth = 0;
    bool active = false;
    bool stretchedLeft = false;
};

// What the drawing object reads of its fader's value model. A control that
// does not offer it is no fader: nothing is drawn or composed for it.
class IQZFaderValues {
public:
    virtual ~IQZFaderValues() = default;
    virtual long GetPos() const = 0;
    virtual long GetMin() const = 0;
    virtual long GetMax() const = 0;
    virtual long GetDefault() const = 0;
    // False while the fader has no shuttle thumb state.
    virtual bool GetShuttleThumb(QZFaderShuttleThumb* /*out*/) const { return false; }
};

// The listener interface the fader offers its drawing object (no operations).
class CQZ_FaderGUIBaseListener {
public:
    virtual ~CQZ_FaderGUIBaseListener() = default;
};

struct tagsQZFThumbStyle {
    BOOL outline = FALSE;
    int32_t penStyle = 0;  // PS_SOLID
    int32_t penWidth = 1;
    COLORREF penColor = 0;
};

// Property-changed events the drawing object follows.
inline constexpr int32_t kFaderStateEvent = 6;
inline constexpr int32_t kFaderPositionEvent = 18;
// State bits it reads: the fill is shown (with QZF style 0x1000000), the
// thumb is dragged, pressed, shown.
inline constexpr uint32_t kFaderFillShown = 0x1;
inline constexpr uint32_t kFaderDragging = 0x8;
inline constexpr uint32_t kFaderThumbPressed = 0x1000;
inline constexpr uint32_t kFaderThumbShown = 0x2000;

// Style bits the drawing object reads of its fader.
namespace fader_style {
inline constexpr uint32_t kHorizontal = 0x1;
inline constexpr uint32_t kTrackSizeFromSkin = 0x4;
inline constexpr uint32_t kStretchableThumb = 0x8;
inline constexpr uint32_t kDisabled = 0x10;
inline constexpr uint32_t kSystemTrack = 0x40;
inline constexpr uint32_t kColorBar = 0x80;
inline constexpr uint32_t kColorBarMinFrame = 0x100;
inline constexpr uint32_t kBar = 0x1000;
inline constexpr uint32_t kComposed = 0x8000;
inline constexpr uint32_t kShuttle = 0x20000;
inline constexpr uint32_t kTransparentThumb = 0x100000;
inline constexpr uint32_t kPlaced = 0x400000;
inline constexpr uint32_t kFill = 0x1000000;
}  // namespace fader_style

// Part bitmaps by number.
enum QZFaderPart : int {
    kFaderTrack = 0,
    kFaderDefaultMark = 1,
    kFaderThumb = 2,
    kFaderThumbAtDefault = 3,
    kFaderThumbPressedPart = 4,
    kFaderThumbDisabled = 5,
    kFaderFillPart = 6,
    kFaderExtra = 7,  // kept for the control, never drawn here
};

// Placement types of composed parts.
inline constexpr uint16_t kFaderComposeVertical = 1;
inline constexpr uint16_t kFaderComposeVerticalWithMark = 2;
inline constexpr uint16_t kFaderComposeHorizontal = 3;
inline constexpr uint16_t kFaderComposeScaled = 4;
inline constexpr uint16_t kFaderComposeTiled = 5;

// The drawing record.
struct QZFaderDrawingRecord {
    static constexpr int kParts = 8;
    static constexpr uint32_t kUpToDate = 0x1;

    // 0 fill, 1 fill at the default value, 2 frame, 3 frame at the minimum, 4 track.
    RGBAColor<short> colors[5] = {{13, 13, 128, 255}, {50, 50, 50, 255}, {50, 50, 50, 255},
                                  {240, 13, 13, 255}, {190, 190, 190, 255}};
    CQZRect<int> textOffset{};
    uint32_t textFormat = 0;
    uint8_t alpha = 255;
    uint32_t flags = 0;
    int thumbPos = 0;  // the thumb's leading edge along the track
    RECT margins{0, 0, 0, 0};
    int thumbWidth = 0;
    int thumbHeight = 0;
    double percent = -1.0;
    tagsQZFThumbStyle style;
    // Where each part came from (the caller's skin, which must outlive its
    // use here) and the part itself, cut or composed.
    RECT sources[kParts] = {};
    const CQZ_DIB* skins[kParts] = {};
    SmartPointer<CQZ_DIB> parts[kParts];
    QZBitmapPlacement trackPlacement;
    QZBitmapPlacement thumbPlacement;
    QZBitmapPlacement fillPlacement;
    bool hasTrackPlacement = true;
    bool hasThumbPlacement = true;
    bool hasFillPlacement = false;

    QZFaderDrawingRecord();
};

class CQZ_FaderGUIBase : public CQZ_ControlGUIBase, public CQZPropertyChangedListener {
public:
    using Self = CQZ_FaderGUIBase;
    static constexpr int kParts = QZFaderDrawingRecord::kParts;
    // A thumb thinner than this along the track is hit 3 pixels wider on each side.
    static constexpr int kThinThumb = 7;
    static constexpr int kThinThumbSlack = 3;
    static constexpr int kSmallestPercentThumb = 10;
    static constexpr COLORREF kKey = 0xFF00FF;

    CQZ_FaderGUIBase(CQZ_ControlBase& control, IQZFaderValues& values);
    ~CQZ_FaderGUIBase() override;

    // --- the base's slots ---
    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    // Colour 0, written without invalidating.
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // --- parts ---
    // Cuts part 0..7 out of the skin at the source rectangle (all zero: the
    // one stored before, or else the whole skin). With QZF style 0x8000 the
    // track (and with 0x8 also parts 2..7) is composed to the fader's size
    // instead. False, with nothing changed, for another part number or a
    // rectangle that is empty or reaches outside the skin. Without a skin,
    // or when the cut or the composition fails, the part keeps its picture.
    // The thumb part sets the thumb size to its picture's.
    bool SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source);
    // The skin a part was taken from (null: none), its source rectangle and the part itself.
    const CQZ_DIB* PartBitmap(int part) const;
    RECT PartPlacement(int part) const;
    SmartPointer<CQZ_DIB> PartPicture(int part) const;
    // Builds target out of source rectangle r of the skin as the track
    // placement's type says (1 vertical three slices, 2 vertical with the
    // default mark, 3 horizontal three slices, 4 and 5 nine slices). False
    // (target emptied) without both bitmaps, without style 0x8000, for a
    // control that is not a fader, for another type or when a piece fails.
    bool ComposeTrackBitmap(CQZ_DIB* target, const CQZ_DIB* skin, const RECT& r, CQZ_ControlBase* control);

    // How the placed drawing fills part 0 track, 1 thumb, 2 fill.
    bool SetGenericOptions(const QZBitmapPlacement& options, int part);
    const QZBitmapPlacement& GenericOptions(int part) const;

    // --- colours: 0 fill, 1 fill at the default, 2 frame, 3 frame at the minimum, 4 track ---
    bool SetBarColor(int index, const RGBAColor<short>& color);
    RGBAColor<short> GetBarColor(int index) const;

    void SetThumbMargins(const RECT& margins);
    RECT GetThumbMargins() const;
    CQZRect<int> GetMargins() const;
    void SetMargins(int left, int top, int right, int bottom);
    // 0 in a direction: the thumb bitmap's size, else the track's breadth.
    void SetThumbSize(int width, int height);
    // The thumb rectangle's size.
    void GetThumbSize(int* width, int* height) const;
    CQZSize<int> GetThumbSize() const;
    CQZRect<int> GetThumbRect() const;
    // The thumb's length as a share of the track; clamped to 0..100 and
    // never shorter than 10 pixels. Below 0 (the start): not used.
    void SetThumbSizePercent(double percent);
    double GetThumbSizePercent() const;
    void SetThumbStyle(BOOL enabled, int32_t a, int32_t b, COLORREF c);
    BOOL GetThumbStyle(int32_t* a, int32_t* b, COLORREF* c) const;
    const tagsQZFThumbStyle& ThumbStyle() const { return state_->style; }
    // A copy of the style; a null style turns the outline off.
    SmartPointer<tagsQZFThumbStyle> GetThumbStyle() const;
    void SetThumbStyle(SmartPointer<tagsQZFThumbStyle> style);

    // The colours and part bitmaps by name; a bitmap set here replaces the part as it is.
    RGBAColor<short> GetFillColor() const { return GetBarColor(0); }
    void SetFillColor(short r, short g, short b, short a) { SetBarColor(0, {r, g, b, a}); }
    RGBAColor<short> GetDefaultFillColor() const { return GetBarColor(1); }
    void SetDefaultFillColor(short r, short g, short b, short a) { SetBarColor(1, {r, g, b, a}); }
    RGBAColor<short> GetFrameColor() const { return GetBarColor(2); }
    void SetFrameColor(short r, short g, short b, short a) { SetBarColor(2, {r, g, b, a}); }
    RGBAColor<short> GetFrameMinColor() const { return GetBarColor(3); }
    void SetFrameMinColor(short r, short g, short b, short a) { SetBarColor(3, {r, g, b, a}); }
    RGBAColor<short> GetTrackColor() const { return GetBarColor(4); }
    void SetTrackColor(short r, short g, short b, short a) { SetBarColor(4, {r, g, b, a}); }
    void StorePartBitmap(int part, SmartPointer<CQZ_DIB> bitmap);
    SmartPointer<CQZ_DIB> GetTrackBitmap() const { return PartPicture(kFaderTrack); }
    void SetTrackBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderTrack, b); }
    SmartPointer<CQZ_DIB> GetDefaultMarkBitmap() const { return PartPicture(kFaderDefaultMark); }
    void SetDefaultMarkBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderDefaultMark, b); }
    SmartPointer<CQZ_DIB> GetThumbBitmap() const { return PartPicture(kFaderThumb); }
    void SetThumbBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderThumb, b); }
    SmartPointer<CQZ_DIB> GetThumbDefaultBitmap() const { return PartPicture(kFaderThumbAtDefault); }
    void SetThumbDefaultBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderThumbAtDefault, b); }
    SmartPointer<CQZ_DIB> GetThumbPressedBitmap() const { return PartPicture(kFaderThumbPressedPart); }
    void SetThumbPressedBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderThumbPressedPart, b); }
    SmartPointer<CQZ_DIB> GetThumbDisabledBitmap() const { return PartPicture(kFaderThumbDisabled); }
    void SetThumbDisabledBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderThumbDisabled, b); }
    SmartPointer<CQZ_DIB> GetFillBitmap() const { return PartPicture(kFaderFillPart); }
    void SetFillBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderFillPart, b); }
    SmartPointer<CQZ_DIB> GetExtraBitmap() const { return PartPicture(kFaderExtra); }
    void SetExtraBitmap(SmartPointer<CQZ_DIB> b) { StorePartBitmap(kFaderExtra, b); }
    // Copies of the placements (null: none); a null one set means none.
    SmartPointer<QZBitmapPlacement> GetTrackPlacement() const;
    void SetTrackPlacement(SmartPointer<QZBitmapPlacement> placement);
    SmartPointer<QZBitmapPlacement> GetThumbPlacement() const;
    void SetThumbPlacement(SmartPointer<QZBitmapPlacement> placement);
    SmartPointer<QZBitmapPlacement> GetFillPlacement() const;
    void SetFillPlacement(SmartPointer<QZBitmapPlacement> placement);

    // --- geometry, in client coordinates ---
    // The client rectangle less the thumb margins.
    RECT Track() const;
    // All zero in colour-bar and bar mode.
    RECT ThumbRect() const;
    // Thumb positions are the thumb's leading edge (left, or top) along the track.
    int LowestThumbPosition() const;
    int HighestThumbPosition() const;
    long GetThumbPosition() const { return state_->thumbPos; }
    void SetThumbPosition(long position);
    long GetThumbMaxPosition() const { return HighestThumbPosition(); }
    long GetThumbMinPosition() const { return LowestThumbPosition(); }
    // The thumb's leading edge at the fader's default value.
    long GetDefaultPosition() const;
    // The leading edge of the thumb at a value; an empty range gives the highest position.
    int PositionOfValue(long value) const;
    // On the thumb rectangle (a thin thumb counts wider).
    bool HitThumb(POINT point) const;
    // The value whose thumb centre lies at the point.
    long ValueAt(POINT point) const;
    // +1, -1 or 0 (a point beside the thumb's centre within half its length).
    int PageDirection(POINT point) const;
    // The thumb placed at the value unless it is dragged.
    void Update(CQZ_ControlBase& control);

    // Paints that really drew (an up-to-date object draws nothing).
    int Paints() const { return paints_; }

    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

private:
    bool Horizontal() const;
    bool HasStyle(uint32_t bit) const;
    bool NoThumb() const;
    int ThumbLength() const;
    int ThumbBreadth() const;
    int TrackLength() const;
    RECT ClientRect() const;
    void Touch() { state_->flags &= ~QZFaderDrawingRecord::kUpToDate; }
    bool CutPartBitmap(int part, CQZ_DIB& made, const CQZ_DIB& skin, const RECT& source);

    void Draw(IQZMemoryRC& context, CQZ_ControlBase& control);
    void DrawTrack(CDC* dc, const IQZFaderValues& fader, int position, int defaultPosition);
    void DrawFill(CDC* dc, const RECT& thumb);
    void DrawThumb(CDC* dc, const CQZ_ControlBase& control, const IQZFaderValues& fader, int position,
                   int defaultPosition, const RECT& thumb);

    CQZ_ControlBase& control_;
    IQZFaderValues& values_;
    SmartPointer<QZFaderDrawingRecord> state_;
    int paints_ = 0;
    // Filled last by the constructor: a property set while the object is built does nothing.
    CQZ_FaderGUIBase* faderSelf_ = nullptr;

public:
    template <typename T>
    using FaderProp = conceptual::Property<CQZ_FaderGUIBase, T, conceptual::kReadWrite>;
    template <typename T>
    using FaderReadProp = conceptual::Property<CQZ_FaderGUIBase, T, conceptual::kReadOnly>;

    // Destroyed in reverse order, each telling its observers once. The
    // positions, the thumb rectangle and the default's place follow the
    // geometry and are read only.
    FaderProp<long> propThumbPosition;
    FaderReadProp<long> propThumbMaxPosition;
    FaderReadProp<long> propThumbMinPosition;
    FaderReadProp<long> propDefaultPosition;
    FaderProp<CQZSize<int>> propThumbSize;
    FaderReadProp<CQZRect<int>> propThumbRect;
    FaderProp<CQZRect<int>> propMargins;
    FaderProp<double> propThumbSizePercent;
    FaderProp<SmartPointer<tagsQZFThumbStyle>> propThumbStyle;
    FaderProp<RGBAColor<short>> propFillColor;
    FaderProp<RGBAColor<short>> propDefaultFillColor;
    FaderProp<RGBAColor<short>> propFrameColor;
    FaderProp<RGBAColor<short>> propFrameMinColor;
    FaderProp<RGBAColor<short>> propTrackColor;
    FaderProp<SmartPointer<CQZ_DIB>> propTrackBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propDefaultMarkBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propThumbBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propThumbDefaultBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propThumbPressedBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propThumbDisabledBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propFillBitmap;
    FaderProp<SmartPointer<CQZ_DIB>> propExtraBitmap;
    FaderProp<SmartPointer<QZBitmapPlacement>> propTrackPlacement;
    FaderProp<SmartPointer<QZBitmapPlacement>> propThumbPlacement;
    FaderProp<SmartPointer<QZBitmapPlacement>> propFillPlacement;
};
