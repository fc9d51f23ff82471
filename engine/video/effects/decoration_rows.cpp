// The timeline row of the start and end of a decoration of an object.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/marker_data.h"
#include "model/arrangement/play_list_entry.h"

using namespace vidcraft::video::effects;

namespace {

// Holds a decoration's start and end as two markers on the timeline and lets the mouse move them.
// Refresh turns the stored fractions of the object's length into sample positions. OnButtonDown
// then picks one of three drags (start, end or both), OnDrag changes only the positions held here,
// and OnButtonUp turns them back into fractions and stores them. From button down to button up
// mouseHeld_ keeps Refresh away from the positions being dragged. Decoration groups are served
// before decoration members, both when reading and when writing.
constexpr int kGrabDistance = 5;

// A double truncated toward zero after being held to the 32-bit range (not a number: 0).
int32_t TruncToInt32(double v) {
    // Clamping would let a not-a-number through, since its comparisons are false, and converting
    // it to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::trunc(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX))));
}

}  // namespace

CTimeLineDecoObjectRangeData::CTimeLineDecoObjectRangeData() : minimumLength_(FramesToSamples(nullptr, 1.0)) {
    start_.kind = TimeLineMarker::kStart;
    end_.kind = TimeLineMarker::kEnd;
}

double CTimeLineDecoObjectRangeData::OneFrame() const { return FramesToSamples(project_, 1.0); }

// The fractions refer to the object's length less one frame: an object from 0 to 48000 with a
// frame of 1920 samples gives 46080.
int32_t CTimeLineDecoObjectRangeData::SpanLength() const {
    return TruncToInt32(static_cast<double>(object_->ple_EndZeit) - OneFrame() - object_->ple_StartZeit);
}

bool CTimeLineDecoObjectRangeData::HasDecoration() const {
    if (!Bound()) return false;
    IEffectUiServices& s = EffectUiServices();
    return s.IsDecorationGroup(object_, project_) || s.HasDecorationMembers(object_, project_);
}

void CTimeLineDecoObjectRangeData::SetRangeObject(IRangeObject* range) {
    PLEBasedTLMarkerData::SetRangeObject(range);
    Refresh();
}

void CTimeLineDecoObjectRangeData::Refresh() {
    // During a drag the stored fractions are older than the markers, so reading them would undo
    // the move.
    if (mouseHeld_ || !HasDecoration()) return;
    IEffectUiServices& s = EffectUiServices();
    const bool group = s.IsDecorationGroup(object_, project_);
    const double from = group ? s.GetDecorationGroupStart(object_, project_) : s.GetDecorationMembersStart(object_, project_);
    const double to = group ? s.GetDecorationGroupEnd(object_, project_) : s.GetDecorationMembersEnd(object_, project_);
    const double length = SpanLength();
    // With a length of 46080, a fraction of 0.25 and a start sample of 1000 the marker goes to
    // 11520 + 1000 = 12520.
    start_.position = TruncToInt32(length * from + object_->ple_StartSample);
    end_.position = TruncToInt32(length * to + object_->ple_StartSample);
    validStart_ = start_.position;
    validEnd_ = end_.position;
}

bool CTimeLineDecoObjectRangeData::GetFirst(TimeLineMarker* out) {
    if (out == nullptr || !HasDecoration()) return false;
    *out = start_;
    return true;
}

bool CTimeLineDecoObjectRangeData::GetLast(TimeLineMarker* out) {
    if (out == nullptr || !HasDecoration()) return false;
    *out = end_;
    return true;
}

bool CTimeLineDecoObjectRangeData::GetNext(TimeLineMarker* marker) {
    if (marker == nullptr || !HasDecoration() || !marker->SameAs(start_)) return false;
    *marker = end_;
    return true;
}

bool CTimeLineDecoObjectRangeData::HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    if (out == nullptr || !HasDecoration() || !InRow(pt, view)) return false;
    if (std::abs(pt.x - SampleToPixel(view, start_.position)) < kGrabDistance) {
        *out = start_;
        return true;
    }
    if (std::abs(pt.x - SampleToPixel(view, end_.position)) < kGrabDistance) {
        *out = end_;
        return true;
    }
    return false;
}

