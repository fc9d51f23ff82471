/*
 * Keeps pictures of media projects in a list that hangs off the sample base, and beside it a table
 * with one picture per project. PictureCacheInsert files a picture under its media frame number,
 * worked out from the position, and FindCachedPicture searches by that number, so a caller should
 * derive it with MediaFrameOfPosition as the insert does. Bitmaps handed out stay owned by the
 * list or the table and last only until their entry or slot is dropped. Both are keyed by project
 * address, so a release hook clears them when a project goes.
 */
#include "engine/video/cache/picture_cache_list.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/memory/tracked_alloc.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/clock.h"

namespace {

constexpr uint32_t kThumbnailBorder = 3;
std::atomic<uint32_t> g_debugMarks{0};

NodeList* CacheList() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? &root->sb_PictureCacheList : nullptr;
}

// Unlinks the entry before its frame and memory go, so the list never links to freed memory. The
// sample base is used unchecked: callers get the entry from ForEachEntry, which visits nothing
// without one.
void RemoveEntry(PictureCacheEntry* e) {
    SampleBase* root = GetSampleBase();
    ListRemove(&e->node, &root->sb_PictureCacheCount, kListLockGlobal);
    if (e->frame != nullptr) e->frame->Release();
    TrackedFree(e, sizeof(PictureCacheEntry), kPictureCacheMemType);
}

template <class Fn>
void ForEachEntry(Fn fn) {
    NodeList* list = CacheList();
    if (list == nullptr) return;
    for (auto* e = ListFirstAs<PictureCacheEntry>(list); e != nullptr;) {
        // The successor is fetched first because fn may free e. For the same reason fn must not
        // remove any entry other than the one it was given.
        auto* next = ListNextAs(e);
        fn(e);
        e = next;
    }
}

// Of equal stamps the later one in the list goes.
void DropLeastRecentlyUsed() {
    // New entries go to the tail and a hit changes only the stamp, so list order says nothing
    // about use and the whole list is scanned. With stamps 50, 20, 20 the third entry is removed.
    PictureCacheEntry* oldest = nullptr;
    ForEachEntry([&](PictureCacheEntry* e) {
        if (oldest == nullptr || e->lastAccess <= oldest->lastAccess) oldest = e;
    });
    if (oldest != nullptr) RemoveEntry(oldest);
}

// Answers -1 both for a project without a reader and for a reader that gives no usable frame rate.
int64_t FrameIndexOf(ProjektInfo* project, int64_t positionMs) {
    int64_t frame = -1;
    IUnknown* reader = GetProjektReader(project);
    if (reader == nullptr || !MediaFrameOfPosition(reader, positionMs, &frame)) return -1;
    return frame;
}

