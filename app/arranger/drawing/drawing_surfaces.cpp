/*
 * Makes, counts and releases the 32-bit bitmaps and memory contexts the arranger draws through. A
 * track keeps one bitmap per view but has a single context, which PrepareTrackDC creates and
 * ReleaseTrackDC deletes. An object keeps only a block of pixels; PrepareObjectDC turns it into a
 * bitmap with a context, and ReleaseObjectDC can copy the pixels back. Each successful prepare
 * fills a state that must go to the matching release, since that state knows which bitmap to take
 * out and whether to delete it. The prepare and release functions and FreeViewBitmaps assert the
 * arranger thread.
 */
#include "app/arranger/drawing/drawing_surfaces.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "app/arranger/arranger_thread.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr uint32_t kObjectWithoutSurface = 0x20000;  // ple_Flags4: the object keeps no picture
// Agrees with the 32 bits CreateTopDownDib32 asks for, so the bytes added on creation equal those
// DeleteBitmap works out from the bitmap itself (32 / 8 = 4).
constexpr int kBytesPerPixel = 4;

// Bytes and count describe the bitmaps alive now and fall again in DeleteBitmap; g_bitmapsMade
// only rises, so its growth shows how often drawing had to create one.
std::atomic<int64_t> g_bitmapBytes{0};
std::atomic<int64_t> g_bitmapCount{0};
std::atomic<int64_t> g_bitmapsMade{0};

// The track's stored bitmap of a view and its memory context.
HBITMAP StoredBitmap(const SampleInfo* track, int view) { return static_cast<HBITMAP>(track->si_TempBitmap[view]); }
// Only overwrites the slot: the bitmap that was in it must be deleted by the caller.
void SetStoredBitmap(SampleInfo* track, int view, HBITMAP bitmap) { track->si_TempBitmap[view] = bitmap; }
HDC TempDC(const SampleInfo* track) { return static_cast<HDC>(track->si_TempDC); }
void SetTempDC(SampleInfo* track, HDC dc) { track->si_TempDC = dc; }

// False for a null bitmap too, so callers can pass a handle without testing it first. For a DIB
// section bmBits points at the pixels themselves.
bool ReadBitmap(HBITMAP bitmap, BITMAP* out) {
    return bitmap != nullptr && ::GetObject(bitmap, sizeof *out, out) == static_cast<int>(sizeof *out);
}

// Selects the bitmap into a memory context; false when the context does not
// take it. A fresh memory context holds no bitmap, so the previous object is
// null also on success: the context's surface tells.
bool SelectBitmap(HDC memory, HBITMAP bitmap, HGDIOBJ* previous) {
    *previous = ::SelectObject(memory, bitmap);
    // The clip box of a memory context spans its selected surface: after a 200 x 50 bitmap is
    // selected it must end at 200, 50, and any other size means the selection did not take.
    BITMAP size{};
    RECT box{};
    return ReadBitmap(bitmap, &size) && ::GetClipBox(memory, &box) != NULLREGION && box.right == size.bmWidth &&
           box.bottom == size.bmHeight;
}

// Puts the previous object back into the context, logging a failure or a
// bitmap other than `expected` coming out (nothing to put back is no
// failure: deleting the context releases the bitmap).
void UnselectBitmap(HDC memory, HGDIOBJ previous, HBITMAP expected, const char* failed, const char* unexpected,
                    long line) {
    if (memory == nullptr || previous == nullptr) return;
    HGDIOBJ out = ::SelectObject(memory, previous);
    if (out == nullptr)
        TraceLine("%s(%ld) %s", "Draw", line, failed);
    else if (out != expected)
        TraceLine("%s(%ld) %s", "Draw", line, unexpected);
}

// The slot is cleared even when the deletion fails, so no later drawing picks up the old handle.
// The track's bitmaps are left alone.
void ReleaseTrackContext(SampleInfo* track) {
    HDC dc = TempDC(track);
    if (dc != nullptr && !::DeleteDC(dc)) TraceLine("ReleaseCompatibleDC: Failed to DeleteDC\n");
    SetTempDC(track, nullptr);
}

}  // namespace

// The kept pixels of a picture: its size and its rows, top row first.
struct SavedBitmapBits {
    int32_t width;
    int32_t height;
    // Bytes from one row to the next, as the source bitmap reported them.
    int32_t rowBytes;
    // The first byte of a longer run: the block is allocated with rowBytes * height bytes from
    // here on. A 100 x 20 picture has rows of 400 bytes and so 8000 bytes of pixels.
    uint8_t rows[1];
};

