#pragma once
// The fader's drawing object: it decides the fader's geometry (the track, the
// thumb rectangle, the lowest and highest thumb positions along the track,
// the value at a point and the direction of a page step) and keeps the part
// bitmaps with their placements. It hears the fader's state (event 6) and
// position (event 18) changes and then places the thumb at the value, except
// while the thumb is dragged, when the fader places it. It paints nothing
// yet: its two drawing operations only count their calls.

#include <cstdint>

#include "gui/drawing/bitmap_placement.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/gdi_objects.h"

class CQZ_ControlBase;
class CQZ_DIB;

// What the drawing object reads of its fader's value model.
class IQZFaderValues {
public:
    virtual ~IQZFaderValues() = default;
    virtual long GetPos() const = 0;
    virtual long GetMin() const = 0;
    virtual long GetMax() const = 0;
};

// The listener interface the fader offers its drawing object (no operations).
class CQZ_FaderGUIBaseListener {
public:
    virtual ~CQZ_FaderGUIBaseListener() = default;
};

struct tagsQZFThumbStyle {
    BOOL outline = FALSE;
    int32_t penStyle = 0;
    int32_t penWidth = 0;
    COLORREF penColor = 0x6464FF;
};

// Property-changed events the drawing object follows.
inline constexpr int32_t kFaderStateEvent = 6;
inline constexpr int32_t kFaderPositionEvent = 18;
// State bits it reads: the thumb is dragged; the thumb is shown.
inline constexpr uint32_t kFaderDragging = 0x8;
inline constexpr uint32_t kFaderThumbShown = 0x2000;

class CQZ_FaderGUIBase : public CQZPropertyChangedListener {
public:
    static constexpr int kParts = 7;
    // A thumb thinner than this along the track is hit 3 pixels wider on each side.
    static constexpr int kThinThumb = 7;
    static constexpr int kThinThumbSlack = 3;
    static constexpr int kSmallestPercentThumb = 10;

    CQZ_FaderGUIBase(CQZ_ControlBase& control, IQZFaderValues& values);
    ~CQZ_FaderGUIBase() override = default;

    // Parts: 0 background, 1 background at default, 2 thumb, 3 thumb at
    // default, 4 third thumb cell, 5 disabled thumb, 6 position indicator.
    // The bitmap stays its caller's and must outlive its use here. A zero
    // placement is the whole bitmap. False for a part out of range.
    bool SetPartBitmap(int part, const CQZ_DIB* bitmap, const RECT& placement);
    const CQZ_DIB* PartBitmap(int part) const;
    RECT PartPlacement(int part) const;

    // How the generic drawing fills part 0 background, 1 thumb, 2 indicator.
    bool SetGenericOptions(const QZBitmapPlacement& options, int part);
    const QZBitmapPlacement& GenericOptions(int part) const;

    void SetThumbMargins(const RECT& margins);
    RECT GetThumbMargins() const { return margins_; }
    // 0 in a direction: the thumb bitmap's size, else the track's breadth.
    void SetThumbSize(int width, int height);
    void GetThumbSize(int* width, int* height) const;
    // The thumb's length as a share of the track; clamped to 0..100 and
    // never shorter than 10 pixels. Below 0 (the start): not used.
    void SetThumbSizePercent(double percent);
    double GetThumbSizePercent() const { return percent_; }
    void SetThumbStyle(BOOL enabled, int32_t a, int32_t b, COLORREF c);
    BOOL GetThumbStyle(int32_t* a, int32_t* b, COLORREF* c) const;
    const tagsQZFThumbStyle& ThumbStyle() const { return style_; }
    uint8_t GetAlpha() const { return alpha_; }
    void SetAlpha(uint8_t alpha) { alpha_ = alpha; }

    // --- geometry, in client coordinates ---
    // The client rectangle less the thumb margins.
    RECT Track() const;
    RECT ThumbRect() const;
    // Thumb positions are the thumb's leading edge (left, or top) along the track.
    int LowestThumbPosition() const;
    int HighestThumbPosition() const;
    int GetThumbPosition() const { return thumbPos_; }
    void SetThumbPosition(int position) { thumbPos_ = position; }
    // On the thumb rectangle (a thin thumb counts wider).
    bool HitThumb(POINT point) const;
    // The value whose thumb centre lies at the point.
    long ValueAt(POINT point) const;
    // +1, -1 or 0 (a point beside the thumb's centre within half its length).
    int PageDirection(POINT point) const;
    // The thumb placed at the value unless it is dragged.
    void Update(CQZ_ControlBase& control);

    // Painting: nothing is drawn yet; the calls are counted.
    void DrawEnabled(CDC* dc, CQZ_ControlBase& control);
    void DrawDisabled(CDC* dc, CQZ_ControlBase& control);
    int Paints() const { return paints_; }

    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

private:
    bool Horizontal() const;
    int ThumbLength() const;
    int ThumbBreadth() const;
    int TrackLength() const;
    RECT ClientRect() const;

    CQZ_ControlBase& control_;
    IQZFaderValues& values_;
    const CQZ_DIB* bitmaps_[kParts] = {};
    RECT placements_[kParts] = {};
    QZBitmapPlacement generic_[3];
    RECT margins_{0, 0, 0, 0};
    int thumbWidth_ = 0;
    int thumbHeight_ = 0;
    double percent_ = -1.0;
    tagsQZFThumbStyle style_;
    uint8_t alpha_ = 255;
    int thumbPos_ = 0;
    int paints_ = 0;
};
