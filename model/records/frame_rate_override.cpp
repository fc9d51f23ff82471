/*
 * Keeps one process-wide rate in an atomic, so threads can set and read it without a lock.
 */
#include "model/records/frame_rate_override.h"

#include <atomic>

namespace {
std::atomic<double> g_rate{-1.0};
}

void SetLoadingProjectFrameRate(double rate) { g_rate.store(rate, std::memory_order_relaxed); }

double GetLoadingProjectFrameRate() { return g_rate.load(std::memory_order_relaxed); }
