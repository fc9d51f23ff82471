/*
 * Changes paths by taking them apart with SplitPathParts, altering title or extension, and joining
 * them again with MakePathFromParts. Forms that take a buffer size build the whole result in a
 * std::string first and write it back only when it fits, so a failure leaves the path as it was.
 * Filtering touches the title, not folder or extension. ShortenPath stands apart: it measures
 * UTF-8 characters, not bytes.
 */
#include "core/files/path_helpers_names.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/files/path_helpers.h"
#include "platform/text/utf8.h"

namespace {

// Writes text into an in-place buffer only when it fits; the buffer stays as
// it was otherwise.
bool ReplaceInBuffer(const std::string& text, char* buffer, size_t size)
{
    // Equal lengths fail too, as the terminator needs a byte; size 0 therefore refuses any text.
    if (buffer == nullptr || text.size() >= size) {
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

// strchr also finds the terminator of its list, so '\0' is ruled out separately. Unlike
// IsInvalidFileNameChar, the set holds '.' but no control characters.
bool IsNameCleanChar(char c)
{
    return std::strchr("\\*\"/?:><|.", c) != nullptr && c != '\0';
}

// Returns a new string, so callers may write it over the buffer path points into. Without replace,
// ".MID" turns "a" into "a.MID" but leaves "a.WAV" alone.
std::string ChangedExtension(std::string_view path, const char* extension, bool replace)
{
    PathParts parts = SplitPathParts(path);
    RemoveInvalidFileNameChars(parts.title);
    const std::string ext = (!replace && !parts.extension.empty()) ? parts.extension
                                                                   : std::string(extension != nullptr ? extension : "");
    return MakePathFromParts(parts.drive, parts.folder, parts.title, ext);
}

// Number of characters (UTF-8 sequences) of a text.
size_t CharCount(std::string_view text)
{
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) {
        char32_t cp = 0;
        pos += plat::DecodeUtf8Char(text, pos, cp);
    }
    return count;
}

// Byte length of the first `chars` characters.
size_t BytesOfChars(std::string_view text, size_t chars)
{
    // Stepping by whole sequences keeps a cut from landing inside a multi-byte character.
    size_t pos = 0;
    for (size_t n = 0; n < chars && pos < text.size(); ++n) {
        char32_t cp = 0;
        pos += plat::DecodeUtf8Char(text, pos, cp);
    }
    return pos;
}

}  // namespace

bool IsInvalidFileNameChar(char c)
{
    // Plain char may be signed, which would make UTF-8 bytes negative and let them pass for
    // control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
        return false;
    }
    if (u < 0x20 || u == 0x7F) {
        return true;
    }
    return u != 0 && std::strchr("\"*/:<>?\\|", c) != nullptr;
}

void RemoveInvalidFileNameChars(char* text)
{
    if (text == nullptr) {
        return;
    }
    char* out = text;
    // out never runs ahead of in, so no byte is overwritten before it is read: "a:b?c" closes up
    // to "abc".
    for (const char* in = text; *in != '\0'; ++in) {
        if (!IsInvalidFileNameChar(*in)) {
            *out++ = *in;
        }
    }
    *out = '\0';
}

void RemoveInvalidFileNameChars(std::string& text)
{
    std::erase_if(text, [](char c) { return IsInvalidFileNameChar(c); });
}

// Removal shows in the shorter length, replacement sets the flag itself. The dot counts as
// unwanted: "take.1" becomes "take1" or "take_1", so pass a bare title.
bool CleanNameChars(std::string& text, bool remove)
{
    const size_t before = text.size();
    bool found = false;
    if (remove) {
        std::erase_if(text, IsNameCleanChar);
        found = text.size() != before;
    } else {
        for (char& c : text) {
            if (IsNameCleanChar(c)) {
                c = '_';
                found = true;
            }
        }
    }
    return !found;
}

bool CleanNameChars(char* text, bool remove)
{
    if (text == nullptr) {
        return true;
    }
    std::string copy(text);
    const bool clean = CleanNameChars(copy, remove);
    std::memcpy(text, copy.c_str(), copy.size() + 1);  // never longer than before
    return clean;
}

bool ChangeExtension(char* path, size_t size, const char* extension, bool replace)
{
    // A result equal to size means no terminator within the buffer; the split would then read past
    // its end.
    if (path == nullptr || size == 0 || strnlen(path, size) == size) {
        return false;
    }
    return ReplaceInBuffer(ChangedExtension(path, extension, replace), path, size);
}

std::string ChangeExtensionStr(const std::string& path, const char* extension)
{
    return ChangedExtension(path, extension, true);
}

