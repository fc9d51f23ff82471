/*
 * Probes the processor with CPUID and keeps the result in two separate program-wide records, each
 * filled on first use. ReadCpuId fetches the raw answers, DetectProcessor decodes them and
 * InitProcessorCaps turns them into capability flags. The small feature record lives in one atomic
 * word and is read without a lock, while the larger capability record is copied out under a mutex.
 * Replacing or resetting one record leaves the other as it is.
 */
#include "core/memory/processor_features.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <strings.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif


namespace {

// Five bytes packed into one atomic word; bit 63 marks "filled".
constexpr uint64_t kFilled = uint64_t{1} << 63;
// Zero means not filled, which differs from a filled record whose flags are all 0.
std::atomic<uint64_t> g_features{0};

// The bytes occupy bits 0 to 39 and cannot reach the marker. Five flags of 1 give
// 0x8000000101010101.
uint64_t Pack(const ProcessorFeatureRecord& r) {
    return kFilled | uint64_t{r.MmxEnabled} | uint64_t{r.MmxPresent} << 8 | uint64_t{r.SseEnabled} << 16 |
           uint64_t{r.SsePresent} << 24 | uint64_t{r.StreamingEnabled} << 32;
}

ProcessorFeatureRecord Unpack(uint64_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 32)};
}

// The same probe as the kernels' capability record.
ProcessorFeatureRecord FromProcessor() {
    ProcessorCaps caps{};
    InitProcessorCaps(caps);
    return {caps.mmx, caps.mmxDetected, caps.sse, caps.sseDetected, caps.sse};
}

}  // namespace

ProcessorFeatureRecord ProcessorFeatures() {
    uint64_t v = g_features.load(std::memory_order_acquire);
    if ((v & kFilled) == 0) {
        // If the exchange fails, v receives the word that landed, which is a packed record because
        // only those and 0 are ever stored. A record put in place by SetProcessorFeatures
        // meanwhile therefore wins over the probe.
        uint64_t fresh = Pack(FromProcessor());
        // A concurrent first reader computes the same value; keep whichever landed.
        if (!g_features.compare_exchange_strong(v, fresh, std::memory_order_acq_rel)) return Unpack(v);
        v = fresh;
    }
    return Unpack(v);
}

bool IsMmxEnabled() { return ProcessorFeatures().MmxEnabled != 0; }

bool IsStreamingEnabled() {
    const ProcessorFeatureRecord r = ProcessorFeatures();
    return r.SseEnabled != 0 && r.StreamingEnabled != 0;
}

void SetProcessorFeatures(const ProcessorFeatureRecord& record) {
    g_features.store(Pack(record), std::memory_order_release);
}

void ResetProcessorFeatures() { g_features.store(0, std::memory_order_release); }

// ---- Capability record -------------------------------------------------------

CpuIdAnswers ReadCpuId() {
    CpuIdAnswers a;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return a;
    a.present = true;
    // CPUID returns the vendor text in the order EBX, EDX, ECX. The 13th byte stays zero and ends
    // the string.
    std::memcpy(a.vendor, &ebx, 4);
    std::memcpy(a.vendor + 4, &edx, 4);
    std::memcpy(a.vendor + 8, &ecx, 4);
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        a.signature = eax;
        a.featureFlags = edx;
    }
    a.highestExtended = __get_cpuid_max(0x80000000u, nullptr);
    if (a.highestExtended >= 0x80000001u && __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) != 0)
        a.extendedFlags = edx;
#endif
    return a;
}

const char* ProcessorNameFor(int family, bool sse) {
    switch (family) {
        case 3: return "x386";
        case 4: return "x486";
        case 5: return "Pentium";
        case 6: return sse ? "Pentium III" : "Pentium II";
        case 15: return "Pentium 4";
        default: return "";
    }
}

