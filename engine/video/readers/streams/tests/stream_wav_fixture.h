#pragma once
// The WAV files the stream tests play: 16-bit stereo at 44.1 kHz.

#include <cstdint>
#include <string>
#include <vector>

namespace stream_test_fixture {

// A WAV file's bytes holding the interleaved stereo samples.
inline std::string StereoWav16(const std::vector<int16_t>& samples) {
    std::string w;
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    w += "RIFF";
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(2);
    u32(44100);
    u32(44100 * 4);
    u16(4);
    u16(16);
    w += "data";
    u32(bytes);
    w.append(reinterpret_cast<const char*>(samples.data()), bytes);
    return w;
}

}  // namespace stream_test_fixture
