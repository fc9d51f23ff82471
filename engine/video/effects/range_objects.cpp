// Time ranges of key-frame timelines.

#include "engine/video/effects/range_objects.h"

#include <algorithm>
#include <cmath>

#include "core/events/program_events.h"
#include "engine/video/output/output_draw.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"

namespace {

// Answers where a timeline's range starts and ends, and where its cursor is, from the live model
// for one object or a whole arrangement. Object times convert by a plain shift between start time
// and start sample, without any tempo factor. Sums are formed in 64 bits and then clamped, and
// object ends go through LessOneFrame. Without a project the arrangement range runs from 0 to this
// constant.
constexpr int32_t kEmptyArrangementEnd = 48;

// Sums that leave the 32-bit range are held to it.
int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t GetObjectInnerEnd(PlayListEntry* object) {
    if (object == nullptr) return -1;
    if ((object->ple_Flags & PLE_JOINED_NEXT) != 0) {
        // A joined object without a successor falls through to its own end and end offset.
        if (auto* next = ListNextAs(object); next != nullptr) return next->ple_StartZeit;
    }
    return Clamp32(static_cast<int64_t>(object->ple_EndZeit) - object->ple_EndOffset);
}

PLERangeObject::PLERangeObject(PlayListEntry* object, ProjektInfo* project) : object_(object), project_(project) {
    if (Bound()) track_ = FindTrackOfObjectIn(project_, object_);
}

int32_t PLERangeObject::LessOneFrame(int32_t position) const {
    // With a frame of 1920 samples, 96000 becomes 94080; a fraction is cut toward zero.
    return Clamp32(static_cast<int64_t>(std::trunc(position - FramesToSamples(project_, 1.0))));
}

int32_t PLERangeObject::GetLocalStart() { return Bound() ? object_->ple_StartSample : 0; }

int32_t PLERangeObject::GetLocalEnd() { return Bound() ? LessOneFrame(object_->ple_EndSample) : 0; }

int32_t PLERangeObject::GetInnerStart() {
    if (object_ == nullptr) return -1;
    return GlobalToLocal(GetObjectInnerStart(object_));
}

int32_t PLERangeObject::GetInnerEnd() {
    if (object_ == nullptr) return -1;
    const int32_t end = GlobalToLocal(GetObjectInnerEnd(object_));
    // Only an inner end that falls on the object's end sample loses a frame. With start time
    // 10000, start sample 2000 and end sample 42000, a global end of 50000 maps to 42000 and is
    // shortened, while 45000 maps to 37000 and stays.
    return end == object_->ple_EndSample ? LessOneFrame(end) : end;
}

int32_t PLERangeObject::GetGlobalStart() { return Bound() ? object_->ple_StartZeit : 0; }

int32_t PLERangeObject::GetGlobalEnd() { return Bound() ? LessOneFrame(object_->ple_EndZeit) : 0; }

int32_t PLERangeObject::LocalToGlobal(int32_t local) {
    if (object_ == nullptr) return local;
    // With start time 10000 and start sample 2000, local 5000 becomes global 13000; GlobalToLocal
    // applies the opposite shift.
    return Clamp32(static_cast<int64_t>(local) + object_->ple_StartZeit - object_->ple_StartSample);
}

int32_t PLERangeObject::GlobalToLocal(int32_t global) {
    if (object_ == nullptr) return global;
    return Clamp32(static_cast<int64_t>(global) + object_->ple_StartSample - object_->ple_StartZeit);
}

void PLERangeObject::SetCursor(int32_t global, bool notify, bool /*skip*/, bool /*extended*/) {
    if (project_ == nullptr) return;
    SetPlayCursorPosition(project_, global, -1, notify ? 0u : 16u);
    // The event goes out even when notify is false; notify only changes the flags of the cursor
    // call above.
    BroadcastMarkerEvent(project_, GetPlayStartCursor(project_), kMarkerEventMoved);
}

int32_t PLERangeObject::GetCursor() { return project_ != nullptr ? GetPlayCursorPosition(project_) : 0; }

void PLERangeObject::ShowFrameAtCursor() {
    if (project_ != nullptr) DrawRealTimeBMPandAvi(project_, GetPlayCursorPosition(project_), 0);
}

int32_t VIPRangeObject::GetLocalEnd() { return project_ != nullptr ? project_->pi_Size : kEmptyArrangementEnd; }

int32_t VIPRangeObject::GetInnerStart() {
    return project_ != nullptr ? GetStartCursorPos(project_) : GetLocalStart();
}

int32_t VIPRangeObject::GetInnerEnd() { return project_ != nullptr ? GetEndCursorPos(project_) : GetLocalEnd(); }

void VIPRangeObject::SetCursor(int32_t global, bool notify, bool skip, bool extended) {
    uint32_t flags = notify ? 2048u : 16u;
    if (extended) flags |= 0x201u;
    // Unlike the object version, skip suppresses the move here, and no marker event is broadcast
    // from this method.
    if (skip || project_ == nullptr) return;
    SetPlayCursorPosition(project_, global, -1, flags);
}

int32_t VIPRangeObject::GetCursor() {
    if (project_ == nullptr) return 0;
    IArrangerServices& arranger = ArrangerServices();
    if (arranger.IsPlaying(project_, 0)) {
        const int32_t reached = arranger.GetPlaybackPosition();
        // A playback position of 0 or less does not count as reached, so the stored cursor answers
        // instead.
        if (reached > 0) return reached;
    }
    return GetPlayCursorPosition(project_);
}

void VIPRangeObject::ShowFrameAtCursor() {
    // Goes through GetCursor, so during playback the frame at the reached position is drawn, not
    // the one at the stored cursor.
    if (project_ != nullptr) DrawRealTimeBMPandAvi(project_, GetCursor(), 0);
}
