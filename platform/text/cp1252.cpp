/*
 * Converts between CP1252 and UTF-8 one character at a time. One table for bytes 0x80..0x9F serves
 * both directions: indexed by byte towards UTF-8, searched by code point on the way back.
 */
#include "platform/text/cp1252.h"

#include "platform/text/utf8.h"

namespace plat {

namespace {

// Characters of bytes 0x80..0x9F; 0xA0..0xFF equal their Latin-1 code points.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// The byte for `cp`, or -1 when the code page has no such character.
int Cp1252Byte(char32_t cp) {
    // U+0080..U+009F must go through the table: U+0081 is found at index 1 and gives 0x81, while
    // U+0080 is not in it and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) return 0x80 + i;
    return -1;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view cp1252) {
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (char c : cp1252) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b < 0xA0) {
            AppendUtf8(out, kHighControls[b - 0x80]);
        } else {
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        pos += DecodeUtf8Char(utf8, pos, cp);
        const int b = Cp1252Byte(cp);
        out.push_back(b >= 0 ? static_cast<char>(b) : replacement);
    }
    return out;
}

std::string TextFromLegacyBytes(std::string_view bytes) {
    // The UTF-8 test has to come first, because the CP1252 conversion accepts every byte and so
    // can't reject anything.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return Cp1252ToUtf8(bytes);
}

}  // namespace plat
