#pragma once
// File names the program makes: cleaning titles of characters a file name
// must not hold, setting extensions, and shortening paths for display.
//
// The characters the program keeps out of the names it makes are the ones
// Windows file systems refuse (" * / : < > ? \ | and control characters),
// although Linux takes all of them but '/': the program's files travel to
// FAT and NTFS media and to Windows users, and a ':' in a media file name
// would make the media libraries read the text before it as a protocol.
//
// Buffer conventions as in path_helpers.h: functions that change a caller's
// path in place take the buffer's size and leave it unchanged (returning
// false) when the new path would not fit.

#include <cstddef>
#include <string>

// True for the characters a file name made by the program must not hold:
// control characters below 0x20, 0x7F and " * / : < > ? \ |. Bytes of UTF-8
// sequences (0x80 and up) are never invalid.
bool IsInvalidFileNameChar(char c);
// Removes every invalid character in place; a null text does nothing.
void RemoveInvalidFileNameChars(char* text);
void RemoveInvalidFileNameChars(std::string& text);
// Removes (remove set) or replaces by '_' every one of \ * " / ? : > < | and
// '.' in place; true when there was none.
bool CleanNameChars(char* text, bool remove);
bool CleanNameChars(std::string& text, bool remove);

// Splits the path, removes invalid characters from its title and rebuilds it
// with the extension (a dot added when it lacks one). Without replace an
// extension the path already has stays (only the title is cleaned).
bool ChangeExtension(char* path, size_t size, const char* extension, bool replace);
std::string ChangeExtensionStr(const std::string& path, const char* extension);
// The path without its extension and with a cleaned title, into the buffer;
// with a null path the buffer's own text is used.
bool StripExtensionAndClean(char* buffer, size_t size, const char* path);

// "take.001" becomes "take001": when the extension is a dot followed only by
// digits (at least one), the digits join the title (the folder stays). True
// when the path changed.
bool JoinNumericExtensionToTitle(char* path);
bool JoinNumericExtensionToTitle(std::string& path);

// The base path's folder with folderSuffix appended to its text as it is (no
// separator added), then the base title with the given extension.
std::string MakeSiblingPath(const char* basePath, const char* folderSuffix, const char* extension);

// The extension of the program's project documents: ".ZUZ".
std::string GetProjectDocExtension();

// A path shortened for display to at most maxLength characters: with cut set,
// its first maxLength - 3 characters and "..."; without, whole folders in the
// middle give way to "..." (root and name stay), which may still leave it
// longer when the folders run out. A trailing separator is dropped.
std::string ShortenPath(const std::string& path, int maxLength, bool cut);

// Extensions the program gives its files, each through ChangeExtension.
bool SetExtensionHDP(char* path, size_t size, bool replace);
bool SetExtensionRAP(char* path, size_t size, bool replace);
bool SetExtensionWAV(char* path, size_t size, bool replace);
bool SetExtensionMID(char* path, size_t size, bool replace);
bool SetExtensionZUZ(char* path, size_t size, bool replace);
bool SetExtensionDIP(char* path, size_t size, bool replace);
bool SetExtensionMPG(char* path, size_t size, bool replace);
bool SetExtensionAVI(char* path, size_t size, bool replace);
bool SetExtensionBMP(char* path, size_t size, bool replace);
bool SetExtensionJPG(char* path, size_t size, bool replace);
bool SetExtensionTAK(char* path, size_t size, bool replace);
bool SetExtensionWX(char* path, size_t size, bool replace);
bool SetExtensionVOB(char* path, size_t size, bool replace);
bool SetExtensionEDL(char* path, size_t size, bool replace);
bool SetExtensionMVP(char* path, size_t size, bool replace);

// Array forms: the size is the array's.
template <size_t N>
bool ChangeExtension(char (&path)[N], const char* extension, bool replace)
{
    return ChangeExtension(path, N, extension, replace);
}
template <size_t N>
bool StripExtensionAndClean(char (&buffer)[N], const char* path)
{
    return StripExtensionAndClean(buffer, N, path);
}
#define VIDCRAFT_SET_EXTENSION_ARRAY_FORM(Name)          \
    template <size_t N>                                  \
    bool Name(char(&path)[N], bool replace)              \
    {                                                    \
        return Name(path, N, replace);                   \
    }
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionHDP)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionRAP)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionWAV)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionMID)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionZUZ)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionDIP)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionMPG)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionAVI)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionBMP)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionJPG)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionTAK)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionWX)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionVOB)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionEDL)
VIDCRAFT_SET_EXTENSION_ARRAY_FORM(SetExtensionMVP)
#undef VIDCRAFT_SET_EXTENSION_ARRAY_FORM