void PaintBorder(void* block, uint32_t colour) {
    auto* h = static_cast<BitmapInfoHeader*>(block);
    const int32_t w = h->biWidth;
    // A DIB with a negative height is stored top-down. Row order does not matter here, since the
    // border is the same at top and bottom.
    const int32_t hgt = std::abs(h->biHeight);
    const int64_t row = DibRowBytes(w, 24);
    uint8_t* pixels = DibPixels(block);
    // A COLORREF has red in its low byte while a 24-bit DIB stores blue first, hence the reversed
    // order of the writes below.
    const uint8_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    for (int32_t y = 0; y < hgt; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // For a width of 10 the columns 0 to 2 and 7 to 9 are painted; a picture up to 6
            // pixels wide or high is painted all over.
            const bool edge = static_cast<uint32_t>(x) < kThumbnailBorder || static_cast<uint32_t>(y) < kThumbnailBorder ||
                              x >= w - static_cast<int32_t>(kThumbnailBorder) ||
                              y >= hgt - static_cast<int32_t>(kThumbnailBorder);
            if (!edge) continue;
            uint8_t* p = pixels + y * row + x * 3;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

struct SlotTable {
    std::map<ProjektInfo*, ProjectPictureSlot> slots;
};
SlotTable& Slots() {
    // Built on first use, so it does not depend on the order in which static objects of other
    // sources are initialized.
    static SlotTable table;  // user-interface thread only
    return table;
}

// The size is worked out from the header, so this must run while the bitmap is still intact.
// Clearing the pointer makes a second call harmless.
void FreeSlotBitmap(ProjectPictureSlot& slot) {
    if (slot.bitmap != nullptr)
        FreePackedDIB(slot.bitmap, PackedDibSize(*static_cast<BitmapInfoHeader*>(slot.bitmap)), kPictureCacheMemType);
    slot.bitmap = nullptr;
}

// A project made later at the same address must not find these pictures.
void ForgetProjekt(const ProjektInfo* pi) {
    // Entries of all kinds go. The pointer serves only as a key here, which is why casting away
    // const below is enough.
    ForEachEntry([&](PictureCacheEntry* e) {
        if (e->project == pi) RemoveEntry(e);
    });
    ReleaseProjectPictures(const_cast<ProjektInfo*>(pi));
}
// Registers the hook during static initialization; the constant exists only to run that call.
[[maybe_unused]] const bool g_hooked = AddProjektReleaseHook(&ForgetProjekt);

}  // namespace

bool MediaFrameOfPosition(IUnknown* reader, int64_t positionMs, int64_t* frame) {
    if (reader == nullptr || frame == nullptr) return false;
    auto* video = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
    if (video == nullptr) return false;
    // Every failure leaves *frame untouched, and the stream interface is released before the
    // result is looked at, so no path keeps a reference.
    StreamInfo info{};
    info.cbSize = sizeof info;
    const bool ok = SUCCEEDED(video->GetStreamInfo(&info)) && info.frameRate > 0;
    video->Release();
    if (!ok) return false;
    // A small bias so that a position on a frame's start is that frame.
    *frame = static_cast<int64_t>(std::floor(static_cast<double>(positionMs) * info.frameRate / 1000.0 + 1e-6));
    return true;
}

BitmapInfoHeader* FindCachedPicture(ProjektInfo* project, int64_t frame, int64_t tolerance, int32_t kind) {
    PictureCacheEntry* best = nullptr;
    uint64_t bestDistance = 0;
    // The magnitude is formed in unsigned arithmetic, so negating the difference cannot overflow.
    // For frame 100 and entries at 97 and 103 both distances are 3 and the strict comparison keeps
    // 97; a tolerance of 2 then gives null, one of 3 gives the picture.
    ForEachEntry([&](PictureCacheEntry* e) {
        if (e->kind != kind || e->project != project) return;
        const int64_t d = e->frameIndex - frame;
        const uint64_t distance = d < 0 ? 0 - static_cast<uint64_t>(d) : static_cast<uint64_t>(d);
        if (best == nullptr || distance < bestDistance) {
            best = e;
            bestDistance = distance;
        }
    });
    if (best == nullptr || (tolerance >= 0 && bestDistance > static_cast<uint64_t>(tolerance))) return nullptr;
    // Reached only on a hit, so a miss does not keep an entry alive longer.
    best->lastAccess = plat::clock::TickCount();
    ++best->hits;
    return best->frame->GetBitmapInfoHeader();
}

BitmapInfoHeader* PictureCacheInsert(ProjektInfo* project, BitmapInfoHeader* bitmap, int64_t positionMs,
                                     int32_t kind, bool convert) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || project == nullptr || bitmap == nullptr) return nullptr;
    if (kind == kPictureThumbnail && bitmap->biCompression != 0) return nullptr;  // BI_RGB only
    if (convert && kind != kPictureThumbnail && kind != kPictureFullFrame) return nullptr;
    // Runs before the new picture is built, so if a later step fails no full-size frame is left in
    // the cache.
    if (kind == kPictureFullFrame) RemovePictures(nullptr, kPictureFullFrame);
    // At most one entry is dropped per insert: 1001 entries become 1000 and then 1001 again, while
    // a list of exactly 1000 grows without a drop.
    if (root->sb_PictureCacheCount > kPictureCacheTrimAbove) DropLeastRecentlyUsed();

    void* stored = bitmap;
    if (convert) {
        stored = kind == kPictureThumbnail ? MakeThumbnailDIB(bitmap, 0x00FF00)
                                           : ClonePackedDIB(bitmap, DibPixels(bitmap), kPictureCacheMemType);
        if (stored == nullptr) return nullptr;
    }
    // Undoes only what this function allocated. Without convert the bitmap is still the caller's
    // on every failing path.
    auto freeConverted = [&] {
        if (convert)
            FreePackedDIB(stored, PackedDibSize(*static_cast<BitmapInfoHeader*>(stored)), kPictureCacheMemType);
    };
    auto* e = static_cast<PictureCacheEntry*>(TrackedAlloc(sizeof(PictureCacheEntry), kPictureCacheMemType));
    if (e == nullptr) {
        freeConverted();
        return nullptr;
    }
    *e = PictureCacheEntry{};
    // Once the frame exists it owns the bitmap, so nothing after this point may fail or free
    // `stored` directly.
    e->frame = CreateVideoFrameFromDIB(stored, nullptr, -1, 0, true, kPictureCacheMemType);
    if (e->frame == nullptr) {
        TrackedFree(e, sizeof(PictureCacheEntry), kPictureCacheMemType);
        freeConverted();
        return nullptr;
    }
    e->frame->SetFlags(FRAME_FLAG_CACHED);
    const auto* h = static_cast<const BitmapInfoHeader*>(stored);
    e->kind = kind;
    e->project = project;
    e->height = h->biHeight;
    e->width = h->biWidth;
    // Only the low 32 bits are kept, so 4294967301 is stored as 5. The frame index below is
    // computed from the full position and does not suffer from this.
    e->position = static_cast<int32_t>(positionMs & 0xFFFFFFFF);
    const int64_t frame = FrameIndexOf(project, positionMs);
    // A frame number that does not fit 32 bits is stored as -1, the same as an unknown one.
    e->frameIndex = frame >= INT32_MIN && frame <= INT32_MAX ? static_cast<int32_t>(frame) : -1;
    e->lastAccess = plat::clock::TickCount();
    // The call also gets the counter that the trimming above relies on; RemoveEntry passes the
    // same one, so list and count change together.
    ListAddTail(&root->sb_PictureCacheList, &e->node, &root->sb_PictureCacheCount, kListLockGlobal);
    return e->frame->GetBitmapInfoHeader();
}

