/*
 * Reads and writes private-profile settings through one process-wide cache of parsed INI
 * documents. A read turns the file name into a path, takes a shared read-only document from the
 * cache, looks the entry up there and copies it out by the shared buffer rules. A write checks its
 * texts first, then hands a small edit function to Change, which has the cache apply it to the
 * file. The last error is part of the result: a read that could load the file sets ERROR_SUCCESS
 * even when the key is missing, so a caller can tell a missing key from an unreadable file.
 */
#include "platform/config/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/base/hresult.h"
#include "platform/config/ascii_text.h"
#include "platform/config/document_cache.h"
#include "platform/config/ini_document.h"
#include "platform/config/profile_text.h"
#include "platform/fs/special_folders.h"

namespace plat {
namespace {

namespace sf = stored_file;
using profile_text::Unquote;

// In-memory copies of the INI files read by this process. Bounded, so that
// a program reading many small files (presets, shortcuts) does not keep them
// all. Made on first use and never destroyed: static objects of other files
// may read settings while the program starts and ends.
sf::DocumentCache<IniDocument>& Cache() {
    static auto* cache = new sf::DocumentCache<IniDocument>(128);
    return *cache;
}

// The document of the file, or null (last error set) when it cannot be read.
std::shared_ptr<const IniDocument> Load(const std::string& path) {
    int err = 0;
    auto doc = Cache().Get(path, err);
    // Only a failure touches the last error here; after a successful load the callers set
    // ERROR_SUCCESS themselves.
    if (!doc) SetLastError(Win32ErrorFromErrno(err));
    return doc;
}

// Applies one edit to the file under the cross-process writer protocol and
// installs the result as this process's copy.
BOOL Change(const char* file, const std::function<bool(IniDocument&)>& edit) {
    if (!file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = ProfilePath(file);
    // The test looks for both slash kinds because ProfilePath reads '\' as '/'. Only a bare name
    // lands in the settings folder, so only then is that folder made, and it has to exist before
    // the file can be written.
    if (std::strpbrk(file, "/\\") == nullptr) sf::MakePrivateFolders(ProgramConfigFolder());
    sf::RewriteOptions options;
    options.mutexPrefix = "ini";
    int err = 0;
    const bool ok = Cache().Change(
        path, options,
        [&](IniDocument& doc, bool) { return edit(doc) ? sf::Edit::Changed : sf::Edit::Unchanged; },
        err);
    if (!ok) {
        SetLastError(Win32ErrorFromErrno(err));
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Value of the key with the Windows read rules (quotes removed), or the
// default when absent.
bool ReadValue(const char* section, const char* key, const char* file, std::string& value) {
    if (!file || !*file) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    const auto doc = Load(ProfilePath(file));
    if (!doc) return false;
    SetLastError(ERROR_SUCCESS);
    // v points into the document, so doc has to stay in scope until the text is copied into value.
    // When the key is absent, value is left untouched.
    const std::string* v =
        doc->FindValue(config_text::TrimBlanks(section), config_text::TrimBlanks(key));
    if (!v) return false;
    value = Unquote(*v);
    return true;
}

}  // namespace

// An empty text gives def, but a text without leading digits, such as "abc" or "-", gives 0.
// Blanks are not skipped: a quoted value that starts with a blank inside its quotes also gives 0.
UINT ProfileParseInt(std::string_view s, UINT def) {
    if (s.empty()) return def;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        ++i;
    }
    uint64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint64_t>(s[i] - '0');
        // Clamping after each digit keeps v * 10 + 9 far below the 64-bit limit, however many
        // digits follow. "99999999999" ends as 4294967295.
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;  // saturate instead of wrapping
    }
    const UINT u = static_cast<UINT>(v);
    // Unsigned subtraction wraps by definition: "-3" becomes 4294967293, which ProfileGetInt casts
    // back to -3.
    return negative ? 0u - u : u;
}

std::string ProfilePath(const std::string& file) {
    std::string path = file;
    for (char& c : path)
        if (c == '\\') c = '/';
    // The search runs after the backslashes are converted, so "sub\x.ini" counts as a name with a
    // folder and becomes "sub/x.ini".
    if (path.find('/') == std::string::npos) return ProgramConfigFolder() + "/" + path;
    return path;
}

uint64_t ProfileDiskReads() { return Cache().DiskReads(); }

std::string ProfileGetString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def) {
    std::string value;
    // A key that is present with an empty value returns the empty text, not def.
    return ReadValue(section.c_str(), key.c_str(), file.c_str(), value) ? value : def;
}

int ProfileGetInt(const std::string& file, const std::string& section, const std::string& key,
                  int def) {
    return static_cast<int>(GetPrivateProfileIntA(section.c_str(), key.c_str(), def, file.c_str()));
}

bool ProfileWriteString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value) {
    // c_str() is never null, so an empty value writes an empty entry; this function cannot reach
    // the branches that delete a key or a section.
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) !=
           FALSE;
}

}  // namespace plat

