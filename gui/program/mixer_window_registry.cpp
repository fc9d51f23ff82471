#include "gui/program/mixer_window_registry.h"

namespace {

class NoMixerWindows final : public IMixerWindowRegistry {
public:
    void* FindControl(HWND) const override { return nullptr; }
    int ProduceToolTip(void*, std::string*) override { return 0; }
};

NoMixerWindows g_noMixerWindows;
IMixerWindowRegistry* g_registry = nullptr;

}  // namespace

IMixerWindowRegistry& MixerWindowRegistry() { return g_registry != nullptr ? *g_registry : g_noMixerWindows; }

void SetMixerWindowRegistry(IMixerWindowRegistry* registry) { g_registry = registry; }
