/*
 * Scrambles byte blocks, supplies and checks export settings, derives names for companion and
 * numbered files, and fills a bitmap header from a QZV header. The functions keep no state between
 * calls, and only MakeNumberedFileName touches the file system. Both numbering functions take a
 * path apart with SplitNumberedName and rebuild it with NumberedName::With. New settings best
 * start from DefaultExportSettings, because IsValidExportSettings insists on the tag and size it
 * fills in.
 */
#include "engine/video/qzv/qzv_format.h"

#include <climits>

#include "engine/video/export/export_values.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace qzv {

// XORs with the value's bytes, lowest first, so a second call with the same value restores the
// data. Only whole groups of four change: of 10 bytes the last 2 stay as they are.
void ScrambleData(uint8_t* data, size_t size, uint32_t value) {
    if (data == nullptr || value == 0) return;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        data[i] ^= static_cast<uint8_t>(value);
        data[i + 1] ^= static_cast<uint8_t>(value >> 8);
        data[i + 2] ^= static_cast<uint8_t>(value >> 16);
        data[i + 3] ^= static_cast<uint8_t>(value >> 24);
    }
}

QzvExportSettings DefaultExportSettings() {
    QzvExportSettings s{};
    s.tag = kExportSettingsTag;
    s.size = sizeof(QzvExportSettings);
    s.width = 640;
    s.height = 480;
    s.frameRate = 25.0;
    s.quality = 75;
    s.aspectRatio = 4.0 / 3.0;
    // 4 bytes per sample frame (2 channels of 16 bits) at 44100 Hz make 176400 bytes per second;
    // these numbers must be changed together.
    s.audioFormat = WaveFormat{1, 2, 44100, 44100 * 4, 4, 16, 0};
    return s;
}

bool IsValidExportSettings(const QzvExportSettings& s) {
    if (s.tag != kExportSettingsTag || s.size != sizeof(QzvExportSettings)) return false;
    // The export's own size rule (multiples of 4, 16 to 9600).
    if (s.width > INT32_MAX || s.height > INT32_MAX ||
        video_export::IsInvalidExportSize(static_cast<int32_t>(s.width), static_cast<int32_t>(s.height)))
        return false;
    // NaN fails both comparisons and is therefore refused.
    if (!(s.frameRate >= 0.00001 && s.frameRate <= 100.0)) return false;
    if (!(s.aspectRatio >= 0.1 && s.aspectRatio <= 10.0)) return false;
    if (s.quality > 100 || s.fieldMode > 2) return false;
    // With audioMode 1 the audio format is not examined, so it may hold anything.
    if (s.audioMode != 1) {
        const WaveFormat& f = s.audioFormat;
        if (f.channels == 0 || f.channels > 7 || f.samplesPerSec < 8000 || f.samplesPerSec > 96000) return false;
        if (f.formatTag != 1 || (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 &&
                                 f.bitsPerSample != 32))
            return false;
    }
    return true;
}

namespace {
// Index of the extension's dot, or npos when the last path element has none.
size_t ExtensionDot(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
    return dot;
}
}  // namespace

// The old extension moves into the name in lower case: "clip.QZV" gives "clip_qzv.H0", and "clip"
// gives "clip.H0". Files that differ only in extension thus get separate companions.
std::string MakeChannelDataFileName(const std::string& path) {
    const size_t dot = ExtensionDot(path);
    if (dot == std::string::npos) return path + ".H0";
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path.substr(0, dot) + "_" + ext + ".H0";
}

