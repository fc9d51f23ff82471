#pragma once
// The sound the range tests put on their tracks: two seconds of a quiet
// 16-bit mono square wave at 48000 Hz.

#include <cstdint>
#include <string>

#include "engine/audio/play/tests/play_test_support.h"
#include "platform/base/byte_order.h"

namespace app_test {

inline void WriteQuietTone(const std::string& path) {
    constexpr uint32_t kFrames = 2 * 48000;
    std::string data(kFrames * 2, '\0');
    for (uint32_t i = 0; i < kFrames; ++i)
        plat::StoreLe16(reinterpret_cast<uint8_t*>(&data[i * 2]), uint16_t((i / 50) % 2 == 0 ? 1500 : -1500));
    play_test::WriteWav(path, 48000, 1, data);
}

// `seconds` of a quiet 16-bit stereo square wave at 48000 Hz, for the playback tests.
inline void WriteQuietStereoTone(const std::string& path, uint32_t seconds) {
    const uint32_t frames = seconds * 48000;
    std::string data(frames * 4, '\0');
    for (uint32_t i = 0; i < frames; ++i) {
        const int16_t v = (i / 50) % 2 == 0 ? 2000 : -2000;
        for (int c = 0; c < 2; ++c) plat::StoreLe16(reinterpret_cast<uint8_t*>(&data[i * 4 + c * 2]), uint16_t(v));
    }
    play_test::WriteWav(path, 48000, 2, data);
}

}  // namespace app_test
