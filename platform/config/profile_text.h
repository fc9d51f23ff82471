#pragma once
// Buffer and text rules of the private-profile functions, shared with every
// other reader and writer of INI files so that all of them cut, unquote and
// refuse alike.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat::profile_text {

// The value cut to size-1 characters and terminated; its length (0 for no buffer).
DWORD CopyValue(std::string_view value, char* out, DWORD size);
// Terminated strings one after the other, the list ended by one more
// terminator. When it does not fit, as much as fits in size-2 characters
// followed by two terminators, and the result is size-2.
DWORD CopyList(const std::vector<std::string>& items, char* out, DWORD size);
// A value in a matching pair of ' or " loses the pair.
std::string_view Unquote(std::string_view value);
// The default as a read gives it: trailing blanks dropped, null as "".
std::string_view DefaultText(const char* def);

// Names and values that keep the file's structure intact: no line breaks,
// no brackets in section names, no '=' in keys, nothing that would read
// back as a section, comment or another key.
bool HasLineBreak(std::string_view s);
bool ValidSection(std::string_view section);
bool ValidKey(std::string_view key);
bool ValidValue(std::string_view value);
// A line of a whole section written at once: anything that stays an entry line.
bool ValidSectionLine(std::string_view line);

}  // namespace plat::profile_text
