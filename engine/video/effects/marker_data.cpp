// Rows of key-frame timelines: the contract's shared part.

#include "engine/video/effects/marker_data.h"

#include <algorithm>
#include <climits>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

// Binds a timeline row to a range object and converts between its local time and the curves' time.
// SetRangeObject comes first: with null or another range type object_ and project_ end up null,
// and both conversions hand back their input.
void PLEBasedTLMarkerData::SetRangeObject(IRangeObject* range) {
    range_ = range;
    object_ = nullptr;
    project_ = nullptr;
    if (auto* ple = dynamic_cast<PLERangeObject*>(range)) {
        object_ = ple->GetPlayListEntry();
        project_ = ple->GetProject();
    }
}

int32_t PLEBasedTLMarkerData::ToLocal(int32_t global) const {
    if (object_ == nullptr) return global;
    return MediaFromCurveTime(object_, global);
}

int32_t PLEBasedTLMarkerData::ToGlobal(int32_t local) const {
    if (object_ == nullptr) return local;
    return CurveTimeFromMedia(object_, local);
}
