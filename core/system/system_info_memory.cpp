/*
 * Builds a Windows-style memory record from the kernel's /proc text. ParseMemInfo resets the
 * record and fills the physical, page-file and load figures; GetMemoryStatus then adds the
 * address-space figures, which must come second because of that reset.
 */
#include "core/system/system_info_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// User address space of x86-64 with four-level page tables (128 TiB).
constexpr uint64_t kUserAddressSpace = uint64_t{1} << 47;

// A file that cannot be opened gives an empty string, in which Field finds no key.
std::string ReadText(const char* path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The value of "Key:   123 kB" in bytes; nullopt when the key is missing.
std::optional<uint64_t> Field(std::string_view text, std::string_view key) {
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Matching from the line's start, with the colon right after the key, keeps "Cached" from
        // matching "SwapCached:".
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':') continue;
        uint64_t value = 0;
        size_t i = key.size() + 1;
        while (i < line.size() && line[i] == ' ') ++i;
        bool digits = false;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            value = value * 10 + static_cast<uint64_t>(line[i++] - '0');
            digits = true;
        }
        if (!digits) return std::nullopt;
        // A line "MemFree: 123 kB" gives 123 * 1024 = 125952; without the unit the number is taken
        // as it stands.
        return line.find("kB", i) != std::string_view::npos ? value * 1024 : value;
    }
    return std::nullopt;
}

}  // namespace

bool ParseMemInfo(std::string_view text, MemoryStatus& status) {
    status = MemoryStatus{};
    const std::optional<uint64_t> total = Field(text, "MemTotal");
    if (!total || *total == 0) return false;
    std::optional<uint64_t> available = Field(text, "MemAvailable");
    if (!available) {
        available = Field(text, "MemFree").value_or(0) + Field(text, "Buffers").value_or(0) +
                    Field(text, "Cached").value_or(0);
    }
    // Capping at the total keeps the subtraction in the load figure from wrapping.
    const uint64_t availPhys = std::min(*available, *total);
    const uint64_t swapTotal = Field(text, "SwapTotal").value_or(0);
    const uint64_t swapFree = std::min(Field(text, "SwapFree").value_or(0), swapTotal);
    status.ullTotalPhys = *total;
    status.ullAvailPhys = availPhys;
    status.ullTotalPageFile = *total + swapTotal;
    status.ullAvailPageFile = availPhys + swapFree;
    // A total of 1000 with 250 available gives 750 * 100 / 1000 = 75 percent, rounded down by
    // integer division.
    status.dwMemoryLoad = static_cast<DWORD>((*total - availPhys) * 100 / *total);
    return true;
}

bool GetMemoryStatus(MemoryStatus& status) {
    if (!ParseMemInfo(ReadText("/proc/meminfo"), status)) return false;
    uint64_t space = kUserAddressSpace;
    rlimit limit{};
    // A process limit counts only when it is finite and below the 128 TiB address space.
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < space) {
        space = limit.rlim_cur;
    }
    const uint64_t used = Field(ReadText("/proc/self/status"), "VmSize").value_or(0);
    status.ullTotalVirtual = space;
    // Usage at or above the space gives 0, since the unsigned difference would wrap.
    status.ullAvailVirtual = used < space ? space - used : 0;
    return true;
}
