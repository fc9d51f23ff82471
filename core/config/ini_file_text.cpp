#include "core/config/ini_file_text.h"

#include "platform/config/profile.h"

namespace ini_text {

int ParseLeadingInt(std::string_view text, int def) {
    // Read exactly as the profile functions read it; the unsigned result is taken as signed.
    return static_cast<int>(plat::ProfileParseInt(text, static_cast<UINT>(def)));
}

}  // namespace ini_text
