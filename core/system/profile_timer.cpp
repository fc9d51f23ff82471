#include "core/system/profile_timer.h"

#include "platform/base/clock.h"

void ProfileTimer::Init(const char* name) {
    name_ = name ? name : "";
    if (name_.size() > kNameMax) {
        size_t cut = kNameMax;
        // Never split a UTF-8 sequence: back up to the start of the character.
        while (cut > 0 && (static_cast<unsigned char>(name_[cut]) & 0xC0) == 0x80) --cut;
        name_.resize(cut);
    }
    frequency_ = plat::clock::PerformanceFrequency();
    start_ = 0;
    running_ = false;
}

void ProfileTimer::Start() {
    if (frequency_ <= 0) frequency_ = plat::clock::PerformanceFrequency();
    start_ = plat::clock::PerformanceCounter();
    running_ = true;
}

double ProfileTimer::Stop() {
    if (!running_) return -1.0;
    running_ = false;
    const int64_t elapsed = plat::clock::PerformanceCounter() - start_;
    return static_cast<double>(elapsed) * 1000.0 / static_cast<double>(frequency_);
}
