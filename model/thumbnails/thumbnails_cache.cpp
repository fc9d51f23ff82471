/*
 * Decides whether a stored thumbnail still belongs to its media file, and moves thumbnails between
 * memory and the side cache. SetFile comes first: it selects the entry and clears both stamps, and
 * until it has succeeded the checks, reads and stores answer nothing. IsCachedThumbnailValid
 * compares the stored stamp with one taken from the files on disk; ReadCachedThumbnail looks at
 * format and dimensions but not at the stamp, so a caller has to ask for validity separately.
 * StoreThumbnail writes the picture first and the stamp last, so a store that fails on the picture
 * writes no new stamp.
 */
#include "model/thumbnails/thumbnails_cache.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_cache_file.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"

ThumbnailCacheSettings ReadThumbnailCacheSettings() {
    ThumbnailCacheSettings s;
    auto key = OpenThumbnailCacheKey();
    if (!key) {
        // Without a settings store there is no telling whether caching is on.
        s.enabled = false;
        return s;
    }
    s.enabled = ThumbnailCacheSetting(*key, "Enabled", 1) != 0;
    if (!s.enabled) return s;
    // The format is not checked here. With a value that is neither raw nor JPEG,
    // ReadCachedThumbnail returns null and StoreThumbnail returns 0.
    s.format = static_cast<int32_t>(ThumbnailCacheSetting(*key, "Format", kThumbnailFormatJpeg));
    const DWORD size = ThumbnailCacheSetting(*key, "Size", 48);
    // The range is tested while the value is still unsigned: a stored 0xFFFFFFFF fails the upper
    // limit instead of becoming -1 in the cast.
    if (size >= 1 && size <= 1024) s.size = static_cast<int32_t>(size);
    const DWORD quality = ThumbnailCacheSetting(*key, "JpgQuality", 75);
    if (quality >= 1 && quality <= 100) s.jpegQuality = static_cast<int32_t>(quality);
    return s;
}

// --- Stamps ----------------------------------------------------------------------

namespace {
bool ReadFileDateSize(const std::string& path, FileDateSize& out) {
    // Zeroed first, so that a failure leaves the all-zero value that stands for a missing file.
    out = FileDateSize{};
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_TYPE | STATX_MTIME | STATX_BTIME | STATX_SIZE,
                &st) != 0 ||
        !S_ISREG(st.stx_mode))
        return false;
    // The last-write time, or the creation time where that is zero.
    statx_timestamp t = st.stx_mtime;
    // The creation time is used only if the mask says the file system supplied it.
    if (t.tv_sec == 0 && t.tv_nsec == 0 && (st.stx_mask & STATX_BTIME) != 0) t = st.stx_btime;
    // 100 ns units since 1601-01-01, as the stamp is stored.
    constexpr int64_t kEpochDifference = 116444736000000000ll;
    // A second is 10000000 units and a unit is 100 ns, so a time 1 s and 500 ns after the start of
    // 1970 gives 116444736000000000 + 10000000 + 5 = 116444736010000005.
    const uint64_t time = static_cast<uint64_t>(kEpochDifference + t.tv_sec * 10000000ll +
                                                t.tv_nsec / 100);
    const uint64_t size = static_cast<uint64_t>(st.stx_size);
    out = {static_cast<uint32_t>(time), static_cast<uint32_t>(time >> 32),
           static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32)};
    return true;
}

// A dot in front of the last separator belongs to a folder name, not to an extension:
// "/a/clip.mp4" gives "/a/clip.jpx", while "/a.b/clip" gives "/a.b/clip.jpx".
std::string EffectFileOf(const std::string& mediaPath) {
    const size_t slash = mediaPath.find_last_of("/\\");
    const size_t dot = mediaPath.rfind('.');
    const std::string base =
        (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            ? mediaPath
            : mediaPath.substr(0, dot);
    return base + ".jpx";
}

// One side must equal t exactly and the other lie between 1 and t. With t = 48, 48 x 36 and 27 x
// 48 pass; 40 x 30 fails, and so does a negative height.
bool AcceptedSize(int32_t width, int32_t height, int32_t t) {
    return (width == t && height <= t && height > 0) || (height == t && width <= t && width > 0);
}
}  // namespace

bool CQzFileDateSizeInfoObject::ReadFromFiles(const std::string& mediaPath) {
    Clear();
    if (!ReadFileDateSize(mediaPath, media)) return false;
    // The result is ignored on purpose of the stamp: a missing effect file leaves zeros, so one
    // that appears, changes or vanishes later makes the stamps differ.
    ReadFileDateSize(EffectFileOf(mediaPath), effect);
    return true;
}

// --- The entry ---------------------------------------------------------------------

CQzExtendedThumbnailInfoObject::CQzExtendedThumbnailInfoObject(
    CFileRelatedCacheObject* cache, const ThumbnailCacheSettings& settings)
    : cache_(cache), settings_(settings) {}

int CQzExtendedThumbnailInfoObject::SetFile(const char* mediaPath, const uint32_t* serial) {
    stored_.Clear();
    current_.Clear();
    path_ = mediaPath != nullptr ? mediaPath : "";
    // A null or empty path leaves the entry unselected without asking the cache.
    selected_ = cache_ != nullptr && !path_.empty() && cache_->SetFile(mediaPath, serial) == 1;
    return selected_ ? 1 : 0;
}

bool CQzExtendedThumbnailInfoObject::IsDataSourceReady() const {
    return settings_.enabled && cache_ != nullptr && !path_.empty() && selected_ &&
           cache_->IsOpen();
}

