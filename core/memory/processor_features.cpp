#include "core/memory/processor_features.h"

#include <atomic>

#include "platform/base/cpu.h"

namespace {

// Five bytes packed into one atomic word; bit 63 marks "filled".
constexpr uint64_t kFilled = uint64_t{1} << 63;
std::atomic<uint64_t> g_features{0};

uint64_t Pack(const ProcessorFeatureRecord& r) {
    return kFilled | uint64_t{r.MmxEnabled} | uint64_t{r.MmxPresent} << 8 | uint64_t{r.SseEnabled} << 16 |
           uint64_t{r.SsePresent} << 24 | uint64_t{r.StreamingEnabled} << 32;
}

ProcessorFeatureRecord Unpack(uint64_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 32)};
}

ProcessorFeatureRecord FromProcessor() {
    const uint8_t mmx = plat::CpuHas(plat::CpuFeature::MMX) ? 1 : 0;
    const uint8_t sse = plat::CpuHas(plat::CpuFeature::SSE) ? 1 : 0;
    return {mmx, mmx, sse, sse, sse};
}

}  // namespace

ProcessorFeatureRecord ProcessorFeatures() {
    uint64_t v = g_features.load(std::memory_order_acquire);
    if ((v & kFilled) == 0) {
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
