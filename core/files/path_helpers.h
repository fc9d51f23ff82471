#pragma once
// Splitting and joining of file and folder paths, the way every subsystem
// takes paths apart and puts them together again.
//
// Paths are native POSIX paths in UTF-8. A path may come from a file written
// on Windows, so '\' is read as a separator just like '/'; every path these
// functions make is written with '/'. There are no drive letters: the drive
// part of a split is always empty and a path's root is its leading '/'. A
// folder is written with a trailing '/'.
//
// Functions that fill a caller's buffer take its size (the array forms find
// it themselves). A result that does not fit is an error: the function
// returns false (or null) and never writes a shortened path. A buffer that is
// only written to is then left empty; a buffer that is read and changed in
// place is left as it was.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

// Capacities (with terminator) of the fixed path fields of the model and the
// engines, and of the parts a path is split into.
inline constexpr size_t kPathBufferSize = MAX_PATH;
inline constexpr size_t kPathDriveSize = 3;
inline constexpr size_t kPathFolderSize = 256;
inline constexpr size_t kPathTitleSize = 256;
inline constexpr size_t kPathExtensionSize = 256;

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }
// The text with every '\' turned into '/'.
std::string ToForwardSlashes(std::string_view path);

// The four parts of a path. folder keeps its leading and trailing '/',
// extension its dot; drive is always empty (kept so that code moving parts
// between paths reads as it always did). A name's leading dots belong to its
// title: ".cache" is a title, not an extension.
struct PathParts {
    std::string drive;
    std::string folder;
    std::string title;
    std::string extension;
};

// Splits a path: the folder is everything up to the last separator, the
// extension starts at the last dot of the name.
PathParts SplitPathParts(std::string_view path);
// Joins parts: a '/' between drive+folder and title only when the folder does
// not end with a separator (none for an empty folder), a dot before the
// extension only when it lacks one.
std::string MakePathFromParts(std::string_view drive, std::string_view folder, std::string_view title,
                              std::string_view extension);

// Copies text into a buffer of `size` bytes; false (buffer emptied when it
// has room for a terminator) when it does not fit or the buffer is null.
bool StorePathInBuffer(std::string_view text, char* buffer, size_t size);

// Folder (with trailing '/') and name of a path into the buffers given.
// Returns the name buffer; null for a null path or when a part does not fit.
char* SplitPath(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize);
// The same (kept for the callers that use this name); a null path does nothing.
char* SplitPathAlt(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize);
// The whole path taken as a folder: a '/' is appended when it does not end
// with a separator, then it is split. False (parts empty) for a null path.
bool SplitFolderPath(const char* path, PathParts& parts);

// folder, a '/' when the folder does not end with a separator (also when it
// is empty), then name. Null texts count as empty.
bool MakePath(char* buffer, size_t size, const char* folder, const char* name);
std::string MakePathStr(const char* folder, const char* name);
bool JoinPathInto(const char* folder, const char* name, char* buffer, size_t size);
// folder + name, with a '/' between them when the folder does not end with a
// separator; an empty folder gives the name alone (a relative name stays
// relative); an empty text when either is null.
std::string JoinPathStr(const char* folder, const char* name);

// Appends '/' unless the text already ends with a separator. True when the
// text ends with a separator afterwards; false for a null or empty text or
// when '/' and the terminator would not fit (the text is then unchanged).
bool AppendBackslash(char* text, size_t size);
bool AppendBackslash(std::string& text);
// Appends a '/' when the buffer holds a text not ending with a separator,
// then the title and the extension (a dot first when it lacks one). False,
// buffer unchanged, when the result does not fit.
bool AppendNameAndExtension(char* buffer, size_t size, const char* title, const char* extension);

// The name (title and extension) of a path.
bool CopyFileNameOfPath(const char* path, char* buffer, size_t size);
std::string GetFileNameOfPath(const char* path);  // empty for a null or empty path
std::string FileNameOfPath(const char* path);
// Title and extension into the buffer; false for a null buffer.
bool CopyNameAndExtension(char* buffer, size_t size, const char* path);
std::string GetExtensionOfPath(const char* path);  // with its dot; empty for null/empty
// The folder (with trailing '/') of a path.
bool CopyFolderOfPath(const char* path, char* buffer, size_t size);
std::string GetFolderOfPath(const char* path);  // empty for a null path

