#pragma once
// Wave files for the tests of opening and splitting: written byte by byte
// with every layout the readers must take (8, 16, 24-bit integers, float,
// the extensible format, RF64 with its "ds64" sizes, odd-sized chunks) and
// the damaged ones they must refuse; and an independent reader of the files
// the split writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace wave_test {

// The loaded wave projects, in list order.
inline std::vector<ProjektInfo*> WaveProjects() {
    std::vector<ProjektInfo*> list;
    for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        list.push_back(pi);
    return list;
}

inline uint32_t Get16(const std::string& in, size_t at) {
    return static_cast<uint8_t>(in[at]) | static_cast<uint32_t>(static_cast<uint8_t>(in[at + 1])) << 8;
}
inline uint32_t Get32(const std::string& in, size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }

inline void PutChunk(std::string& out, const char* id, const std::string& data) {
    out.append(id, 4);
    plat::AppendLe32(out, static_cast<uint32_t>(data.size()));
    out += data;
    if (data.size() % 2 != 0) out += '\0';
}

// Byte k of the sample of channel c in frame f: every byte of the file
// tells where it came from.
inline uint8_t SampleByte(int64_t f, int c, int k) { return static_cast<uint8_t>(f * 131 + c * 17 + k * 7 + 3); }

struct WavSpec {
    int channels = 6;
    int bits = 16;
    int tag = 1;                 // 1 integers, 3 float, 0xFFFE extensible
    int subTag = 1;              // the extensible format's sub-format
    uint32_t rate = 48000;
    int64_t frames = 1000;
    int blockAlign = -1;         // -1: channels x bytes
    bool rf64 = false;           // "RF64" with "ds64"; the data size field 0xFFFFFFFF
    bool oddChunkBeforeFormat = false;
    bool chunkBehindData = false;
    bool noFormat = false;
    bool noData = false;
    int64_t statedFrames = -1;   // frames the data chunk claims (-1: frames)
    uint32_t dataSizeField = 0;  // when not 0, written as the data chunk's size
    uint64_t ds64DataSize = 0;   // when not 0, written as the ds64 data size
};

inline int BytesOf(int bits) { return (bits + 7) / 8; }

inline std::string SampleData(const WavSpec& s) {
    std::string data;
    const int bytes = BytesOf(s.bits);
    data.reserve(static_cast<size_t>(s.frames * s.channels * bytes));
    for (int64_t f = 0; f < s.frames; ++f)
        for (int c = 0; c < s.channels; ++c)
            for (int k = 0; k < bytes; ++k) data += static_cast<char>(SampleByte(f, c, k));
    return data;
}