using plat::SetLastError;

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def, char* out,
                               DWORD size, const char* file) {
    if (!out || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A null section wins over the key: the section names are listed even when a key is given. def
    // plays no part in either list.
    if (!section || !key) {
        std::shared_ptr<const plat::IniDocument> doc;
        if (file && *file)
            doc = plat::Load(plat::ProfilePath(file));
        else
            SetLastError(ERROR_FILE_NOT_FOUND);
        if (doc) SetLastError(ERROR_SUCCESS);
        // An unreadable file gives an empty, terminated list, and the error set above stays in
        // place because CopyList does not change it.
        if (!doc) return plat::profile_text::CopyList({}, out, size);
        return plat::profile_text::CopyList(
            section ? doc->KeyNames(plat::config_text::TrimBlanks(section)) : doc->SectionNames(),
            out, size);
    }
    std::string value;
    if (!plat::ReadValue(section, key, file, value)) {
        return plat::profile_text::CopyValue(plat::profile_text::DefaultText(def), out, size);
    }
    return plat::profile_text::CopyValue(value, out, size);
}

UINT GetPrivateProfileIntA(const char* section, const char* key, INT def, const char* file) {
    std::string value;
    // The null tests come first because ReadValue makes string views of both names and so needs
    // real strings.
    if (!section || !key || !plat::ReadValue(section, key, file, value))
        return static_cast<UINT>(def);
    return plat::ProfileParseInt(value, static_cast<UINT>(def));
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file) {
    if (!section) {
        // (null, null, null) only asks to flush: every write is already on disk.
        const bool flush = !key && !value;
        SetLastError(flush ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER);
        return flush ? TRUE : FALSE;
    }
    // The texts are checked before Change is called, so a refused call never touches the file. The
    // value is checked only when it will be written; with a null key it is ignored.
    if (!plat::profile_text::ValidSection(section) || (key && !plat::profile_text::ValidKey(key)) ||
        (key && value && plat::profile_text::HasLineBreak(value))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string_view sec = plat::config_text::TrimBlanks(section);
    return plat::Change(file, [&](plat::IniDocument& doc) {
        if (!key) return doc.DeleteSection(sec);
        const std::string_view k = plat::config_text::TrimBlanks(key);
        if (!value) return doc.DeleteKey(sec, k);
        return doc.SetValue(sec, k, value);
    });
}

DWORD GetPrivateProfileSectionA(const char* section, char* out, DWORD size, const char* file) {
    if (!out || size == 0 || !section) {
        // With a null section the caller's buffer is still emptied, so it does not go on holding
        // old text after the failure.
        if (out && size) plat::profile_text::CopyList({}, out, size);
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<const plat::IniDocument> doc;
    if (file && *file)
        doc = plat::Load(plat::ProfilePath(file));
    else
        SetLastError(ERROR_FILE_NOT_FOUND);
    if (!doc) return plat::profile_text::CopyList({}, out, size);
    SetLastError(ERROR_SUCCESS);
    return plat::profile_text::CopyList(doc->SectionLines(plat::config_text::TrimBlanks(section)),
                                        out, size);
}

DWORD GetPrivateProfileSectionNamesA(char* out, DWORD size, const char* file) {
    return GetPrivateProfileStringA(nullptr, nullptr, nullptr, out, size, file);
}

BOOL WritePrivateProfileSectionA(const char* section, const char* data, const char* file) {
    if (!section || !data || !plat::profile_text::ValidSection(section)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::string> lines;
    // Steps from string to string until an empty one: "a=1", "b=2" and the closing terminator give
    // two lines, p moving 4 bytes each time. The data must therefore end in two terminators. One
    // bad line refuses the whole list before the file is opened.
    for (const char* p = data; *p; p += std::strlen(p) + 1) {
        if (!plat::profile_text::ValidSectionLine(p)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        lines.emplace_back(p);
    }
    const std::string_view sec = plat::config_text::TrimBlanks(section);
    return plat::Change(file,
                        [&](plat::IniDocument& doc) { return doc.ReplaceSection(sec, lines); });
}