// Removes trailing separators in place and returns the text behind the last
// remaining one; null when there is none (or the text is null).
char* GetLastPathComponent(char* text);

// Cuts `levels` trailing components off a folder: "/a/b/" gives "/a/" with 1
// level and "/" with 2. False (buffer emptied) for levels below 1, a null
// folder, or when the folder has too few components.
bool GetParentFolder(const char* folder, char* buffer, size_t size, int levels);
// The folder of a path, or with levels above 0 its ancestor by GetParentFolder.
// False for an empty path.
bool GetFolderOfPathUp(const char* path, char* buffer, size_t size, int levels);
// Depth 0: the last component of a folder path (trailing separators ignored);
// depth -k: the component k levels further up. False for an empty text, a
// positive depth, or when there is no component at that depth.
bool GetFolderNameAtDepth(const char* folder, char* buffer, size_t size, int depth);
// GetFolderNameAtDepth on the folder of a file path; false for an empty path.
bool GetFolderNameOfFile(const char* path, char* buffer, size_t size, int depth);
// The group a file is listed under: the title of a ".SYN" file, "Midi" for a
// ".mid" file, else the name of the file's folder.
bool GetGroupNameOfFile(const char* path, char* buffer, size_t size);

// True when the path's extension equals the given one (with its dot),
// ignoring case. False for a null path.
bool HasExtension(const char* path, const char* extension);
// Compares the two joined paths (0 = the same file name). File names on Linux
// are case-sensitive, so the comparison is exact; '\' and '/' count as the same
// separator.
int ComparePaths(const char* name1, const char* folder1, const char* name2, const char* folder2);

// Array forms of the buffer functions: the size is the array's.
template <size_t F, size_t N>
char* SplitPath(const char* path, char (&folder)[F], char (&name)[N])
{
    return SplitPath(path, folder, F, name, N);
}
template <size_t N>
bool MakePath(char (&buffer)[N], const char* folder, const char* name)
{
    return MakePath(buffer, N, folder, name);
}
template <size_t N>
bool JoinPathInto(const char* folder, const char* name, char (&buffer)[N])
{
    return JoinPathInto(folder, name, buffer, N);
}
template <size_t N>
bool AppendBackslash(char (&text)[N])
{
    return AppendBackslash(text, N);
}
template <size_t N>
bool AppendNameAndExtension(char (&buffer)[N], const char* title, const char* extension)
{
    return AppendNameAndExtension(buffer, N, title, extension);
}
template <size_t N>
bool CopyFileNameOfPath(const char* path, char (&buffer)[N])
{
    return CopyFileNameOfPath(path, buffer, N);
}
template <size_t N>
bool CopyNameAndExtension(char (&buffer)[N], const char* path)
{
    return CopyNameAndExtension(buffer, N, path);
}
template <size_t N>
bool CopyFolderOfPath(const char* path, char (&buffer)[N])
{
    return CopyFolderOfPath(path, buffer, N);
}
template <size_t N>
bool GetParentFolder(const char* folder, char (&buffer)[N], int levels)
{
    return GetParentFolder(folder, buffer, N, levels);
}
template <size_t N>
bool GetFolderOfPathUp(const char* path, char (&buffer)[N], int levels)
{
    return GetFolderOfPathUp(path, buffer, N, levels);
}
template <size_t N>
bool GetFolderNameAtDepth(const char* folder, char (&buffer)[N], int depth)
{
    return GetFolderNameAtDepth(folder, buffer, N, depth);
}
template <size_t N>
bool GetFolderNameOfFile(const char* path, char (&buffer)[N], int depth)
{
    return GetFolderNameOfFile(path, buffer, N, depth);
}
template <size_t N>
bool GetGroupNameOfFile(const char* path, char (&buffer)[N])
{
    return GetGroupNameOfFile(path, buffer, N);
}
