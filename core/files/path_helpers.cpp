/*
 * Takes paths apart and puts them together purely as text; the disk is never asked whether
 * anything exists. SplitPathParts does the cutting for most of the functions that take a file
 * path, and MakePathStr the joining of folder and name. Results are built in a std::string first
 * and then mostly go through StorePathInBuffer, which stores a text whole or not at all.
 * Backslashes count as separators on input, and the splitting and joining functions turn them into
 * '/'.
 */
#include "core/files/path_helpers.h"

#include <cstring>

#include "platform/text/nocase.h"

namespace {

// A string_view must not be built from a null pointer, so null becomes an empty text here.
std::string_view Text(const char* text) { return text != nullptr ? std::string_view(text) : std::string_view(); }

bool EndsWithSeparator(std::string_view text) { return !text.empty() && IsPathSeparator(text.back()); }

// Takes off every separator at the end, so "/a//" becomes "/a" and "/" becomes empty.
void DropTrailingSeparators(std::string& text)
{
    while (EndsWithSeparator(text)) {
        text.pop_back();
    }
}

// Position of the last separator at or before `from`, or npos.
size_t LastSeparator(std::string_view text, size_t from = std::string_view::npos)
{
    if (text.empty()) {
        return std::string_view::npos;
    }
    // A start beyond the end is pulled back to the last character.
    size_t i = from == std::string_view::npos || from >= text.size() ? text.size() - 1 : from;
    while (true) {
        if (IsPathSeparator(text[i])) {
            return i;
        }
        // The index is unsigned, so zero has to be tested before the decrement or it would wrap
        // round.
        if (i == 0) {
            return std::string_view::npos;
        }
        --i;
    }
}

// One level of GetParentFolder: drop one trailing separator and cut behind
// the separator before the last component. False when there is none: the
// root "/" (empty once its separator is dropped) and lone names have no parent.
bool CutOneLevel(std::string& folder)
{
    if (EndsWithSeparator(folder)) {
        folder.pop_back();
    }
    // Also keeps size() - 2 below from wrapping.
    if (folder.size() < 2) {
        return false;
    }
    // Starts before the last character: "/a/b" is searched from index 2, finds the '/' there and
    // is cut to "/a/". The separator stays, so the result can be cut again.
    const size_t sep = LastSeparator(folder, folder.size() - 2);
    if (sep == std::string::npos) {
        return false;
    }
    folder.resize(sep + 1);
    return true;
}

}  // namespace

