#pragma once
// Performance counters: one named stopwatch per measured step of making a
// frame (reading, decoding, resizing, effects, mixing, painting) and of a
// few steps of export, file access and playback, in one program-wide tree.
// A fixed table of 114 rows names every counter with its parent; measuring
// code reaches its counter through a handle of its own, so starting and
// stopping cost a test of the handle and one clock read. Fourteen counters
// exist from start-up; the others come on first use, or all at once when the
// performance dialog asks for them. "One Frame" brackets one whole frame:
// while it runs, every counter below it sums its intervals and records one
// sample per frame.
//
// A handle is either null or points to a live timer: counters taken away
// ("Dynamic Add") are unlinked and kept until ReleasePerformanceCounters at
// exit, so a thread still measuring with an old pointer stays safe.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/system/profile_timer.h"
#include "model/thumbnails/thumbnails_dib.h"

using PerformanceCounterHandle = std::atomic<ProfileTimer*>;

struct PerformanceCounterNode {
    std::atomic<PerformanceCounterNode*> next{nullptr};
    PerformanceCounterHandle* handle = nullptr;
    std::atomic<PerformanceCounterNode*> firstChild{nullptr};
    PerformanceCounterNode* lastChild = nullptr;  // under the list lock
    PerformanceCounterNode* parent = nullptr;
    uint8_t onDemand = 0;
    int32_t displayDepth = -1;  // the performance dialog's tree depth, -1 until placed
    ProfileTimer timer;
    bool parked = false;  // unlinked, kept until exit
};

struct PerformanceCounterDefinition {
    int16_t parentRow;  // -1: at the top of the tree
    const char* name;
    uint8_t onDemand;   // 0: registered at start-up
};

inline constexpr int kPerformanceCounterRows = 114;
extern const PerformanceCounterDefinition kPerformanceCounterTable[kPerformanceCounterRows];

// The row of the first counter of that name (-1 when none): for measuring
// code that names its counter once at compile time.
constexpr int PerformanceCounterRow(std::string_view name, int occurrence = 0);
// The handle of a table row (rows 0..113); null outside.
PerformanceCounterHandle* PerformanceCounterTableHandle(int row);

// Makes the counter unless the handle already holds one; always 0. A parent
// that does not exist yet puts the counter at the top of the tree.
int32_t RegisterPerformanceCounter(ProfileTimer* parent, PerformanceCounterHandle* handle, const char* name,
                                   uint8_t onDemand);
// With `create` an empty handle is first filled from the table (nothing
// when no row names it); with `children` every counter below accumulates.
void StartPerformanceCounter(PerformanceCounterHandle* handle, bool create, bool children);
int32_t StopPerformanceCounter(PerformanceCounterHandle* handle, bool children);
// The bracket of one whole frame on the first counter ("One Frame").
void StartFramePerformanceCounter();
void StopFramePerformanceCounter();

void RegisterPermanentPerformanceCounters();
// The dialog's "All" and "Dynamic Add".
void RegisterAllPerformanceCounters();
void RemoveOnDemandPerformanceCounters();
void ResetAllPerformanceCounters();
void EnableAllPerformanceCounters(bool enable);
// At exit, when no thread measures: the dialog link is dropped, every
// counter freed; all handles null.
void ReleasePerformanceCounters();

// The first node of the root list (null when empty); walk with `next` and `firstChild`.
PerformanceCounterNode* FirstPerformanceCounterNode();
// The node whose handle holds the timer (depth first), or null.
PerformanceCounterNode* FindPerformanceCounterNode(PerformanceCounterNode* first, const ProfileTimer* timer);

// 0: all counters shown, 1: counters appear as used, 2: the unused third choice.
int32_t GetPerformanceDisplayMode();
// The performance dialog tells its window (null when closed) and how it
// learns of a new counter (the counter is passed; runs on the registering
// thread, so it should only post).
using PerformanceCounterAddedNotice = void (*)(void* window, PerformanceCounterNode* node);
void SetPerformanceDialog(void* window, PerformanceCounterAddedNotice notice);
bool IsPerformanceDialogOpen();

// Writes "NNNNNN-<frame time>  <elapsed time> <last interval>" centred into
// the top of a 24-bit bitmap, black on white, 1/28 of its height high. The
// times are the frame's at 25 per second and the elapsed export time;
// nothing without a current project.
void StampExportFrame(BitmapInfoHeader* bitmap, int32_t frame, double elapsedMs, double lastIntervalMs);
// The text StampExportFrame draws (empty for a sample rate <= 0).
std::string FormatExportStamp(int32_t frame, double elapsedMs, double lastIntervalMs, int32_t sampleRate);

// ---------------------------------------------------------------------------

constexpr int PerformanceCounterRow(std::string_view name, int occurrence) {
    constexpr const char* kNames[] = {
#define VIDCRAFT_COUNTER_ROW(parent, name, onDemand) name,
#include "engine/video/counters/performance_counter_rows.inc"
#undef VIDCRAFT_COUNTER_ROW
    };
    for (int i = 0; i < kPerformanceCounterRows; ++i)
        if (std::string_view(kNames[i]) == name && occurrence-- == 0) return i;
    return -1;
}