// The caller owns the bitmap, which the counters do not include. On failure both the result and
// *bits are null. The height is given as a positive number and negated below.
HBITMAP CreateTopDownDib32(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bits != nullptr) *bits = bitmap != nullptr ? pixels : nullptr;
    return bitmap;
}

// The context argument is not used: the result is a 32-bit DIB section whatever the target's
// format. SaveBitmapBits and CreateBitmapFromSavedBits rely on this, because they reach the pixels
// through bmBits. Release the bitmap with DeleteBitmap, or the counters stay too high.
HBITMAP CreateCompatibleBitmapCounted(HDC, int width, int height) {
    if (width <= 0 || height <= 0) {
        TraceLine("(%s)%ld CreateCompatibleBitmap: Failed to CreateCompatibleBitmap\n", "Draw", static_cast<long>(__LINE__));
        return nullptr;
    }
    HBITMAP bitmap = CreateTopDownDib32(width, height, nullptr);
    if (bitmap == nullptr) {
        TraceLine("(%s)%ld CreateCompatibleBitmap: Failed to CreateCompatibleBitmap\n", "Draw", static_cast<long>(__LINE__));
        return nullptr;
    }
    // Widened before multiplying so that the product is formed in 64 bits; 1920 x 100 adds 768000
    // bytes.
    g_bitmapBytes += static_cast<int64_t>(width) * height * kBytesPerPixel;
    ++g_bitmapCount;
    ++g_bitmapsMade;
    return bitmap;
}

// Null counts as deleted. False means the handle still exists and nothing was subtracted, which is
// why FreeViewBitmaps empties a slot only on true.
bool DeleteBitmap(HBITMAP bitmap) {
    if (bitmap == nullptr) return true;
    BITMAP size{};
    // The size has to be read before the deletion, as the handle cannot be asked afterwards.
    if (!ReadBitmap(bitmap, &size)) {
        TraceLine("DeleteBitmap: Failed to GetBitmap\n");
        return false;
    }
    if (!::DeleteObject(bitmap)) {
        TraceLine("DeleteBitmap: DeleteObject on bitmap object failed\n");
        return false;
    }
    g_bitmapBytes -= static_cast<int64_t>(size.bmWidth) * size.bmHeight * (size.bmBitsPixel / 8);
    --g_bitmapCount;
    return true;
}

int64_t CountedBitmapBytes() { return g_bitmapBytes.load(); }
int64_t CountedBitmapCount() { return g_bitmapCount.load(); }
int64_t CountedBitmapsMade() { return g_bitmapsMade.load(); }

HDC CreateCompatibleDCObject(HDC dc) { return ::CreateCompatibleDC(dc); }

void DeleteDCObject(HDC* slot) {
    if (slot == nullptr || *slot == nullptr) return;
    if (!::DeleteDC(*slot)) TraceLine("DeleteDC: Failed to DeleteDC\n");
    *slot = nullptr;
}

// A null bitmap never matches, so a track without a stored picture takes the same path in
// PrepareTrackDC as one whose picture has the wrong size.
bool BitmapMatchesRect(HBITMAP bitmap, const ViewRect& rect) {
    BITMAP size{};
    return ReadBitmap(bitmap, &size) && size.bmWidth == rect.Width && size.bmHeight == rect.Height;
}

// ---- kept pixels ----

void FreeSavedBits(SavedBitmapBits* bits) { std::free(bits); }

// The slot owns its block. Afterwards it holds the bitmap's pixels, or null when the bitmap cannot
// be read or memory runs out; older pixels do not survive a failure.
void SaveBitmapBits(SavedBitmapBits** slot, HBITMAP bitmap) {
    if (slot == nullptr) return;
    BITMAP size{};
    const bool readable =
        ReadBitmap(bitmap, &size) && size.bmBits != nullptr && size.bmWidth > 0 && size.bmHeight > 0;
    const size_t bytes = readable ? static_cast<size_t>(size.bmWidthBytes) * static_cast<size_t>(size.bmHeight) : 0;
    // An object drawn again at its size (every motion of a drag) keeps its pixels in the same block.
    if (SavedBitmapBits* kept = *slot; readable && kept != nullptr && kept->width == size.bmWidth &&
                                       kept->height == size.bmHeight && kept->rowBytes == size.bmWidthBytes) {
        // Equal height and row bytes mean an equal byte count, so the copy fits the existing block
        // exactly.
        std::memcpy(kept->rows, size.bmBits, bytes);
        return;
    }
    FreeSavedBits(*slot);
    *slot = nullptr;
    if (!readable) return;
    // Counted from the offset of rows, not from the size of the struct, which already includes one
    // pixel byte and padding.
    auto* saved = static_cast<SavedBitmapBits*>(std::malloc(offsetof(SavedBitmapBits, rows) + bytes));
    if (saved == nullptr) return;
    saved->width = size.bmWidth;
    saved->height = size.bmHeight;
    saved->rowBytes = size.bmWidthBytes;
    std::memcpy(saved->rows, size.bmBits, bytes);
    *slot = saved;
}

