#include "app/frame/new_project_track_counts.h"

#include <algorithm>
#include <array>

namespace {

// Index 9 holds 4, as its neighbour does: the styles 9 and 10 differ only in
// the layout of their tracks.
constexpr std::array<int32_t, kNewProjectStyleCount> kCounts{1, 2, 4, 8, 1, 2, 4, 8, 16, 4, 4, 6, 32, 64, 48, 99};
static_assert(*std::max_element(kCounts.begin(), kCounts.end()) == kMaxNewProjectTrackCount);

}  // namespace

const int32_t* NewProjectTrackCounts() { return kCounts.data(); }

int32_t TrackCountForStyle(uint32_t styleIndex) {
    return styleIndex < kCounts.size() ? kCounts[styleIndex] : 0;
}

const int32_t* GetStyleTableEntry(uint32_t styleIndex) {
    return styleIndex < kCounts.size() ? &kCounts[styleIndex] : nullptr;
}
