#pragma once
// The rows of a key-frame timeline: a marker data object tells the marker
// control which markers a row shows (the key frames of an effect curve, the
// key frames of the size/position group, the start and end of a
// decoration), hit-tests, selects, drags and deletes them. Positions are
// local times of the row's range object; rows work on view records, not on
// windows.

#include <cstddef>
#include <cstdint>

#include "engine/video/effects/effect_curves.h"
#include "engine/video/effects/range_objects.h"

struct PlayListEntry;
struct ProjektInfo;

struct TimeLineMarker {
    static constexpr int32_t kKeyframe = 1;
    static constexpr int32_t kStart = 2;
    static constexpr int32_t kEnd = 4;

    int32_t position = -1;  // local time; -1: no marker
    int32_t kind = kKeyframe;
    uint8_t selected = 0;
    int32_t value = 0;
    int32_t flags = 0;
    // Same marker: same position and kind.
    bool SameAs(const TimeLineMarker& other) const { return position == other.position && kind == other.kind; }
};

struct TimeLinePoint {
    int x = 0;
    int y = 0;
};

using vidcraft::video::effects::TimeLineView;

class ITimeLineMarkerData {
public:
    virtual ~ITimeLineMarkerData() = default;
    // The range object the row shows; the default keeps it as the row's owner.
    virtual void SetRangeObject(IRangeObject* range) { range_ = range; }
    virtual void Refresh() = 0;
    virtual bool GetFirst(TimeLineMarker* out) = 0;
    virtual bool GetLast(TimeLineMarker* out) = 0;
    virtual bool GetNext(TimeLineMarker* marker) = 0;
    virtual bool OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) = 0;
    virtual bool OnButtonUp(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) = 0;
    virtual bool OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) = 0;
    virtual bool OnDoubleClick(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) = 0;
    virtual void Delete(const TimeLineMarker& marker) = 0;
    virtual bool SelectNextAfter(TimeLineMarker* out, int32_t position) = 0;
    virtual bool SelectPrevBefore(TimeLineMarker* out, int32_t position) = 0;
    virtual void ClearSelection() = 0;
    virtual bool SelectFirst(TimeLineMarker* out) = 0;
    virtual bool SelectLast(TimeLineMarker* out) = 0;
    virtual bool SelectAt(TimeLineMarker* marker) = 0;
    virtual void UpdateCursor(TimeLinePoint pt, const TimeLineView& view) = 0;
    virtual bool HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) = 0;

    virtual void SetVisible(bool on) { visible_ = on; }
    virtual bool IsVisible() { return visible_; }
    virtual void SetExclusiveA(bool on) { exclusiveA_ = on; }
    virtual bool IsExclusiveA() { return exclusiveA_; }
    virtual void SetExclusiveB(bool on) { exclusiveB_ = on; }
    virtual bool IsExclusiveB() { return exclusiveB_; }
    virtual void SetStepTarget(bool on) { stepTarget_ = on; }
    virtual bool IsStepTarget() { return stepTarget_; }
    // The control may shade the span between the first and the last marker.
    virtual bool HasRangeBackground() { return true; }
    virtual bool FurtherQueryA() { return false; }
    virtual bool FurtherQueryB() { return false; }

protected:
    IRangeObject* range_ = nullptr;

private:
    bool visible_ = true;
    bool exclusiveA_ = false;
    bool exclusiveB_ = false;
    bool stepTarget_ = false;
};

// A row over one object: bound to a PLERangeObject it knows the object and
// its arrangement; bound to anything else, neither.
class PLEBasedTLMarkerData : public ITimeLineMarkerData {
public:
    void SetRangeObject(IRangeObject* range) override;
    PlayListEntry* Object() const { return object_; }
    ProjektInfo* Project() const { return project_; }

protected:
    bool Bound() const { return object_ != nullptr && project_ != nullptr; }
    // Local time (the media position) <-> the curve time the curves store
    // (media position x the object's tempo factor).
    int32_t ToLocal(int32_t global) const;
    int32_t ToGlobal(int32_t local) const;
    static bool InRow(TimeLinePoint pt, const TimeLineView& view) {
        return view.y < pt.y && pt.y < view.y + view.height;
    }

    PlayListEntry* object_ = nullptr;
    ProjektInfo* project_ = nullptr;
};

// The key frames of one effect curve of the object. Generated handle entries
// of a smoothed curve are never reported as key frames: walks go from the
// first to the last real key and end there.
class CTimeLineKeyframesFX : public PLEBasedTLMarkerData {
public:
    CTimeLineKeyframesFX(int32_t effectId, const uint8_t* key1, const uint8_t* key2);

