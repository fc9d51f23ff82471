#pragma once
// Test helpers of the audio effect framework, shared by its test files.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/memory/audio_memory.h"
#include "engine/audio/trace/audio_trace.h"

namespace audio_test {

inline constexpr unsigned char kPoison = 0xCD;

// Fills every fresh audio block with kPoison, so that reading bytes that were
// never validated shows as poison; counts the blocks.
class PoisonedAudioMemory {
public:
    PoisonedAudioMemory() { previous_ = SetAudioMemoryHook(&Poison); Blocks() = 0; }
    ~PoisonedAudioMemory() { SetAudioMemoryHook(previous_); }
    PoisonedAudioMemory(const PoisonedAudioMemory&) = delete;
    PoisonedAudioMemory& operator=(const PoisonedAudioMemory&) = delete;
    static int& Blocks() {
        static int blocks = 0;
        return blocks;
    }

private:
    static void Poison(void* block, int64_t size) {
        std::memset(block, kPoison, static_cast<size_t>(size));
        ++Blocks();
    }
    AudioMemoryHook previous_;
};

// Collects the trace lines of the audio effect framework while it lives.
class TraceLines {
public:
    TraceLines() { Lines().clear(); previous_ = SetAudioTraceWatcher(&Add); }
    ~TraceLines() { SetAudioTraceWatcher(previous_); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;
    const std::vector<std::string>& Get() const { return Lines(); }
    void Clear() { Lines().clear(); }
    bool Has(const std::string& start) const {
        for (const std::string& line : Lines()) {
            if (line.compare(0, start.size(), start) == 0) return true;
        }
        return false;
    }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Add(const std::string& line) { Lines().push_back(line); }
    AudioTraceWatcher previous_;
};

}  // namespace audio_test
