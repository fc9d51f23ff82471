#pragma once
// The picture cache of the frame workers: thumbnails (kind 0), the one
// full-size frame (kind 1) and loaded pictures (kind 2) of media projects,
// each held by a frame that owns its packed bitmap. The cache never holds
// more than 1001 entries: an insert into a list of more than 1000 first drops
// the least recently used one. A new full-size frame drops every other one.
//
// Threads: the user-interface thread only (requests, the message window and
// the callbacks run there); the cache has no lock of its own.

#include <cstdint>

#include "core/memory/node_list.h"
#include "engine/video/frames/video_frame.h"
#include "platform/com/unknown.h"

struct ProjektInfo;

inline constexpr int32_t kPictureThumbnail = 0;
inline constexpr int32_t kPictureFullFrame = 1;
inline constexpr int32_t kPictureBitmap = 2;

// Entries and their bitmaps are counted under this memory type.
inline constexpr int32_t kPictureCacheMemType = 19;
// An insert into a list longer than this drops the least recently used entry first.
inline constexpr int32_t kPictureCacheTrimAbove = 1000;

struct PictureCacheEntry {
    ListNode node;  // in sb_PictureCacheList
    int32_t kind;
    ProjektInfo* project;
    IQZVideoFrame* frame;  // owns the bitmap
    int32_t height;
    int32_t width;
    int32_t frameIndex;  // media frame of the position; -1 without a reader
    int32_t position;    // low word of the stored position
    uint32_t lastAccess; // tick of the last store or hit
    int32_t hits;
};

// The media frame at a position in milliseconds, by the reader's frame rate;
// false when the reader tells none.
bool MediaFrameOfPosition(IUnknown* reader, int64_t positionMs, int64_t* frame);

// The bitmap of the entry of that kind and project whose frame index is
// nearest to `frame` (the first of equals), when it lies within the
// tolerance (a negative tolerance: any distance); null otherwise. A hit
// stamps the entry and counts it.
BitmapInfoHeader* FindCachedPicture(ProjektInfo* project, int64_t frame, int64_t tolerance, int32_t kind);

// Stores a packed bitmap (memory type kPictureCacheMemType) for the position
// in milliseconds. Without `convert` the cache takes the bitmap itself
// (only when the answer is not null; otherwise it stays the caller's); with
// it a thumbnail (kind 0) or a clone (kind 1) is stored and the bitmap stays
// the caller's. Null: no project, a kind-0 bitmap that is not BI_RGB, a kind
// `convert` does not know, or no memory.
BitmapInfoHeader* PictureCacheInsert(ProjektInfo* project, BitmapInfoHeader* bitmap, int64_t positionMs,
                                     int32_t kind, bool convert);

// Drops the entries of a kind of one project, or of every project (null).
void RemovePictures(ProjektInfo* project, int32_t kind);

int32_t PictureCacheCount();
// Entries and bitmaps together.
int64_t PictureCacheBytes();

// Thumbnails only: reads the frame at the position (milliseconds) from the
// project's reader now and caches its thumbnail. Null for other kinds, no
// reader or a failed read.
BitmapInfoHeader* ReadThumbnailNow(ProjektInfo* project, int64_t positionMs, int32_t kind);

// The size of a thumbnail for a picture, from the "VideoCache" settings
// (Width INT32_MIN: from the picture's aspect ratio); never below 1 x 1.
struct ThumbnailSize {
    int32_t width;
    int32_t height;
};
ThumbnailSize ThumbnailSizeFor(int32_t pictureWidth, int32_t pictureHeight);

// A new 24-bit packed bitmap (memory type kPictureCacheMemType) of the
// thumbnail size with the picture stretched into it; with debug mark bit
// 0x1 a border of `colour` (a COLORREF) three pixels wide. `pixels` defaults
// to the pixels behind the header. Null for a picture that cannot be read.
void* MakeThumbnailDIB(const BitmapInfoHeader* bitmap, uint32_t colour, const uint8_t* pixels = nullptr);

// The frame cache's debug marks (bit 0x1: thumbnail borders).
void SetFrameCacheDebugMarks(uint32_t marks);
uint32_t FrameCacheDebugMarks();

// One picture per media project kept for the video effect plug-ins (only
// slot 0 exists). The slot owns its packed bitmap (memory type
// kPictureCacheMemType) and frees it when it takes another.
struct ProjectPictureSlot {
    int64_t bytes = 0;  // image size + 40
    void* bitmap = nullptr;
    int32_t height = 0;
    int32_t width = 0;
    int64_t positionMs = 0;
    int64_t frame = -1;  // media frame of the position; -1 when unknown
    int32_t value = 0;
};
// The stored bitmap (with `thumbnail` a thumbnail made from it, the original
// then staying the caller's), or null: slot other than 0, no project, or no
// thumbnail could be made.
void* StoreProjectPicture(int slot, ProjektInfo* project, void* bitmap, int64_t positionMs, int32_t value,
                          bool thumbnail);
const ProjectPictureSlot* GetProjectPicture(ProjektInfo* project, int slot);
// Frees the project's slots. Freeing a project record also drops its
// pictures from the cache and its slots.
void ReleaseProjectPictures(ProjektInfo* project);
