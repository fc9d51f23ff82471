// Collects what an input port delivers, for the MIDI tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/midi/midi_port.h"

namespace midi_test {

// Hand it to a port through std::ref, and keep it alive for as long as the port may deliver.
class Received {
public:
    void operator()(const plat::midi::MidiMessage& m) {
        std::lock_guard lock(mutex_);
        messages_.push_back(m);
        changed_.notify_all();
    }
    bool WaitFor(size_t count, int seconds = 10) {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so messages that came earlier count and a
        // spurious wake-up does not end the wait. False means the time ran out.
        return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] { return messages_.size() >= count; });
    }
    std::vector<std::vector<uint8_t>> Bytes() {
        std::lock_guard lock(mutex_);
        std::vector<std::vector<uint8_t>> out;
        for (const auto& m : messages_) out.push_back(m.bytes);
        return out;
    }
    // Returns a copy made under the lock, so the caller can read it while deliveries go on.
    std::vector<plat::midi::MidiMessage> Messages() {
        std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<plat::midi::MidiMessage> messages_;
};

}  // namespace midi_test
