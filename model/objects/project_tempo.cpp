// Tempo and snap grid of a project.

#include "core/events/program_events.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/project_tempo.h"
#include "model/records/project_services.h"

namespace {

// Stores a project's tempo with the beat length that follows from it, and turns the snap settings
// into small index numbers. SetProjektTempo writes the fields first and then announces the change
// through RefreshGridUnit. The two index getters just read the project and share DivisionSlot, but
// number the cases differently.
bool IsValidTempo(double bpm) { return bpm >= 2.0 && bpm <= 480.0; }

// Position of the division among 1, 2, 4, 6, 8, 12, 16, 32, 64; -1 otherwise.
int32_t DivisionSlot(int32_t division) {
    static constexpr int32_t kDivisions[] = {1, 2, 4, 6, 8, 12, 16, 32, 64};
    for (int32_t i = 0; i < 9; ++i)
        if (kDivisions[i] == division) return i;
    return -1;
}

}  // namespace

bool SetProjektTempo(ProjektInfo* pi, double tempo, bool onlyWhenEmpty, bool redraw) {
    // Written as a negated comparison so that NaN is refused too.
    if (pi == nullptr || !(tempo > 0.0)) return false;
    const int32_t audible = CountAudibleObjects(pi);
    if (onlyWhenEmpty && audible > 0) return false;
    // The initial tempo is replaced only in a project without audible objects, and only while it
    // lies outside 2 to 480.
    if (audible == 0 && !IsValidTempo(pi->pi_BPMInitial)) pi->pi_BPMInitial = tempo;
    pi->pi_BPM = tempo;
    if (pi->pi_GridDivision == 0) pi->pi_GridDivision = 4;
    // Follows the tempo and division assignments, so the project already holds its new values when
    // the beat length is worked out.
    pi->pi_SamplesPerUnit = GetBeatLengthSamples(pi, -1);
    RefreshGridUnit(pi);
    if (redraw) ProjectServices().RedrawArrangement(pi, 0);
    return true;
}

int32_t GetGridUnitIndex(const ProjektInfo* pi) {
    if (pi == nullptr) return 8;
    if (pi->pi_RasterOn != 0 && pi->pi_GridMode == 6) {
        const int32_t slot = DivisionSlot(pi->pi_GridDivision);
        // Slots 7 and 8 (divisions 32 and 64) fall through, since 7 and 8 have other meanings in
        // this numbering.
        if (slot >= 0 && slot <= 6) return slot;
    }
    return pi->pi_RasterOn == 1 ? 7 : 8;
}

int32_t GetGridUnitCode(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_RasterOn == 0) return 9;
    if (pi->pi_GridMode == 6) {
        const int32_t slot = DivisionSlot(pi->pi_GridDivision);
        if (slot >= 0) return slot <= 6 ? slot : slot + 3;  // 32 -> 10, 64 -> 11
    }
    return pi->pi_RasterUnit == 2 ? 7 : 8;
}

void RefreshGridUnit(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ProjectServices().RefreshGridDisplays(pi);
    BroadcastProjectEvent(pi, nullptr, 36, 0);
}