std::string ToForwardSlashes(std::string_view path)
{
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

// Folder, title and extension put together give the whole converted text again: "/v/a.tar.gz"
// splits into "/v/", "a.tar" and ".gz". The drive is not filled here; a prefix such as "C:" stays
// in the folder, or in the title when no separator follows.
PathParts SplitPathParts(std::string_view path)
{
    PathParts parts;
    const std::string text = ToForwardSlashes(path);
    const size_t sep = text.rfind('/');
    // A view into text, so text must stay alive and unchanged until the parts are copied out.
    std::string_view name(text);
    if (sep != std::string::npos) {
        parts.folder = text.substr(0, sep + 1);
        name.remove_prefix(sep + 1);
    }
    // Leading dots start a hidden name on Linux; they are not an extension.
    const size_t firstNonDot = name.find_first_not_of('.');
    const size_t dot = name.rfind('.');
    // The dot must come after the first other character: ".profile" and ".." are all title, while
    // "a.txt" has its dot at 1, behind index 0, and is split.
    if (firstNonDot != std::string_view::npos && dot != std::string_view::npos && dot > firstNonDot) {
        parts.title = std::string(name.substr(0, dot));
        parts.extension = std::string(name.substr(dot));
    } else {
        parts.title = std::string(name);
    }
    return parts;
}

// Drive and folder are joined as they are, with no separator put between them.
std::string MakePathFromParts(std::string_view drive, std::string_view folder, std::string_view title,
                              std::string_view extension)
{
    std::string out;
    out.reserve(drive.size() + folder.size() + title.size() + extension.size() + 2);
    out.append(drive);
    out.append(folder);
    // Without a title no separator is added, so folder "/a" with extension "txt" gives "/a.txt".
    if (!out.empty() && !EndsWithSeparator(out) && !title.empty()) {
        out.push_back('/');
    }
    out.append(title);
    if (!extension.empty()) {
        if (extension.front() != '.') {
            out.push_back('.');
        }
        out.append(extension);
    }
    return ToForwardSlashes(out);
}

// The size counts the terminating zero: a buffer of 4 takes at most 3 characters. A text that
// doesn't fit leaves an empty string, never a cut path that could name something else.
bool StorePathInBuffer(std::string_view text, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    if (text.size() >= size) {
        buffer[0] = '\0';
        return false;
    }
    // An empty view may hold a null pointer, which memmove must not be given. memmove rather than
    // memcpy lets the text overlap the buffer.
    if (!text.empty()) {
        std::memmove(buffer, text.data(), text.size());
    }
    buffer[text.size()] = '\0';
    return true;
}

char* SplitPath(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize)
{
    if (path == nullptr) {
        return nullptr;
    }
    // The parts are copies, so path may point into one of the output buffers.
    const PathParts parts = SplitPathParts(path);
    bool ok = true;
    if (folder != nullptr) {
        // The call stands before "&& ok", so the name is still stored when the folder did not fit.
        ok = StorePathInBuffer(parts.drive + parts.folder, folder, folderSize) && ok;
    }
    if (name != nullptr) {
        ok = StorePathInBuffer(parts.title + parts.extension, name, nameSize) && ok;
    }
    // The result is the name buffer itself, so a caller passing null for the name gets null even
    // on success.
    return ok ? name : nullptr;
}

char* SplitPathAlt(const char* path, char* folder, size_t folderSize, char* name, size_t nameSize)
{
    return SplitPath(path, folder, folderSize, name, nameSize);
}

bool SplitFolderPath(const char* path, PathParts& parts)
{
    parts = PathParts();
    if (path == nullptr) {
        return false;
    }
    std::string text(path);
    // The added separator makes the last component part of the folder: "/a/b" gives folder "/a/b/"
    // and an empty title.
    if (!EndsWithSeparator(text)) {
        text.push_back('/');
    }
    parts = SplitPathParts(text);
    return true;
}

// A null name counts as empty and gives the folder with its separator.
std::string MakePathStr(const char* folder, const char* name)
{
    std::string out(Text(folder));
    if (!EndsWithSeparator(out)) {
        out.push_back('/');
    }
    out.append(Text(name));
    return ToForwardSlashes(out);
}

bool MakePath(char* buffer, size_t size, const char* folder, const char* name)
{
    // Made first: the caller may pass its buffer as the folder.
    return StorePathInBuffer(MakePathStr(folder, name), buffer, size);
}

bool JoinPathInto(const char* folder, const char* name, char* buffer, size_t size)
{
    return MakePath(buffer, size, folder, name);
}

std::string JoinPathStr(const char* folder, const char* name)
{
    if (folder == nullptr || name == nullptr) {
        return {};
    }
    // An empty folder gives the bare name, where MakePathStr would put a '/' before it and make
    // the path absolute.
    if (folder[0] == '\0') {
        return ToForwardSlashes(name);
    }
    return MakePathStr(folder, name);
}

bool AppendBackslash(char* text, size_t size)
{
    if (text == nullptr || size == 0) {
        return false;
    }
    const size_t length = strnlen(text, size);
    // A length equal to size means that no terminating zero was found within the buffer.
    if (length == 0 || length == size) {
        return false;
    }
    if (IsPathSeparator(text[length - 1])) {
        return true;
    }
    // Room is needed for the '/' and the zero: 3 characters in a buffer of 4 would need 5 bytes,
    // so the text stays unchanged.
    if (length + 2 > size) {
        return false;
    }
    text[length] = '/';
    text[length + 1] = '\0';
    return true;
}

bool AppendBackslash(std::string& text)
{
    // An empty text is refused, since adding '/' would turn it into the root.
    if (text.empty()) {
        return false;
    }
    if (!EndsWithSeparator(text)) {
        text.push_back('/');
    }
    return true;
}

bool AppendNameAndExtension(char* buffer, size_t size, const char* title, const char* extension)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    const size_t length = strnlen(buffer, size);
    if (length == size) {
        return false;
    }
    // Works on a copy, so the buffer keeps its old path when the result turns out too long.
    std::string out(buffer, length);
    if (!out.empty() && !EndsWithSeparator(out)) {
        out.push_back('/');
    }
    out.append(Text(title));
    const std::string_view ext = Text(extension);
    if (!ext.empty()) {
        if (ext.front() != '.') {
            out.push_back('.');
        }
        out.append(ext);
    }
    out = ToForwardSlashes(out);
    // Tested here because StorePathInBuffer would empty the buffer on failure. "/a" with "b" and
    // "txt" makes "/a/b.txt", 8 characters, and needs a size of 9.
    if (out.size() >= size) {
        return false;
    }
    return StorePathInBuffer(out, buffer, size);
}

// A path ending in a separator has an empty file name.
std::string GetFileNameOfPath(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return {};
    }
    const PathParts parts = SplitPathParts(path);
    return parts.title + parts.extension;
}

std::string FileNameOfPath(const char* path) { return GetFileNameOfPath(path); }

// A null path stores an empty name and still returns true if the buffer has room for the zero.
bool CopyFileNameOfPath(const char* path, char* buffer, size_t size)
{
    return StorePathInBuffer(GetFileNameOfPath(path), buffer, size);
}

bool CopyNameAndExtension(char* buffer, size_t size, const char* path)
{
    if (buffer == nullptr) {
        return false;
    }
    return StorePathInBuffer(GetFileNameOfPath(path), buffer, size);
}

std::string GetExtensionOfPath(const char* path)
{
    if (path == nullptr || path[0] == '\0') {
        return {};
    }
    return SplitPathParts(path).extension;
}

