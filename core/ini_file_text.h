#pragma once
// Buffer and text rules shared by the INI document reader and the INI file
// objects, the same as those of the private-profile functions.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace ini_text {

// The value cut to size-1 characters and terminated; its length.
DWORD CopyValue(std::string_view value, char* out, DWORD size);
// Terminated strings one after the other and one more terminator; a list
// that does not fit is cut to size-2 characters and two terminators.
DWORD CopyList(const std::vector<std::string>& items, char* out, DWORD size);
// A value in a matching pair of ' or " loses the pair.
std::string_view Unquote(std::string_view value);
// The default as a read gives it: trailing blanks dropped, null as "".
std::string_view DefaultText(const char* def);
// Leading optional sign and decimal digits; the default for an empty text.
int ParseLeadingInt(std::string_view text, int def);

// Names and values that keep the file's structure intact.
bool ValidSection(std::string_view section);
bool ValidKey(std::string_view key);
bool ValidValue(std::string_view value);
bool ValidSectionLine(std::string_view line);

}  // namespace ini_text
