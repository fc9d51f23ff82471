#pragma once
// Hand-built MP3 files for the ID3 tests and the fuzz seeds: ID3v2 tags of
// versions 2.2, 2.3 and 2.4 in front of MPEG-1 Layer III frames, and ID3v1
// trailers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace id3_test_files {

// One MPEG-1 Layer III frame, 128 kbit/s at 44.1 kHz: 417 bytes.
inline std::string Mp3Frame() {
    std::string frame("\xFF\xFB\x90\x44", 4);
    frame.append(417 - 4, '\0');
    return frame;
}

inline std::string Mp3Frames(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += Mp3Frame();
    return out;
}

inline std::string SevenBit(uint32_t n) {
    return {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)};
}

inline std::string BigEndian(uint32_t n, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(char((n >> (8 * i)) & 0xFF));
    return out;
}

// A frame of the version's form: 6-byte header for 2.2, 10 bytes from 2.3
// (7-bit size bytes for 2.4).
inline std::string Frame(int version, const std::string& id, const std::string& data) {
    const auto size = static_cast<uint32_t>(data.size());
    if (version == 2) return id + BigEndian(size, 3) + data;
    return id + (version == 4 ? SevenBit(size) : BigEndian(size, 4)) + std::string(2, '\0') + data;
}

// A text frame's data in Latin-1 (encoding byte 0).
inline std::string Latin1(const std::string& text) { return std::string(1, '\0') + text; }

struct TagLayout {
    int version = 3;
    std::vector<std::pair<std::string, std::string>> frames;  // identifier, data
    uint32_t padding = 0;
    bool extendedHeader = false;
    int64_t declaredSize = -1;  // the size field; -1: the real size
};

inline std::string Tag(const TagLayout& layout) {
    std::string body;
    if (layout.extendedHeader) {
        // 2.3: size 6 not counting itself; 2.4: size 6 counting itself, one flag byte.
        body += layout.version == 4 ? SevenBit(6) + std::string("\x01\x00", 2)
                                  : BigEndian(6, 4) + std::string(6, '\0');
    }
    for (const auto& [id, data] : layout.frames) body += Frame(layout.version, id, data);
    body.append(layout.padding, '\0');
    const uint32_t size = layout.declaredSize >= 0 ? static_cast<uint32_t>(layout.declaredSize)
                                                 : static_cast<uint32_t>(body.size());
    std::string head("ID3", 3);
    head.push_back(char(layout.version));
    head.push_back('\0');
    head.push_back(layout.extendedHeader ? '\x40' : '\0');
    return head + SevenBit(size) + body;
}

// The 128-byte version 1 trailer; fields are cut to their widths.
inline std::string Id3v1(const std::string& title, const std::string& artist, const std::string& album) {
    auto field = [](const std::string& text, size_t width) {
        std::string f = text.substr(0, width);
        f.resize(width, '\0');
        return f;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field("2001", 4) +
           field("", 30) + std::string(1, '\x0C');
}

}  // namespace id3_test_files
