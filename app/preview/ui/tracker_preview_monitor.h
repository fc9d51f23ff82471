#pragma once
// The preview monitor with a quadrangle tracker over its picture: the
// geometry of an object is edited with the mouse (handles, moving the whole
// shape, a rubber band spanning a new one), a colour pipette and a click
// point take single clicks, and the listener lists tell who wants to know.
//
// The tracker mode word: bit 0 a rubber band may be drawn, bit 1 the tracker
// is shown and editable, bit 2 a rubber band may also start inside the
// shape, bit 3 the rubber band's own cursor, bit 4 the cursor is left as it
// is. Mode 0 deletes the tracker; a mode with any of bits 0 to 2 makes it
// when missing. Without a tracker the tracker operations do nothing and
// answer false.
//
// What reaches the parent besides the forwarded mouse messages: 1824 after
// a drag changed the shape, 1825 a pipette pick, 1826 a click point (the
// point in the monitor's client coordinates in lParam).

#include <cstdint>
#include <limits>
#include <memory>

#include "app/preview/ui/preview_monitor.h"
#include "app/widgets/trackers/quadrangle_tracker.h"
#include "app/widgets/trackers/tracker_listeners.h"

inline constexpr uint32_t kTrackerModeRubberBand = 0x1;
inline constexpr uint32_t kTrackerModeShown = 0x2;
inline constexpr uint32_t kTrackerModeRubberBandInside = 0x4;
inline constexpr uint32_t kTrackerModeBandCursor = 0x8;
inline constexpr uint32_t kTrackerModeKeepCursor = 0x10;

inline constexpr UINT kMonitorTrackerChangedMessage = 1824;
inline constexpr UINT kMonitorPipetteMessage = 1825;
inline constexpr UINT kMonitorClickPointMessage = 1826;
// The rubber band's own cursor.
inline constexpr UINT kRubberBandCursorId = 1028;

// The tracker's style as its owner sets it.
struct TrackerStyle {
    int32_t a = 0, b = 0, further = 0;
    int32_t handleSize = 0;
    COLORREF colour = RGB(255, 255, 255);
};

// The monitor's tracker: a child window over the monitor whose handle size
// the monitor's style sets.
class CMonitorTracker final : public CQuadrangleTracker {
public:
    CMonitorTracker() : CQuadrangleTracker(WS_CHILD, nullptr) {}
    void SetHandleSize(int size) { handleSize_ = size; }
};

class CTrackerPreviewMonitor : public CPreviewMonitor,
                               public CTrackerOwnerListenerAccu,
                               public CPipetteOwnerListenerAccu {
public:
    explicit CTrackerPreviewMonitor(int32_t startMode = kModeWhenCreated);
    ~CTrackerPreviewMonitor() override;

    // The previous mode word.
    uint32_t SetTrackerMode(uint32_t mode);
    uint32_t TrackerMode() const { return mode_; }
    void SetTrackerStyle(int32_t a, int32_t b, int32_t further, int32_t handleSize, COLORREF colour);
    const TrackerStyle& Style() const { return style_; }
    bool SetTrackerBounds(const RECT& bounds);
    bool SetQuadrangle(const CQuadrangle& shape, bool redraw);
    bool GetQuadrangle(CQuadrangle* out) const;
    // The monitor's client rectangle; false without a window.
    bool GetTrackerClientRect(RECT* out) const;
    // A fixed aspect ratio (or -1 for a free one) for the tracker; the
    // tracker's previous one, the largest double without a tracker.
    double SetTrackerAspect(double aspect);
    void SetPipetteMode(bool on);
    void SetCursorMode(bool on);
    void SetClickPointMode(bool on);
    POINT LastClick() const { return lastClick_; }
    CMonitorTracker* Tracker() const { return tracker_.get(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Whether the shape may be edited now (the arrangement's preview window
    // is not busy); true here.
    virtual bool EditingAllowed() { return true; }

private:
    bool Shown() const { return tracker_ != nullptr && (mode_ & kTrackerModeShown) != 0; }
    void MakeTracker();
    void ApplyStyle();
    void PlaceTracker();
    // The drag of a button press; true when the shape changed.
    bool TrackPress(POINT p);
    void SetCursorForHit(int hit);

    std::unique_ptr<CMonitorTracker> tracker_;
    TrackerStyle style_;
    uint32_t mode_ = 0;
    RECT bounds_{};
    bool pipette_ = false, clickPoint_ = false, cursorMode_ = false;
    POINT lastClick_{-1, -1};
};

class CGraphics;

// The monitor of a preview graphics window: the window's project for its
// mode; the window gives it the tracker style 1, 1, handles of 7 pixels in
// orange and tracker mode 1 (a rubber band may be drawn).
class CGraphicsPreviewMonitor : public CTrackerPreviewMonitor {
public:
    CGraphicsPreviewMonitor(CGraphics* owner, int32_t startMode) : CTrackerPreviewMonitor(startMode), owner_(owner) {}

protected:
    ProjektInfo* ModeProject() override;
    void RedrawPreview() override;
    // As the window allows: a source monitor whose media can be dragged out
    // takes presses for the drag.
    bool EditingAllowed() override;

private:
    CGraphics* owner_;
};

// The main preview window's monitor as a tracker owner; null without one.
CTrackerPreviewMonitor* GetMainTrackerMonitor();

inline constexpr double kNoTrackerAspect = std::numeric_limits<double>::max();
