/*
 * Counts and removes beats in a project's marker lists. The count walks the cursor list by name,
 * while removal first looks at the tempo record flag and then works on one list only, the DSP
 * markers or the cursor entries.
 */
#include "model/markers/beat_markers.h"

#include <strings.h>

#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {

// Tempo record flag: the beats are kept as DSP markers.
constexpr int32_t kBeatsAsDspMarkers = 0x400;

bool IsBeat(const MarkerListEntry* mle) { return strcasecmp(mle->mle_Name, "Beat") == 0; }

}  // namespace

bool HasBeatMarkers(ProjektInfo* pi, int32_t count) {
    if (pi == nullptr) return false;
    int32_t found = 0;
    for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr; mle = ListNextAs(mle))
        if (IsBeat(mle) && ++found >= count) return true;
    return count <= 0;
}

// Both bounds are included, so from 100 to 200 takes beats at 100 and 200, and a range with from
// above to removes nothing.
int32_t RemoveBeatMarkers(ProjektInfo* pi, int32_t from, int32_t to) {
    if (pi == nullptr) return 0;
    int32_t removed = 0;
    if ((pi->tuvo_TsAlgoInfo & kBeatsAsDspMarkers) != 0) {
        for (auto* m = ListFirstAs<DspMarkerEntry>(&pi->pi_DspMarkerList); m != nullptr;) {
            // Fetched first, because m may be freed below and its links are then gone.
            auto* next = ListNextAs(m);
            // Compared as signed 64-bit values, so a negative from lies below position 0.
            const bool inRange = int64_t(m->dme_Position) >= from && int64_t(m->dme_Position) <= to;
            if (inRange && (m->dme_KindBits & DSP_MARKER_KIND_MASK) == DSP_MARKER_BEAT) {
                ListRemove(&m->dme_Node, &pi->pi_DspMarkerCount, kListLockGlobal);
                FreeDspMarkerEntry(m);
                ++removed;
            }
            m = next;
        }
        return removed;
    }
    for (auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); mle != nullptr;) {
        auto* next = ListNextAs(mle);
        if (IsBeat(mle) && mle->mle_StartSample >= from && mle->mle_StartSample <= to) removed += DeleteCursorEntry(pi, mle);
        mle = next;
    }
    return removed;
}
