// UTF-8, the program's one text encoding inside: checks, character-wise
// decoding and cutting to fixed 8-bit fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// Replaces every undecodable sequence when converting.
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Strict UTF-8: no overlong forms, no surrogates (U+D800..DFFF), nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s);

// Decodes the character starting at s[pos] (pos < s.size()) into `cp` and
// returns its length in bytes. An invalid sequence gives kReplacementChar and
// the length of its maximal invalid part (at least 1), so a loop over a text
// always advances and every bad sequence counts as one character.
size_t DecodeUtf8Char(std::string_view s, size_t pos, char32_t& cp);

// Appends `cp` as UTF-8; a surrogate or a value above U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// The largest prefix length <= maxBytes that ends on a character boundary, for
// storing text in a fixed 8-bit field without splitting a character. An
// invalid sequence is one unit: it is kept or dropped whole.
size_t Utf8CutPoint(std::string_view s, size_t maxBytes);

}  // namespace plat
