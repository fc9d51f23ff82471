/*
 * Checks that bytes form one whole MIDI message and builds an in-memory pair of ports. Both ends
 * share one Wire: Send stamps and queues a message under its mutex, and a thread owned by the in
 * end takes messages off in order and passes them to the callback. Closing the in end closes the
 * wire for both.
 */
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/base/clock.h"
#include "platform/midi/midi_port.h"

namespace plat::midi {

using namespace plat::audio;

// The length counts the status byte. Zero means no fixed length: a data byte, or F0, which starts
// a SysEx.
size_t ShortMessageLength(uint8_t status) {
    if (status < 0x80) return 0;
    // The mask joins C0 to DF: D5 & E0 is C0, so 2 bytes; 93 & E0 is 80, so 3.
    if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;  // program change, channel pressure: 2
    switch (status) {
        case 0xF1: case 0xF3: return 2;
        case 0xF2: return 3;
        case 0xF0: return 0;
        default: return 1;  // tune request, real-time bytes, end of SysEx
    }
}

bool IsWholeMessage(const uint8_t* bytes, size_t count) {
    if (!bytes || count == 0) return false;
    if (bytes[0] == 0xF0) {
        if (count < 2 || bytes[count - 1] != 0xF7) return false;
        for (size_t i = 1; i + 1 < count; ++i)
            if (bytes[i] & 0x80) return false;
        return true;
    }
    // A lone F7 has length 1 and needs its own test. A leading data byte has length 0, which never
    // equals count here, so running status is refused.
    if (bytes[0] == 0xF7 || ShortMessageLength(bytes[0]) != count) return false;
    for (size_t i = 1; i < count; ++i)
        if (bytes[i] & 0x80) return false;
    return true;
}

namespace {

// The shared state of one loopback pair.
struct Wire {
    // Guards all the fields below.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<MidiMessage> pending;  // stamped when sent
    bool started = false;
    bool closed = false;
    DWORD startTick = 0;
};

class LoopbackOut final : public MidiOut {
public:
    explicit LoopbackOut(std::shared_ptr<Wire> wire) : wire_(std::move(wire)) {}
    MMRESULT Send(const uint8_t* bytes, size_t count) override {
        if (!IsWholeMessage(bytes, count)) return kInvalidParam;
        std::lock_guard lock(wire_->mutex);
        if (wire_->closed) return kInvalidHandle;
        // While stopped, a valid message is dropped and still answered with kOk.
        if (wire_->started) {
            wire_->pending.push_back({clock::TickCount() - wire_->startTick, {bytes, bytes + count}});
            wire_->wake.notify_all();
        }
        return kOk;
    }
    void Close() override {}

private:
    std::shared_ptr<Wire> wire_;
};

class LoopbackIn final : public MidiIn {
public:
    LoopbackIn(std::shared_ptr<Wire> wire, Callback callback)
        : wire_(std::move(wire)), callback_(std::move(callback)), thread_([this] { Deliver(); }) {}
    ~LoopbackIn() override { Close(); }

    MMRESULT Start() override {
        std::lock_guard lock(wire_->mutex);
        if (wire_->closed) return kInvalidHandle;
        wire_->started = true;
        wire_->startTick = clock::TickCount();
        return kOk;
    }
    MMRESULT Stop() override {
        std::lock_guard lock(wire_->mutex);
        if (wire_->closed) return kInvalidHandle;
        // Messages already queued are still delivered.
        wire_->started = false;
        return kOk;
    }
    void Close() override {
        {
            // The lock ends with this block, before the join: the thread needs the mutex to wake
            // and see closed.
            std::lock_guard lock(wire_->mutex);
            if (wire_->closed) return;
            wire_->closed = true;
            wire_->wake.notify_all();
        }
        thread_.join();
    }

private:
    void Deliver() {
        std::unique_lock lock(wire_->mutex);
        for (;;) {
            wire_->wake.wait(lock, [this] { return wire_->closed || !wire_->pending.empty(); });
            // Tested before the queue, so closing discards what is still pending.
            if (wire_->closed) return;
            MidiMessage m = std::move(wire_->pending.front());
            wire_->pending.pop_front();
            // The callback runs unlocked, so it may send on this same pair and does not hold up
            // other senders.
            lock.unlock();
            if (callback_) callback_(m);
            lock.lock();
        }
    }

    std::shared_ptr<Wire> wire_;
    Callback callback_;
    // Declared last, as the thread uses wire_ and callback_ from its first moment.
    std::thread thread_;
};

}  // namespace

Loopback MakeLoopback(MidiIn::Callback callback) {
    auto wire = std::make_shared<Wire>();
    Loopback l;
    l.out = std::make_unique<LoopbackOut>(wire);
    l.in = std::make_unique<LoopbackIn>(wire, std::move(callback));
    return l;
}

}  // namespace plat::midi