// The bitmap gets the size the pixels were kept at. It is a new, counted bitmap the caller must
// delete; the kept block is only read.
HBITMAP CreateBitmapFromSavedBits(const SavedBitmapBits* bits, HDC dc) {
    if (bits == nullptr) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmapCounted(dc, bits->width, bits->height);
    BITMAP size{};
    // Also catches a failed creation, since a null bitmap cannot be read and deleting null does
    // nothing.
    if (!ReadBitmap(bitmap, &size) || size.bmBits == nullptr) {
        DeleteBitmap(bitmap);
        return nullptr;
    }
    const size_t kept = static_cast<size_t>(bits->rowBytes) * static_cast<size_t>(bits->height);
    const size_t room = static_cast<size_t>(size.bmWidthBytes) * static_cast<size_t>(size.bmHeight);
    // The smaller of the two sizes bounds the copy, so neither block is overrun if the row lengths
    // differ.
    std::memcpy(size.bmBits, bits->rows, std::min(kept, room));
    return bitmap;
}

// Paints kept pixels straight from their block, with no bitmap or memory context in between.
bool DrawSavedBits(HDC dest, int x, int y, int width, const SavedBitmapBits* bits) {
    if (dest == nullptr || bits == nullptr || width <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bits->width;
    info.bmiHeader.biHeight = -bits->height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The width can only cut the picture, not stretch it: with 200 kept columns, a width of 300
    // draws 200 and a width of 50 draws the left 50. The height is always the kept one.
    const DWORD columns = static_cast<DWORD>(std::min(width, static_cast<int>(bits->width)));
    return SetDIBitsToDevice(dest, x, y, columns, static_cast<DWORD>(bits->height), 0, 0, 0,
                             static_cast<UINT>(bits->height), bits->rows, &info, DIB_RGB_COLORS) != 0;
}

int32_t SavedBitsWidth(const SavedBitmapBits* bits) { return bits != nullptr ? bits->width : 0; }
int32_t SavedBitsHeight(const SavedBitmapBits* bits) { return bits != nullptr ? bits->height : 0; }

// ple_TempBitmap holds a block from SaveBitmapBits, not a GDI handle, so it is freed with
// FreeSavedBits and not with DeleteBitmap.
SavedBitmapBits* ObjectSavedBits(const PlayListEntry* object) {
    return object != nullptr ? static_cast<SavedBitmapBits*>(object->ple_TempBitmap) : nullptr;
}

HBITMAP TrackStoredBitmap(const SampleInfo* track, int view) {
    if (track == nullptr || view < 0 || view >= kProjektViewCount) return nullptr;
    return StoredBitmap(track, view);
}

HDC TrackTempDC(const SampleInfo* track) { return track != nullptr ? TempDC(track) : nullptr; }

void FreeViewBitmaps(ProjektInfo* pi, int view) {
    AssertOnArrangerThread();
    // The project's view count is capped by the size of the per-track bitmap array.
    if (pi == nullptr || view < 0 || view >= std::min(pi->pi_ViewCount, kProjektViewCount)) return;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        if (DeleteBitmap(StoredBitmap(track, view))) SetStoredBitmap(track, view, nullptr);
        // An object has one block of pixels rather than one per view, and it goes with view 0.
        // Until pixels are saved again, PrepareObjectDC works for that object only with fresh set.
        if (view != 0) continue;
        for (auto* object = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); object != nullptr;
             object = ListNextAs(object)) {
            FreeSavedBits(ObjectSavedBits(object));
            object->ple_TempBitmap = nullptr;
        }
    }
}

// ---- track and object contexts ----

