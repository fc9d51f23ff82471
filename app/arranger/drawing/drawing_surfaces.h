#pragma once
// The arranger's off-screen surfaces. Every track keeps, per view, a bitmap
// with its last complete picture (si_TempBitmap) and, while it is drawn, a
// memory context on it (si_TempDC); every object keeps the pixels of its
// last picture (ple_TempBitmap) and has a memory context while it is drawn
// (ple_TempDC). All bitmaps are 32-bit top-down DIB sections made through
// CreateCompatibleBitmapCounted, which keeps a program-wide count of their
// bytes. Failures are written to the log and answer false or null; nothing
// throws. User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// ---- counted bitmaps and memory contexts ----
// A new 32-bit bitmap of the size (zero-filled); null for a size of 0 or
// below or when the section cannot be made. `dc` is only a hint (the
// bitmaps are device independent).
// A top-down 32-bit DIB section of that size, its pixels in *bits (may be
// null); null when it cannot be made.
HBITMAP CreateTopDownDib32(int width, int height, void** bits);
HBITMAP CreateCompatibleBitmapCounted(HDC dc, int width, int height);
// Deletes a counted bitmap and takes its bytes off the count; a null bitmap
// is a success. False (logged) when its size cannot be read or the delete fails
// (a bitmap still selected into a context).
bool DeleteBitmap(HBITMAP bitmap);
// The bytes the counted bitmaps hold now.
int64_t CountedBitmapBytes();
// How many counted bitmaps exist now, and how many were made in the run.
int64_t CountedBitmapCount();
int64_t CountedBitmapsMade();

// A memory context compatible with dc (the screen when null), or null.
HDC CreateCompatibleDCObject(HDC dc);
// Deletes the context in the slot and nulls the slot; nothing for null.
void DeleteDCObject(HDC* slot);

// The bitmap's width and height are the rectangle's.
bool BitmapMatchesRect(HBITMAP bitmap, const ViewRect& rect);

// ---- kept pixels ----
// A block with the size and rows of a picture.
struct SavedBitmapBits;
// Replaces the kept pixels in *slot by the bitmap's (nothing kept when the
// bitmap cannot be read: the slot is then freed).
void SaveBitmapBits(SavedBitmapBits** slot, HBITMAP bitmap);
void FreeSavedBits(SavedBitmapBits* bits);
// A counted bitmap of the kept size filled with the kept rows; null
// without kept pixels.
HBITMAP CreateBitmapFromSavedBits(const SavedBitmapBits* bits, HDC dc);
// The kept rows drawn straight into dest at (x, y), at most `width` columns
// of them (no bitmap is made). False without kept pixels.
bool DrawSavedBits(HDC dest, int x, int y, int width, const SavedBitmapBits* bits);
// Width and height of kept pixels (0 without).
int32_t SavedBitsWidth(const SavedBitmapBits* bits);
int32_t SavedBitsHeight(const SavedBitmapBits* bits);

// The kept pixels of an object (ple_TempBitmap).
SavedBitmapBits* ObjectSavedBits(const PlayListEntry* object);
// The stored bitmap of a track in a view, null without one or for a view
// outside 0..2.
HBITMAP TrackStoredBitmap(const SampleInfo* track, int view);

// Deletes the stored bitmap of the view in every track; for view 0 also the
// kept pixels of every object. Views outside the project's count are ignored.
void FreeViewBitmaps(ProjektInfo* pi, int view);

// ---- track and object contexts ----
enum TrackDCKind : int {
    kTrackDCWorkingCopy = 0,  // a new bitmap that starts as a copy of the stored one
    kTrackDCStored = 1,       // draw into the stored bitmap (replaced when its size differs)
    kTrackDCStoredAsIs = 2,   // the stored bitmap unchanged; refused when its size differs
    kTrackDCStoredView0 = 3,  // as kTrackDCStoredAsIs, view 0 only
};
// What PrepareTrackDC hands to ReleaseTrackDC.
struct TrackDCState {
    HBITMAP bitmap = nullptr;    // the bitmap selected into si_TempDC
    HGDIOBJ previous = nullptr;  // what it replaced there
    bool working = false;        // the bitmap is the working copy of kind 0
};
// Makes the track's si_TempDC on a bitmap of the rectangle's size (view =
// rect.ViewIndex); true when ready. False, nothing left behind, for a
// missing argument, a view outside 0..2, kinds 2 and 3 when the stored
// bitmap's size differs, kind 3 outside view 0, or a failed selection.
bool PrepareTrackDC(ProjektInfo* pi, SampleInfo* track, const ViewRect& rect, int kind, HDC dc, TrackDCState* out);
// Selects the previous bitmap back, deletes a working copy unless `keep`
// and deletes si_TempDC.
void ReleaseTrackDC(SampleInfo* track, TrackDCState* state, bool keep);
// The track's memory context while prepared, else null.
HDC TrackTempDC(const SampleInfo* track);

// Object contexts: refused for an object marked 0x20000 in ple_Flags4.
// `fresh`: a new bitmap of the rectangle's size, else one rebuilt from the
// kept pixels (refused without kept pixels).
struct ObjectDCState {
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};
bool PrepareObjectDC(PlayListEntry* object, const ViewRect& rect, HDC dc, bool fresh, ObjectDCState* out);
// With keepPixels the bitmap's pixels become the object's kept pixels; the
// bitmap and ple_TempDC are deleted.
void ReleaseObjectDC(PlayListEntry* object, ObjectDCState* state, bool keepPixels);

// A memory context on a counted bitmap of a size, for the scope: drawn into,
// then copied where it belongs. dc() is null when either could not be made.
class MemoryCanvas {
public:
    MemoryCanvas(HDC compatible, int width, int height);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The whole picture to (x, y) of the target.
    void CopyTo(HDC target, int x, int y) const;

private:
    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

// Copies Width x Height pixels from the source's origin to (Left, Top).
bool BlitRect(HDC dest, HDC source, const ViewRect& rect);

// ---- clip tests ----
// False when the context's clip box is empty or misses the rectangle, else
// the intersection in *out (may be null).
bool IntersectWithClipBox(HDC dc, const RECT& rect, RECT* out);
bool IntersectViewRectWithClipBox(HDC dc, const ViewRect& rect, RECT* out);
