/*
 * Produces thumbnails as packed bitmaps and turns them into device bitmaps for display. A request
 * takes g_thumbnailLock, selects the path's cache entry through EntryForCall and returns the
 * cached bitmap if there is a valid one. Otherwise it decodes the picture or one video frame,
 * passes it to StoreStretchedThumbnail, which caches a scaled copy, and returns the unscaled
 * decode itself. So the caller must expect either size. The functions returning ThumbnailBitmap
 * build on these, place the image with FitThumbnailRect and free the packed bitmap themselves.
 */
#include "model/thumbnails/thumbnails.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "model/media/file_kinds.h"
#include "model/thumbnails/thumbnails_cache.h"
#include "model/thumbnails/thumbnails_cache_file.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"

namespace {
// The thumbnail lock: every operation holds it for its whole run. Re-entrant
// because the bitmap operations are made of the others.
std::recursive_mutex g_thumbnailLock;
std::unique_ptr<CFileRelatedCacheObject> g_thumbnailCache;  // guarded by g_thumbnailLock

// The test and the creation are separate steps, so the caller must already hold g_thumbnailLock.
CFileRelatedCacheObject& CacheObject() {
    if (!g_thumbnailCache) g_thumbnailCache = std::make_unique<CFileRelatedCacheObjectForCDMedia>();
    return *g_thumbnailCache;
}

// A media file's entry, selected, with the cache file kept in use for the call.
class EntryForCall {
public:
    explicit EntryForCall(const char* path)
        : entry_(&CacheObject(), ThumbnailServices().CacheSettings()) {
        // batch_ records that BeginBatch ran. With caching disabled or the file refused it stays
        // false, and the destructor then leaves the batch count alone.
        if (entry_.Settings().enabled && entry_.SetFile(path)) {
            CacheObject().BeginBatch();
            batch_ = true;
        }
    }
    // Runs before entry_ is destroyed. Callers declare their lock guard ahead of this object, so
    // the batch also ends while the lock is still held.
    ~EntryForCall() {
        if (batch_) CacheObject().EndBatch();
    }
    // A copy would call EndBatch a second time for one BeginBatch.
    EntryForCall(const EntryForCall&) = delete;
    EntryForCall& operator=(const EntryForCall&) = delete;

    CQzStretchedExtendedThumbnailInfoObject& Entry() { return entry_; }
    bool Ready() const { return entry_.IsDataSourceReady(); }

