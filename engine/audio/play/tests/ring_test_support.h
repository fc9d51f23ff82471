#pragma once
// Stand-ins for the ring output's tests: a ring whose play cursor the test
// moves (what passes under it is "heard") and a timer whose ticks the test
// gives, and the hooks that put both under the ring output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/play/ring_output.h"
#include "platform/base/clock.h"

namespace ring_test {

// What the stand-ins share with the test.
struct RingState {
    std::vector<uint8_t> ring;
    uint32_t align = 4;
    int64_t cursorFrames = 0;  // heard since Play, over every loop
    bool playing = false;
    std::vector<std::pair<DWORD, DWORD>> writes;  // offset, bytes of every Lock
    std::string heard;
    DWORD lockDelayMs = 0;  // a Lock that takes this long (virtual)
    bool open = false;

    DWORD Cursor() const {
        const int64_t frames = static_cast<int64_t>(ring.size() / align);
        return static_cast<DWORD>((cursorFrames % frames) * align);
    }
    // The device plays `frames` more: they are heard as they stand in the ring.
    void Play(int64_t frames) {
        for (int64_t i = 0; i < frames; ++i) {
            const DWORD at = Cursor();
            heard.append(reinterpret_cast<const char*>(ring.data() + at), align);
            ++cursorFrames;
        }
    }
};

class FakeRing final : public IPlayRing {
public:
    explicit FakeRing(RingState* s) : s_(s) {}
    MMRESULT Open(const plat::audio::WaveFormat& f, DWORD bytes) override {
        s_->align = f.BlockAlign();
        s_->ring.assign(bytes, 0);
        s_->open = true;
        return plat::audio::kOk;
    }
    MMRESULT Lock(DWORD offset, DWORD bytes, void** first, DWORD* firstBytes, void** second,
                  DWORD* secondBytes) override {
        const DWORD size = static_cast<DWORD>(s_->ring.size());
        if (offset >= size || bytes > size) return plat::audio::kInvalidParam;
        s_->writes.emplace_back(offset, bytes);
        if (s_->lockDelayMs > 0) plat::clock::Advance(s_->lockDelayMs);
        const DWORD head = std::min(bytes, size - offset);
        *first = s_->ring.data() + offset;
        *firstBytes = head;
        *second = head < bytes ? s_->ring.data() : nullptr;
        *secondBytes = bytes - head;
        return plat::audio::kOk;
    }
    MMRESULT Unlock() override { return plat::audio::kOk; }
    MMRESULT Play() override {
        s_->playing = true;
        return plat::audio::kOk;
    }
    MMRESULT Stop() override {
        s_->playing = false;
        return plat::audio::kOk;
    }
    MMRESULT GetPlayCursor(DWORD* play) override {
        *play = s_->Cursor();
        return plat::audio::kOk;
    }
    bool IsPlaying() override { return s_->playing; }
    void Close() override { s_->open = false; }

private:
    RingState* s_;
};

struct TimerState {
    std::function<void()> tick;
    bool running = false;
    bool inTick = false;
    int stops = 0;
    int stopsFromTick = 0;
    void Tick() {
        if (!running) return;
        inTick = true;
        tick();
        inTick = false;
    }
};

class VirtualTimer final : public IPumpTimer {
public:
    explicit VirtualTimer(TimerState* s) : s_(s) {}
    bool Start(UINT periodMs, std::function<void()> tick) override {
        EXPECT_EQ(periodMs, kRingPumpPeriodMs);
        s_->tick = std::move(tick);
        s_->running = true;
        return true;
    }
    void Stop() override {
        ++s_->stops;
        if (s_->inTick) ++s_->stopsFromTick;
        s_->running = false;
    }

private:
    TimerState* s_;
};

// The ring output's hooks over the two stand-ins; the abort key is never down.
inline RingOutputHooks StandInRingHooks(RingState* ring, TimerState* timer) {
    RingOutputHooks hooks;
    hooks.makeRing = [ring](std::unique_ptr<plat::audio::PcmSink>) { return std::make_unique<FakeRing>(ring); };
    hooks.makeTimer = [timer] { return std::make_unique<VirtualTimer>(timer); };
    return hooks;
}

// Plays `ms` of virtual time in 2 ms steps: the device moves on at the rate
// (`played` frames so far after `elapsedMs`), then the pump ticks.
inline void RunRing(RingState& ring, TimerState& timer, int ms, int32_t rate, int64_t& elapsedMs, int64_t& played) {
    for (int t = 0; t < ms; t += 2) {
        plat::clock::Advance(2);
        elapsedMs += 2;
        const int64_t due = elapsedMs * rate / 1000;
        ring.Play(due - played);
        played = due;
        timer.Tick();
    }
}

}  // namespace ring_test
