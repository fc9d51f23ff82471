// Reading and writing the RTF that titles are stored in: font and colour
// tables, bold, italic, underline, strike-out, size, colour, background,
// baseline offset, alignment, indents, spacing, line spacing, paragraphs,
// tabs, "\uN" and "\'hh" in the document's code page (or its font's
// character set). Other destinations are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/richtext/document.h"

namespace plat::richtext {

// Groups nest at most this deep; deeper groups are read as skipped.
inline constexpr int kMaxRtfDepth = 256;
// Font and colour tables keep at most this many entries.
inline constexpr size_t kMaxRtfTableEntries = 4096;

struct RtfReadResult {
    bool ok = false;       // false: not RTF ("{\rtf" missing); nothing read
    bool damaged = false;  // unbalanced groups, cut-off text or too deep nesting
};

// Reads `rtf` and inserts its text at [first, last) of `doc` (the whole
// document when first is 0 and last -1 or past the end). A final "\par" just
// before the end is the document's own end and adds no paragraph. Malformed
// input is read as far as it is sound.
RtfReadResult ReadRtf(std::string_view rtf, Document& doc, int32_t first = 0, int32_t last = -1);

// RTF of [first, last) of `doc` (all of it by default). Every paragraph ends
// in "\par"; every run states its font, "\fsN" size and effects in full.
std::string WriteRtf(const Document& doc, int32_t first = 0, int32_t last = -1);

}  // namespace plat::richtext