void RemovePictures(ProjektInfo* project, int32_t kind) {
    ForEachEntry([&](PictureCacheEntry* e) {
        if (e->kind == kind && (project == nullptr || e->project == project)) RemoveEntry(e);
    });
}

int32_t PictureCacheCount() {
    SampleBase* root = GetSampleBase();
    return root != nullptr ? root->sb_PictureCacheCount : 0;
}

int64_t PictureCacheBytes() {
    int64_t bytes = 0;
    // Walks the whole list on each call; no running total is kept.
    ForEachEntry([&](PictureCacheEntry* e) { bytes += int64_t{sizeof(PictureCacheEntry)} + e->frame->GetSize(); });
    return bytes;
}

BitmapInfoHeader* ReadThumbnailNow(ProjektInfo* project, int64_t positionMs, int32_t kind) {
    if (kind != kPictureThumbnail || GetProjektReader(project) == nullptr) return nullptr;
    // The read gets a copy by address, while the thumbnail is filed under the position that was
    // asked for.
    int64_t position = positionMs;
    IQZVideoFrame* frame = nullptr;
    if (FAILED(GetProjektVideoFrameRGB24(project, &position, &frame, 0, __FILE__, __LINE__)) || frame == nullptr)
        return nullptr;
    BitmapInfoHeader* thumbnail = nullptr;
    BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    // PictureCacheInsert takes a packed bitmap and no separate pixel pointer, so the pixels must
    // lie right behind the header. It stores a thumbnail of its own, which lets the frame be
    // released afterwards.
    if (h != nullptr && frame->GetBits() == DibPixels(h))
        thumbnail = PictureCacheInsert(project, h, positionMs, kPictureThumbnail, true);
    frame->Release();
    return thumbnail;
}

ThumbnailSize ThumbnailSizeFor(int32_t pictureWidth, int32_t pictureHeight) {
    int32_t h = 0, w = 0;
    {
        ProgramSettingsAccess s;
        h = s->VideoCacheHeight;
        w = s->VideoCacheWidth;
    }
    if (w == INT32_MIN) {
        // With a height setting of 90, a 1920 x 1080 picture gives 160 x 90. A top-down picture
        // has a negative height, hence the absolute value.
        const double aspect =
            pictureHeight != 0 ? static_cast<double>(pictureWidth) / std::abs(static_cast<double>(pictureHeight)) : 0;
        if (aspect > 0) {
            w = static_cast<int32_t>(std::lround(aspect * h));
            // A very narrow picture would round to width 0: 1 x 1000 at height 90 gives 0.09. It
            // becomes 1 wide and 1000 high instead, subject to the clamp below.
            if (w <= 0) {
                w = 1;
                h = static_cast<int32_t>(std::lround(1.0 / aspect));
            }
        } else {
            // Without a usable aspect ratio 4:3 is assumed, so a height of 90 gives a width of
            // 120.
            w = static_cast<int32_t>(std::lround(h * 4.0 / 3.0));
        }
    }
    // A setting of 0 or a degenerate picture must not make an empty bitmap.
    return {std::clamp(w, 1, kMaxDibSide), std::clamp(h, 1, kMaxDibSide)};
}

