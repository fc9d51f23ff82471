#pragma once
// The library's level meter: a simple control showing up to 14 channel
// levels as bars, each with a peak mark. It keeps levels, peaks and their
// fall-back timing; its drawing object (made with the meter) turns a level
// into a bar length in pixels, knows the bar rectangles and paints into the
// meter's buffered render context, which the paint copies to the window. With QZP_TIMED_RECOIL bars and peaks fall back on
// timer 71478 (80 ms): bars in proportion to the lit bars after a delay, peaks
// after a hold time with constant acceleration until they meet the level.
// Levels must be handed to the meter on the thread that owns its window;
// feeders of other threads post to that thread.

#include <cstdint>
#include <memory>

#include "gui/controls/simple_control.h"
#include "gui/designs/value_control_designs.h"
#include "gui/drawing/objects/peak_meter_drawing.h"
#include "gui/rendering/memory_render_context.h"

class CQZ_DIB;

inline constexpr UINT_PTR kPeakMeterTimer = 71478;
inline constexpr UINT kPeakMeterInterval = 80;

class CQZ_PeakMeterCtrl : public CQZ_SimpleControl, public IQZPeakMeterLevels {
    DECLARE_DYNAMIC(CQZ_PeakMeterCtrl)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_PeakMeterCtrl();
    ~CQZ_PeakMeterCtrl() override;

    // Hands the meter another drawing object (the previous one is deleted);
    // without one the meter answers as such (levels 0.0, Init 0).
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
    float GetMeterRange() const override { return range_; }
    void SetDisplayLevels(float lower, float upper);
    float GetLowerDisplayLevel() const override { return lowerDisplay_; }
    float GetUpperDisplayLevel() const override { return upperDisplay_; }
    int GetHighLevel() const override { return highLevel_; }
    int GetLowLevel() const override { return lowLevel_; }
    int GetChannelCount() const override { return channels_; }
    const tagsQZPMBAR* GetChannelRecords() const override { return records_; }
    // Ignored for a count outside 1..14 or without drawing object. The bars
    // (thickness, distance, first offset) replace the equal shares of Init.
    void SetBars(int count, int thickness, int distance, int offset, COLORREF color);
    // -1 only reads; answers the previous colour (-1 without drawing object).
    COLORREF SetBarColor(COLORREF color);
    // The pixels a full bar has (the meter's length).
    int GetChannelBarCount(int channel) const;
    // The head buffer is the drawing object's overload length, the two
    // positions its upper and lower knee offsets; the levels are the knees.
    void SetHighLow(int headBuffer, int highPos, int lowPos, int highLevel, int lowLevel);
    void SetRecoil(DWORD barDelay, DWORD barEnable, DWORD peakHold, DWORD peakAcceleration);
    void SetDecayFrozen(bool frozen, bool peaks);
    bool IsTimerRunning() const { return timerRunning_; }

    void MarkDesignDirty() override;
    // The drawing object paints into the render context (nothing while its
    // picture is up to date), which is then copied to dc.
    void PaintTo(CDC* dc);
    CQZControlRC& GetControlRC() { return rc_; }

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
    CQZControlRC rc_;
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
