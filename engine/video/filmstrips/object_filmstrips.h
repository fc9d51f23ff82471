#pragma once
// Filmstrips of video objects in the arranger: where the thumbnails of an
// object's media go, asking the frame worker for each without waiting,
// painting those the picture cache already holds (the nearest one when the
// exact one is missing), stopping as soon as the user acts, and marking an
// object for redrawing when a missing picture arrives.
//
// The arranger view's block of an object is given by the caller (left, top,
// size and the media span it shows); the drawing runs on the user-interface
// thread; arrived pictures mark their objects for redrawing through
// CThreadeGetFramePaintStuffCB (reader parameters).

#include <cstdint>

#include "engine/video/cache/reader_params.h"
#include "engine/video/geometry/object_geometry.h"
#include "platform/gdi/gdi.h"

struct PlayListEntry;
struct ProjektInfo;

// Draw-mode flags of the arranger.
inline constexpr uint32_t kDrawModeManyThumbnails = 0x80;
inline constexpr uint32_t kDrawModeSlots = 0x2000 | 0x10000;  // slot-based storyboard modes

// DrawFilmstripFrames answers.
inline constexpr int kFilmstripDone = 0;
inline constexpr int kFilmstripInterrupted = -1;

// An object's block in the arranger view and the media span it shows (milliseconds).
struct FilmstripBlock {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int64_t mediaStartMs = 0;
    int64_t mediaEndMs = 0;
    uint32_t flags = 0;
};

// The first thumbnail's rectangle: block height high and height x aspect wide
// from the block's left-top; the aspect fitted into the block in the slot
// modes. An aspect outside 0.1..10 takes the object's display aspect.
DibRect CalcObjectThumbRect(const FilmstripBlock& block, PlayListEntry* object, double aspect, uint32_t drawMode);
// The media span corrected for the object's speed effects (57 doubles, 56
// halves), its tempo and reverse play (58, mirrored against the media length).
FilmstripBlock AdjustFilmstripRange(const PlayListEntry* object, FilmstripBlock block, int64_t mediaLengthMs);
// round(aspect x height) + 1.
int32_t FilmstripThumbWidth(double aspect, int32_t height);

// Paints the thumbnails of the media into the rectangle (left, top, right,
// bottom; each `height` high) of the device context: 0 when done (or nothing
// to draw), -1 when the user interrupted, -2 when a direct read failed.
// A filmstrip (position -1) asks the frame worker: missing pictures are
// queued once with the object as owner, the object's earlier jobs cancelled
// first. A position (milliseconds) reads that frame directly into every slot.
inline constexpr int kFilmstripReadFailed = -2;
int DrawFilmstripFrames(HDC dc, ProjektInfo* media, const FilmstripBlock& block, const DibRect& rect,
                        PlayListEntry* object, ProjektInfo* arrangement, int32_t height, uint32_t drawMode,
                        int mode, int64_t positionMs = -1);
int DrawObjectFilmstrip(HDC dc, ProjektInfo* arrangement, const FilmstripBlock& block, PlayListEntry* object,
                        uint32_t drawMode, int mode);
// True when a user action waits in the thread's queue (it is left there);
// paint, timer and wave-out messages are handled on the way.
bool CheckDrawInterrupt(int mode);

// Marks the arrangement's objects that show the reader at the position
// (PLE_NEEDS_REDRAW) and redraws their tracks; installed at start-up for the
// frame worker's filmstrip callback.
IFilmstripRedrawServices& ObjectFilmstripRedraw();
