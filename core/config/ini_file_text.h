#pragma once
// Buffer and text rules shared by the INI document reader and the INI file
// objects: those of the private-profile functions, plus their integer reading.

#include <string_view>

#include "platform/config/profile_text.h"

namespace ini_text {

using plat::profile_text::CopyList;
using plat::profile_text::CopyValue;
using plat::profile_text::DefaultText;
using plat::profile_text::Unquote;
using plat::profile_text::ValidKey;
using plat::profile_text::ValidSection;
using plat::profile_text::ValidSectionLine;
using plat::profile_text::ValidValue;

// Leading optional sign and decimal digits; the default for an empty text.
int ParseLeadingInt(std::string_view text, int def);

}  // namespace ini_text
