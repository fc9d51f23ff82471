/*
 * Converts between UTF-8 and UTF-16 one code point at a time; the functions of utf8.h decode and
 * encode the UTF-8 side and put U+FFFD in for bad input.
 */
#include "platform/text/utf16.h"

#include "platform/text/utf8.h"

namespace plat {

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // The result never has more units than the input has bytes.
    out.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        pos += DecodeUtf8Char(utf8, pos, cp);
        if (cp < 0x10000) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // U+1F600 leaves 0xF600 here: its upper bits 0x3D give 0xD83D, its lower ten 0x200
            // give 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);  // a surrogate left unpaired becomes U+FFFD there
    }
    return out;
}

}  // namespace plat
