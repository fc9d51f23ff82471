#pragma once
// The geometry step of an object's frame: the source picture turned into a
// frame of the output size with the object at its rectangle, moved,
// scaled, rotated or warped onto its perspective quad, the uncovered part
// of the mix rectangle filled (the key fill colour, so a keyed object's
// key removes it again) and, when the entry mixes through alpha, a
// destination alpha written. Titles that roll or crawl are moved through a
// shared scratch whose lock is held until the warp has read it.

#include <cstdint>
#include <mutex>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/placing/stretch_warps.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct SampleInfo;

// Entry flags read here.
inline constexpr uint32_t kPlacingCrop = 0x2;
inline constexpr uint32_t kPlacingRotates = 0x8;
inline constexpr uint32_t kPlacingCoversFrame = 0x10;
inline constexpr uint32_t kPlacingMixesThroughAlpha = 0x800;
// Alpha mode: the step writes the destination alpha.
inline constexpr uint32_t kAlphaModeWriteDest = 0x40;

// What the geometry step works with of the object's render entry.
struct PlacingEntry {
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;
    int32_t position = 0;
    FrameSize output{};
    double outputAspect = -1.0;
    DibRect sourceRect{0, 0, 0, 0};  // the part of the source to place
    DoubleRect destRectF{};
    DibRect destRect{0, 0, 0, 0};
    DibRect mixRect{0, 0, 0, 0};     // what the entry's frame adds to the result
    uint32_t resizeFlags = kStretchSubPixel | kStretchHighQuality;
    uint32_t flags = 0;
    uint32_t hwFlags = 0;
    uint32_t alphaMode = 0;
    int32_t mixType = 1;
    uint32_t allocFlags = VA_FLAG_REUSABLE;
    IQZVideoAllocator* pool = nullptr;
    bool perspective = false;  // corner effects or 3D rotation: the quad warp
};

// The entry's rectangle, quad use, rotation, cover flag and mix rectangle
// from the object's geometry at the position (sizes, positions, zoom,
// curves); sourceRect is the whole source of that size.
void PrepareEntryGeometry(PlacingEntry& entry, int32_t sourceWidth, int32_t sourceHeight);

// E_INVALIDARG for a null frame; 1 when nothing was done (a source that is
// not 24-bit RGB passes unchanged); 0 when *frame became the placed frame;
// E_OUTOFMEMORY without a destination frame (the frame stays).
HRESULT ResizePosRotate(PlacingEntry& entry, IQZVideoFrame** frame);
// 0, or E_INVALIDARG when a frame lacks a colour header or pixels.
HRESULT ResizePosRotateCPU(PlacingEntry& entry, IQZVideoFrame* destination, IQZVideoFrame* source);

// The picture moves by whole pixels at its own size onto its rectangle, which
// holds the mix rectangle: the move copies every pixel of the mix rectangle
// (nothing is left to fill) and is a plain offset of the source.
bool MoveCoversMixRect(const PlacingEntry& entry, const BitmapInfoHeader* source, const DibRect& sourceRect);

// The picture is halved both ways onto its rectangle, which holds the mix
// rectangle (no fill shows): the placing (no turn, no quad) writes into each
// pixel of `*to` the rounded mean of the 2 x 2 pixels of `*from` (a
// rectangle of the source) under it (see MoveStretchHalves).
bool MoveHalvesIntoMixRect(const PlacingEntry& entry, const BitmapInfoHeader* source, DibRect* to, DibRect* from);

// Sources wider than this are halved before a rotation (no limit otherwise).
inline constexpr int32_t kMaxRotatedSourceWidth = 8192;
// Halves width and height together while either exceeds the entry's limit.
void FitToMaxSourceSize(const PlacingEntry& entry, int32_t* width, int32_t* height);

// A rolling (0x20) or crawling (0x10) title at the position, moved into the
// shared scratch: the four bitmap pointers and `rect` then point into it and
// `hold` keeps the scratch locked until the caller's warp has read it.
// 1 when the title does not scroll, E_INVALIDARG for missing bitmaps,
// E_OUTOFMEMORY without scratch. Directions: 0x40 and 0x80 reverse them.
HRESULT ScrollTitleFrame(const PlayListEntry* object, int32_t position, int32_t outputWidth, int32_t outputHeight,
                         WarpBitmaps* bitmaps, DibRect* rect, std::unique_lock<std::mutex>* hold);
