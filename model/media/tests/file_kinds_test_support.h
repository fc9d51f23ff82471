#pragma once
// Builders of small RIFF files for the file kind and insert place tests.

#include <cstddef>
#include <cstdint>
#include <string>

namespace file_kinds_test {

inline std::string Le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}
inline std::string Le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
inline std::string Chunk(const std::string& id, const std::string& data) {
    std::string c = id + Le32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() % 2 != 0) c += '\0';
    return c;
}
inline std::string List(const std::string& type, const std::string& children) { return Chunk("LIST", type + children); }
inline std::string Riff(const std::string& form, const std::string& children) { return Chunk("RIFF", form + children); }
inline std::string Format(uint16_t tag, uint16_t channels) {
    return Le16(tag) + Le16(channels) + Le32(48000) + Le32(48000 * 2 * channels) + Le16(2 * channels) + Le16(16);
}
inline std::string Wave(uint16_t tag, uint16_t channels) {
    return Riff("WAVE", Chunk("fmt ", Format(tag, channels)) + Chunk("data", std::string(16, '\1')));
}
// A physical-file record of the given media kind, `bytes` long.
inline std::string FileRecord(int16_t mediaKind, size_t bytes = 2296) {
    std::string r(bytes, '\0');
    if (bytes >= 260) {
        r[258] = static_cast<char>(mediaKind & 0xFF);
        r[259] = static_cast<char>((mediaKind >> 8) & 0xFF);
    }
    return r;
}
// A take file whose physical files are of the given media kind (5: a title).
inline std::string TakeFile(int16_t mediaKind) {
    return Riff("KTRV", Chunk("SOBJ", "hdr") + List("phys", Chunk("file", FileRecord(mediaKind))));
}

}  // namespace file_kinds_test
