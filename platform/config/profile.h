#pragma once
// Private-profile INI functions with the behaviour Windows programs expect.
//
// Reading:
// - Section and key names match without regard to ASCII case; the first
//   section of a name and, inside it, the first line of a key win.
// - Blanks around section names, keys and values are dropped; a value
//   enclosed in a matching pair of ' or " loses that pair when read.
// - Lines starting with ';' are comments; a line without '=' inside a
//   section is a key with an empty value. Several sections of one name act
//   as one.
// - Files are UTF-8 with or without a byte-order mark, lines end in LF or
//   CRLF; the last line may lack its line end.
// - Buffer results: a value that does not fit is cut to size-1 characters and
//   size-1 is returned; a list (section names, key names, section lines) that
//   does not fit is cut to size-2 characters followed by two terminators and
//   size-2 is returned. The buffer is always terminated (when size > 0).
//
// Writing keeps every other line of the file (comments, blank lines, order,
// line-end style, byte-order mark) as it was. The file is replaced atomically
// (a temporary file in the same folder, then rename) and writers of all
// processes are serialised by a named mutex made from the file's path, so
// that two programs writing different keys both keep their changes.
//
// A file name without any folder ("vidcraft.ini") names a file in the
// program's settings folder (ProgramConfigFolder(), created on first write);
// a name with a folder is used as given ('\' is read as '/').
//
// Every file read is kept in memory (up to 128 files, least recently used
// dropped first); a later call only checks the file's identity (one stat():
// device, inode, size, modification and change time) and reads the file
// again only when that changed. Files above 64 MiB are not settings files:
// they read as missing and are never written.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// section/key/def may be null: a null section lists the section names, a null
// key lists the key names of the section, a null default reads as "".
// Trailing blanks of the default are dropped, as for any value.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* def, char* out,
                               DWORD size, const char* file);
// Leading optional sign and decimal digits of the value ("12.5" -> 12,
// "-3" -> (UINT)-3, "abc" -> 0); a missing key or an empty value gives def.
UINT GetPrivateProfileIntA(const char* section, const char* key, INT def, const char* file);
// A null key deletes the whole section, a null value deletes the key.
// Creates the file and the section when needed. Refuses (FALSE,
// ERROR_INVALID_PARAMETER) texts that would break the file's structure: a line
// break anywhere, '=' in a key or a key starting with '[' or ';', a bracket in
// a section name, an empty key or section name.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file);
// Every "key=value" line of the section (key and value trimmed, quotes kept),
// each terminated, the list ended by a second terminator.
DWORD GetPrivateProfileSectionA(const char* section, char* out, DWORD size, const char* file);
DWORD GetPrivateProfileSectionNamesA(char* out, DWORD size, const char* file);
// Replaces the key lines of the section by the double-terminated list of
// "key=value" strings (an empty list leaves the section empty); comments and
// blank lines of the section stay, the new lines go where the first old key
// line was. Creates the section (and the file) when missing.
BOOL WritePrivateProfileSectionA(const char* section, const char* data, const char* file);

// The names without the "A" suffix, as the callers spell them.
inline DWORD GetPrivateProfileString(const char* section, const char* key, const char* def,
                                     char* out, DWORD size, const char* file) {
    return GetPrivateProfileStringA(section, key, def, out, size, file);
}
inline UINT GetPrivateProfileInt(const char* section, const char* key, INT def, const char* file) {
    return GetPrivateProfileIntA(section, key, def, file);
}
inline BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                                      const char* file) {
    return WritePrivateProfileStringA(section, key, value, file);
}
inline DWORD GetPrivateProfileSection(const char* section, char* out, DWORD size,
                                      const char* file) {
    return GetPrivateProfileSectionA(section, out, size, file);
}
inline DWORD GetPrivateProfileSectionNames(char* out, DWORD size, const char* file) {
    return GetPrivateProfileSectionNamesA(out, size, file);
}
inline BOOL WritePrivateProfileSection(const char* section, const char* data, const char* file) {
    return WritePrivateProfileSectionA(section, data, file);
}

namespace plat {

// Conveniences without buffer sizes: the whole value, however long; the
// default is returned as given.
std::string ProfileGetString(const std::string& file, const std::string& section,
                             const std::string& key, const std::string& def);
// How GetPrivateProfileInt reads a value: optional sign, leading digits,
// saturating at 0xFFFFFFFF; the default for an empty text.
UINT ProfileParseInt(std::string_view text, UINT def);

int ProfileGetInt(const std::string& file, const std::string& section, const std::string& key,
                  int def);
bool ProfileWriteString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

// The path a profile file name stands for (see above).
std::string ProfilePath(const std::string& file);

// How many times a profile file has been read from the disk by this process
// (for tests and benchmarks that check the in-memory copy is used).
uint64_t ProfileDiskReads();

}  // namespace plat