void* MakeThumbnailDIB(const BitmapInfoHeader* bitmap, uint32_t colour, const uint8_t* pixels) {
    if (bitmap == nullptr || !DibHeaderUsable(*bitmap)) return nullptr;
    const int64_t sourceSize = PackedDibSize(*bitmap);
    void* copy = nullptr;
    const void* source = bitmap;
    // The stretch reads header and pixels from one block, so pixels kept elsewhere are first
    // packed behind a copy of the header. That copy is freed whether or not the stretch works.
    if (pixels != nullptr && pixels != DibPixels(bitmap)) {
        copy = ClonePackedDIB(bitmap, pixels, kPictureCacheMemType);
        if (copy == nullptr) return nullptr;
        source = copy;
    }
    const ThumbnailSize size = ThumbnailSizeFor(bitmap->biWidth, bitmap->biHeight);
    int64_t targetSize = 0;
    void* target = CreatePackedDIB(size.width, size.height, 24, kPictureCacheMemType, &targetSize);
    bool ok = target != nullptr &&
              StretchCopyDIBRect(source, sourceSize, {0, 0, bitmap->biWidth, std::abs(bitmap->biHeight)}, target,
                                 targetSize, {0, 0, size.width, size.height});
    if (copy != nullptr) FreePackedDIB(copy, sourceSize, kPictureCacheMemType);
    if (!ok) {
        FreePackedDIB(target, targetSize, kPictureCacheMemType);
        return nullptr;
    }
    // Painted after the stretch, so the border keeps its width at any scale.
    if ((FrameCacheDebugMarks() & 0x1) != 0) PaintBorder(target, colour);
    return target;
}

// Atomic because thumbnails are also made on the frame workers, which read the marks there.
void SetFrameCacheDebugMarks(uint32_t marks) { g_debugMarks.store(marks); }
uint32_t FrameCacheDebugMarks() { return g_debugMarks.load(); }

void* StoreProjectPicture(int slot, ProjektInfo* project, void* bitmap, int64_t positionMs, int32_t value,
                          bool thumbnail) {
    if (slot != 0 || project == nullptr || bitmap == nullptr) return nullptr;
    if (thumbnail) {
        bitmap = MakeThumbnailDIB(static_cast<BitmapInfoHeader*>(bitmap), 255);
        if (bitmap == nullptr) return nullptr;
    }
    const auto* h = static_cast<const BitmapInfoHeader*>(bitmap);
    ProjectPictureSlot& s = Slots().slots[project];
    // Storing the bitmap the slot already holds must not free it. For a new project the lookup
    // above has just made an empty slot.
    if (s.bitmap != bitmap) FreeSlotBitmap(s);  // the slot owns what it held
    s.bytes = GetDibImageSize(*h) + 40;
    s.bitmap = bitmap;
    s.height = h->biHeight;
    s.width = h->biWidth;
    s.positionMs = positionMs;
    s.frame = positionMs >= 0 ? FrameIndexOf(project, positionMs) : -1;
    s.value = value;
    return bitmap;
}

const ProjectPictureSlot* GetProjectPicture(ProjektInfo* project, int slot) {
    if (slot != 0) return nullptr;
    // Uses find so that asking does not create a slot. The pointer survives changes to other
    // projects' slots, but the next store for this project overwrites what it shows.
    auto it = Slots().slots.find(project);
    return it != Slots().slots.end() ? &it->second : nullptr;
}

void ReleaseProjectPictures(ProjektInfo* project) {
    auto it = Slots().slots.find(project);
    if (it == Slots().slots.end()) return;
    // The slot has no destructor that frees its bitmap, so erasing alone would leak it.
    FreeSlotBitmap(it->second);
    Slots().slots.erase(it);
}
