/*
 * Parse loads the whole file, walks its chunks in order and stops at the first fault, leaving
 * valid false and the reason in error. Callers must check valid before using the getters or
 * Samples, which dereference the result of Find without a null test. Pointers from Find lead into
 * the WaveFile's own chunks and last only as long as those do.
 */
#pragma once
// A small RIFF WAVE parser of the tests' own, independent of the program's
// chunk functions: it checks the outer sizes against the file and hands out
// the chunks of the form.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace wave_file_parser {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes<std::vector<uint8_t>>(path);
}

struct Chunk {
    std::string id;
    std::vector<uint8_t> data;
};

struct WaveFile {
    bool valid = false;
    std::string error;
    std::vector<Chunk> chunks;

    const Chunk* Find(const std::string& id) const {
        for (const Chunk& c : chunks)
            if (c.id == id) return &c;
        return nullptr;
    }
    uint16_t FormatTag() const { return plat::LoadLe16(Find("fmt ")->data.data()); }
    uint16_t Channels() const { return plat::LoadLe16(Find("fmt ")->data.data() + 2); }
    uint32_t Rate() const { return plat::LoadLe32(Find("fmt ")->data.data() + 4); }
    uint32_t ByteRate() const { return plat::LoadLe32(Find("fmt ")->data.data() + 8); }
    uint16_t BlockAlign() const { return plat::LoadLe16(Find("fmt ")->data.data() + 12); }
    uint16_t Bits() const { return plat::LoadLe16(Find("fmt ")->data.data() + 14); }
    std::vector<int16_t> Samples() const {
        const Chunk* d = Find("data");
        // Whole samples only: an odd last byte is dropped. The copy takes the file's little-endian
        // samples as they are, so it expects a little-endian host.
        std::vector<int16_t> v(d->data.size() / 2);
        std::memcpy(v.data(), d->data.data(), v.size() * 2);
        return v;
    }
};

inline WaveFile Parse(const std::string& path) {
    WaveFile w;
    const std::vector<uint8_t> b = ReadBytes(path);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        w.error = "no RIFF WAVE header";
        return w;
    }
    // The stored size leaves out the first 8 bytes, so a 44-byte file holds 36. Adding in 64 bits
    // keeps a huge size from wrapping.
    if (uint64_t(plat::LoadLe32(b.data() + 4)) + 8 != b.size()) {
        w.error = "RIFF size " + std::to_string(plat::LoadLe32(b.data() + 4)) + " for a file of " + std::to_string(b.size());
        return w;
    }
    size_t at = 12;
    while (at < b.size()) {
        if (b.size() - at < 8) {
            w.error = "truncated chunk header";
            return w;
        }
        const uint32_t size = plat::LoadLe32(b.data() + at + 4);
        // The header check above guarantees 8 bytes here, so the subtraction can't go below zero.
        if (uint64_t(size) > b.size() - at - 8) {
            w.error = "chunk past the end";
            return w;
        }
        Chunk c{std::string(reinterpret_cast<const char*>(b.data() + at), 4),
                std::vector<uint8_t>(b.begin() + static_cast<long>(at + 8), b.begin() + static_cast<long>(at + 8 + size))};
        w.chunks.push_back(std::move(c));
        // Chunks are padded to even length: a size of 5 advances by 14.
        at += 8 + size + (size & 1);
    }
    w.valid = w.Find("fmt ") != nullptr && w.Find("data") != nullptr;
    if (!w.valid) w.error = "no fmt or data chunk";
    return w;
}

}  // namespace wave_file_parser
