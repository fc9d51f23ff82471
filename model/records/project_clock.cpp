/*
 * Serves the save time from a replaceable function pointer and converts seconds to a local date
 * number or a 32-bit word.
 */
#include "model/records/project_clock.h"

#include <atomic>
#include <ctime>

namespace {

int64_t SystemSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

std::atomic<ProjectClock> g_clock{&SystemSeconds};

}  // namespace

int64_t ProjectSaveTime() { return g_clock.load()(); }

void SetProjectClock(ProjectClock clock) { g_clock.store(clock != nullptr ? clock : &SystemSeconds); }

int32_t LocalDateNumber(int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return 0;
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 gives 20240000 + 300 + 5 =
    // 20240305.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int32_t FileTimeWord(int64_t seconds) { return static_cast<int32_t>(static_cast<uint32_t>(seconds)); }
