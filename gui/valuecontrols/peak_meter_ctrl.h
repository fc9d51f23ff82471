#pragma once
// The library's level meter: a simple control showing up to 14 channel
// levels as bars, each with a peak mark. It keeps levels, peaks and their
// fall-back timing; its drawing object turns a level into lit bars, knows the
// bar rectangles and paints. With QZP_TIMED_RECOIL bars and peaks fall back on
// timer 71478 (80 ms): bars in proportion to the lit bars after a delay, peaks
// after a hold time with constant acceleration until they meet the level.
// Levels must be handed to the meter on the thread that owns its window;
// feeders of other threads post to that thread.

#include <cstdint>
#include <memory>

#include "gui/controls/simple_control.h"
#include "gui/designs/value_control_designs.h"

class CQZ_DIB;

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

inline constexpr UINT_PTR kPeakMeterTimer = 71478;
inline constexpr UINT kPeakMeterInterval = 80;
inline constexpr int kPeakMeterChannels = 14;

struct tagsQZPMBAR {
    float level = 0.0f;
    float peak = 0.0f;
};

// What the meter asks of its drawing object: the two bitmaps, the bars of
// each channel, how many bars a level lights, which bars are lit and the
// rectangle of changed bars.
class CQZ_PeakMeterCtrlGUIBase {
public:
    virtual ~CQZ_PeakMeterCtrlGUIBase() = default;
    // Part 0 background, 1 LEDs; false when the bitmap is refused.
    virtual bool SetPart(int part, const CQZ_DIB* bitmap, const RECT& placement) = 0;
    virtual void SetBarLength(int length) = 0;
    virtual void SetupBars(int crossSize, int channels) = 0;
    virtual void SetupChannelBars(int channel, int thickness, int distance, int offset) = 0;
    virtual int GetBarCount(int channel) const = 0;
    virtual int GetLitBars(int channel) const = 0;
    virtual void SetLitBars(int channel, int bars) = 0;
    virtual int BarsForLevel(int channel, float level) const = 0;
    // The rectangle of the bars between the two counts of a channel.
    virtual RECT ChangedBarsRect(int channel, int from, int to) const = 0;
    virtual void PeaksChanged() = 0;
    virtual COLORREF GetSeparationColor() const = 0;
    virtual void SetSeparationColor(COLORREF color) = 0;
    virtual void SetHighLow(int headBuffer, int highPos, int lowPos) = 0;
    virtual void LayoutStale() = 0;
    // The enabled drawing operation into dc.
    virtual void Draw(CDC* dc, CQZ_ControlBase& control) = 0;
};

class CQZ_PeakMeterCtrl : public CQZ_SimpleControl {
    DECLARE_DYNAMIC(CQZ_PeakMeterCtrl)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_PeakMeterCtrl();
    ~CQZ_PeakMeterCtrl() override;

    // Hands the meter its drawing object (the previous one is deleted). The
    // skinned drawing object is not built yet, so a meter starts without one
    // and answers as such (levels 0.0, Init 0).
    void SetDrawingObject(std::unique_ptr<CQZ_PeakMeterCtrlGUIBase> drawing);
    CQZ_PeakMeterCtrlGUIBase* GetDrawingObject() const { return drawing_.get(); }

    // A child "Static" window of the parent (WS_CHILD | WS_VISIBLE).
    bool CreateMeter(CWnd* parent, const RECT& rect, UINT id);

    // Runs the record's steps in mask order (subclass, create, move, Init,
    // bars, high and low, recoil), then marks the design. The designer words
    // are the window style and the rectangle (left, top, right, bottom); a
    // range of 0 keeps the meter's. 0 with a null parent or record, when a
    // window step fails or Init answers 0 (the steps before stay), else 1.
    int ApplyTemplate(CWnd* parent, UINT id, const QZPeakMeterDesign* record);

    // Flags, both bitmaps, range and bars; the recoil timer with
    // QZP_TIMED_RECOIL. 0 when a bitmap is refused or without drawing object.
    int Init(UINT id, float range, const CQZ_DIB* background, const CQZ_DIB* led, uint32_t flags,
             const RECT& placement, bool markDirty);

    // The channel's peak after the update; 0.0 for an invalid channel.
    float SetChannelLevel(float level, bool resetPeak, int channel, bool invalidate);
    float GetChannelLevel(int channel) const;
    float GetChannelPeak(int channel) const;
    void SetChannelPeak(int channel, float value);
    void SetMeterRange(float value);
    float GetMeterRange() const { return range_; }
    void SetDisplayLevels(float lower, float upper);
    float GetLowerDisplayLevel() const { return lowerDisplay_; }
    float GetUpperDisplayLevel() const { return upperDisplay_; }
    int GetHighLevel() const { return highLevel_; }
    int GetLowLevel() const { return lowLevel_; }
    int GetChannelCount() const { return channels_; }
    const tagsQZPMBAR* GetChannelRecords() const { return records_; }
    // Ignored for a count outside 1..14 or without drawing object.
    void SetBars(int count, int thickness, int distance, int offset, COLORREF color);
    // -1 only reads; answers the previous colour (-1 without drawing object).
    COLORREF SetBarColor(COLORREF color);
    int GetChannelBarCount(int channel) const;
    void SetHighLow(int headBuffer, int highPos, int lowPos, int highLevel, int lowLevel);
    void SetRecoil(DWORD barDelay, DWORD barEnable, DWORD peakHold, DWORD peakAcceleration);
    void SetDecayFrozen(bool frozen, bool peaks);
    bool IsTimerRunning() const { return timerRunning_; }

    void MarkDesignDirty() override;
    void PaintTo(CDC* dc);

protected:
    LRESULT OnPaintMeter(WPARAM wParam, LPARAM lParam);
    LRESULT OnTimerMeter(WPARAM wParam, LPARAM lParam);
    LRESULT OnDestroyMeter(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeMeter(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSizeMeter(WPARAM wParam, LPARAM lParam);

private:
    bool Has(uint32_t flag) const { return (GetDesignStyle() & flag) != 0; }
    // The channel in the low 16 bits, or -1 when it is not one of the meter's.
    int ChannelOf(int channel) const;
    void Invalidate(const RECT* rect, bool erase);
    void FallBack();
    void AssertOwnerThread() const;

    std::unique_ptr<CQZ_PeakMeterCtrlGUIBase> drawing_;
    float range_ = 1.0f;
    int highLevel_ = -10;
    int lowLevel_ = -70;
    float lowerDisplay_ = -50.0f;
    float upperDisplay_ = 0.0f;
    int32_t channels_ = 1;
    bool timerRunning_ = false;
    DWORD barFallStart_ = 0;
    DWORD barFallDelay_ = 80;
    DWORD barFallEnable_ = 1000;
    bool barFallFrozen_ = false;
    DWORD peakFallStart_ = 0;
    DWORD peakHold_ = 0;
    DWORD peakAcceleration_ = 0;
    bool peakFallFrozen_ = false;
    tagsQZPMBAR records_[kPeakMeterChannels]{};
};
