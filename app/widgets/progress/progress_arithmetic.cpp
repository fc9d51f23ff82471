/*
 * Turns a position within a range into the percentage and time text of a progress display. Update
 * combines ProgressPercentage, the timer and FormatDurationText, and remembers the last percentage
 * so that an unchanged one yields no text.
 */
#include "app/widgets/progress/progress_arithmetic.h"

#include <cstdio>

int32_t ProgressPositionDivisor(int32_t low, int32_t high) {
    // Widened before subtracting, since INT32_MIN to INT32_MAX does not fit in 32 bits.
    const int64_t span = static_cast<int64_t>(high) - low;
    return span > 32768 ? static_cast<int32_t>(span / 1000) : 1;
}

int32_t ProgressPercentage(int32_t position, int32_t low, int32_t high) {
    int64_t span = static_cast<int64_t>(high) - low;
    if (span == 0) span = 100;
    const int64_t percentage = (static_cast<int64_t>(position) - low) * 100 / span;
    return static_cast<int32_t>(percentage == 100 ? 100 : percentage % 100);
}

std::string FormatDurationText(int64_t seconds, bool withHours) {
    if (seconds < 0) seconds = 0;
    auto field = [](int64_t v) {
        char text[24];
        std::snprintf(text, sizeof text, v < 10 ? "0%i" : "%i", static_cast<int>(v));
        return std::string(text);
    };
    const std::string s = field(seconds % 60), m = field((seconds / 60) % 60), h = field((seconds / 3600) % 24);
    return withHours || seconds >= 3600 ? h + ":" + m + ":" + s : m + ":" + s;
}

std::optional<std::string> CProgressEstimate::Update(int32_t position, int32_t low, int32_t high) {
    const int32_t percentage = ProgressPercentage(position, low, high);
    // Read before the early return, so time spent at an unchanged percentage still counts.
    const double elapsed = timer_.Update();
    // Assumes a steady rate: 50 seconds at 50 percent give a total of 100, leaving 50. Zero
    // percent would divide by zero.
    const double total = percentage != 0 ? elapsed / (percentage * 0.01) : 0.0;
    if (percentage == lastPercentage_) return std::nullopt;
    char text[64];
    if (percentage < 6)
        std::snprintf(text, sizeof text, "%d%c", percentage, '%');
    else
        std::snprintf(text, sizeof text, "%d%c (%s)", percentage, '%',
                      FormatDurationText(static_cast<int64_t>(total - elapsed), true).c_str());
    lastPercentage_ = percentage;
    return std::string(text);
}
