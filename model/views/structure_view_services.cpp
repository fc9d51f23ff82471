/*
 * Supplies the default answers of the structure view's services and the process-wide switch
 * between them and an installed implementation. Callers fetch the services through one accessor,
 * which falls back to a static default object while nothing is installed, so they need no null
 * check.
 */
#include "model/views/structure_view_services.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/effect_count.h"
#include "model/timecode/position_text.h"

std::string IStructureViewServices::FormatPositionText(const ProjektInfo* pi, int64_t position) {
    // Project positions are 32-bit sample counts; a wider value reads as the nearest one.
    const auto clamped = static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
    return ::FormatPositionText(pi, clamped, TIME_FULL, true);
}

int32_t IStructureViewServices::EffectValueAtObjectStart(const PlayListEntry* ple,
                                                         int32_t effectId) {
    // A missing object or an effect number outside 0 to kEffectIdCount - 1 yields 0 before the
    // array is touched.
    if (ple == nullptr || effectId < 0 || effectId >= kEffectIdCount) return 0;
    return ple->ple_FXValues[effectId];
}

namespace {
IStructureViewServices g_defaults;
// Not owned: an installed object must stay alive until it is replaced or reset with null.
std::atomic<IStructureViewServices*> g_installed{nullptr};
}  // namespace

IStructureViewServices& StructureViewServices() {
    IStructureViewServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetStructureViewServices(IStructureViewServices* services) {
    g_installed.store(services, std::memory_order_release);
}
