#include "model/views/structure_view_services.h"

#include <atomic>
#include <cstdio>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/effect_count.h"

std::string IStructureViewServices::FormatPositionText(const ProjektInfo* pi, int64_t position) {
    const int64_t rate = pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : 48000;
    const bool negative = position < 0;
    const int64_t ms = (negative ? -position : position) * 1000 / rate;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%03lld", negative ? "-" : "",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

int32_t IStructureViewServices::EffectValueAtObjectStart(const PlayListEntry* ple,
                                                         int32_t effectId) {
    if (ple == nullptr || effectId < 0 || effectId >= kEffectIdCount) return 0;
    return ple->ple_FXValues[effectId];
}

namespace {
IStructureViewServices g_defaults;
std::atomic<IStructureViewServices*> g_installed{nullptr};
}  // namespace

IStructureViewServices& StructureViewServices() {
    IStructureViewServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetStructureViewServices(IStructureViewServices* services) {
    g_installed.store(services, std::memory_order_release);
}
