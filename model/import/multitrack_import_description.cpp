// Reading the description file: profile texts with "\n" escapes, plain
// decimal numbers, and the 64-bit position scaling of its sample counts.

#include "model/import/multitrack_import.h"

#include <limits>
#include <vector>

#include "core/text/text_helpers.h"
#include "platform/config/profile.h"

std::string ReadProfileText(const char* section, const char* key, const char* def, const char* file) {
    if (section == nullptr || key == nullptr || file == nullptr) return std::string(def != nullptr ? def : "");
    std::vector<char> buffer(kProfileTextMax + 1, '\0');
    const DWORD n = GetPrivateProfileStringA(section, key, def, buffer.data(), static_cast<DWORD>(buffer.size()), file);
    std::string text(buffer.data(), n);
    ReplaceAll(text, "\\n", "\r\n");
    return text;
}

int32_t ReadDescriptionInt(const char* section, const char* key, const char* def, const char* file) {
    // The same reading as the profile functions' integers; no digits give 0.
    return static_cast<int32_t>(plat::ProfileParseInt(ReadProfileText(section, key, def, file), 0));
}

int64_t ScalePosition64(int64_t position, int32_t divisor, int32_t multiplier) {
    if (divisor == 0) return 0;
    const __int128 scaled = static_cast<__int128>(position) * multiplier / divisor;
    if (scaled > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (scaled < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(scaled);
}
