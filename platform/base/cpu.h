// What the processor can do, for picking the fastest code path at run time.
#pragma once

namespace plat {

enum class CpuFeature { MMX, SSE, SSE2, SSE3, SSSE3, SSE41, SSE42, AVX, AVX2 };

// False for every feature on a processor that is not x86.
bool CpuHas(CpuFeature f);
// Processors this process may run on (its affinity mask), at least 1.
unsigned CpuCount();

}  // namespace plat
