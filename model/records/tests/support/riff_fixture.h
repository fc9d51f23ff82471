#pragma once
// Project-family RIFF files built byte by byte for tests and fuzz seeds:
// valid files, and hostile ones whose sizes lie.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace riff_fixture {

// One chunk: id, size (the data's own unless `claimedSize` says otherwise),
// data, pad byte 0 for an odd size.
inline std::string Chunk(std::string_view id, std::string_view data, int64_t claimedSize = -1) {
    std::string out(id.substr(0, 4));
    plat::AppendLe32(out, claimedSize < 0 ? static_cast<uint32_t>(data.size())
                                    : static_cast<uint32_t>(claimedSize));
    out.append(data);
    if (data.size() % 2) out.push_back('\0');
    return out;
}

inline std::string List(std::string_view type, std::string_view children) {
    return Chunk("LIST", std::string(type.substr(0, 4)) + std::string(children));
}

inline std::string Form(std::string_view type, std::string_view children,
                        int64_t claimedSize = -1) {
    const std::string body = std::string(type.substr(0, 4)) + std::string(children);
    return Chunk("RIFF", body, claimedSize);
}

inline bool WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A mono 16-bit PCM "WAVE" file at the rate: frame i holds i * step.
inline std::string MonoRampWave(uint32_t rate, uint32_t frames, int16_t step = 0) {
    std::string fmt;
    plat::AppendLe32(fmt, 1 | (1u << 16));  // PCM, one channel
    plat::AppendLe32(fmt, rate);
    plat::AppendLe32(fmt, rate * 2);
    plat::AppendLe32(fmt, 2 | (16u << 16));  // block align, bits
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) {
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(i * step));
        data.push_back(static_cast<char>(v & 0xFF));
        data.push_back(static_cast<char>(v >> 8));
    }
    return Form("WAVE", Chunk("fmt ", fmt) + Chunk("data", data));
}

// The whole file; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

}  // namespace riff_fixture
