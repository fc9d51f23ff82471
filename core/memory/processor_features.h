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

// The current record (filled on first use from the probe below).
ProcessorFeatureRecord ProcessorFeatures();
bool IsMmxEnabled();
// SSE enabled and streaming stores enabled: the streaming copy and fill paths.
bool IsStreamingEnabled();
// Replaces the record (tests); ResetProcessorFeatures reads the processor again.
void SetProcessorFeatures(const ProcessorFeatureRecord& record);
void ResetProcessorFeatures();

// ---- The capability record the pixel kernels read ---------------------------
// One program-wide record filled from the processor identification on first
// use; every kernel dispatcher reads it. Tests put another record in place to
// force a variant.
struct ProcessorCaps {
    uint8_t mmx;          // MMX may be used
    uint8_t mmxDetected;  // MMX feature bit
    uint8_t sse;          // SSE may be used
    uint8_t sseDetected;  // SSE feature bit
    uint8_t sseUsable;    // SSE detected and the system saves its registers
    int32_t sse2;         // SSE2 feature bit
    int32_t amd;          // vendor "AuthenticAMD"
    int32_t amdFamily6;   // AMD of family 6
    int32_t extended;     // extended feature bit 29 (1 for AMD family 15)
};

// What the identification reports, for the crash log.
struct CpuInfo {
    int32_t stepping, model, family;
    int32_t mmx, sse, sse2;
    uint32_t signature, featureFlags;
    char vendor[13];
    char name[17];
    int32_t extended;
};

// The identification's raw answers; `present` false where the instruction
// is missing (the family is then taken as 4).
struct CpuIdAnswers {
    bool present = false;
    char vendor[13] = {};
    uint32_t signature = 0, featureFlags = 0;
    uint32_t highestExtended = 0, extendedFlags = 0;
};
CpuIdAnswers ReadCpuId();

// The name for a family: 3 "x386", 4 "x486", 5 "Pentium", 6 "Pentium II"
// ("Pentium III" with SSE), 15 "Pentium 4", otherwise empty.
const char* ProcessorNameFor(int family, bool sse);
// Fills `info` (zeroed first) from the answers and sets amd and amdFamily6.
void DetectProcessor(ProcessorCaps& caps, CpuInfo& info, const CpuIdAnswers& answers);
void DetectProcessor(ProcessorCaps& caps, CpuInfo& info);
// Clears amd, amdFamily6 and extended, detects, copies the feature bits and
// tests SSE (`sseRegistersSaved` is the system's answer; Linux always saves them).
void InitProcessorCaps(ProcessorCaps& caps, const CpuIdAnswers& answers, bool sseRegistersSaved = true);
void InitProcessorCaps(ProcessorCaps& caps);

// The program-wide record (filled on first use).
ProcessorCaps GetProcessorCaps();
// Replaces the record (tests forcing a variant); ResetProcessorCaps probes again.
void SetProcessorCaps(const ProcessorCaps& caps);
void ResetProcessorCaps();
bool HasMMX();
bool HasUsableSSE();
// SSE usable and SSE2 present: the SSE2 kernels may run.
bool HasUsableSSE2();
