/*
 * Checks, decodes, encodes and cuts UTF-8. One strict decoder serves validation, the public
 * decoding call and, through that, the cut point, so all three agree on where a character ends and
 * what counts as invalid. Validation stops at the first bad sequence, whereas decoding replaces it
 * and tells the caller how far to move on.
 */
#include "platform/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace plat {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one character; `cp` is only meaningful when the result is true.
bool Decode(std::string_view s, size_t pos, char32_t& cp, size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
    const size_t avail = s.size() - pos;
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        length = 1;
        return true;
    }

    // Length, initial bits and the allowed range of the second byte, which is
    // where overlong forms, surrogates and values above U+10FFFF are excluded.
    size_t len;
    char32_t value;
    unsigned char lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall to the last branch with
    // stray continuation bytes and 0xF5 and up.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        value = b0 & 0x0F;
        // E0 9F BF would give U+07FF, which fits in two bytes; ED A0 80 would give the surrogate
        // U+D800.
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        length = 1;
        return false;
    }

    for (size_t i = 1; i < len; ++i) {
        const unsigned char b = i < avail ? p[i] : 0;
        const bool ok = i < avail && (i == 1 ? (b >= lo && b <= hi) : IsContinuation(b));
        if (!ok) {
            length = i;  // the valid lead part is one bad unit; the byte at i starts anew
            return false;
        }
        // For E2 82 AC the value goes from 0x2 to 0x82 and then to 0x20AC, the euro sign.
        value = (value << 6) | (b & 0x3F);
    }
    cp = value;
    length = len;
    return true;
}

}  // namespace

size_t DecodeUtf8Char(std::string_view s, size_t pos, char32_t& cp) {
    size_t length;
    if (!Decode(s, pos, cp, length)) cp = kReplacementChar;
    return length;
}

bool IsValidUtf8(std::string_view s) {
    size_t pos = 0;
    while (pos < s.size()) {
        // Runs of ASCII, eight bytes at a time.
        uint64_t word;
        // The mask tests the top bit of each byte, so byte order does not matter; memcpy allows
        // any alignment of the text.
        if (pos + 8 <= s.size() && (std::memcpy(&word, s.data() + pos, 8), (word & 0x8080808080808080ull) == 0)) {
            pos += 8;
            continue;
        }
        // Handles ASCII just before a longer character and in the last seven bytes, where no full
        // word is left.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            ++pos;
            continue;
        }
        char32_t cp;
        size_t n;
        if (!Decode(s, pos, cp, n)) return false;
        pos += n;
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t Utf8CutPoint(std::string_view s, size_t maxBytes) {
    if (maxBytes >= s.size()) return s.size();
    size_t pos = 0;
    while (pos < s.size()) {
        char32_t cp;
        const size_t next = pos + DecodeUtf8Char(s, pos, cp);
        // With "a" and a three-byte euro sign, a limit of 3 stops here with pos 1, as the sign
        // would end at 4.
        if (next > maxBytes) break;
        pos = next;
    }
    return pos;
}

}  // namespace plat