bool PrepareTrackDC(ProjektInfo* pi, SampleInfo* track, const ViewRect& rect, int kind, HDC dc, TrackDCState* out) {
    AssertOnArrangerThread();
    if (pi == nullptr || track == nullptr || out == nullptr) return false;
    *out = TrackDCState{};
    const int view = rect.ViewIndex;
    if (view < 0 || view >= kProjektViewCount || rect.Width <= 0 || rect.Height <= 0) return false;
    if (kind == kTrackDCStoredView0 && view != 0) return false;
    HBITMAP stored = StoredBitmap(track, view);
    // Only kTrackDCStored may create or replace the stored picture; the other kinds need one of
    // the right size. With 800 x 60 stored and 800 x 80 asked for, they return false and leave it
    // untouched.
    if (kind != kTrackDCStored && !BitmapMatchesRect(stored, rect)) return false;

    // The track has one context for all its views, so preparing a second view ends the first
    // one's. It also frees the stored bitmap from that context, which the replacement below needs
    // in order to delete it.
    ReleaseTrackContext(track);
    HDC memory = CreateCompatibleDCObject(dc);
    if (memory == nullptr) return false;
    SetTempDC(track, memory);

    HBITMAP target = stored;
    if (kind == kTrackDCStored && !BitmapMatchesRect(stored, rect)) {
        // Made before the old picture is deleted, so a failure leaves the track with what it had.
        // The old content is not carried over; the caller has to draw the new picture.
        HBITMAP replaced = CreateCompatibleBitmapCounted(dc, rect.Width, rect.Height);
        if (replaced == nullptr) {
            ReleaseTrackContext(track);
            return false;
        }
        DeleteBitmap(stored);
        SetStoredBitmap(track, view, replaced);
        target = replaced;
    } else if (kind == kTrackDCWorkingCopy) {
        target = CreateCompatibleBitmapCounted(dc, rect.Width, rect.Height);
        if (target == nullptr) {
            ReleaseTrackContext(track);
            return false;
        }
        // Marks the bitmap as belonging to the state and not to the track, so ReleaseTrackDC
        // deletes it unless told to keep it.
        out->working = true;
        // The working copy starts as the stored picture.
        HDC source = ::CreateCompatibleDC(dc);
        if (source != nullptr) {
            HGDIOBJ before = ::SelectObject(source, stored);
            // The copy is taken out of the context again after the blit; otherwise the selection
            // below would report the copy itself as the previous object.
            HGDIOBJ into = ::SelectObject(memory, target);
            ::BitBlt(memory, 0, 0, rect.Width, rect.Height, source, 0, 0, SRCCOPY);
            ::SelectObject(memory, into);
            ::SelectObject(source, before);
            ::DeleteDC(source);
        }
    }
    HGDIOBJ previous = nullptr;
    if (!SelectBitmap(memory, target, &previous)) {
        TraceLine("%s(%ld) PrepareTrackDC: failed to select si_TempBitmap into si_TempDC\n", "Draw",
                  static_cast<long>(__LINE__));
        if (out->working) DeleteBitmap(target);
        *out = TrackDCState{};
        ReleaseTrackContext(track);
        return false;
    }
    out->bitmap = target;
    out->previous = previous;
    return true;
}

void ReleaseTrackDC(SampleInfo* track, TrackDCState* state, bool keep) {
    // The keep argument matters only for a working copy. A caller that keeps it must read the
    // bitmap from the state before this call, because the state is emptied here; a stored picture
    // stays with its track either way.
    AssertOnArrangerThread();
    if (track == nullptr || state == nullptr) return;
    UnselectBitmap(TempDC(track), state->previous, state->bitmap,
                   "ReleaseTrackDC: failed to select si_TempBitmap out of si_TempDC\n",
                   "ReleaseTrackDC: Unexpected bitmap selected out of si_TempDC\n", __LINE__);
    // The context goes first: a bitmap still selected into it cannot be deleted.
    ReleaseTrackContext(track);
    if (state->working && !keep) DeleteBitmap(state->bitmap);
    *state = TrackDCState{};
}

bool PrepareObjectDC(PlayListEntry* object, const ViewRect& rect, HDC dc, bool fresh, ObjectDCState* out) {
    AssertOnArrangerThread();
    if (object == nullptr || out == nullptr) return false;
    *out = ObjectDCState{};
    if ((object->ple_Flags4 & kObjectWithoutSurface) != 0) return false;
    // A fresh surface has the rectangle's size. Otherwise the kept size counts, the rectangle is
    // ignored, and an object with no kept pixels gives false.
    HBITMAP bitmap = fresh ? CreateCompatibleBitmapCounted(dc, rect.Width, rect.Height)
                           : CreateBitmapFromSavedBits(ObjectSavedBits(object), dc);
    if (bitmap == nullptr) return false;
    HDC memory = CreateCompatibleDCObject(dc);
    if (memory == nullptr) {
        DeleteBitmap(bitmap);
        return false;
    }
    HGDIOBJ previous = nullptr;
    if (!SelectBitmap(memory, bitmap, &previous)) {
        TraceLine("%s(%ld) PrepareObjectDC: Failed to Select PLE temp bitmap into ple_TempDC\n", "Draw",
                  static_cast<long>(__LINE__));
        ::DeleteDC(memory);
        DeleteBitmap(bitmap);
        return false;
    }
    // Set only once everything has succeeded, so a failed call leaves the object's context field
    // as it was.
    object->ple_TempDC = memory;
    out->bitmap = bitmap;
    out->previous = previous;
    return true;
}

