#pragma once
// The level meter's drawing object: it owns the meter's two skin pictures
// (unlit background and lit bars) and its geometry. It knows where each of up
// to 14 channel bars lies across the meter, turns a level into a bar length
// in pixels (linear, in dB between two bounds, or on the three-segment
// sample-peak scale with its two knees) and paints every bar from the
// pictures or in colours, with optional blending at the Alpha opacity, the
// gaps between channels and a peak-hold mark whose colour may depend on where
// it stands. The meter keeps the levels, peaks and their timing and reads
// here which part of itself a changed bar needs repainted.
//
// All drawing values live in one record held by a SmartPointer. While its
// picture is up to date every draw slot does nothing: the kept picture of the
// meter's buffered render context shows. The picture goes stale when a bar
// length changes, when a picture or the placement is replaced, and when the
// meter says its peaks moved. Invalidate (a new size) rescales every bar to
// the new length without touching that mark.
//
// The base's draw slots are ShowNormal, ShowDisabled, ShowHover and
// ShowPressed; all four paint the same way (PaintMeter).

#include <cstdint>
#include <vector>

#include "core/memory/smart_pointer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/control_gui_base.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/gdi_objects.h"

class CQZ_ControlBase;
class IQZMemoryRC;

// Meter flags (the control base's style word).
inline constexpr uint32_t QZP_FLG_NONE = 0;
inline constexpr uint32_t QZP_HORIZONTAL = 0x1;
inline constexpr uint32_t QZP_TIMED_RECOIL = 0x2;
inline constexpr uint32_t QZP_LOGARITHMIC = 0x4;
inline constexpr uint32_t QZP_REVERSE = 0x8;
inline constexpr uint32_t QZP_VOLTMETER = 0x10;
inline constexpr uint32_t QZP_SAMPEAK = 0x20;
inline constexpr uint32_t QZP_NEGATIVE = 0x40;
inline constexpr uint32_t QZP_DRAWPEAKMAX = 0x80;
inline constexpr uint32_t QZP_BITMAP_SIZE = 0x100;
inline constexpr uint32_t QZP_DRAWSEPARATION = 0x200;
inline constexpr uint32_t QZP_REDUCTION = 0x400;
inline constexpr uint32_t QZP_ANALOGFADING = 0x800;
inline constexpr uint32_t QZP_USE_ALPHABLENDING = 0x1000;
inline constexpr uint32_t QZP_GENERIC_GRAPHICS = 0x2000;
inline constexpr uint32_t QZP_NO_PROGRESS_FRAME = 0x4000;
inline constexpr uint32_t QZP_DRAWPEAKMAXDIB = 0x8000;
inline constexpr uint32_t QZP_GENERIC_DEFAULT = 1;

inline constexpr int kPeakMeterChannels = 14;

// One channel's level and held peak, as the meter keeps them.
struct tagsQZPMBAR {
    float level = 0.0f;
    float peak = 0.0f;
};

// What a level meter offers its drawing object to read. A control that does
// not offer it is no meter: the drawing object paints nothing for it.
class IQZPeakMeterLevels {
public:
    virtual ~IQZPeakMeterLevels() = default;
    virtual int GetChannelCount() const = 0;
    virtual const tagsQZPMBAR* GetChannelRecords() const = 0;
    // The full-scale level (0 counts as 1).
    virtual float GetMeterRange() const = 0;
    // The dB bounds of the logarithmic scale.
    virtual float GetLowerDisplayLevel() const = 0;
    virtual float GetUpperDisplayLevel() const = 0;
    // The knee levels of the sample-peak scale, below full scale.
    virtual int GetHighLevel() const = 0;
    virtual int GetLowLevel() const = 0;
};

// One channel's bar: its length along the meter, its band across it and its colour.
struct tagsQZPMBARDrawing {
    int32_t length = 0;
    int32_t position = 0;
    int32_t width = 0;
    RGBAColor<short> color{};
    int32_t reserved = 0;
};

// A peak-mark colour from a position (pixels along the meter) onwards.
struct QZPeakColorStop {
    COLORREF color = 0;
    int32_t position = 0;
};

// The drawing record.
struct QZPeakMeterDrawState {
    static constexpr uint32_t kUpToDate = 0x1;

    uint32_t flags = 0;
    uint32_t alpha = 140;
    std::vector<QZPeakColorStop> peakColors{QZPeakColorStop{0x0000FF, 0}};
    RGBAColor<short> separationColor{255, 255, 255, 0};
    int32_t peakMarkSize = 5;
    CQZRect<int> peakMarkInsets{1, 1, 1, 1};
    int32_t length = 1;
    int32_t firstBarOffset = 0;
    int32_t barGap = 0;
    int32_t overloadLength = 0;
    int32_t upperKneeOffset = 0;
    int32_t lowerKneeOffset = 0;
    tagsQZPMBARDrawing bars[kPeakMeterChannels]{};
    RECT backgroundSource{0, 0, 0, 0};
    RECT barSource{0, 0, 0, 0};
    SmartPointer<CQZ_DIB> background;
    SmartPointer<CQZ_DIB> bar;
    SmartPointer<QZBitmapPlacement> placement;
};

// The placement a new meter starts with: type 0, no borders, side modes
// 4, 2, 4, 2, centre mode 1.
QZBitmapPlacement DefaultPeakMeterPlacement();

