/*
 * Carries a module's settings blob between its IQZStatus and the registry, and raw blobs between a
 * caller's buffer and Base64 text in a settings file or RIFF chunk. The registry pair takes the
 * IQZStatus from the module, moves the blob and releases the interface again. The text readers
 * bound the length first and then meet in DecodeChecked, which also answers size queries: a null
 * buffer gets the size, and a real read then needs exactly that size. Nothing is kept between
 * calls.
 */
#include "engine/video/export/export_settings_storage.h"

#include <strings.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/config/config_manager.h"
#include "core/config/ini_file.h"
#include "core/config/ini_file_binary.h"
#include "core/log/logger.h"
#include "core/system/version_info.h"
#include "core/text/base64.h"
#include "engine/video/readers/reader_wrapper.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"

namespace {

bool Given(const char* text) { return text != nullptr && *text != '\0'; }

// The module's IQZStatus (one reference), or the failure.
HRESULT StatusOf(IUnknown* module, IQZStatus** status) {
    *status = nullptr;
    const HRESULT hr = module->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(status));
    if (FAILED(hr)) return hr;
    return *status == nullptr ? E_POINTER : S_OK;
}

constexpr const char* kLoadPrefix = "VidXExportSettingsFromRegistry: ";
constexpr const char* kSavePrefix = "VidXSaveSettingsToRegistry: ";

// Keeps just the low eight of the caller's flag bits, so flags 0x1234 reach the module as
// 0x100034. A failed reset is logged and does not change what the caller returns.
void Reset(IQZStatus* status, uint32_t flags) {
    if (FAILED(status->SetStatus(nullptr, 0, (flags & 0xFF) | kSettingsResetFlag)))
        TraceLine("%sstatus reset error.\n", kLoadPrefix);
}

// The program's own settings file when `file` names it: exactly, or without
// case when no file of the exact name is there. Any other file as it is.
std::string SettingsFile(const char* file) {
    const std::string path = plat::ProfilePath(file);
    CConfigurationManager* manager = GetConfigurationManager();
    const std::string own = manager != nullptr ? manager->GetUserIniPath() : std::string();
    if (own.empty() || path == own) return path;
    std::error_code ec;
    // Returning the program's own spelling matters: ReadText compares the path exactly to pick the
    // copy in memory. A file that does exist under the given name is taken as it is.
    if (!std::filesystem::exists(path, ec) && strcasecmp(path.c_str(), own.c_str()) == 0) return own;
    return path;
}

// The stored text of the entry, through the program's copy for its own file.
bool ReadText(const std::string& path, const char* section, const char* key, std::string* text) {
    CConfigurationManager* manager = GetConfigurationManager();
    CQZIniFilePtr copy;
    if (manager != nullptr && manager->GetUserIniPath() == path) copy = manager->GetUserIni();
    if (!copy) copy = FindSharedIniFile(path.c_str());
    // An open copy has the last word: if the entry is missing there, the file itself is not
    // searched.
    if (copy) return copy->FindValue(section, key, *text);
    *text = plat::ProfileGetString(path, section, key, kIniNoEntry);
    // The marker given as default comes back when the entry is missing, so a stored value equal to
    // it also counts as missing.
    return *text != kIniNoEntry;
}

// Base64 of an n-byte blob is handled in a buffer of 3 x n characters: a
// text that would fill it (with its end) is refused, not cut.
bool TooLong(size_t length, int size) { return length + 2 >= size_t(3) * size_t(size); }

// The meaning of *size depends on the buffer: without one it receives the decoded length and
// nothing is decoded; with one it must equal that length, so a blob of another size is refused
// before a byte is written.
HRESULT DecodeChecked(const std::string& text, void* buffer, int* size) {
    const int decoded = Base64DecodedLength(text.c_str());
    if (decoded < 0) return E_FAIL;
    if (buffer == nullptr) {
        *size = decoded;
        return S_OK;
    }
    if (decoded != *size) return E_FAIL;
    if (decoded > 0 && DecodeBase64(text.c_str(), static_cast<uint8_t*>(buffer), decoded) != decoded) return E_FAIL;
    return S_OK;
}

