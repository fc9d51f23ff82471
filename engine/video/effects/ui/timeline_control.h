#pragma once
// The key-frame timeline as other windows embed it, as its logic: it owns
// the range it shows, holds the marker control, chooses the marker control's
// style from its own, runs the key-frame commands, the cursor keys, the zoom
// fader and the tool tips, and tells its listeners what the user did. The
// skinned dialog, its buttons and fader windows come with the window layer;
// here their shown and enabled states are kept per control id.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/video/effects/ui/marker_control.h"

namespace vidcraft::video::effects {

// Timeline style bits.
inline constexpr uint32_t kTimelineRowsA = 0x1;
inline constexpr uint32_t kTimelineRowsB = 0x2;
inline constexpr uint32_t kTimelineKeyButtons = 0x4;
inline constexpr uint32_t kTimelineRangeImages = 0x8;
inline constexpr uint32_t kTimelineClickKeepsCursor = 0x20;
inline constexpr uint32_t kTimelineZoom = 0x40;
inline constexpr uint32_t kTimelineGrid = 0x80;
inline constexpr uint32_t kTimelineStartCursor = 0x100;

// Controls and commands.
inline constexpr int kCmdSetKeyframe = 6888;
inline constexpr int kCmdDeleteKeyframes = 6889;
inline constexpr int kCmdPreviousKeyframe = 6890;
inline constexpr int kCmdNextKeyframe = 6891;
inline constexpr int kCmdReset = 402;
inline constexpr int kFaderId = 8688;

inline constexpr int kTimelineKeyEnd = 0x23;
inline constexpr int kTimelineKeyHome = 0x24;
inline constexpr int kTimelineKeyLeft = 0x25;
inline constexpr int kTimelineKeyRight = 0x27;

// The longest tool tip text kept (one buffer shared by every timeline).
inline constexpr size_t kTimelineToolTipSize = 255;

class CTimeLineCtrlListener {
public:
    virtual ~CTimeLineCtrlListener() = default;
    virtual void OnSetKeyframe(int32_t /*cursor*/) {}
    virtual void OnKeyframesDeleted(int32_t /*cursor*/) {}
    virtual void OnCursorDragged(int32_t /*position*/) {}
    virtual void OnCursorSet(int32_t /*position*/) {}
    virtual void OnReset() {}
    virtual void ReservedNotification() {}
    virtual void OnDragFinished() {}
    virtual void OnMarkerDragged(int32_t /*position*/, int32_t /*same*/) {}
    virtual void OnZoomChanged(double /*zoom*/, double /*scroll*/) {}
};

// The marker control's style for a timeline style.
uint32_t MarkerStyleForTimeline(uint32_t timelineStyle);
// The layout set for a width: 1 or 0 with key-frame buttons (below / from 450
// pixels), 3 with zoom alone, else 2.
int TimelineLayoutSet(uint32_t timelineStyle, int width);
// A tool tip text wrapped at the first space after 40 characters of a line
// and cut to the shared buffer's size.
std::string WrapTimelineToolTip(const std::string& text);

class CTimeLineCtrl : private IMarkerControlParent {
public:
    CTimeLineCtrl(int width, int height);
    ~CTimeLineCtrl() override = default;

    void SetStyle(uint32_t style);
    uint32_t Style() const { return style_; }
    void ShowControls(bool hidden);
    // Takes the range (the previous one is deleted).
    void SetRangeObject(std::unique_ptr<IRangeObject> range);
    IRangeObject* Range() const { return range_.get(); }
    void UpdateRange();
    void Refresh();
    bool AddMarkerData(const std::shared_ptr<ITimeLineMarkerData>& row, int height);
    bool RemoveMarkerData(ITimeLineMarkerData* row);
    bool RemoveAllMarkerData();
    void SetZoom(double zoom, double scroll) { marker_.SetZoom(static_cast<float>(zoom), static_cast<float>(scroll), true); }
    void AddListener(CTimeLineCtrlListener* listener);
    void RemoveListener(CTimeLineCtrlListener* listener);

    void OnCommand(int id);
    void OnKeyDown(int key);
    // The fader moved: its knob width and position against its width.
    void OnFaderMoved(int knobWidth, int faderWidth, int position);
    // The tool tip text of a control; empty for controls without one.
    std::string GetToolTipText(int controlId) const;
    // The marker control clicked a marker at a global position.
    void OnMarkerClicked(int32_t global);

    CTimeLineMarkerCtrl& MarkerControl() { return marker_; }
    bool IsShown(int id) const;
    bool IsEnabled(int id) const;

private:
    // What the marker control reports.
    void OnMarkerPressed(int32_t global) override { OnMarkerClicked(global); }
    void OnCursorDragged(int32_t global) override;
    void OnCursorSet(int32_t global) override;
    void OnMarkerDragged(int32_t position) override;
    void OnDragFinished() override;
    void EnableCommands();
    template <class F>
    void ForEachListener(F&& f);

    std::unique_ptr<IRangeObject> range_;
    int32_t cachedGlobalStart_ = 0;
    int32_t cachedGlobalEnd_ = 0;
    int32_t cachedInnerStart_ = 0;
    int32_t cachedInnerEnd_ = 0;
    bool controlsHidden_ = true;
    uint32_t style_ = 7;
    CTimeLineMarkerCtrl marker_;
    std::set<CTimeLineCtrlListener*> listeners_;
    std::map<int, bool> shown_;
    std::map<int, bool> enabled_;
    bool markerShown_ = false;
};

}  // namespace vidcraft::video::effects