void ReleaseObjectDC(PlayListEntry* object, ObjectDCState* state, bool keepPixels) {
    AssertOnArrangerThread();
    if (object == nullptr || state == nullptr) return;
    HDC memory = static_cast<HDC>(object->ple_TempDC);
    UnselectBitmap(memory, state->previous, state->bitmap,
                   "ReleaseObjectDC: Failed to select PLE temp bitmap out of ple_TempDC\n",
                   "ReleaseObjectDC: Unexpected bitmap selected out of ple_TempDC\n", __LINE__);
    // Deleted before the bitmap, which cannot be deleted while selected. This clears only the
    // local copy of the handle, so the object's field is cleared separately.
    DeleteDCObject(&memory);
    object->ple_TempDC = nullptr;
    if (state->bitmap == nullptr) {
        TraceLine("%s(%ld) ReleaseObjectDC: Invalid PLE temp bitmap\n", "Draw", static_cast<long>(__LINE__));
    } else {
        if (keepPixels) {
            // SaveBitmapBits may reuse, replace or free the block, so the resulting pointer must
            // be written back. Without keepPixels the pixels kept earlier remain.
            auto* slot = ObjectSavedBits(object);
            SaveBitmapBits(&slot, state->bitmap);
            object->ple_TempBitmap = slot;
        }
        // Must follow the saving, which reads the pixels out of this bitmap.
        DeleteBitmap(state->bitmap);
    }
    *state = ObjectDCState{};
}

MemoryCanvas::MemoryCanvas(HDC compatible, int width, int height) : width_(width), height_(height) {
    bitmap_ = CreateCompatibleBitmapCounted(compatible, width, height);
    dc_ = bitmap_ != nullptr ? CreateCompatibleDCObject(compatible) : nullptr;
    // When the selection fails the context is dropped and CopyTo does nothing; the bitmap stays
    // owned until the destructor.
    if (dc_ != nullptr && !SelectBitmap(dc_, bitmap_, &previous_)) DeleteDCObject(&dc_);
}

MemoryCanvas::~MemoryCanvas() {
    // The bitmap must leave the context, and the context must go, before the bitmap can be
    // deleted.
    if (dc_ != nullptr && previous_ != nullptr) ::SelectObject(dc_, previous_);
    DeleteDCObject(&dc_);
    DeleteBitmap(bitmap_);
}

void MemoryCanvas::CopyTo(HDC target, int x, int y) const {
    if (dc_ != nullptr && target != nullptr) ::BitBlt(target, x, y, width_, height_, dc_, 0, 0, SRCCOPY);
}

// The rectangle's position applies to the destination only; the source is read from its own top
// left corner.
bool BlitRect(HDC dest, HDC source, const ViewRect& rect) {
    if (dest == nullptr || source == nullptr || rect.Width <= 0 || rect.Height <= 0) return false;
    return ::BitBlt(dest, rect.Left, rect.Top, rect.Width, rect.Height, source, 0, 0, SRCCOPY) != 0;
}

bool IntersectWithClipBox(HDC dc, const RECT& rect, RECT* out) {
    if (dc == nullptr) return false;
    RECT box{};
    if (::GetClipBox(dc, &box) == NULLREGION) return false;
    // Right and bottom are exclusive. With a clip box from 0 to 100, a rectangle from 80 to 150
    // gives 80 to 100, while one from 100 to 150 is empty and returns false.
    RECT both{std::max(box.left, rect.left), std::max(box.top, rect.top), std::min(box.right, rect.right),
              std::min(box.bottom, rect.bottom)};
    if (both.right <= both.left || both.bottom <= both.top) return false;
    // Written only on success; pass null to ask just whether anything is visible.
    if (out != nullptr) *out = both;
    return true;
}

bool IntersectViewRectWithClipBox(HDC dc, const ViewRect& rect, RECT* out) {
    return IntersectWithClipBox(dc, RECT{rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height}, out);
}