    // Null means a miss of whatever cause. The early return leaves *size untouched, so callers set
    // it to 0 first.
    void* Cached(int64_t* size) {
        if (!Ready() || !entry_.IsCachedThumbnailValid()) return nullptr;
        return entry_.ReadCachedThumbnail(size);
    }

private:
    CQzStretchedExtendedThumbnailInfoObject entry_;
    bool batch_ = false;
};

// A plain cast would cut 99.5 down to 99; this gives 100.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// The largest rectangle of the aspect ratio inside the frame, centred.
DrawingRect FitToAspect(double aspect, int width, int height) {
    DrawingRect r{};
    // Written as a negated comparison so that NaN is refused along with zero and negative ratios.
    // The zeroed rectangle counts as empty, which callers test with IsEmpty.
    if (!(aspect > 0) || width <= 0 || height <= 0) return r;
    int w = width, h = height;
    // A frame wider than the aspect is limited by its height, otherwise by its width. For 16:9 in
    // 100 x 100, 1.0 is not above 1.78, so h becomes 56 and the rectangle runs from top 22 to
    // bottom 78.
    if (static_cast<double>(width) / height > aspect) {
        w = std::min(width, RoundHalfUp(height * aspect));
    } else {
        h = std::min(height, RoundHalfUp(width / aspect));
    }
    r.left = (width - w) / 2;
    r.top = (height - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

// Also true when an extreme ratio rounds a side to 0: aspect 1000 in 100 x 100 gives a height of
// 0.1, hence 0. Callers then fall back to the picture's own proportions.
bool IsEmpty(const DrawingRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// A frame of the reader as a packed bitmap: the rows of the frame's header
// size, at most what the frame holds.
void* FrameToPackedDib(const std::vector<uint8_t>& frame, int64_t* size) {
    *size = 0;
    if (frame.size() < sizeof(BitmapInfoHeader)) return nullptr;
    BitmapInfoHeader h;
    std::memcpy(&h, frame.data(), sizeof h);
    // The reader's header describes the file's frame: its height may be any
    // 32-bit value, the most negative one included.
    const int64_t tall = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    // With the depth limited to 24 or 32 bits, the rows are read from directly behind the 40-byte
    // header.
    if (h.biWidth <= 0 || tall <= 0 || tall > kMaxDibSide ||
        (h.biBitCount != 24 && h.biBitCount != 32))
        return nullptr;
    const auto rows = static_cast<int32_t>(tall);
    int64_t total = 0;
    // The positive height makes the new bitmap bottom-up. It is filled at creation, so rows the
    // frame does not supply still have defined contents.
    void* dib = CreateFilledPackedDIB(h.biWidth, rows, h.biBitCount, kThumbnailMemType, 0, &total);
    if (dib == nullptr) return nullptr;
    const int64_t row = DibRowBytes(h.biWidth, h.biBitCount);
    const int64_t available = static_cast<int64_t>(frame.size()) - 40;
    uint8_t* pixels = DibPixels(dib);
    // A short frame ends the copy early. With rows of 12 bytes and 18 bytes available, row 0
    // copies 12, row 1 copies the remaining 6, and a third row would start at 24 and stop the
    // loop.
    for (int32_t y = 0; y < rows; ++y) {
        const int64_t from = static_cast<int64_t>(y) * row;
        if (from >= available) break;
        // A top-down frame is turned into bottom-up rows.
        const int64_t to = (h.biHeight < 0 ? rows - 1 - y : y) * row;
        std::memcpy(pixels + to, frame.data() + 40 + from,
                    static_cast<size_t>(std::min(row, available - from)));
    }
    *size = total;
    return dib;
}
}  // namespace

// Repeated calls are harmless, since CacheObject keeps an object that already exists.
void InitThumbnailCache() {
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    CacheObject();
}

// Waiting for the lock matters: an EntryForCall on another thread holds the object's address until
// its call ends. A later request would create a new object.
void ExitThumbnailCache() {
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    g_thumbnailCache.reset();
}

// The bitmap functions also come here with a null dib after a failed load, so FreePackedDIB has to
// accept that.
void FreeThumbnail(void* dib, int64_t size) { FreePackedDIB(dib, size, kThumbnailMemType); }

// width and height are the picture's size; they count only when aspect is kThumbnailKeepAspect or
// yields an empty rectangle. A 200 x 100 picture in a 64 x 64 frame gets factor 0.32, so 64 x 32
// at top 16. Small pictures are enlarged, as the factor may exceed 1.
DrawingRect FitThumbnailRect(int frameWidth, int frameHeight, int width, int height,
                             double aspect) {
    DrawingRect r{};
    if (aspect != kThumbnailKeepAspect) r = FitToAspect(aspect, frameWidth, frameHeight);
    if (aspect == kThumbnailKeepAspect || IsEmpty(r)) {
        // Must precede the divisions below, which need nonzero picture sides.
        if (width <= 0 || height <= 0 || frameWidth <= 0 || frameHeight <= 0) return DrawingRect{};
        const double factor = std::min(static_cast<double>(frameWidth) / width,
                                       static_cast<double>(frameHeight) / height);
        const int w = std::min(frameWidth, RoundHalfUp(factor * width));
        const int h = std::min(frameHeight, RoundHalfUp(factor * height));
        r.left = (frameWidth - w) / 2;
        r.top = (frameHeight - h) / 2;
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    return r;
}

int StoreStretchedThumbnail(CQzStretchedExtendedThumbnailInfoObject& entry, const void* dib,
                            int64_t size, double aspect) {
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    if (!entry.IsDataSourceReady()) return 0;
    const BitmapInfoHeader* h = CheckPackedDib(dib, size);
    if (h == nullptr) return 0;
    const int32_t t = entry.Settings().size;
    if (t <= 0) return 0;
    const int32_t width = h->biWidth;
    const int32_t height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // A thumbnail of the right size is kept as it is; the cache holds
    // bottom-up true-colour pixels only, so other forms are converted at that size.
    if (width <= t && height <= t && (width == t || height == t) && h->biBitCount == 24 &&
        h->biHeight > 0 && h->biCompression == kBiRgb)
        return entry.StoreThumbnail(dib, size);
    int tw = 0, th = 0;
    // Only the pixel format differs here, so the dimensions stay and aspect is not applied: with t
    // = 96, a 32-bit 96 x 64 bitmap becomes a 24-bit one of the same size.
    if (width <= t && height <= t && (width == t || height == t)) {
        tw = width;
        th = height;
    } else {
        DrawingRect r{};
        // Fitting into a t x t square builds the display ratio into the stored pixels. With t =
        // 96, a 720 x 576 frame shown at 16:9 is stored as 96 x 54, not 96 x 77.
        if (aspect != kThumbnailKeepAspect) r = FitToAspect(aspect, t, t);
        if (aspect == kThumbnailKeepAspect || IsEmpty(r)) {
            const double factor = static_cast<double>(t) / std::max(width, height);
            th = std::min(t, RoundHalfUp(factor * height));
            tw = std::min(t, RoundHalfUp(factor * width));
        } else {
            tw = r.right - r.left;
            th = r.bottom - r.top;
        }
    }
    // A very thin picture can round to 0: 5000 x 10 with t = 96 gives a height of 0.19. One pixel
    // is kept so that a bitmap can be created.
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    int64_t copySize = 0;
    void* copy = CreateFilledPackedDIB(tw, th, 24, kThumbnailMemType, 0, &copySize);
    if (copy == nullptr) return 0;
    int result = 0;
    if (StretchCopyDIBRect(dib, size, DibRect{0, 0, width, height}, copy, copySize,
                           DibRect{0, 0, tw, th}))
        result = entry.StoreThumbnail(copy, copySize);
    // Freed whether or not the store succeeded, so StoreThumbnail must not hold on to the pointer.
    FreePackedDIB(copy, copySize, kThumbnailMemType);
    return result;
}

void* GetPictureThumbnail(const char* path, int64_t* size, bool quick) {
    if (size == nullptr) return nullptr;
    *size = 0;
    if (path == nullptr || *path == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    EntryForCall call(path);
    // The lookup takes no account of quick, so a cached entry answers both kinds of request.
    if (void* cached = call.Cached(size)) return cached;

    int64_t loadedSize = 0;
    void* dib = nullptr;
    uint32_t flags = LOADPIC_QUIET_OPEN | (quick ? LOADPIC_QUICK : 0);
    if (!LoadPictureAsDIB(&dib, &loadedSize, nullptr, nullptr, path, &flags)) return nullptr;
    int64_t uprightSize = 0;
    // Turning comes before storing, so cached copies are already upright. When no turned bitmap
    // comes back, the loaded one is used as it is.
    if (void* upright =
            RotateBitmapToOrientation(dib, loadedSize, GetPictureOrientation(path), &uprightSize)) {
        // The old bitmap must be freed with its own size before loadedSize is overwritten.
        FreeThumbnail(dib, loadedSize);
        dib = upright;
        loadedSize = uprightSize;
    }
    // The store's result is ignored: a failed store costs only a new decode next time.
    if (call.Ready()) StoreStretchedThumbnail(call.Entry(), dib, loadedSize, kThumbnailKeepAspect);
    *size = loadedSize;
    return dib;
}

void* GetVideoThumbnail(const char* path, int64_t* size, const VideoReaderArguments& args,
                        double* aspect) {
    if (size == nullptr) return nullptr;
    *size = 0;
    if (path == nullptr || *path == 0) return nullptr;
    // Checked before the lock is taken, so other kinds of file are turned away without waiting.
    if (GetFileKindInfo(path, __FILE__, __LINE__, nullptr) != kFileKindImportModule) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    EntryForCall call(path);
    if (void* cached = call.Cached(size)) return cached;

    std::unique_ptr<IThumbnailVideoReader> reader = ThumbnailServices().OpenVideoReader(path, args);
    if (!reader || !reader->Start()) return nullptr;
    // The two cases meet smoothly: 2002 gives 1000 and 2001 / 2 also gives 1000. A duration of
    // 1500 gives 750, and a negative one gives 0.
    const int64_t duration = reader->Duration();
    // Far enough in to skip a black start, but inside a short clip.
    const int64_t position =
        (duration > INT32_MAX || duration >= 2002) ? 1000 : std::max<int64_t>(duration, 0) / 2;
    std::vector<uint8_t> frame;
    int64_t dibSize = 0;
    void* dib = nullptr;
    double ratio = kThumbnailKeepAspect;
    if (reader->GetFrameRGB24(position, frame)) dib = FrameToPackedDib(frame, &dibSize);
    // On a cache hit *aspect is left unwritten, so callers must initialise it. Without an aspect
    // pointer, ratio stays kThumbnailKeepAspect and the stored copy keeps the frame's own
    // proportions.
    if (dib != nullptr && aspect != nullptr) {
        double a = 0;
        if (reader->GetAspectRatio(a) && a > 0) ratio = a;
        *aspect = ratio;
    }
    // The pixels are already copied into dib, so the reader is released before the scaling and
    // storing.
    reader->Stop();
    reader.reset();
    if (dib == nullptr) return nullptr;
    if (call.Ready()) StoreStretchedThumbnail(call.Entry(), dib, dibSize, ratio);
    *size = dibSize;
    return dib;
}

void* GetCachedThumbnail(const char* path, int64_t* size) {
    if (size == nullptr) return nullptr;
    *size = 0;
    if (path == nullptr || *path == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    EntryForCall call(path);
    return call.Cached(size);
}

ThumbnailBitmap MakeThumbnailBitmap(const void* dib, int64_t size, ThumbnailWindow window,
                                    int width, int height, COLORREF background, double aspect) {
    // GetVideoThumbnailBitmap passes a null dib after a failed read and relies on this check to
    // return 0.
    const BitmapInfoHeader* h = CheckPackedDib(dib, size);
    if (h == nullptr || width <= 0 || height <= 0) return 0;
    const int32_t rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const DrawingRect dest = FitThumbnailRect(width, height, h->biWidth, rows, aspect);
    return ThumbnailServices().CreateBitmapFromDIB(window, dib, size, width, height, background,
                                                   dest);
}

ThumbnailBitmap GetCachedThumbnailBitmap(const char* path, ThumbnailWindow window, int width,
                                         int height, COLORREF background) {
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    int64_t size = 0;
    void* dib = GetCachedThumbnail(path, &size);
    if (dib == nullptr) return 0;
    // The stored pixels already have their display proportions, so no separate ratio is needed.
    const ThumbnailBitmap bitmap =
        MakeThumbnailBitmap(dib, size, window, width, height, background, kThumbnailKeepAspect);
    FreeThumbnail(dib, size);
    return bitmap;
}

ThumbnailBitmap GetPictureThumbnailBitmap(const char* path, bool quick, ThumbnailWindow window,
                                          int width, int height, COLORREF background) {
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    int64_t size = 0;
    void* dib = GetPictureThumbnail(path, &size, quick);
    // Must follow GetPictureThumbnail, which may just have stored the scaled copy drawn here.
    // Holding the lock across both keeps other threads out in between.
    ThumbnailBitmap bitmap = GetCachedThumbnailBitmap(path, window, width, height, background);
    // Reached when nothing could be drawn from the cache, for example with caching disabled; the
    // decoded picture is then scaled directly.
    if (bitmap == 0 && dib != nullptr)
        bitmap =
            MakeThumbnailBitmap(dib, size, window, width, height, background, kThumbnailKeepAspect);
    FreeThumbnail(dib, size);
    return bitmap;
}

ThumbnailBitmap GetVideoThumbnailBitmap(const char* path, const VideoReaderArguments& args,
                                        ThumbnailWindow window, int width, int height,
                                        COLORREF background) {
    std::lock_guard<std::recursive_mutex> lock(g_thumbnailLock);
    int64_t size = 0;
    // This value stands on a cache hit and suits it. For a fresh 720 x 576 frame with a 16:9
    // stream ratio, a 160 x 120 bitmap shows it as 160 x 90 at top 15.
    double aspect = kThumbnailKeepAspect;
    void* dib = GetVideoThumbnail(path, &size, args, &aspect);
    const ThumbnailBitmap bitmap =
        MakeThumbnailBitmap(dib, size, window, width, height, background, aspect);
    FreeThumbnail(dib, size);
    return bitmap;
}
