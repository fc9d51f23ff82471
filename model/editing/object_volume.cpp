#include "model/editing/object_volume.h"

#include <climits>
#include <cmath>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/undo/undo_history.h"

bool SetObjectVolume(PlayListEntry* ple, int32_t volume, int redraw, int undo, int /*unused*/) {
    if (ple == nullptr || volume < 0) return false;
    ple->ple_Volume = volume;
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    if (redraw == 0 && undo == 0) return true;
    ProjektInfo* pi = FindVirtualProjektOfObject(ple);
    if (pi == nullptr) return true;
    if (redraw != 0) ArrangerServices().RedrawArrangement(pi, 0);
    if (undo != 0) CreateUndoSnapshot(pi);
    return true;
}

void SetObjectVolumeDb(PlayListEntry* ple, double decibels, int /*unused*/, int redraw) {
    if (ple == nullptr || !std::isfinite(decibels)) return;
    const double word = std::round(std::pow(10.0, decibels / 20.0) * 0xFFFF);
    if (!(word <= INT_MAX)) return;
    SetObjectVolume(ple, static_cast<int32_t>(word), redraw, 0, 0);
}

double GetObjectVolumeDb(const PlayListEntry* ple) {
    if (ple == nullptr || ple->ple_Volume <= 0) return -HUGE_VAL;
    return 20.0 * std::log10(static_cast<double>(ple->ple_Volume) / 0xFFFF);
}
