/*
 * Reports the abilities of the running machine rather than those assumed at build time: features
 * come from the compiler's run-time detection builtins, the processor count from the scheduler.
 */
#include "platform/base/cpu.h"

#include <sched.h>

#include <thread>

namespace plat {

bool CpuHas(CpuFeature f) {
#if defined(__x86_64__) || defined(__i386__)
    switch (f) {
        case CpuFeature::MMX: return __builtin_cpu_supports("mmx");
        case CpuFeature::SSE: return __builtin_cpu_supports("sse");
        case CpuFeature::SSE2: return __builtin_cpu_supports("sse2");
        case CpuFeature::SSE3: return __builtin_cpu_supports("sse3");
        case CpuFeature::SSSE3: return __builtin_cpu_supports("ssse3");
        case CpuFeature::SSE41: return __builtin_cpu_supports("sse4.1");
        case CpuFeature::SSE42: return __builtin_cpu_supports("sse4.2");
        case CpuFeature::AVX: return __builtin_cpu_supports("avx");
        case CpuFeature::AVX2: return __builtin_cpu_supports("avx2");
    }
    // The switch has no default, so an enumerator added without its own case ends here and reads
    // as unsupported.
    return false;
#else
    (void)f;
    return false;
#endif
}

unsigned CpuCount() {
    // The affinity mask honours taskset and container CPU limits.
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 means the calling thread. The call fails when the kernel's mask is larger than the
    // fixed-size set.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    const unsigned hw = std::thread::hardware_concurrency();
    // The library returns 0 when it cannot tell.
    return hw > 0 ? hw : 1;
}

}  // namespace plat
