/*
 * Reads single registry values into plain C types, opening the key for each call. Failures are
 * reported as 0, so a caller of RegReadDword cannot tell a missing value from a stored 0.
 */
#include "core/system/system_info_registry.h"

#include <cstring>
#include <optional>
#include <string>

DWORD RegReadString(plat::Hive root, const char* subKey, const char* valueName, char* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return 0;
    // Emptied up front, so that each later return of 0 leaves a valid empty string.
    buffer[0] = '\0';
    if (subKey == nullptr) return 0;
    const std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(root, subKey, false);
    if (!key) return 0;
    const std::optional<std::string> text = key->GetString(valueName != nullptr ? valueName : "");
    // "abc" needs a size of 4; with 3 the result is 0.
    if (!text || text->empty() || text->size() + 1 > size) return 0;
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    return static_cast<DWORD>(text->size() + 1);
}

DWORD RegReadDword(plat::Hive root, const char* subKey, const char* valueName) {
    if (subKey == nullptr) return 0;
    const std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(root, subKey, false);
    if (!key) return 0;
    const std::string name = valueName != nullptr ? valueName : "";
    if (const std::optional<DWORD> value = key->GetDword(name)) return *value;
    // Reached only when the value is not a number. The bytes 01 02 00 00 give 0x201, or 513.
    const std::optional<std::vector<uint8_t>> bytes = key->GetBinary(name);
    if (!bytes || bytes->size() < 4) return 0;
    return static_cast<DWORD>((*bytes)[0]) | static_cast<DWORD>((*bytes)[1]) << 8 |
           static_cast<DWORD>((*bytes)[2]) << 16 | static_cast<DWORD>((*bytes)[3]) << 24;
}
