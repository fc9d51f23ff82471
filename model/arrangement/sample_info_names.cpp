// Names of channel data files: the file title of the project with an
// extension that tells the channel (one hexadecimal digit) and the kind of
// file. Paths written on Windows may use '\'; what is added here uses '/'.

#include <cstdio>
#include <string>
#include <string_view>

#include "model/arrangement/sample_info.h"

namespace {

// The degree sign that marks temporary files, spelled in UTF-8.
constexpr const char* kTemporaryMark = "\xC2\xB0";

size_t NameStart(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// The path without the extension of its last component (and its dot).
std::string_view WithoutExtension(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || dot < NameStart(path)) return path;
    return path.substr(0, dot);
}

// The file title: the name without folder and extension.
std::string_view TitleOfFile(std::string_view fileName) { return WithoutExtension(fileName.substr(NameStart(fileName))); }

std::string Hex(int32_t n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lx", static_cast<unsigned long>(n));
    return digits;
}

std::string InFolder(const char* folder, std::string_view name) {
    std::string path = folder != nullptr ? folder : "";
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += name;
    return path;
}

std::string ChosenExtension(int32_t n, uint32_t flags, int32_t channelCount) {
    if ((flags & SI_FLAG_WAVFILE) != 0) return channelCount == 1 ? std::string("WAV") : "WA" + Hex(n);
    return "S" + Hex(n) + kTemporaryMark;
}

bool CopyNameOut(const std::string& text, char* buffer, size_t bufferSize) {
    if (buffer == nullptr || text.size() >= bufferSize) return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return true;
}

}  // namespace

bool MakeChannelFilePath(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                         bool temporary) {
    if (fileName == nullptr || n < 0) return false;
    std::string name(TitleOfFile(fileName));
    name += ".H" + Hex(n);
    if (temporary) name += kTemporaryMark;
    return CopyNameOut(InFolder(folder, name), buffer, bufferSize);
}

bool MakeChannelFileName(const char* path, int32_t n, char* buffer, size_t bufferSize, bool temporary) {
    if (path == nullptr || n < 0) return false;
    std::string name(WithoutExtension(path));
    name += ".H" + Hex(n);
    if (temporary) name += kTemporaryMark;
    return CopyNameOut(name, buffer, bufferSize);
}

bool MakeSampleFileName(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                        uint32_t flags, int32_t channelCount, const char* extension, const char* fullName) {
    if (fullName != nullptr) return CopyNameOut(fullName, buffer, bufferSize);
    if (fileName == nullptr || n < 0) return false;
    std::string ext;
    if (extension != nullptr) ext = extension[0] == '.' ? extension + 1 : extension;
    else ext = ChosenExtension(n, flags, channelCount);
    return CopyNameOut(InFolder(folder, std::string(TitleOfFile(fileName)) + "." + ext), buffer, bufferSize);
}

bool MakeSampleFileNameFromPath(const char* path, int32_t n, char* buffer, size_t bufferSize, uint32_t flags,
                                int32_t channelCount) {
    if (path == nullptr || n < 0) return false;
    return CopyNameOut(std::string(WithoutExtension(path)) + "." + ChosenExtension(n, flags, channelCount), buffer,
                   bufferSize);
}