class CQZ_PeakMeterCtrlGUIBase : public CQZ_ControlGUIBase, public CQZPropertyChangedListener {
public:
    using Self = CQZ_PeakMeterCtrlGUIBase;
    // Source indexes of SetBarSource.
    static constexpr int kBackgroundSource = 0;
    static constexpr int kBarSource = 1;

    CQZ_PeakMeterCtrlGUIBase();
    ~CQZ_PeakMeterCtrlGUIBase() override;

    // The base's slots. Invalidate rescales the bars to the control's length.
    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    // The opacity of blended bars.
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    // The meter keeps no text: black with alpha 0, an empty rectangle and 0.
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // Hears the control's property changes and does nothing with them.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

    virtual void InvalidatePicture();
    virtual void ValidatePicture();

    virtual RGBAColor<short> GetSeparationColor() const;
    virtual void SetSeparationColor(short red, short green, short blue, short alpha);
    virtual SmartPointer<CQZ_DIB> GetBackgroundBitmap() const;
    virtual void SetBackgroundBitmap(SmartPointer<CQZ_DIB> bitmap);
    virtual SmartPointer<CQZ_DIB> GetBarBitmap() const;
    virtual void SetBarBitmap(SmartPointer<CQZ_DIB> bitmap);
    virtual SmartPointer<QZBitmapPlacement> GetGenericPlacement() const;
    virtual void SetGenericPlacement(SmartPointer<QZBitmapPlacement> placement);
    virtual int GetLength() const;
    virtual void SetLength(int length);
    virtual int GetOverloadLength() const;
    virtual void SetOverloadLength(int length);
    virtual int GetUpperKneeOffset() const;
    virtual void SetUpperKneeOffset(int offset);
    virtual int GetLowerKneeOffset() const;
    virtual void SetLowerKneeOffset(int offset);
    virtual CQZRect<int> GetPeakMarkInsets() const;
    virtual void SetPeakMarkInsets(int left, int top, int right, int bottom);
    virtual const tagsQZPMBARDrawing* GetBars() const;

    // Channels 0..13; others read 0 and are ignored.
    int GetBarLength(int channel) const;
    // A changed length makes the picture stale.
    void SetBarLength(int channel, int pixels);
    int GetBarPosition(int channel) const;
    // Lays one channel out from a fixed width: gap stored, first offset only
    // when not negative; length 0, position channel × (width + gap) + first
    // offset, colour white.
    void SetBar(int channel, int width, int gap, int firstOffset);
    // Gives the channel percent of the control's cross size and lays all
    // count channels out again; a positive share is at least 1 pixel wide,
    // and the last channel reaches to the far edge.
    void SetBarShare(int channel, float percent, int count, CQZ_ControlBase* control);
    // The first peak colour (at position 0), the mark size and all four insets.
    void SetPeakColor(COLORREF color, int markSize, int inset);
    // The list cut back to its first entry, then the stops appended.
    void SetPeakColors(const QZPeakColorStop* stops, int count);
    // The stop with the smallest position at or beyond the given one, else the
    // first; null when the list is empty.
    const QZPeakColorStop* FindPeakColor(int position) const;
    // The bar length of a level on the control's scale, 0..Length.
    int LevelToPixels(float level, CQZ_ControlBase& control) const;
    // rect comes in as the meter area and goes out as the part to repaint for
    // a bar that changed from oldLength to newLength.
    void GetBarUpdateRect(int channel, int newLength, int oldLength, RECT& rect, CQZ_ControlBase& control) const;
    // Index 0 background, 1 bar: the picture is rebuilt from the source's
    // rectangle (stretched through the placement with QZP_GENERIC_GRAPHICS);
    // false when the rectangle lies outside the source. A build that fails
    // keeps the previous picture (and still answers true). Other indexes only
    // store the rectangle.
    bool SetBarSource(int index, const CQZ_DIBBase* picture, const RECT& source, CQZ_ControlBase& control);

    // The whole meter, when its picture is stale and the control is a meter.
    void PaintMeter(IQZMemoryRC& context, CQZ_ControlBase& control);

    const QZPeakMeterDrawState& State() const { return *state_; }

protected:
    void PaintLeadingArea(HDC dc, CQZ_ControlBase& control);
    void PaintBar(HDC dc, int channel, const RECT& area, CQZ_ControlBase& control, const IQZPeakMeterLevels& levels);
    // The target stretched from the source region to the control's length,
    // its borders kept; false without placement, or for a placement of another type than 1.
    bool BuildGenericBarBitmap(CQZ_DIB& target, const CQZ_DIBBase& source, const RECT& sourceRect,
                               CQZ_ControlBase& control) const;
    void ReplaceBitmap(SmartPointer<CQZ_DIB>& slot, SmartPointer<CQZ_DIB> bitmap);

private:
    Self* self_ = nullptr;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;

    Prop<RGBAColor<short>> propSeparationColor;
    Prop<SmartPointer<CQZ_DIB>> propBackgroundBitmap;
    Prop<SmartPointer<CQZ_DIB>> propBarBitmap;
    Prop<SmartPointer<QZBitmapPlacement>> propGenericPlacement;
    Prop<int> propLength;
    Prop<int> propOverloadLength;
    Prop<int> propUpperKneeOffset;
    Prop<int> propLowerKneeOffset;
    Prop<CQZRect<int>> propPeakMarkInsets;
    Prop<const tagsQZPMBARDrawing*, conceptual::kReadOnly> propBars;

private:
    // Declared last, released first: before the properties tell their observers.
    SmartPointer<QZPeakMeterDrawState> state_;
};
