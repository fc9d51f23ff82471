#pragma once
// Page runs for large, long-lived pool blocks: 2 MB-aligned anonymous
// mappings the kernel is asked to back with transparent huge pages. Records
// that are walked in bulk (a save visits every object) then cost one address
// translation per 2 MB instead of one per 4 KB.

#include <cstddef>
#include <string_view>

inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// True when the text of /sys/kernel/mm/transparent_hugepage/enabled names
// "madvise" or "always" as the chosen mode (the bracketed word).
bool HugePagesOffered(std::string_view enabledText);
// The kernel's answer, read once per process; false where the file is missing.
bool HugePagesAvailable();
// A zero-filled run of `bytes` rounded up to whole 2 MB, aligned to 2 MB and
// advised for huge pages. Null when huge pages are not available or the
// mapping fails: the caller then takes ordinary memory.
void* MapHugePageRun(size_t bytes);
// Returns a run with the size it was asked for.
void UnmapHugePageRun(void* run, size_t bytes);