    void Refresh() override {}
    bool GetFirst(TimeLineMarker* out) override;
    bool GetLast(TimeLineMarker* out) override;
    bool GetNext(TimeLineMarker* marker) override;
    bool OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnButtonUp(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDoubleClick(TimeLineMarker*, TimeLinePoint, const TimeLineView&) override { return false; }
    void Delete(const TimeLineMarker& marker) override;
    bool SelectNextAfter(TimeLineMarker* out, int32_t position) override;
    bool SelectPrevBefore(TimeLineMarker* out, int32_t position) override;
    void ClearSelection() override;
    bool SelectFirst(TimeLineMarker* out) override;
    bool SelectLast(TimeLineMarker* out) override;
    bool SelectAt(TimeLineMarker* marker) override;
    void UpdateCursor(TimeLinePoint, const TimeLineView&) override {}
    bool HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;

    const vidcraft::video::effects::ParamKey& Key() const { return key_; }

private:
    ObjectCurve* Curve() const;
    void Fill(TimeLineMarker* out, const CurvePoint& point) const;
    // The index of the first / last real key, -1 when none.
    int FirstKeyIndex(const ObjectCurve* curve) const;
    int LastKeyIndex(const ObjectCurve* curve) const;
    int HitIndex(TimeLinePoint pt, const TimeLineView& view) const;

    vidcraft::video::effects::ParamKey key_;
    TimeLinePoint last_;
    // The index of the point GetFirst or GetNext reported last: a walk's next
    // step starts there, so a whole walk is linear in the points.
    size_t hint_ = 0;
};

// The key frames of the object's size/position group.
class CTimeLineKeyframesSizePos : public PLEBasedTLMarkerData {
public:
    void SetRangeObject(IRangeObject* range) override;
    void Refresh() override {}
    bool GetFirst(TimeLineMarker* out) override;
    bool GetLast(TimeLineMarker* out) override;
    bool GetNext(TimeLineMarker* marker) override;
    bool OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnButtonUp(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDoubleClick(TimeLineMarker*, TimeLinePoint, const TimeLineView&) override { return false; }
    void Delete(const TimeLineMarker& marker) override;
    bool SelectNextAfter(TimeLineMarker* out, int32_t position) override;
    bool SelectPrevBefore(TimeLineMarker* out, int32_t position) override;
    void ClearSelection() override;
    bool SelectFirst(TimeLineMarker* out) override;
    bool SelectLast(TimeLineMarker* out) override;
    bool SelectAt(TimeLineMarker* marker) override;
    void UpdateCursor(TimeLinePoint, const TimeLineView&) override {}
    bool HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;

private:
    int32_t HitKey(TimeLinePoint pt, const TimeLineView& view) const;
    bool Report(TimeLineMarker* out, int32_t global, uint32_t state, bool select);

    TimeLinePoint last_;
};

// The start and end of a decoration of the object, kept by the decoration
// as fractions of the object's span.
class CTimeLineDecoObjectRangeData : public PLEBasedTLMarkerData {
public:
    CTimeLineDecoObjectRangeData();

    void SetRangeObject(IRangeObject* range) override;
    void Refresh() override;
    bool GetFirst(TimeLineMarker* out) override;
    bool GetLast(TimeLineMarker* out) override;
    bool GetNext(TimeLineMarker* marker) override;
    bool OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnButtonUp(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;
    bool OnDoubleClick(TimeLineMarker*, TimeLinePoint, const TimeLineView&) override { return false; }
    void Delete(const TimeLineMarker&) override {}
    bool SelectNextAfter(TimeLineMarker*, int32_t) override { return false; }
    bool SelectPrevBefore(TimeLineMarker*, int32_t) override { return false; }
    void ClearSelection() override {}
    bool SelectFirst(TimeLineMarker*) override { return false; }
    bool SelectLast(TimeLineMarker*) override { return false; }
    bool SelectAt(TimeLineMarker*) override { return false; }
    void UpdateCursor(TimeLinePoint pt, const TimeLineView& view) override;
    bool HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) override;

    const TimeLineMarker& StartMarker() const { return start_; }
    const TimeLineMarker& EndMarker() const { return end_; }

private:
    bool HasDecoration() const;
    // The object's span the fractions refer to; 0 or less for an object of one frame or less.
    int32_t SpanLength() const;
    double OneFrame() const;

    TimeLineMarker start_;
    TimeLineMarker end_;
    bool draggingStart_ = false;
    bool draggingEnd_ = false;
    bool movingBoth_ = false;
    bool mouseHeld_ = false;
    int32_t savedStart_ = 0;
    int32_t savedEnd_ = 0;
    int32_t validStart_ = 0;
    int32_t validEnd_ = 0;
    double minimumLength_;
    int32_t length_ = 0;
    int grabOffset_ = 0;
};
