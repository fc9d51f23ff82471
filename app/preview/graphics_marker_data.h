#pragma once
// The markers of a preview window's timeline strip: the marked range (the
// project's START and END cursor entries, its In and Out points) as two
// markers the user drags one by one, or together with Ctrl held between
// them; a Ctrl double-click there switches the range to the whole project
// and back. The strip asks through ITimeLineMarkerData; the project is the
// range object's. User-interface thread only.

#include <cstdint>

#include "engine/video/effects/marker_data.h"

// How near (strictly, in pixels) the mouse must be to a marker to take it.
inline constexpr int kRangeMarkerGrab = 5;

class CGraphicsMarkerData : public ITimeLineMarkerData {
public:
    CGraphicsMarkerData();

    // Keeps a whole-project range object (any other kind: none), then the markers read anew.
    void SetRangeObject(IRangeObject* range) override;
    void Refresh() override;
    bool GetFirst(TimeLineMarker* out) override;
    bool GetLast(TimeLineMarker* out) override;
    bool GetNext(TimeLineMarker* marker) override;
    bool OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnButtonUp(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDoubleClick(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    // The range markers cannot be deleted.
    void Delete(const TimeLineMarker&) override {}
    bool SelectNextAfter(TimeLineMarker*, int32_t) override { return false; }
    bool SelectPrevBefore(TimeLineMarker*, int32_t) override { return false; }
    void ClearSelection() override {}
    bool SelectFirst(TimeLineMarker*) override { return false; }
    bool SelectLast(TimeLineMarker*) override { return false; }
    bool SelectAt(TimeLineMarker*) override { return false; }
    // The sizing arrow near a marker, the hand where a Ctrl press would move the range.
    void UpdateCursor(TimeLinePoint pt, const TimeLineView& view) override;
    bool HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    // A range to shade: there is a project whose START and END form a valid range.
    bool HasRangeBackground() override;

    const TimeLineMarker& StartMarker() const { return start_; }
    const TimeLineMarker& EndMarker() const { return end_; }
    bool StartGrabbed() const { return start_.selected != 0; }
    bool EndGrabbed() const { return end_.selected != 0; }
    bool MovingRange() const { return rangeMove_; }

private:
    ProjektInfo* Project() const;
    bool RangeValid() const;
    static bool Near(int x, int markerX) { return markerX - kRangeMarkerGrab < x && x < markerX + kRangeMarkerGrab; }
    static bool CtrlHeld();
    // Strictly between the two grab zones.
    bool BetweenGrabZones(int x, const TimeLineView& view) const;

    VIPRangeObject* object_ = nullptr;
    TimeLineMarker start_;
    TimeLineMarker end_;
    int32_t originStart_ = 0;
    int32_t originEnd_ = 0;
    bool rangeMove_ = false;
    int32_t rangeLength_ = 0;
    int grabOffset_ = 0;
};
