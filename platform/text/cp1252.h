// Windows code page 1252, the 8-bit encoding of text in older files.
// Conversion happens only where such text enters or leaves the program.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Every byte has a character: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, so that converting back gives the same bytes.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters the code page lacks, and invalid UTF-8 sequences, become
// `replacement` (one per character or bad sequence).
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Text read from an older file: kept as it is when it is valid UTF-8, else
// taken as CP1252.
std::string TextFromLegacyBytes(std::string_view bytes);

}  // namespace plat
