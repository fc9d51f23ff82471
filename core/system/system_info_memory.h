#pragma once
// The memory status of the machine and the process, as the program's caches
// and reports ask for it. Read from /proc/meminfo and /proc/self/status.

#include <cstdint>
#include <string_view>

#include "platform/base/wintypes.h"

struct MemoryStatus {
    DWORD dwMemoryLoad;         // percent of physical memory in use
    uint64_t ullTotalPhys;      // bytes
    uint64_t ullAvailPhys;      // available without swapping (MemAvailable)
    uint64_t ullTotalPageFile;  // commit space: physical memory plus swap
    uint64_t ullAvailPageFile;
    uint64_t ullTotalVirtual;   // the process's address space
    uint64_t ullAvailVirtual;
};

// False (and a zeroed record) when /proc cannot be read.
bool GetMemoryStatus(MemoryStatus& status);
// The physical and page-file fields from the text of /proc/meminfo; false
// when "MemTotal" is missing. Kernels without "MemAvailable" give free +
// buffers + page cache.
bool ParseMemInfo(std::string_view text, MemoryStatus& status);
