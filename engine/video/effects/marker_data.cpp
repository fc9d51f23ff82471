// Rows of key-frame timelines: the contract's shared part.

#include "engine/video/effects/marker_data.h"

#include <algorithm>
#include <climits>

#include "model/arrangement/play_list_entry.h"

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
    const int64_t v = static_cast<int64_t>(global) + object_->ple_StartSample - object_->ple_StartZeit;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t PLEBasedTLMarkerData::ToGlobal(int32_t local) const {
    if (object_ == nullptr) return local;
    const int64_t v = static_cast<int64_t>(local) - object_->ple_StartSample + object_->ple_StartZeit;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
