/*
 * Moves binary values between a caller's buffer and the Base64 text of an INI entry. Both
 * directions resolve the file name with plat::ProfilePath and then ask CopyFor for an in-memory
 * copy, so a read finds what an earlier write put into that copy even before it reaches the disk.
 * Without a copy the profile functions work on the file itself.
 */
#include "core/config/ini_file_binary.h"

#include <cstdint>
#include <string>

#include "core/config/config_manager.h"
#include "core/config/ini_file.h"
#include "core/text/base64.h"
#include "platform/config/profile.h"
#include "platform/config/stored_file.h"

namespace {

bool Given(const char* text) { return text != nullptr && *text != '\0'; }

bool IsProgramIni(const std::string& path)
{
    CConfigurationManager* manager = GetConfigurationManager();
    if (manager == nullptr) {
        return false;
    }
    const std::string own = manager->GetUserIniPath();
    namespace sf = plat::stored_file;
    // Equal spellings are settled by the plain comparison, so the canonical paths are worked out
    // only for names that differ.
    return !own.empty() && (own == path || sf::CanonicalPath(own) == sf::CanonicalPath(path));
}

// The in-memory copy the value goes through, when there is one.
CQZIniFilePtr CopyFor(const std::string& path)
{
    if (IsProgramIni(path)) {
        return GetConfigurationManager()->GetUserIni();
    }
    return FindSharedIniFile(path.c_str());
}

}  // namespace

HRESULT ReadIniBinary(const char* file, const char* section, const char* key, void* buffer, int* size)
{
    if (!Given(file) || !Given(section) || !Given(key) || size == nullptr || *size <= 0) {
        return E_INVALIDARG;
    }
    const std::string path = plat::ProfilePath(file);
    std::string text;
    bool present;
    if (CQZIniFilePtr copy = CopyFor(path)) {
        present = copy->FindValue(section, key, text);
    } else {
        text = plat::ProfileGetString(path, section, key, kIniNoEntry);
        // The marker as default tells a missing entry from one that is present but empty.
        present = text != kIniNoEntry;
    }
    if (!present) {
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    // The Base64 text of *size bytes; anything longer is not that value.
    const size_t longest = 4 * ((static_cast<size_t>(*size) + 2) / 3);
    // For *size 10 the limit is 4 * (12 / 3) = 16 characters. It holds with a null buffer too, so
    // a caller asking for the size must first set *size to an upper bound.
    if (text.size() > longest) {
        return E_FAIL;
    }
    const int decoded = Base64DecodedLength(text.c_str());
    if (decoded < 0) {
        return E_FAIL;
    }
    if (buffer == nullptr) {
        *size = decoded;
        return S_OK;
    }
    if (decoded != *size) {
        return E_FAIL;
    }
    if (decoded > 0 && DecodeBase64(text.c_str(), static_cast<uint8_t*>(buffer), decoded) != decoded) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT WriteIniBinary(const char* file, const char* section, const char* key, const void* data, int size)
{
    if (!Given(file) || !Given(section) || !Given(key) || data == nullptr || size < 0) {
        return E_INVALIDARG;
    }
    const std::string path = plat::ProfilePath(file);
    const std::string text = EncodeBase64(data, static_cast<size_t>(size));
    bool ok;
    if (CQZIniFilePtr copy = CopyFor(path)) {
        ok = copy->SetString(section, key, text.c_str());
        // The program's own file is written back with the program's settings;
        // any other file is expected on disk now.
        if (ok && !IsProgramIni(path) && copy->IsModified()) {
            // A failed save is reported as E_FAIL although SetString has already succeeded on the
            // copy.
            ok = copy->Save();
        }
    } else {
        ok = WritePrivateProfileStringA(section, key, text.c_str(), path.c_str()) != FALSE;
    }
    return ok ? S_OK : E_FAIL;
}
