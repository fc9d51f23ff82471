// Helpers of the audio tests: sample patterns, a WAV reader for what the file
// device wrote, and a recorder of done callbacks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/wave_out.h"
#include "platform/base/tests/file_bytes.h"

namespace audio_test {

// Bytes that differ from frame to frame and from byte to byte, so a lost,
// doubled or shifted frame shows.
inline std::vector<uint8_t> Pattern(size_t bytes, uint32_t seed) {
    std::vector<uint8_t> v(bytes);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return v;
}

struct WavFile {
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, channelMask = 0;
    uint16_t subTag = 0;
    std::vector<uint8_t> data;
    std::string error;
};

inline uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
    return v;
}

inline WavFile ReadWav(const std::string& path) {
    WavFile w;
    const std::string s = test_files::ReadFileBytes(path);
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
        w.error = "not a RIFF WAVE file";
        return w;
    }
    if (Le(s, 4, 4) + 8 != s.size()) w.error = "RIFF size does not match the file";
    for (size_t at = 12; at + 8 <= s.size();) {
        const std::string id = s.substr(at, 4);
        const uint32_t size = Le(s, at + 4, 4);
        if (at + 8 + size > s.size()) {
            w.error = "chunk " + id + " runs past the end";
            return w;
        }
        if (id == "fmt ") {
            w.tag = static_cast<uint16_t>(Le(s, at + 8, 2));
            w.channels = static_cast<uint16_t>(Le(s, at + 10, 2));
            w.rate = Le(s, at + 12, 4);
            w.blockAlign = static_cast<uint16_t>(Le(s, at + 20, 2));
            w.bits = static_cast<uint16_t>(Le(s, at + 22, 2));
            if (size >= 40) {
                w.channelMask = Le(s, at + 28, 4);
                w.subTag = static_cast<uint16_t>(Le(s, at + 32, 2));
            }
        } else if (id == "data") {
            w.data.assign(s.begin() + static_cast<long>(at + 8), s.begin() + static_cast<long>(at + 8 + size));
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

// Records done callbacks (by the header's user value) and lets a test wait
// for a count, with a generous real-time limit so a fault fails, not hangs.
class DoneRecorder {
public:
    void operator()(plat::audio::WaveHeader* h) {
        std::lock_guard lock(mutex_);
        order_.push_back(h->user);
        if (!(h->flags & plat::audio::kHeaderDone) || (h->flags & plat::audio::kHeaderInQueue)) badFlags_ = true;
        changed_.notify_all();
    }
    bool WaitFor(size_t count, int seconds = 10) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(seconds), [&] { return order_.size() >= count; });
    }
    std::vector<uintptr_t> Order() {
        std::lock_guard lock(mutex_);
        return order_;
    }
    bool BadFlags() {
        std::lock_guard lock(mutex_);
        return badFlags_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<uintptr_t> order_;
    bool badFlags_ = false;
};

// Buffers of one stream, each holding its own pattern.
struct Buffers {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<plat::audio::WaveHeader> headers;

    Buffers(size_t count, size_t bytesEach) : headers(count) {
        for (size_t i = 0; i < count; ++i) {
            bytes.push_back(Pattern(bytesEach, static_cast<uint32_t>(i + 1)));
            headers[i].data = bytes[i].data();
            headers[i].bytes = static_cast<DWORD>(bytesEach);
            headers[i].user = i;
        }
    }
    std::vector<uint8_t> All() const {
        std::vector<uint8_t> all;
        for (const auto& b : bytes) all.insert(all.end(), b.begin(), b.end());
        return all;
    }
};

}  // namespace audio_test
