// The release hooks of the project and root records.

#include "model/project_teardown.h"

#include <atomic>

namespace {

// Constant-initialised, so owners may register during static set-up in any order.
std::atomic<ProjectReleaser> g_projectReleasers[static_cast<size_t>(ProjectPart::kCount)] = {};
std::atomic<RootReleaser> g_rootReleasers[static_cast<size_t>(RootPart::kCount)] = {};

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
