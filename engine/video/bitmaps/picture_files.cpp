/*
 * Tells picture files apart by their content, loads one as a video frame and writes packed bitmaps
 * out as BMP or JPEG. Detection reads the whole file into memory and tests the bitmap signature
 * first; other data goes to the image library's detection, with the extension able to refuse it.
 * The JPEG questions build on that answer and, where the caller allows it, look again at the
 * content alone. The shared state is one atomic JPEG quality, the fallback for saves that bring
 * none.
 */
#include "engine/video/bitmaps/picture_files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "core/log/logger.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_paths.h"
#include "platform/base/byte_order.h"
#include "platform/image/jpeg.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/image/picture_file.h"

namespace vidcraft::video {
namespace {

constexpr int32_t kEFail = static_cast<int32_t>(0x80004005);
// Picture files beyond this are not read for detection.
constexpr std::streamoff kMaxPictureFile = std::streamoff{1} << 30;
// Atomic, so the setting can be stored and read from different threads without a lock; 0 stands
// for not set and lets SaveDIBAsJPEGFile go on to 75.
std::atomic<int> g_scannerJpegQuality{0};

// Opening at the end makes tellg() the file's length. An empty file counts as a failure, and so
// does a short read, after which bytes may hold a partly filled buffer.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > kMaxPictureFile) return false;
    bytes.resize(static_cast<size_t>(length));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), length));
}

}  // namespace

PictureFormat DetectPictureFormat(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadFileBytes(path, bytes)) return PictureFormat::None;
    // A file of four bytes or more that starts with "BM" is settled in this block and does not
    // reach the library's detection below. The least accepted is 26 bytes: a 14-byte file header
    // and a 12-byte info header, whose size field at offset 14 tells the header kind.
    if (bytes.size() >= 4 && bytes[0] == 'B' && bytes[1] == 'M') {
        if (bytes.size() < 14 + 12) {
            TraceLine("Fehler beim Lesen des BITMAPINFOHEADER\n");
            return PictureFormat::None;
        }
        const uint32_t infoSize = plat::LoadLe32(bytes, 14);
        if (infoSize == 40 && bytes.size() >= 14 + 40) return PictureFormat::Bmp;
        if (infoSize == 12) return PictureFormat::Bmp;
        // The later headers, which carry masks, alpha and colour space, are
        // the picture library's.
        for (const uint32_t later : {52u, 56u, 64u, 108u, 124u})
            if (infoSize == later && bytes.size() >= 14 + later) return PictureFormat::Library;
        TraceLine("Datei hat kein Windows oder PM DIB-Format\n");
        return PictureFormat::None;
    }
    const std::string ext = LowerExtension(path);
    if (ext == ".qzc" || ext == ".qzc2") return PictureFormat::None;
    const image::Format format = image::DetectFormat(bytes);
    if (format == image::Format::Jpeg) {
        // JPEG content under a TIFF or PSD name is refused here; IsJpegPictureFile can still
        // accept it through its second test.
        if (ext == ".psd" || ext == ".tif" || ext == ".tiff") return PictureFormat::None;
        image::JpegInfo info;
        const bool sized = image::ReadJpegInfo(bytes, info) == image::Status::Ok && info.width > 0 && info.height > 0;
        return sized ? PictureFormat::Jpeg : PictureFormat::None;
    }
    if (format == image::Format::Png || format == image::Format::Tiff || format == image::Format::Gif)
        return PictureFormat::Library;
    return PictureFormat::None;
}

std::string LowerExtension(const std::string& path) {
    // A dot counts only after the last slash: "/clips.v2/Photo" gives an empty string,
    // "/clips/Photo.JPG" gives ".jpg".
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool IsPictureFile(const std::string& path) { return DetectPictureFormat(path) != PictureFormat::None; }

bool IsJpegPictureFile(const std::string& path, int64_t maxSize, bool libraryOnly) {
    if (path.empty()) return false;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return false;
    // The limit is exclusive: with maxSize 1000 a file of 999 bytes passes and one of 1000 does
    // not. Negative limits other than -1 refuse every file.
    if (maxSize != -1 && (maxSize < 0 || size >= static_cast<uintmax_t>(maxSize))) return false;
    if (DetectPictureFormat(path) == PictureFormat::Jpeg) return true;
    if (libraryOnly) return false;
    // The general reader's view: a JPEG by content whatever the file's name.
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || image::DetectFormat(bytes) != image::Format::Jpeg) return false;
    image::JpegInfo info;
    return image::ReadJpegInfo(bytes, info) == image::Status::Ok && info.width > 0 && info.height > 0;
}

