#pragma once
// What the processor offers the copy and fill routines, read once from the
// processor's identification. The record is one value; tests may put another
// in place to reach the non-streaming paths.

#include <cstdint>

struct ProcessorFeatureRecord {
    uint8_t MmxEnabled;
    uint8_t MmxPresent;
    uint8_t SseEnabled;
    uint8_t SsePresent;
    uint8_t StreamingEnabled;  // 1 when SSE is present
};

// The current record (filled on first use from plat::CpuHas).
ProcessorFeatureRecord ProcessorFeatures();
bool IsMmxEnabled();
// SSE enabled and streaming stores enabled: the streaming copy and fill paths.
bool IsStreamingEnabled();
// Replaces the record (tests); ResetProcessorFeatures reads the processor again.
void SetProcessorFeatures(const ProcessorFeatureRecord& record);
void ResetProcessorFeatures();