namespace {
// A path taken apart for numbering: folder and stem, the number of a "_ddd"
// suffix (0 without one; only a title longer than the suffix has one), the
// extension with its dot.
struct NumberedName {
    std::string stem;
    int number = 0;
    std::string ext;
    std::string With(int n) const {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%.3d", n);
        return stem + suffix + ext;
    }
};

NumberedName SplitNumberedName(const std::string& path) {
    const size_t dot = ExtensionDot(path);
    NumberedName name;
    name.stem = dot == std::string::npos ? path : path.substr(0, dot);
    name.ext = dot == std::string::npos ? std::string() : path.substr(dot);
    const size_t slash = name.stem.find_last_of('/');
    const size_t titleLength = slash == std::string::npos ? name.stem.size() : name.stem.size() - slash - 1;
    const size_t n = name.stem.size();
    const auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(name.stem[i])) != 0; };
    // The length test keeps the index n - 4 in range and leaves a title that is just "_007" whole.
    // "/v/clip_007.qzv" splits into "/v/clip", 7 and ".qzv".
    if (titleLength > 4 && name.stem[n - 4] == '_' && digit(n - 3) && digit(n - 2) && digit(n - 1)) {
        name.number = std::stoi(name.stem.substr(n - 3));
        name.stem.resize(n - 4);
    }
    return name;
}
}  // namespace

// "clip.qzv" leads to "clip_001.qzv", and that to "clip_002.qzv". Does not look at the disk; an
// empty string means the numbers have run out.
std::string GetNextFileName(const std::string& path) {
    const NumberedName name = SplitNumberedName(path);
    if (name.number + 1 > kLastFileNumber) return std::string();
    return name.With(name.number + 1);
}

// Tries the numbers after the path's own until one is free, or can be freed by deleting. Each try
// overwrites *path, so after a failure the original name may be lost. The file itself is not
// created.
HRESULT MakeNumberedFileName(std::string* path, bool deleteExisting) {
    if (path == nullptr) return E_POINTER;
    const NumberedName name = SplitNumberedName(*path);
    for (int n = name.number + 1; n <= kLastFileNumber; ++n) {
        *path = name.With(n);
        struct stat st;
        // lstat does not follow links, so a dangling link counts as taken. Errors other than
        // ENOENT do not prove the name free.
        if (::lstat(path->c_str(), &st) != 0 && errno == ENOENT) return S_OK;
        if (deleteExisting && ::unlink(path->c_str()) == 0) return S_OK;
    }
    return E_FAIL;
}

namespace {
// Average bits per pixel; 0 for an unknown format, which also makes the image size come out as 0.
uint16_t BitCountOf(uint32_t compression) {
    using vidcraft::image::MemJpegFourCC;
    if (compression == 0) return 24;
    for (const char* f : {"I420", "Y411", "YV12", "IYUV"})
        if (compression == MemJpegFourCC(f[0], f[1], f[2], f[3])) return 12;
    for (const char* f : {"YUY2", "UYVY", "YUYV", "YVYU", "VYUY"})
        if (compression == MemJpegFourCC(f[0], f[1], f[2], f[3])) return 16;
    if (compression == MemJpegFourCC('Y', 'V', 'U', '9')) return 9;
    return 0;
}
}  // namespace

void QzvHeaderToBitmapHeader(vidcraft::image::MemJpegDibHeader* bitmap, const QzvHeader& header) {
    if (bitmap == nullptr) return;
    *bitmap = {};
    bitmap->width = static_cast<int32_t>(header.qzv_width);
    bitmap->height = static_cast<int32_t>(header.qzv_height);
    bitmap->planes = 1;
    bitmap->compression = header.qzv_compression;
    bitmap->bit_count = BitCountOf(header.qzv_compression);
    // A header size above INT32_MAX turns negative in the casts above; size_image then stays 0.
    if (bitmap->width > 0 && bitmap->height > 0) {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving 16 bytes. The
        // 64-bit arithmetic lets an image too large for the field be noticed and reported as 0.
        const uint64_t row = (static_cast<uint64_t>(bitmap->bit_count) * static_cast<uint64_t>(bitmap->width) + 31) / 32 * 4;
        const uint64_t image = row * static_cast<uint64_t>(bitmap->height);
        bitmap->size_image = image <= UINT32_MAX ? static_cast<uint32_t>(image) : 0;
    }
}

}  // namespace qzv
