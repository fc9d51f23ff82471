/*
 * Counts and rescales the markers in a project's cursor list, walking the list in place. A marker
 * is a beat only when its name matches exactly, case included.
 */
#include "engine/audio/wave_processing/beat_markers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/records/marker_list_entry.h"

namespace {

bool IsBeatMarker(const MarkerListEntry* mle) { return std::strcmp(mle->mle_Name, "Beat") == 0; }

}  // namespace

int32_t CountBeatMarkers(const ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int32_t n = 0;
    auto* list = const_cast<NodeList*>(&pi->pi_CursorList);
    for (auto* mle = ListFirstAs<MarkerListEntry>(list); mle != nullptr; mle = ListNextAs(mle))
        if (IsBeatMarker(mle)) ++n;
    return n;
}

void ScaleBeatMarkers(ProjektInfo* pi, double factor, int32_t offset) {
    if (pi == nullptr || !std::isfinite(factor) || factor <= 0 || factor == 1.0) return;
    for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr; mle = ListNextAs(mle)) {
        // With factor 1.5 and offset 100, a beat at 1000 moves to 1600, another marker there to
        // 1500.
        double at = mle->mle_StartSample * factor;
        if (IsBeatMarker(mle)) at += offset;
        // Clamping while still a double keeps the cast within int32_t.
        mle->mle_StartSample = static_cast<int32_t>(std::clamp(std::round(at), 0.0, double{INT32_MAX}));
    }
}
