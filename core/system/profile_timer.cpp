/*
 * Measures intervals between Start and Stop in counter ticks and converts them to milliseconds.
 * Stop either records the interval as a sample or adds it to a running sum, which EndAccumulate
 * later records as one sample. The atomics let other threads read single values, but the updates
 * are separate loads and stores, so only one thread may measure at a time.
 */
#include "core/system/profile_timer.h"

#include "platform/base/clock.h"

namespace {
constexpr auto kRelaxed = std::memory_order_relaxed;
}

void ProfileTimer::Init(const char* name) {
    name_ = name ? name : "";
    if (name_.size() > kNameMax) {
        // The name is longer than 20 bytes here, so name_[20] exists. With 19 ASCII bytes before a
        // two-byte character, byte 20 is a continuation byte and the cut moves back to 19.
        size_t cut = kNameMax;
        // Never split a UTF-8 sequence: back up to the start of the character.
        while (cut > 0 && (static_cast<unsigned char>(name_[cut]) & 0xC0) == 0x80) --cut;
        name_.resize(cut);
    }
    frequency_ = plat::clock::PerformanceFrequency();
    start_ = 0;
    running_.store(false, kRelaxed);
    enabled_.store(true, kRelaxed);
    accumulate_.store(false, kRelaxed);
    Reset();
}

void ProfileTimer::Start() {
    // Covers a timer started without Init, whose frequency of 0 would otherwise be the divisor in
    // Stop.
    if (frequency_ <= 0) frequency_ = plat::clock::PerformanceFrequency();
    start_ = plat::clock::PerformanceCounter();
    running_.store(true, kRelaxed);
}

double ProfileTimer::Stop() {
    if (!running_.load(kRelaxed)) return -1.0;
    running_.store(false, kRelaxed);
    if (!enabled_.load(kRelaxed)) return -1.0;
    const int64_t elapsed = plat::clock::PerformanceCounter() - start_;
    // For example, 5000 ticks at 1,000,000 per second give 5 ms.
    const double ms = static_cast<double>(elapsed) * 1000.0 / static_cast<double>(frequency_);
    if (accumulate_.load(kRelaxed))
        sum_.store(sum_.load(kRelaxed) + ms, kRelaxed);
    else
        Record(ms);
    return ms;
}

void ProfileTimer::SetAccumulate() {
    sum_.store(0.0, kRelaxed);
    accumulate_.store(true, kRelaxed);
}

void ProfileTimer::EndAccumulate() {
    // The exchange lets a repeated call return here, so one sum is not recorded twice.
    if (!accumulate_.exchange(false, kRelaxed)) return;
    if (enabled_.load(kRelaxed)) Record(sum_.load(kRelaxed));
}

void ProfileTimer::Reset() {
    running_.store(false, kRelaxed);
    sum_.store(0.0, kRelaxed);
    last_.store(0.0, kRelaxed);
    min_.store(0.0, kRelaxed);
    max_.store(0.0, kRelaxed);
    total_.store(0.0, kRelaxed);
    count_.store(0, kRelaxed);
}

double ProfileTimer::GetAverageMilliseconds() const {
    const int64_t n = count_.load(kRelaxed);
    return n > 0 ? total_.load(kRelaxed) / static_cast<double>(n) : 0.0;
}

// Only the measuring thread records; readers see each value whole.
void ProfileTimer::Record(double ms) {
    last_.store(ms, kRelaxed);
    if (ms < 0) return;  // a clock that went back: shown, not counted
    const int64_t n = count_.load(kRelaxed);
    // The first sample replaces the initial 0, which no positive sample could undercut as a
    // minimum.
    if (n == 0 || ms < min_.load(kRelaxed)) min_.store(ms, kRelaxed);
    if (n == 0 || ms > max_.load(kRelaxed)) max_.store(ms, kRelaxed);
    total_.store(total_.load(kRelaxed) + ms, kRelaxed);
    count_.store(n + 1, kRelaxed);
}
