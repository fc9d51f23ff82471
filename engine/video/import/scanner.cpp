/*
 * Takes pictures from a SANE source, announces each to the owner window, and turns an arrived
 * picture into a file and a project object. Bind comes first, then a source must be set by
 * LookUpDefaultSource or SelectSource, and only then can Acquire work. The posted pointers lead
 * into pictures_, so they hold until the next successful opening in Acquire or until Release.
 * PictureBytes gives the size that StoreScannedPicture needs for such a pointer, and the path
 * saved there is what InsertScannedPicture loads.
 */
#include "engine/video/import/scanner.h"

#include <climits>
#include <cstring>

#include "core/log/logger.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "engine/video/bitmaps/bitmap_conversions.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/import/scan_pictures.h"
#include "model/import/load_file_as_object.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr long kStringScanNotConvertible = 4269;
constexpr long kStringCannotOpenFile = 1485;
constexpr uint32_t kScannerBiRgb = 0;
constexpr size_t kScannerHeaderBytes = sizeof(BitmapInfoHeader);
// Insert flags of a scanned picture, and the set "Factors" "Flags" selects.
constexpr uint32_t kScanInsertFlags = 0x1000;
// The first set with the bit 0x8000 added.
constexpr uint32_t kScanInsertFlagsAlternate = 0x9000;
constexpr int32_t kScannerCreationMode = 2;

// Rows of 24-bit pixels are padded to 4 bytes: width 5 gives 15 bytes, stored as 16. The width
// must be positive, as it is cast to an unsigned type.
size_t ScannerRowBytes(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// The colour table's entries after the header.
size_t ScannerPaletteEntries(const BitmapInfoHeader& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    // A count of 0 means the full table for depths up to 8: 1 bit gives 2 entries, 8 bits give
    // 256. Higher depths then have none.
    return h.biBitCount <= 8 ? size_t{1} << h.biBitCount : 0;
}

void SayScanNotConvertible() { ShowMessageID(kStringScanNotConvertible, MB_OK | MB_ICONEXCLAMATION); }

// The file the picture was to go to cannot be made: the user is told which one.
void SayScanNotSaved(const std::string& file) {
    const std::string text = FormatRuntimeArgs(LoadMessageText(kStringCannotOpenFile).c_str(), file);
    ShowMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
}

}  // namespace

bool CTwain::Bind(HWND owner) {
    // A second call keeps the first owner, even when another window is passed; only Release lets
    // it change.
    if (bound_) return true;
    if (!sane_.InitTwain()) return false;
    owner_ = owner;
    bound_ = true;
    return true;
}

bool CTwain::LookUpDefaultSource() {
    const std::vector<std::string> sources = Sources();
    if (sources.empty()) return false;
    source_ = sources.front();
    return true;
}

std::vector<std::string> CTwain::Sources() { return IsLoaded() ? sane_.Sources() : std::vector<std::string>{}; }

bool CTwain::SelectSource(const std::string& name) {
    // The name is checked against a freshly read list. An unknown one leaves source_ as it was.
    for (const std::string& s : Sources()) {
        if (s != name) continue;
        source_ = name;
        return true;
    }
    return false;
}

int CTwain::Acquire(int count) {
    if (!IsLoaded() || !KnowsSource()) return kAcquireFailed;
    // Both failing returns come before pictures_ is cleared, so pointers posted earlier stay valid
    // after kAcquireFailed.
    if (!sane_.OpenSource(source_)) {
        TraceLine("scanner: %s does not open (status %d)\n", source_.c_str(), sane_.LastResult());
        return kAcquireFailed;
    }
    // The pictures of the last acquire were handled before this command came.
    pictures_.clear();
    // A count of 0 opens and closes the source, takes nothing and answers kAcquireNothing.
    const int wanted = count < 0 ? 1 : count;
    int taken = 0;
    // The first failed transfer ends the loop but keeps what came before: with 3 wanted and the
    // third failing, taken is 2 and the answer is kAcquirePictures.
    for (; taken < wanted; ++taken) {
        std::vector<uint8_t> dib;
        if (!sane_.NativeTransfer(dib)) {
            TraceLine("scanner: %s gave no picture (status %d)\n", source_.c_str(), sane_.LastResult());
            break;
        }
        // Moving the vector keeps its buffer, and list nodes do not move as the list grows, so the
        // address posted next stays good while further pictures arrive.
        pictures_.push_back(std::move(dib));
        // PostMessage only queues, so the owner may look at the picture long after this loop; that
        // is why the scanner keeps it.
        if (owner_ != nullptr)
            ::PostMessage(owner_, kMsgScannedPicture, reinterpret_cast<WPARAM>(pictures_.back().data()), 0);
    }
    // Also reached after a failed transfer, so a source that was opened is closed again.
    sane_.CloseSource();
    return taken > 0 ? kAcquirePictures : kAcquireNothing;
}

size_t CTwain::PictureBytes(const void* picture) const {
    // Only addresses are compared and the pointer is not read, so a message that outlived its
    // picture can be asked about.
    for (const std::vector<uint8_t>& p : pictures_)
        if (p.data() == picture) return p.size();
    return 0;
}

void CTwain::Release() {
    // Ends the life of every posted pointer. As the source is forgotten too, one must be looked up
    // or selected after the next Bind.
    pictures_.clear();
    sane_.ReleaseTwain();
    bound_ = false;
    owner_ = nullptr;
    source_.clear();
}

bool BindScannerOrSay(CTwain& twain, HWND owner) {
    if (twain.Bind(owner)) return true;
    ShowMessageBox(plat::devices::kTwainLoadFailedText, MB_OK, 0);
    return false;
}

