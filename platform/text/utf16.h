// UTF-16 at the edges (wide-text interfaces, clipboard text, some file formats).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Invalid UTF-8 sequences become U+FFFD; never fails.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone (unpaired) surrogates become U+FFFD; never fails.
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace plat