bool StripExtensionAndClean(char* buffer, size_t size, const char* path)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    // Copying the source first lets path point into buffer, which is overwritten at the end.
    std::string text;
    if (path != nullptr) {
        text = path;
    } else {
        const size_t length = strnlen(buffer, size);
        if (length == size) {
            return false;
        }
        text.assign(buffer, length);
    }
    PathParts parts = SplitPathParts(text);
    RemoveInvalidFileNameChars(parts.title);
    return ReplaceInBuffer(MakePathFromParts(parts.drive, parts.folder, parts.title, {}), buffer, size);
}

bool JoinNumericExtensionToTitle(std::string& path)
{
    const PathParts parts = SplitPathParts(path);
    const std::string& ext = parts.extension;
    // A lone "." must be refused by length, because the digit search starts behind the dot and
    // would find nothing wrong. "take.01a" fails at the 'a'.
    if (ext.size() < 2 || ext.find_first_not_of("0123456789", 1) != std::string::npos) {
        return false;
    }
    path = MakePathFromParts(parts.drive, parts.folder, parts.title + ext.substr(1), {});
    return true;
}

bool JoinNumericExtensionToTitle(char* path)
{
    if (path == nullptr) {
        return false;
    }
    std::string text(path);
    if (!JoinNumericExtensionToTitle(text)) {
        return false;
    }
    std::memcpy(path, text.c_str(), text.size() + 1);  // one character shorter than before
    return true;
}

std::string MakeSiblingPath(const char* basePath, const char* folderSuffix, const char* extension)
{
    const PathParts parts = SplitPathParts(basePath != nullptr ? basePath : "");
    const std::string folder = parts.folder + (folderSuffix != nullptr ? folderSuffix : "");
    return MakePathFromParts(parts.drive, folder, parts.title, extension != nullptr ? extension : "");
}

std::string GetProjectDocExtension() { return ".ZUZ"; }

std::string ShortenPath(const std::string& path, int maxLength, bool cut)
{
    if (path.empty()) {
        return path;
    }
    std::string text = ToForwardSlashes(path);
    if (IsPathSeparator(text.back())) {
        text.pop_back();
    }
    const size_t limit = maxLength > 0 ? static_cast<size_t>(maxLength) : 0;
    if (CharCount(text) <= limit) {
        return text;
    }
    if (cut) {
        // The test keeps the unsigned subtraction from wrapping. With limit 10,
        // "/home/music/songs/a.mid" keeps 7 characters: "/home/m...".
        const size_t keep = limit > 3 ? limit - 3 : 0;
        return text.substr(0, BytesOfChars(text, keep)) + "...";
    }
    std::vector<size_t> separators;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/') {
            separators.push_back(i);
        }
    }
    const size_t n = separators.size();
    std::string candidate = text;
    // Drops j neighbouring folders around the middle, one more per round; j < n keeps b + j a
    // valid index. For "/home/music/songs/a.mid" (separators at 0, 5, 11, 17) and limit 16, j = 1
    // gives "/home/.../songs/a.mid", 21 characters, and j = 2 gives "/home/.../a.mid", 15, which
    // fits. With fewer than two separators the text comes back whole.
    for (size_t j = 1; j < n; ++j) {
        const size_t b = (n - j) / 2;
        candidate = text.substr(0, separators[b] + 1) + "..." + text.substr(separators[b + j]);
        if (CharCount(candidate) <= limit) {
            break;
        }
    }
    return candidate;
}

// Letter case matters on a case-sensitive file system: the BMP and JPG setters write lower case,
// the others upper case.
bool SetExtensionHDP(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".HDP", replace); }
bool SetExtensionRAP(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".RAP", replace); }
bool SetExtensionWAV(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".WAV", replace); }
bool SetExtensionMID(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".MID", replace); }
bool SetExtensionZUZ(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".ZUZ", replace); }
bool SetExtensionDIP(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".DIP", replace); }
bool SetExtensionMPG(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".MPG", replace); }
bool SetExtensionAVI(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".AVI", replace); }
bool SetExtensionBMP(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".bmp", replace); }
bool SetExtensionJPG(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".jpg", replace); }
bool SetExtensionTAK(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".TAK", replace); }
bool SetExtensionWX(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".WX", replace); }
bool SetExtensionVOB(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".VOB", replace); }
bool SetExtensionEDL(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".EDL", replace); }
bool SetExtensionMVP(char* path, size_t size, bool replace) { return ChangeExtension(path, size, ".MVP", replace); }
