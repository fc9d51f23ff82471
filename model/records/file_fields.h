#pragma once
// Fixed-width little-endian fields and zero-terminated 8-bit texts of the
// project family's records (over the program's byte-order helper), and reading one
// record from a chunk.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/byte_order.h"
#include "platform/riff/mmio_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace file_fields {

inline void PutU32(uint8_t* p, uint32_t v) { plat::StoreLe32(p, v); }
inline void PutU64(uint8_t* p, uint64_t v) { plat::StoreLe64(p, v); }
inline uint32_t GetU32(const uint8_t* p) { return plat::LoadLe32(p); }
inline uint64_t GetU64(const uint8_t* p) { return plat::LoadLe64(p); }
inline void PutI16(uint8_t* p, int16_t v) { plat::StoreLe16(p, static_cast<uint16_t>(v)); }
inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(plat::LoadLe16(p)); }
inline void PutI64(uint8_t* p, int64_t v) { PutU64(p, static_cast<uint64_t>(v)); }
inline int64_t GetI64(const uint8_t* p) { return static_cast<int64_t>(GetU64(p)); }
inline void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
inline int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
inline void PutF64(uint8_t* p, double v) { PutU64(p, std::bit_cast<uint64_t>(v)); }
inline double GetF64(const uint8_t* p) { return std::bit_cast<double>(GetU64(p)); }
inline void PutF32(uint8_t* p, float v) { PutU32(p, std::bit_cast<uint32_t>(v)); }
inline float GetF32(const uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }

// A zero-terminated text field; false when the text does not fit whole (it
// is then cut between characters). A text read from a terminated field fits
// again: one whose UTF-8 is too long goes back as the CP1252 bytes it was
// read from.
inline bool PutText(uint8_t* p, size_t field, std::string_view text) {
    const size_t n = plat::Utf8CutPoint(text, field - 1);
    if (n == text.size()) {
        std::memcpy(p, text.data(), n);
        return true;
    }
    auto readsBack = [&](std::string_view bytes) {
        return bytes.size() < field && std::memchr(bytes.data(), 0, bytes.size()) == nullptr &&
               plat::TextFromLegacyBytes(bytes) == text;
    };
    const std::string legacy = plat::Utf8ToCp1252(text);
    if (readsBack(legacy)) {
        std::memcpy(p, legacy.data(), legacy.size());
        return true;
    }
    std::memcpy(p, text.data(), n);
    return false;
}
inline std::string GetText(const uint8_t* p, size_t field) {
    const void* end = std::memchr(p, 0, field);
    const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - p) : field;
    return plat::TextFromLegacyBytes(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Reads min(chunk size, capacity) bytes of a chunk the file is descended
// into; `got` receives the count. The chunk record holds the size cut to the
// bytes present, so the size the file claims is read as well: a truncated
// file is a short read and fails.
bool ReadChunkRecord(plat::MmioFile& file, const MMCKINFO& chunk, uint8_t* buffer, int64_t capacity,
                     int64_t& got);

// Writes one chunk of fixed size holding `size` bytes.
bool WriteRecordChunk(plat::MmioFile& file, FOURCC id, const uint8_t* bytes, size_t size);

}  // namespace file_fields