inline std::string BuildWav(const WavSpec& s) {
    const int bytes = BytesOf(s.bits);
    const int blockAlign = s.blockAlign >= 0 ? s.blockAlign : s.channels * bytes;
    std::string fmt;
    plat::AppendLe16(fmt, static_cast<uint32_t>(s.tag));
    plat::AppendLe16(fmt, static_cast<uint32_t>(s.channels));
    plat::AppendLe32(fmt, s.rate);
    plat::AppendLe32(fmt, s.rate * static_cast<uint32_t>(blockAlign));
    plat::AppendLe16(fmt, static_cast<uint32_t>(blockAlign));
    plat::AppendLe16(fmt, static_cast<uint32_t>(s.bits));
    if (s.tag == 0xFFFE) {
        plat::AppendLe16(fmt, 22);
        plat::AppendLe16(fmt, static_cast<uint32_t>(s.bits));
        plat::AppendLe32(fmt, 0x3F);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        plat::AppendLe16(fmt, static_cast<uint32_t>(s.subTag));
        fmt.append(reinterpret_cast<const char*>(tail), sizeof tail);
    }
    const std::string samples = SampleData(s);
    const int64_t stated = (s.statedFrames >= 0 ? s.statedFrames : s.frames) * s.channels * bytes;

    std::string body = "WAVE";
    if (s.rf64) {
        std::string ds64;
        plat::AppendLe64(ds64, 0);  // the RIFF size, filled in below
        plat::AppendLe64(ds64, s.ds64DataSize != 0 ? s.ds64DataSize : static_cast<uint64_t>(stated));
        plat::AppendLe64(ds64, static_cast<uint64_t>(s.frames));
        plat::AppendLe32(ds64, 0);
        PutChunk(body, "ds64", ds64);
    }
    if (s.oddChunkBeforeFormat) PutChunk(body, "LIST", "odd");  // 3 bytes and a pad byte
    if (!s.noFormat) PutChunk(body, "fmt ", fmt);
    if (!s.noData) {
        body += "data";
        plat::AppendLe32(body, s.dataSizeField != 0 ? s.dataSizeField : s.rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(stated));
        body += samples;
        if (samples.size() % 2 != 0) body += '\0';
    }
    if (s.chunkBehindData) PutChunk(body, "junk", std::string(10, 'j'));
    std::string file = s.rf64 ? "RF64" : "RIFF";
    plat::AppendLe32(file, s.rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(body.size()));
    if (s.rf64) {
        std::string riffSize;
        plat::AppendLe64(riffSize, body.size());
        body.replace(12, 8, riffSize);  // "WAVE", the ds64 header, then its RIFF size
    }
    return file + body;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// What an independent reader finds in a plain RIFF wave file.
struct ParsedWav {
    bool ok = false;
    uint32_t tag = 0;
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t blockAlign = 0;
    uint32_t bits = 0;
    std::string data;
};

inline ParsedWav ParseWav(const std::string& bytes) {
    ParsedWav w;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return w;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = Get32(bytes, at + 4);
        if (at + 8 + size > bytes.size()) return w;
        if (id == "fmt " && size >= 16) {
            w.tag = Get16(bytes, at + 8);
            w.channels = Get16(bytes, at + 10);
            w.rate = Get32(bytes, at + 12);
            w.blockAlign = Get16(bytes, at + 20);
            w.bits = Get16(bytes, at + 22);
            haveFormat = true;
        } else if (id == "data") {
            w.data = bytes.substr(at + 8, size);
            w.ok = haveFormat;
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

// Channels c and c + 1 of every frame, as the file of a pair must hold them.
inline std::string PairData(const WavSpec& s, int c) {
    std::string data;
    const int bytes = BytesOf(s.bits);
    for (int64_t f = 0; f < s.frames; ++f)
        for (int ch = c; ch < c + 2; ++ch)
            for (int k = 0; k < bytes; ++k) data += static_cast<char>(SampleByte(f, ch, k));
    return data;
}

// Little-endian 32-bit integers as the float samples they are taken in as
// (each the integer / 2^31).
inline std::string Int32AsFloat(const std::string& ints) {
    std::string floats(ints.size() / 4 * 4, '\0');
    for (size_t at = 0; at < floats.size(); at += 4) {
        const auto value = static_cast<int32_t>(Get32(ints, at));
        const float converted = static_cast<float>(value) * (1.0f / 2147483648.0f);
        std::memcpy(floats.data() + at, &converted, 4);
    }
    return floats;
}

// The file as a stream leaves it whose sizes were never written: RIFF and
// "data" sizes 0xFFFFFFFF (or the RIFF size riffSize), then `tail` bytes of
// a frame that was not finished.
inline std::string Streamed(const WavSpec& spec, uint32_t riffSize = 0xFFFFFFFFu, size_t tail = 0) {
    WavSpec s = spec;
    s.dataSizeField = 0xFFFFFFFFu;
    std::string bytes = BuildWav(s);
    std::string size;
    plat::AppendLe32(size, riffSize);
    bytes.replace(4, 4, size);
    bytes.append(tail, '\x55');
    return bytes;
}

}  // namespace wave_test
