/*
 * Compares, creates, prints and parses 128-bit identifiers. The first three fields are handled as
 * numbers and the last eight bytes as a plain sequence, in the comparisons as well as in the text
 * form, so text from GuidToString parses back to an equal value.
 */
#include "platform/base/guid.h"

#include <uuid/uuid.h>

#include <cstdio>
#include <cstring>
#include <tuple>

bool operator==(const GUID& a, const GUID& b) {
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

bool operator<(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1) return a.Data1 < b.Data1;
    if (a.Data2 != b.Data2) return a.Data2 < b.Data2;
    if (a.Data3 != b.Data3) return a.Data3 < b.Data3;
    // memcmp compares as unsigned bytes, and equality uses it too, so two values of which neither
    // is less are equal.
    return std::memcmp(a.Data4, b.Data4, sizeof a.Data4) < 0;
}

namespace plat {

GUID NewGuid() {
    uuid_t u;
    uuid_generate_random(u);
    // libuuid gives the bytes in text order; the first three fields are numbers.
    GUID g;
    // Shifting makes the result independent of the machine's byte order: bytes 6B 29 FC 40 become
    // 0x6B29FC40. The casts keep a high first byte from being shifted into the sign bit of an int.
    g.Data1 = (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3];
    g.Data2 = static_cast<uint16_t>((u[4] << 8) | u[5]);
    g.Data3 = static_cast<uint16_t>((u[6] << 8) | u[7]);
    std::memcpy(g.Data4, u + 8, 8);
    return g;
}

std::string GuidToString(const GUID& g) {
    // The text takes 38 characters and a terminator.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                  static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; false on any non-hex character.
bool ReadHex(std::string_view text, size_t pos, int digits, uint32_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        // There is no bounds check here; the caller must have made sure that pos + digits lies
        // within the text.
        int v = HexValue(text[pos + i]);
        if (v < 0) return false;
        value = (value << 4) | static_cast<uint32_t>(v);
    }
    return true;
}

}  // namespace

bool GuidFromString(std::string_view text, GUID& out) {
    if (text.size() == 38) {
        if (text.front() != '{' || text.back() != '}') return false;
        text = text.substr(1, 36);
    }
    // This length check is what keeps all the fixed positions below in range, after the braces are
    // gone.
    if (text.size() != 36) return false;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return false;

    // Filled locally and copied at the end, so a bad digit late in the text cannot leave a
    // half-written result.
    GUID g;
    uint32_t v;
    if (!ReadHex(text, 0, 8, v)) return false;
    g.Data1 = v;
    if (!ReadHex(text, 9, 4, v)) return false;
    g.Data2 = static_cast<uint16_t>(v);
    if (!ReadHex(text, 14, 4, v)) return false;
    g.Data3 = static_cast<uint16_t>(v);
    // Start of each byte's digit pair; the gaps between 16 and 19 and between 21 and 24 step over
    // the dashes at 18 and 23.
    static constexpr size_t kBytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text, kBytePos[i], 2, v)) return false;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    out = g;
    return true;
}

}  // namespace plat
