// The release hooks of the project and root records.

#include "model/arrangement/project_teardown.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Constant-initialised, so owners may register during static set-up in any order.
std::atomic<ProjectReleaser> g_projectReleasers[static_cast<size_t>(ProjectPart::kCount)] = {};
std::atomic<RootReleaser> g_rootReleasers[static_cast<size_t>(RootPart::kCount)] = {};

// Made on first use: hooks are added from other files' static initialisers.
struct ReleaseHooks {
    std::mutex lock;  // guards hooks and trackHooks; never held while a hook runs
    std::vector<ProjektReleaseHook> hooks;
    std::vector<ProjektTracksReleaseHook> trackHooks;
};

ReleaseHooks& Hooks() {
    static ReleaseHooks* hooks = new ReleaseHooks();  // never destroyed: records may be freed during exit
    return *hooks;
}

}  // namespace

void SetProjectReleaser(ProjectPart part, ProjectReleaser release) {
    if (part < ProjectPart::kCount) g_projectReleasers[static_cast<size_t>(part)].store(release);
}

void SetRootReleaser(RootPart part, RootReleaser release) {
    if (part < RootPart::kCount) g_rootReleasers[static_cast<size_t>(part)].store(release);
}

void ReleaseProjectParts(ProjektInfo* pi) {
    for (const auto& slot : g_projectReleasers) {
        if (ProjectReleaser release = slot.load()) release(pi);
    }
}

void ReleaseRootParts() {
    for (const auto& slot : g_rootReleasers) {
        if (RootReleaser release = slot.load()) release();
    }
}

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

bool AddProjektTracksReleaseHook(ProjektTracksReleaseHook hook) {
    if (hook == nullptr) return true;
    ReleaseHooks& h = Hooks();
    std::lock_guard<std::mutex> hold(h.lock);
    if (std::find(h.trackHooks.begin(), h.trackHooks.end(), hook) == h.trackHooks.end()) h.trackHooks.push_back(hook);
    return true;
}

void RunProjektTracksReleaseHooks(ProjektInfo* pi) {
    if (pi == nullptr) return;
    std::vector<ProjektTracksReleaseHook> hooks;
    {
        ReleaseHooks& h = Hooks();
        std::lock_guard<std::mutex> hold(h.lock);
        hooks = h.trackHooks;
    }
    for (ProjektTracksReleaseHook hook : hooks) hook(pi);
}
