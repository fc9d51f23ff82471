#pragma once
// Small path and name services: shortening a path for display, trailing
// separators, extensions that keep the old one when there is room, unique
// name suffixes, DVD title-set names and display names from the
// "translation.ini" of a folder, and the mix-down's last file in the
// registry. Paths take '/' and '\' as separators and
// are written with '/'; a result that does not fit its buffer is refused,
// never cut.

#include <cstddef>
#include <string>

#include "platform/base/hresult.h"

// The width of a text in the font a path is shown in.
class IPathTextMetrics {
public:
    virtual ~IPathTextMetrics() = default;
    virtual int TextWidth(const std::string& text) = 0;
};

// Drops a trailing separator; when the path and the margin are wider than the
// width, folders in the middle give way to "..." (fewer and fewer of them)
// until it fits or only the first and the last component are left.
void CompactPath(IPathTextMetrics& metrics, int width, std::string& path, int margin);
// The same on a buffer; false (the buffer unchanged) when the shortened
// path does not fit (it can be two characters longer than the input).
bool CompactPathBuffer(IPathTextMetrics& metrics, int width, char* buffer, size_t size, int margin);

// Appends '/' unless the text is empty or ends with a separator.
void AddBackslashStr(std::string& text);
// The same on a buffer: false when the separator and terminator do not fit
// (the text unchanged); a null buffer and an empty text stay as they are.
bool AddBackslash(char* buffer, size_t size);

// Equal paths, or the same path below the mount points of two optical discs.
bool IsSamePathOrDisc(const std::string& first, const std::string& second);

// Gives the path a new extension (a leading '.' added when missing): when
// the path already has it (without case) nothing changes; when the old
// extension and the new one fit together with four spare characters the
// old one stays in the name (clip.avi.mpg), else it is replaced (clip.mpg).
// E_FAIL for a null or empty path or extension, an extension of 257
// characters or more, or a result that does not fit the buffer.
HRESULT AppendFileExtension(char* path, size_t size, const char* extension);

// "_XXXXYYYY": the low 16 bits of the file's creation time and bits 8..23 of
// its size in upper-case hexadecimal; the current time and size 0 for a
// missing file.
std::string MakeUniqueSuffix(const std::string& path);
// Inserts MakeUniqueSuffix of the path before the extension of its name.
std::string AddUniqueSuffixToPath(const std::string& path);

// 1 when the title (lowered in place) is a DVD title-set name with exactly
// two numbers ("vts_01_1"), with the title set and part in the outputs
// (each optional); 0 otherwise, also for a title with the unique suffix.
int ParseVtsFileName(char* title, long* titleSet, long* part);

// The display name of an existing file or folder: the "name" of the section
// named after its title in "translation.ini" beside it, else the title.
// Empty for a path that does not exist.
std::string GetTranslatedName(const std::string& path);

// "Software\<company>\<internal name>\ExportConfigurator" from the program's
// version texts; false (the text unchanged) when either is empty.
bool GetExportConfiguratorKey(std::string& key);
// The file the mix-down wrote last ("LastFile" of that key, the key made when
// missing); without one the export folder (kind 7) and "export.wav". False
// (buffer emptied) when the key cannot be named or the path does not fit.
bool GetExportLastFile(char* buffer, size_t size);
// Stores the path as "LastFile"; false when it could not be stored.
bool SetExportLastFile(const char* path);