bool DeleteTree(const std::string& subkey) {
    if (!plat::RegistryKey::Open(plat::Hive::CurrentUser, subkey, false)) return true;  // nothing to delete
    return plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, subkey);
}

// Either name missing gives no key at all: with an empty internal name the path would end at the
// company, and a delete would aim at everything below it.
std::string ProgramKey() {
    const std::string company = GetProgramVersionString("CompanyName");
    const std::string internal = GetProgramVersionString("InternalName");
    if (company.empty() || internal.empty()) return {};
    return "Software\\" + company + "\\" + internal;
}

}  // namespace

HRESULT VidXExportSettingsFromRegistry(IUnknown* module, const char* subkey, uint32_t flags) {
    if (module == nullptr) return E_INVALIDARG;
    IQZStatus* status = nullptr;
    if (HRESULT hr = StatusOf(module, &status); FAILED(hr)) return hr;
    HRESULT result = S_OK;
    // A requested reset is looked at before the subkey, so it works even with a null one. No
    // branch of this chain returns by itself; all of them reach the one Release at the end.
    if (flags & kSettingsResetFlag) {
        Reset(status, flags);
    } else if (subkey == nullptr) {
        Reset(status, flags);
        result = E_INVALIDARG;
    } else if (std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, subkey, false);
               !key) {
        result = S_FALSE;  // nothing stored: the module keeps its settings
    } else if (std::optional<std::vector<uint8_t>> blob = key->GetBinary(""); !blob) {
        Reset(status, flags);
        result = S_FALSE;
    } else if (blob->empty()) {
        // A value that is there but empty is a failure, where a missing one is only S_FALSE.
        Reset(status, flags);
        result = E_FAIL;
    } else if (HRESULT hr = status->SetStatus(blob->data(), int64_t(blob->size()), flags); FAILED(hr)) {
        // The module refused the blob, so it is put back to its defaults and the caller hears the
        // same S_FALSE as for a missing value.
        TraceLine("%sset status error (0x%X)\n", kLoadPrefix, unsigned(hr));
        Reset(status, flags);
        result = S_FALSE;
    }
    status->Release();
    return result;
}

HRESULT VidXSaveSettingsToRegistry(IUnknown* module, const char* subkey, uint32_t flags) {
    if (module == nullptr || subkey == nullptr) return E_INVALIDARG;
    IQZStatus* status = nullptr;
    if (HRESULT hr = StatusOf(module, &status); FAILED(hr)) return hr;
    int64_t size = 0;
    // The first call asks for the size alone. More than 16,777,216 bytes is refused before memory
    // is taken.
    HRESULT result = status->GetStatus(nullptr, &size, flags);
    if (FAILED(result) || size <= 0 || size > (int64_t(1) << 24)) {
        TraceLine("%sstatus query error (0x%X)\n", kSavePrefix, unsigned(result));
        status->Release();
        return E_FAIL;
    }
    std::vector<uint8_t> blob(static_cast<size_t>(size));
    result = status->GetStatus(blob.data(), &size, flags);
    status->Release();
    if (FAILED(result)) {
        TraceLine("%sstatus query error (0x%X)\n", kSavePrefix, unsigned(result));
        return result;
    }
    std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, subkey, true);
    if (!key || !key->SetBinary("", blob)) return E_FAIL;
    return S_OK;
}

HRESULT ReadBase64BlobFromIni(const char* file, const char* section, const char* key, void* buffer, int* size) {
    if (!Given(file) || !Given(section) || !Given(key) || size == nullptr || *size <= 0) return E_FAIL;
    std::string text;
    if (!ReadText(SettingsFile(file), section, key, &text)) text.clear();
    // With *size 100 the encoded text has 136 characters and passes; refusal starts at 298.
    if (TooLong(text.size(), *size)) return E_FAIL;
    return DecodeChecked(text, buffer, size);
}