// The folder keeps its trailing separator; a lone file name gives an empty text.
std::string GetFolderOfPath(const char* path)
{
    if (path == nullptr) {
        return {};
    }
    const PathParts parts = SplitPathParts(path);
    return parts.drive + parts.folder;
}

bool CopyFolderOfPath(const char* path, char* buffer, size_t size)
{
    return StorePathInBuffer(GetFolderOfPath(path), buffer, size);
}

// Changes the caller's text: trailing separators are cut off for good, even when the result is
// null. "/a/b/" becomes "/a/b" and the result points at its "b"; a text without any other
// separator gives null.
char* GetLastPathComponent(char* text)
{
    if (text == nullptr) {
        return nullptr;
    }
    size_t length = std::strlen(text);
    while (length > 0 && IsPathSeparator(text[length - 1])) {
        text[--length] = '\0';
    }
    const size_t sep = LastSeparator(std::string_view(text, length));
    return sep == std::string_view::npos ? nullptr : text + sep + 1;
}

bool GetParentFolder(const char* folder, char* buffer, size_t size, int levels)
{
    if (folder == nullptr || levels < 1) {
        StorePathInBuffer({}, buffer, size);
        return false;
    }
    std::string text = ToForwardSlashes(folder);
    // Two levels up from "/a/b/c/" go through "/a/b/" to "/a/". Asking for more levels than there
    // are empties the buffer instead of stopping at the root.
    for (int level = 0; level < levels; ++level) {
        if (!CutOneLevel(text)) {
            StorePathInBuffer({}, buffer, size);
            return false;
        }
    }
    return StorePathInBuffer(text, buffer, size);
}

bool GetFolderOfPathUp(const char* path, char* buffer, size_t size, int levels)
{
    if (path == nullptr || path[0] == '\0') {
        StorePathInBuffer({}, buffer, size);
        return false;
    }
    const std::string folder = GetFolderOfPath(path);
    // Zero or fewer levels give the file's own folder; one level turns "/a/b/c.txt" into "/a/".
    if (levels > 0) {
        return GetParentFolder(folder.c_str(), buffer, size, levels);
    }
    return StorePathInBuffer(folder, buffer, size);
}

// Depth counts downwards from 0, the last folder: for "/a/b/c", 0 gives "c", -1 gives "b", -2
// gives "a", and -3 fails with an empty buffer.
bool GetFolderNameAtDepth(const char* folder, char* buffer, size_t size, int depth)
{
    if (folder == nullptr || folder[0] == '\0' || depth > 0) {
        StorePathInBuffer({}, buffer, size);
        return false;
    }
    std::string text(folder);
    DropTrailingSeparators(text);
    for (int level = 0;; --level) {
        if (text.empty()) {
            StorePathInBuffer({}, buffer, size);
            return false;
        }
        const size_t sep = LastSeparator(text);
        const size_t start = sep == std::string::npos ? 0 : sep + 1;
        if (level == depth) {
            return StorePathInBuffer(std::string_view(text).substr(start), buffer, size);
        }
        text.resize(sep == std::string::npos ? 0 : sep);
        // Without this, the doubled separator in "/a//b" would count as a level with an empty
        // name.
        DropTrailingSeparators(text);
    }
}

bool GetFolderNameOfFile(const char* path, char* buffer, size_t size, int depth)
{
    if (path == nullptr || path[0] == '\0') {
        StorePathInBuffer({}, buffer, size);
        return false;
    }
    // For a file directly in the root the folder is "/", which holds no name, so the call below
    // fails.
    const std::string folder = SplitPathParts(path).folder;
    return GetFolderNameAtDepth(folder.c_str(), buffer, size, depth);
}

// The extension decides: "/a/b/x.SYN" gives its title "x", a ".mid" file the fixed name "Midi",
// and other files the name of their folder, here "b".
bool GetGroupNameOfFile(const char* path, char* buffer, size_t size)
{
    if (path == nullptr || path[0] == '\0') {
        StorePathInBuffer({}, buffer, size);
        return false;
    }
    const PathParts parts = SplitPathParts(path);
    if (plat::EqualsNoCase(parts.extension, ".SYN")) {
        return StorePathInBuffer(parts.title, buffer, size);
    }
    if (plat::EqualsNoCase(parts.extension, ".mid")) {
        return StorePathInBuffer("Midi", buffer, size);
    }
    return GetFolderNameAtDepth(parts.folder.c_str(), buffer, size, 0);
}

// The extension must be given with its dot, as "mid" does not match ".mid". Null or empty matches
// a path without an extension.
bool HasExtension(const char* path, const char* extension)
{
    if (path == nullptr) {
        return false;
    }
    return plat::EqualsNoCase(GetExtensionOfPath(path), Text(extension));
}

// Compares the joined paths byte by byte, so case matters, but '\' and '/' count as the same
// because MakePathStr has converted them.
int ComparePaths(const char* name1, const char* folder1, const char* name2, const char* folder2)
{
    const std::string a = MakePathStr(folder1, name1);
    const std::string b = MakePathStr(folder2, name2);
    const int r = a.compare(b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