ScanStoreResult StoreScannedPicture(const uint8_t* packed, size_t bytes, const ScanSaveSettings& settings,
                                    std::string& savedPath) {
    // Emptied first and set only after a successful write, so a failure leaves no path behind.
    savedPath.clear();
    BitmapInfoHeader header{};
    if (packed == nullptr || bytes < kScannerHeaderBytes) {
        SayScanNotConvertible();
        return ScanStoreResult::kNotConvertible;
    }
    // Copied because the block may be unaligned, and because the fields are changed further down
    // without touching the scanner's picture.
    std::memcpy(&header, packed, kScannerHeaderBytes);
    const int32_t width = header.biWidth;
    const int32_t height = header.biHeight;
    // Longer header forms and negative heights (rows stored top-down) are refused, since the code
    // below expects the pixels right after this header and its colour table, bottom row first.
    if (header.biSize != kScannerHeaderBytes || header.biCompression != kScannerBiRgb || width <= 0 || height <= 0 ||
        width > 65535 || height > 65535) {
        SayScanNotConvertible();
        return ScanStoreResult::kNotConvertible;
    }
    const size_t pixelsBytes = ScannerRowBytes(width) * static_cast<size_t>(height);
    std::vector<uint8_t> pixels;
    if (header.biBitCount == 24) {
        // A plain copy when header and pixels add up to the whole block.
        if (bytes != kScannerHeaderBytes + pixelsBytes) {
            SayScanNotConvertible();
            return ScanStoreResult::kNotConvertible;
        }
        pixels.assign(packed + kScannerHeaderBytes, packed + bytes);
    } else {
        // Source rows are rounded up to whole 32-bit units: 5 pixels of 8 bits are 40 bits, (40 +
        // 31) / 32 = 2 units, so 8 bytes.
        const size_t sourceRow = ((static_cast<size_t>(width) * header.biBitCount + 31) / 32) * 4;
        const size_t need = kScannerHeaderBytes + ScannerPaletteEntries(header) * 4 + sourceRow * static_cast<size_t>(height);
        // A block shorter than its header says is refused before the 24-bit
        // one is made (from a few bytes of one bit per pixel, gigabytes).
        if (bytes < need || !IsDrawableDIBFormat(&header)) {
            SayScanNotConvertible();
            return ScanStoreResult::kNotConvertible;
        }
        // Into a 24-bit block of the same size: header, then bottom-up rows.
        std::vector<uint8_t> block(kScannerHeaderBytes + pixelsBytes);
        auto* made = reinterpret_cast<BitmapInfoHeader*>(block.data());
        // The scanner's block may lie anywhere: the converter reads an aligned copy.
        std::vector<uint32_t> source((need + 3) / 4);
        std::memcpy(source.data(), packed, need);
        const auto* sourceHeader = reinterpret_cast<const BitmapInfoHeader*>(source.data());
        const auto* sourcePixels =
            reinterpret_cast<const uint8_t*>(source.data()) + kScannerHeaderBytes + ScannerPaletteEntries(header) * 4;
        // The header the converter wrote is checked as well, because the pixels are then taken
        // from a fixed offset as uncompressed 24-bit rows.
        if (!ConvertToRGB24Into(made, sourceHeader, sourcePixels) ||
            made->biCompression != kScannerBiRgb || made->biBitCount != 24) {
            SayScanNotConvertible();
            return ScanStoreResult::kNotConvertible;
        }
        pixels.assign(block.begin() + kScannerHeaderBytes, block.end());
    }
    // From here the copied header describes `pixels`, no longer the scanner's block: 24 bits, no
    // colour table, and the new size. The sides stay the same.
    header.biBitCount = 24;
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    header.biSizeImage = static_cast<uint32_t>(pixelsBytes);

    const std::string path = MakeScanPicturePath(settings.folder, settings.name, settings.format, settings.autoName);
    if (path.empty()) {
        // No folder, no name, or every numbered name taken: the plain name in the folder is what was asked.
        const std::string file = settings.name + (settings.format == kScanFormatJpeg ? ".jpg" : ".bmp");
        const std::string wanted = settings.folder.empty() ? file : JoinPathStr(settings.folder.c_str(), file.c_str());
        if (settings.folder.empty())
            TraceLine("scanner: no scan folder is set: %s is not saved\n", file.c_str());
        else
            TraceLine("scanner: no free name for %s in %s\n", settings.name.c_str(), settings.folder.c_str());
        SayScanNotSaved(wanted);
        return ScanStoreResult::kNotSaved;
    }
    // JPEG is saved with cropping, so a 1003 × 502 scan becomes 1000 × 500, while BMP keeps every
    // pixel. The BMP writer reports success as 0, the JPEG one as true.
    const bool saved = settings.format == kScanFormatJpeg ? SaveScanAsJpeg(&header, pixels.data(), path, true)
                                                          : vidcraft::video::SaveDIBAsBMPFile(path, &header, pixels.data()) == 0;
    if (!saved) {
        TraceLine("scanner: %s could not be written\n", path.c_str());
        SayScanNotSaved(path);
        return ScanStoreResult::kNotSaved;
    }
    savedPath = path;
    return ScanStoreResult::kSaved;
}

PlayListEntry* InsertScannedPicture(ProjektInfo* pi, const std::string& path, bool alternateFlags) {
    return LoadFileAsObject(path.c_str(), path.c_str(), 0, INT_MAX, pi, kScannerCreationMode, 0, 0,
                            alternateFlags ? kScanInsertFlagsAlternate : kScanInsertFlags, -1);
}