HRESULT DecodeBase64Blob(const char* text, void* buffer, int* size) {
    if (text == nullptr || size == nullptr || *size <= 0) return E_FAIL;
    // Never read further than the limit: a text without its end stops there.
    const size_t limit = size_t(3) * size_t(*size);
    // With *size 4 the limit is 12: the scan reads text[11] at most and passes on 11 characters or
    // fewer.
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    if (length >= limit) return E_FAIL;
    return DecodeChecked(std::string(text, length), buffer, size);
}

HRESULT WriteBase64BlobToIni(const char* file, const char* section, const char* key, const void* blob, int length) {
    if (!Given(file) || !Given(section) || !Given(key) || blob == nullptr || length <= 0) return E_FAIL;
    const std::string path = SettingsFile(file);
    return SUCCEEDED(WriteIniBinary(path.c_str(), section, key, blob, length)) ? S_OK : E_FAIL;
}

HRESULT WriteBase64BlobChunk(HMMIO file, FOURCC chunkId, const void* blob, int length) {
    if (!plat::mmio_detail::Usable(file) || chunkId == 0 || blob == nullptr || length <= 0) return E_FAIL;
    const std::string text = EncodeBase64(blob, size_t(length));
    if (text.empty()) return E_FAIL;
    MMCKINFO ck{};
    ck.ckid = chunkId;
    if (mmioCreateChunk(file, &ck, 0) != 0) return E_FAIL;
    // The end of the text is stored too and counts toward the reader's limit: 100 bytes make 136
    // characters, a chunk of 137 bytes, against a limit of 300.
    const LONG bytes = LONG(text.size() + 1);
    if (mmioWrite(file, text.c_str(), bytes) != bytes) return E_FAIL;
    // The chunk was created with size 0; ascending out of it writes the real size into its header.
    if (mmioAscend(file, &ck, 0) != 0) return E_FAIL;
    return S_OK;
}

HRESULT ReadBase64BlobChunk(HMMIO file, const MMCKINFO* parent, FOURCC chunkId, void* buffer, int* size) {
    if (!plat::mmio_detail::Usable(file) || chunkId == 0 || size == nullptr || *size <= 0) return E_FAIL;
    MMCKINFO ck{};
    ck.ckid = chunkId;
    if (mmioDescend(file, &ck, parent, MMIO_FINDCHUNK) != 0) return E_FAIL;
    // The chunk's text holds at most 3 x size characters with its end: a
    // longer chunk is refused before any of it is read.
    const size_t limit = size_t(3) * size_t(*size);
    if (ck.cksize == 0 || ck.cksize > limit) {
        // Ascending before the failure is returned leaves the file after this chunk, not inside
        // it.
        mmioAscend(file, &ck, 0);
        return E_FAIL;
    }
    std::string text(ck.cksize, '\0');
    const LONG got = mmioRead(file, text.data(), LONG(ck.cksize));
    mmioAscend(file, &ck, 0);
    if (got != LONG(ck.cksize)) return E_FAIL;
    text.push_back('\0');  // a chunk without its end still ends here
    return DecodeBase64Blob(text.c_str(), buffer, size);
}

HRESULT RemoveProgramRegistrySettings() {
    const std::string key = ProgramKey();
    if (key.empty()) return S_OK;
    return DeleteTree(key) ? S_OK : E_FAIL;
}

HRESULT RemoveExportRegistrySettings() {
    // The export configuration's own settings key and the transition
    // export's are named by the export configuration, not built here.
    TraceLine("Export settings: the export configuration's settings keys are not available in this build\n");
    const std::string key = ProgramKey();
    if (key.empty()) return S_OK;
    // Only this branch goes; other settings below the program's key stay.
    return DeleteTree(key + "\\ExportConfigurator") ? S_OK : E_FAIL;
}
