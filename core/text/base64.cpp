#include "core/text/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';

// The 6-bit value of an alphabet character, -1 for anything else.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSkipped(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// The next group of four characters, skipping line breaks and tabs. A padding
// character is read as -2. Result: characters read into the group (0 at the
// end of the text); stops early at a character outside the alphabet (-1).
int NextGroup(const char*& p, int group[4]) {
    int n = 0;
    while (n < 4) {
        while (IsSkipped(*p)) ++p;
        if (*p == '\0') break;
        const char c = *p++;
        group[n] = c == kPad ? -2 : Value(c);
        ++n;
        if (group[n - 1] == -1) break;
    }
    return n;
}

// Bytes of a group of four read characters: 3, 2 or 1 with padding, -1 when
// the group is malformed. *last is set when padding ends the text.
int GroupBytes(const int group[4], bool* last) {
    *last = false;
    if (group[0] < 0 || group[1] < 0) return -1;
    if (group[2] == -2) {
        *last = true;
        return 1;
    }
    if (group[2] < 0) return -1;
    if (group[3] == -2) {
        *last = true;
        return 2;
    }
    return group[3] < 0 ? -1 : 3;
}

}  // namespace

int Base64DecodedLength(const char* text) {
    if (text == nullptr) return -1;
    const char* p = text;
    int total = 0;
    for (;;) {
        int group[4] = {-1, -1, -1, -1};
        const int n = NextGroup(p, group);
        if (n == 0) return total;
        // The third character may be padding that ends the text on its own.
        if (n >= 3 && group[0] >= 0 && group[1] >= 0 && group[2] == -2) return total + 1;
        if (n < 4) return -1;
        bool last = false;
        const int bytes = GroupBytes(group, &last);
        if (bytes < 0) return -1;
        total += bytes;
        if (last) return total;
    }
}

int DecodeBase64(const char* text, uint8_t* buffer, int length) {
    if (text == nullptr || buffer == nullptr || length < 1) return -1;
    const char* p = text;
    int written = 0;
    while (written < length) {
        int group[4] = {-1, -1, -1, -1};
        const int n = NextGroup(p, group);
        bool last = false;
        int bytes;
        if (n >= 3 && group[0] >= 0 && group[1] >= 0 && group[2] == -2) {
            bytes = 1;
            last = true;
        } else if (n < 4) {
            break;
        } else {
            bytes = GroupBytes(group, &last);
            if (bytes < 0) break;
        }
        const uint32_t bits = static_cast<uint32_t>(group[0]) << 18 | static_cast<uint32_t>(group[1]) << 12 |
                              static_cast<uint32_t>(bytes > 1 ? group[2] : 0) << 6 |
                              static_cast<uint32_t>(bytes > 2 ? group[3] : 0);
        const uint8_t decoded[3] = {static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                                    static_cast<uint8_t>(bits)};
        for (int i = 0; i < bytes && written < length; ++i) buffer[written++] = decoded[i];
        if (last) break;
    }
    return written;
}

std::string EncodeBase64(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::string text;
    if (bytes == nullptr) return text;
    text.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t n = size - i < 3 ? size - i : 3;
        uint32_t bits = static_cast<uint32_t>(bytes[i]) << 16;
        if (n > 1) bits |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) bits |= bytes[i + 2];
        text += kAlphabet[(bits >> 18) & 63];
        text += kAlphabet[(bits >> 12) & 63];
        text += n > 1 ? kAlphabet[(bits >> 6) & 63] : kPad;
        text += n > 2 ? kAlphabet[bits & 63] : kPad;
    }
    return text;
}
