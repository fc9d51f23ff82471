#include "model/projekt_release_hooks.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Made on first use: hooks are added from other files' static initialisers.
struct ReleaseHooks {
    std::mutex lock;  // guards hooks; never held while a hook runs
    std::vector<ProjektReleaseHook> hooks;
};

ReleaseHooks& Hooks() {
    static ReleaseHooks* hooks = new ReleaseHooks();  // never destroyed: records may be freed during exit
    return *hooks;
}

}  // namespace

bool AddProjektReleaseHook(ProjektReleaseHook hook) {
    if (hook == nullptr) return true;
    ReleaseHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    if (std::find(h.hooks.begin(), h.hooks.end(), hook) == h.hooks.end()) h.hooks.push_back(hook);
    return true;
}

void RunProjektReleaseHooks(const ProjektInfo* pi) {
    if (pi == nullptr) return;
    std::vector<ProjektReleaseHook> hooks;
    {
        ReleaseHooks& h = Hooks();
        std::lock_guard<std::mutex> hold(h.lock);
        hooks = h.hooks;
    }
    for (ProjektReleaseHook hook : hooks) hook(pi);
}