bool CQzExtendedThumbnailInfoObject::IsCachedThumbnailValid() {
    if (!IsDataSourceReady()) return false;
    // Both stamps are kept until the next SetFile, so repeated checks cost no file access, and a
    // media file changed in the meantime is noticed only after SetFile is called again.
    if (stored_.IsEmpty()) {
        if (cache_->GetObjectSize(kThumbnailStampObjectId) !=
                static_cast<int32_t>(sizeof stored_) ||
            !cache_->ReadObject(kThumbnailStampObjectId, &stored_, sizeof stored_, 0)) {
            // A failed read may have filled part of the stamp; clearing it makes the next call
            // read again.
            stored_.Clear();
            return false;
        }
    }
    if (current_.IsEmpty() && !current_.ReadFromFiles(path_)) return false;
    return stored_ == current_;
}

void* CQzExtendedThumbnailInfoObject::ReadCachedThumbnail(int64_t* size) {
    if (size != nullptr) *size = 0;
    if (size == nullptr || !IsDataSourceReady()) return nullptr;
    int32_t format = 0;
    const int32_t objectSize = cache_->GetObjectSize(kThumbnailObjectId);
    // The first 4 bytes are the format word, so an object of 4 bytes or fewer, or a missing one
    // (size 0), holds no picture.
    if (objectSize <= 4 || !cache_->ReadObject(kThumbnailObjectId, &format, 4, 0) ||
        format != settings_.format)
        return nullptr;
    const int32_t dataSize = objectSize - 4;
    if (format == kThumbnailFormatRaw) {
        // No thumbnail of the cache's size needs more: a larger object is
        // damaged and is not read into memory at all.
        const int64_t largest = 40 + 12 + DibImageBytes(settings_.size, settings_.size, 32);
        if (dataSize > largest) return nullptr;
        // On success the block passes to the caller; on each failure below it is freed here with
        // the same size and memory type.
        auto* block = static_cast<uint8_t*>(TrackedAlloc(dataSize, kThumbnailMemType));
        if (block == nullptr) return nullptr;
        const BitmapInfoHeader* h = nullptr;
        if (cache_->ReadObject(kThumbnailObjectId, block, dataSize, 4))
            h = CheckPackedDib(block, dataSize);
        // Thumbnails are stored as plain 24-bit pictures: any other header
        // did not come from the cache.
        if (h == nullptr || h->biSize != 40 || h->biBitCount != 24 || h->biCompression != kBiRgb ||
            !AcceptedSize(h->biWidth, h->biHeight, settings_.size)) {
            TrackedFree(block, dataSize, kThumbnailMemType);
            return nullptr;
        }
        *size = dataSize;
        return block;
    }
    if (format == kThumbnailFormatJpeg) {
        std::vector<uint8_t> jpeg(static_cast<size_t>(dataSize));
        if (!cache_->ReadObject(kThumbnailObjectId, jpeg.data(), dataSize, 4)) return nullptr;
        int64_t total = 0;
        void* block = JpegToPackedDib(jpeg.data(), jpeg.size(), false, &total, settings_.size);
        if (block == nullptr) return nullptr;
        const auto* h = static_cast<const BitmapInfoHeader*>(block);
        // The dimensions are tested on the decoded picture, so a refused one has to be freed with
        // the total the decoder reported.
        if (!AcceptedSize(h->biWidth, h->biHeight, settings_.size)) {
            FreePackedDIB(block, total);
            return nullptr;
        }
        *size = total;
        return block;
    }
    return nullptr;
}

int CQzExtendedThumbnailInfoObject::StoreThumbnail(const void* dib, int64_t dibSize) {
    if (!IsDataSourceReady()) return 0;
    const BitmapInfoHeader* h = CheckPackedDib(dib, dibSize);
    // The same header conditions that ReadCachedThumbnail sets for a raw object, so that what is
    // stored can be read back.
    if (h == nullptr || h->biBitCount != 24 || h->biCompression != kBiRgb) return 0;
    const int32_t format = settings_.format;
    if (format == kThumbnailFormatRaw) {
        // Object sizes are 32-bit, so the sum is formed in 64 bits and refused if it does not fit
        // with the format word.
        const int64_t n = 40 + GetDibImageSize(*h);
        if (n + 4 > INT32_MAX) return 0;
        const int32_t total = static_cast<int32_t>(n + 4);
        // Both writes state the full size, so the first one allocates the object and the second
        // fills it in place. A 48 x 36 picture has rows of 144 bytes and 5184 bytes of pixels: n
        // is 5224 and total 5228.
        if (!cache_->WriteObject(kThumbnailObjectId, &format, 4, 0, total) ||
            !cache_->WriteObject(kThumbnailObjectId, dib, static_cast<int32_t>(n), 4, total))
            return 0;
    } else if (format == kThumbnailFormatJpeg) {
        std::vector<uint8_t> jpeg;
        if (!PackedDibToJpeg(dib, dibSize, settings_.jpegQuality, jpeg) ||
            jpeg.size() + 4 > INT32_MAX)
            return 0;
        const int32_t total = static_cast<int32_t>(jpeg.size() + 4);
        if (!cache_->WriteObject(kThumbnailObjectId, &format, 4, 0, total) ||
            !cache_->WriteObject(kThumbnailObjectId, jpeg.data(), total - 4, 4, total))
            return 0;
    } else {
        return 0;
    }
    // A stamp taken by an earlier validity check is used again. If the media file has changed
    // since, the stored stamp is the older one and the thumbnail fails the check after the next
    // SetFile.
    if (current_.IsEmpty() && !current_.ReadFromFiles(path_)) return 0;
    stored_ = current_;
    return cache_->WriteObject(kThumbnailStampObjectId, &stored_, sizeof stored_, 0,
                               sizeof stored_);
}