bool CTimeLineDecoObjectRangeData::OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    if (!Bound() || !InRow(pt, view)) return false;
    mouseHeld_ = true;
    // OnButtonUp compares with these, so a click without a move stores nothing.
    savedStart_ = start_.position;
    savedEnd_ = end_.position;
    const int startX = SampleToPixel(view, start_.position);
    const int endX = SampleToPixel(view, end_.position);
    if (std::abs(pt.x - startX) < kGrabDistance) {
        draggingStart_ = true;
        if (out != nullptr) *out = start_;
        return true;
    }
    if (std::abs(pt.x - endX) < kGrabDistance) {
        draggingEnd_ = true;
        if (out != nullptr) *out = end_;
        return true;
    }
    // With the markers at pixels 100 and 200, 96 to 104 takes the start, 106 to 194 the whole and
    // 196 to 204 the end; 105 and 195 take nothing.
    if (startX + kGrabDistance < pt.x && pt.x < endX - kGrabDistance) {
        movingBoth_ = true;
        // The length is kept in samples, so pixel rounding cannot change it during the move, and
        // the grab offset stops the start from jumping to the pointer.
        length_ = end_.position - start_.position;
        grabOffset_ = pt.x - startX;
        if (out != nullptr) *out = start_;
        return true;
    }
    return false;
}

bool CTimeLineDecoObjectRangeData::OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    if (!HasDecoration() || !(draggingStart_ || draggingEnd_ || movingBoth_)) return false;
    int64_t start = start_.position;
    int64_t end = end_.position;
    if (movingBoth_) {
        const double span = static_cast<double>(view.last) - view.first;
        // At a width of 1000 pixels for 100000 samples and a view at x 0, pointer 300 less grab
        // offset 20 gives 28000 samples from the left edge.
        const double dx = view.width > 0 ? (pt.x - grabOffset_ - view.x) * span / view.width : 0.0;
        start = view.first + static_cast<int64_t>(TruncToInt32(dx));
        end = start + length_;
    } else if (draggingStart_) {
        start = PixelToSample(view, pt.x);
    } else {
        end = PixelToSample(view, pt.x);
    }
    const int32_t mediaStart = object_->ple_StartSample;
    const int32_t mediaEnd = object_->ple_EndSample;
    const int64_t lastFrame = TruncToInt32(mediaEnd - OneFrame());
    start = std::max<int64_t>(start, mediaStart);
    // A position past the end goes to one frame before it: with an end of 48000 and a frame of
    // 1920, 50000 becomes 46080.
    if (mediaEnd < start) start = lastFrame;
    if (mediaEnd < end) end = lastFrame;
    end = std::max<int64_t>(end, mediaStart);
    // Crossed markers give a negative length and are refused here as well; both markers then
    // return to the last accepted pair.
    if (static_cast<double>(end - start) < minimumLength_) {
        start = validStart_;
        end = validEnd_;
    } else {
        validStart_ = static_cast<int32_t>(start);
        validEnd_ = static_cast<int32_t>(end);
    }
    start_.position = static_cast<int32_t>(start);
    end_.position = static_cast<int32_t>(end);
    if (out != nullptr) *out = draggingEnd_ ? end_ : start_;
    return true;
}

bool CTimeLineDecoObjectRangeData::OnButtonUp(TimeLineMarker* /*out*/, TimeLinePoint /*pt*/,
                                              const TimeLineView& /*view*/) {
    if (Bound() && (start_.position != savedStart_ || end_.position != savedEnd_)) {
        // An object of one frame or less has no span to take fractions of:
        // the decoration keeps its fractions.
        const double span = static_cast<double>(object_->ple_EndZeit) - OneFrame() - object_->ple_StartZeit;
        if (span > 0.0) {
            // The inverse of Refresh: (12520 - 1000) / 46080 is 0.25 again.
            const double from = (static_cast<double>(start_.position) - object_->ple_StartSample) / span;
            const double to = (static_cast<double>(end_.position) - object_->ple_StartSample) / span;
            IEffectUiServices& s = EffectUiServices();
            if (s.IsDecorationGroup(object_, project_)) {
                s.SetDecorationGroupRange(object_, project_, from, to);
            } else if (s.HasDecorationMembers(object_, project_)) {
                s.SetDecorationMembersRange(object_, project_, from, to);
            }
        }
    }
    draggingStart_ = draggingEnd_ = movingBoth_ = false;
    // Must be cleared before Refresh, which otherwise returns at once and leaves the dragged
    // positions instead of the stored ones.
    mouseHeld_ = false;
    Refresh();
    return false;
}

// Uses the same pixel zones as OnButtonDown, so the cursor shows which drag a click would start.
void CTimeLineDecoObjectRangeData::UpdateCursor(TimeLinePoint pt, const TimeLineView& view) {
    if (!HasDecoration()) return;
    const int startX = SampleToPixel(view, start_.position);
    const int endX = SampleToPixel(view, end_.position);
    if (std::abs(pt.x - startX) < kGrabDistance || std::abs(pt.x - endX) < kGrabDistance) {
        EffectUiServices().SetHoverCursor(HoverCursor::SizeHorizontal);
    } else if (startX + kGrabDistance < pt.x && pt.x < endX - kGrabDistance) {
        EffectUiServices().SetHoverCursor(HoverCursor::Hand);
    }
}
