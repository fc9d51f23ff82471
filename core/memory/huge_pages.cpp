/*
 * Maps 2 MB-aligned anonymous memory and advises the kernel to use huge pages for it, provided the
 * system's setting allows that. The setting is read once and remembered, so a later change is not
 * noticed by a running process.
 */
#include "core/memory/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace {

size_t RoundUp(size_t bytes) { return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1); }

}  // namespace

// "always [madvise] never" gives true and "always madvise [never]" gives false; empty text gives
// false too.
bool HugePagesOffered(std::string_view enabledText) {
    return enabledText.find("[madvise]") != std::string_view::npos ||
           enabledText.find("[always]") != std::string_view::npos;
}

bool HugePagesAvailable() {
    static const bool available = [] {
        std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
        std::string text;
        if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return HugePagesOffered(text);
    }();
    return available;
}

void* MapHugePageRun(size_t bytes) {
    // The size limit keeps the rounding and the extra huge page below from overflowing.
    if (bytes == 0 || bytes > SIZE_MAX / 2 || !HugePagesAvailable()) return nullptr;
    const size_t runBytes = RoundUp(bytes);
    // Map one huge page more than needed and cut the mapping down to the
    // aligned run inside it.
    const size_t mapped = runBytes + kHugePageBytes;
    void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(area);
    const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(uintptr_t{kHugePageBytes} - 1);
    // For 3 MB, runBytes is 4 MB and mapped is 6 MB. If the area starts 1 MB before a boundary, 1
    // MB is cut here and 1 MB behind the run.
    if (aligned > start) munmap(area, aligned - start);
    const uintptr_t end = start + mapped;
    if (end > aligned + runBytes) munmap(reinterpret_cast<void*>(aligned + runBytes), end - (aligned + runBytes));
    void* run = reinterpret_cast<void*>(aligned);
    madvise(run, runBytes, MADV_HUGEPAGE);  // a refusal leaves ordinary pages
    return run;
}

void UnmapHugePageRun(void* run, size_t bytes) {
    if (run != nullptr && bytes != 0) munmap(run, RoundUp(bytes));
}
