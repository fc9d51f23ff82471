/*
 * Keeps the process-wide kernel choice that replaces Auto; Auto itself is stored as Vector, so
 * ResolvePath never returns Auto.
 */
#include "platform/pixels/pixel_view.h"

#include <atomic>

namespace vidcraft::pixels {

namespace {
std::atomic<KernelPath> preferred{KernelPath::Vector};
}

void SetPreferredPath(KernelPath path) {
  preferred.store(path == KernelPath::Auto ? KernelPath::Vector : path);
}

KernelPath ResolvePath(KernelPath path) { return path == KernelPath::Auto ? preferred.load() : path; }

}  // namespace vidcraft::pixels