bool IsObjectJpegPicture(const PlayListEntry* ple, int64_t maxSize, bool libraryOnly) {
    const ProjektInfo* media = ple != nullptr ? ple->ple_Projekt : nullptr;
    if (media == nullptr || media->pi_DirName[0] == '\0' || media->pi_FileName[0] == '\0') return false;
    return IsJpegPictureFile(JoinProjektPath(media->pi_DirName, media->pi_FileName), maxSize, libraryOnly);
}

IQZVideoFrame* LoadPictureAsVideoFrame(const std::string& path, uint32_t* flags) {
    const uint32_t given = flags != nullptr ? *flags : 0;
    // The quiet bit is forced on for the load only; afterwards the caller's own bit is put back
    // into flags, also when loading failed.
    uint32_t work = given | LOADPIC_QUIET_OPEN;
    void* colour = nullptr;
    void* alpha = nullptr;
    int64_t colourSize = 0;
    int64_t alphaSize = 0;
    const bool loaded = LoadPictureAsDIB(&colour, &colourSize, &alpha, &alphaSize, path.c_str(), &work);
    if (flags != nullptr) *flags = (work & ~LOADPIC_QUIET_OPEN) | (given & LOADPIC_QUIET_OPEN);
    if (!loaded) return nullptr;
    IQZVideoFrame* frame = nullptr;
    // A header without pixels cannot back a frame.
    if ((work & LOADPIC_HEADER_ONLY) == 0)
        frame = CreateVideoFrameFromDIB(colour, alpha, 0.0, 0, true, kThumbnailMemType);
    // Until a frame exists both bitmaps are still this function's to release; once it exists they
    // belong to it and must not be freed here.
    if (frame == nullptr) {
        if (colour != nullptr) FreePackedDIB(colour, colourSize);
        if (alpha != nullptr) FreePackedDIB(alpha, alphaSize);
    }
    return frame;
}

int32_t SaveDIBAsBMPFile(const std::string& path, const BitmapInfoHeader* header, const uint8_t* pixels) {
    if (path.empty() || header == nullptr || pixels == nullptr) return kEFail;
    BitmapInfoHeader h = *header;
    // A header may leave biSizeImage at 0, so the size is then worked out from the header. The
    // upper limit is tested before the size is narrowed to 32 bits.
    const int64_t image = h.biSizeImage != 0 ? h.biSizeImage : GetDibImageSize(h);
    if (image <= 0 || image > kMaxPackedDibBytes) return kEFail;
    h.biSizeImage = static_cast<uint32_t>(image);
    // 54 is the 14-byte file header plus the 40-byte info header. The vector starts zeroed, which
    // leaves the reserved bytes 6 to 9 at 0. With 15000 bytes of pixels the size field holds 15054
    // and the pixel offset 54.
    std::vector<uint8_t> file(54);
    const uint32_t fileSize = static_cast<uint32_t>(image) + 54;
    const uint32_t offset = 54;
    file[0] = 'B';
    file[1] = 'M';
    std::memcpy(file.data() + 2, &fileSize, 4);
    std::memcpy(file.data() + 10, &offset, 4);
    std::memcpy(file.data() + 14, &h, 40);
    file.insert(file.end(), pixels, pixels + image);
    return image::WriteWholeFile(path, file) == image::Status::Ok ? 0 : kEFail;
}

bool SaveDIBAsJPEGFile(const std::string& path, const BitmapInfoHeader* header, const uint8_t* pixels,
                       int quality) {
    if (path.empty() || header == nullptr || pixels == nullptr) return false;
    if (header->biBitCount != 24 || header->biCompression != kBiRgb || header->biWidth <= 0 ||
        header->biHeight <= 0 || header->biWidth > kMaxDibSide || header->biHeight > kMaxDibSide)
        return false;
    image::Picture picture;
    picture.width = header->biWidth;
    picture.height = header->biHeight;
    picture.layout = image::Layout::Bgr24;
    picture.stride = static_cast<size_t>(DibRowBytes(header->biWidth, 24));
    picture.pixels.assign(pixels, pixels + picture.stride * static_cast<size_t>(picture.height));
    image::JpegSaveOptions options;
    const int setting = ScannerJpegQuality();
    // The first positive value wins: quality 0 with a setting of 90 saves at 90, and with both at
    // 0 the save uses 75.
    options.quality = quality > 0 ? quality : setting > 0 ? setting : 75;
    if (image::SaveJpegFile(path, picture, options) != image::Status::Ok) {
        TraceLine("Can't write image\n");
        return false;
    }
    return true;
}

void SetScannerJpegQuality(int quality) { g_scannerJpegQuality.store(quality); }
int ScannerJpegQuality() { return g_scannerJpegQuality.load(); }

}  // namespace vidcraft::video