void DetectProcessor(ProcessorCaps& caps, CpuInfo& info, const CpuIdAnswers& a) {
    info = CpuInfo{};
    if (!a.present) {
        info.family = 4;
    } else {
        std::memcpy(info.vendor, a.vendor, 12);
        info.signature = a.signature;
        info.featureFlags = a.featureFlags;
        // A signature of 0x673 gives stepping 3, model 7 and family 6, named "Pentium III" if the
        // SSE bit is set. The extended family and model fields are not added in.
        info.stepping = static_cast<int32_t>(a.signature & 0xF);
        info.model = static_cast<int32_t>((a.signature >> 4) & 0xF);
        info.family = static_cast<int32_t>((a.signature >> 8) & 0xF);
        info.mmx = (a.featureFlags >> 23) & 1;
        info.sse = (a.featureFlags >> 25) & 1;
        info.sse2 = (a.featureFlags >> 26) & 1;
    }
    // The longest name has 11 characters, and the 17th byte is still zero from the reset above, so
    // the text is terminated.
    std::strncpy(info.name, ProcessorNameFor(info.family, info.sse != 0), 16);
    const bool amd = strncasecmp(info.vendor, "AuthenticAMD", 12) == 0;
    caps.amd = amd ? 1 : 0;
    caps.amdFamily6 = amd && info.family == 6 ? 1 : 0;
    // For AMD the flag follows from the family alone; other vendors report it in the extended
    // leaf, which counts only if the processor has that leaf.
    if (amd)
        info.extended = info.family == 15 ? 1 : 0;
    else
        info.extended = a.highestExtended >= 0x80000001u ? static_cast<int32_t>((a.extendedFlags >> 29) & 1) : 0;
}

void DetectProcessor(ProcessorCaps& caps, CpuInfo& info) { DetectProcessor(caps, info, ReadCpuId()); }

void InitProcessorCaps(ProcessorCaps& caps, const CpuIdAnswers& answers, bool sseRegistersSaved) {
    caps.amd = caps.amdFamily6 = caps.extended = 0;
    CpuInfo info;
    DetectProcessor(caps, info, answers);
    // The flags follow the feature bits even if the system does not save the SSE registers; only
    // sseUsable drops to 0 then, so callers have to test both.
    caps.mmx = caps.mmxDetected = static_cast<uint8_t>(info.mmx);
    caps.sse = caps.sseDetected = static_cast<uint8_t>(info.sse);
    caps.sse2 = info.sse2;
    caps.extended = info.extended;
    // The SSE test: an SSE instruction faults when the system does not save the registers.
    caps.sseUsable = caps.sse != 0 && sseRegistersSaved ? 1 : 0;
}

void InitProcessorCaps(ProcessorCaps& caps) { InitProcessorCaps(caps, ReadCpuId()); }

namespace {
// Guards the flag and the record below. The first probe runs while it is held, so concurrent first
// callers wait for one result.
std::mutex g_capsLock;
bool g_capsFilled = false;
ProcessorCaps g_caps{};
}  // namespace

ProcessorCaps GetProcessorCaps() {
    const std::lock_guard<std::mutex> hold(g_capsLock);
    if (!g_capsFilled) {
        InitProcessorCaps(g_caps);
        g_capsFilled = true;
    }
    return g_caps;
}

void SetProcessorCaps(const ProcessorCaps& caps) {
    const std::lock_guard<std::mutex> hold(g_capsLock);
    g_caps = caps;
    g_capsFilled = true;
}

void ResetProcessorCaps() {
    const std::lock_guard<std::mutex> hold(g_capsLock);
    // The old values stay until the next GetProcessorCaps, whose probe assigns every field anew.
    g_capsFilled = false;
}

bool HasMMX() { return GetProcessorCaps().mmx != 0; }

bool HasUsableSSE() {
    // One copy is taken for all the tests, so a concurrent SetProcessorCaps cannot mix two records
    // in the answer.
    const ProcessorCaps c = GetProcessorCaps();
    return c.sse != 0 && c.sseUsable != 0;
}

bool HasUsableSSE2() {
    const ProcessorCaps c = GetProcessorCaps();
    return c.sse != 0 && c.sseUsable != 0 && c.sse2 != 0;
}
