#pragma once
// The thumbnail strips of video objects on the timeline. Before the objects
// of a track are drawn in a view, every video object the view shows gets
// its thumbnail places (PleThumbnails of the object): the first at the
// object's start, further ones on the ruler's grid, the last flush with the
// object's end, at most 32. Each place keeps its pixel offset inside the
// object and the media frame time it shows. Drawing the object then asks the
// frame cache for those frames and never waits for a decode: a frame the
// cache holds is painted, a missing one is read on the frame worker while
// its place stays as the caller drew it, and when it arrives it marks its
// object for redrawing and the invalidated tracks are drawn, which draws
// that object alone again.
//
// While a selected object is dragged its thumbnails keep their phase: they
// move with the object instead of jumping from grid line to grid line.
// User-interface thread.

#include <climits>
#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// ple_Flags3: the places kept the phase of the last drawing; the first
// place stands at the object's start; the last one ends at its end.
inline constexpr uint32_t kThumbnailPhaseKept = 0x100000;
inline constexpr uint32_t kThumbnailFirstAtStart = 0x200000;
inline constexpr uint32_t kThumbnailLastAtEnd = 0x400000;
// Drawing flag: the object has no label bar (the whole height shows pictures).
inline constexpr int kThumbnailNoLabelBar = 0x100;
// Draw-mode bit: the ruler's step is at least one thumbnail wide.
inline constexpr uint32_t kDrawModeThumbnailSpacedRuler = 0x2000;
// MaxThumbnailWidth without any video object in the view.
inline constexpr int32_t kNoThumbnailWidth = INT32_MIN;

// All places empty, the first/last bits cleared.
void ResetThumbnailPositions(PlayListEntry* object);
// The width of one thumbnail of the object in an object rectangle of that
// height: 0 unless its media has a video reader or when the picture height
// (the rectangle less the label bar, unless kThumbnailNoLabelBar) is not
// positive; else round(height x display aspect) + 1.
int32_t ThumbnailWidth(PlayListEntry* object, const ViewRect& objectRect, int flags);
// That width in samples of the rectangle.
double ThumbnailSampleSpan(PlayListEntry* object, const ViewRect& rect, int flags);
// The widest thumbnail of the video objects the view shows, plus 1;
// kNoThumbnailWidth when it shows none.
int32_t MaxThumbnailWidth(ProjektInfo* pi, int32_t view, int flags);
// Its span in samples of the rectangle (its ViewIndex names the view); the
// smallest positive double when the view shows no video object.
double MaxThumbnailSampleSpan(ProjektInfo* pi, const ViewRect& rect, int flags);
// The grid's question in a draw mode spaced for thumbnails, answered with
// MaxThumbnailSampleSpan rounded up (0 when the view shows no video object).
class IGridThumbnailServices;
IGridThumbnailServices& ThumbnailGridSpans();

// Whether the phase of a selected object is kept while it is dragged (on
// unless switched off).
void SetThumbnailPhaseKeptWhileDragging(bool on);

// The places of every video object the track area (the track's record of a
// view, or its track area) shows.
void ComputeThumbnailPositions(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* trackArea, int flags);

// The video content of an object: its thumbnails at their places, each
// `ThumbnailWidth` wide and as high as the media rectangle, from its top
// (coordinates of the object's own bitmap, the object's left edge at
// mediaRect.Left). Only the places inside the media rectangle ask the
// cache. The number painted; 0 for an object whose media is not video or
// has no reader.
int DrawVideoThumbnails(HDC dc, ProjektInfo* pi, const ViewRect& mediaRect, PlayListEntry* object, int flags);

// The media frame time (milliseconds + 1, the thumbnails' key) the object
// shows at an arrangement position, as the video engine renders it there;
// -1 without media.
int64_t ThumbnailFrameTimeAt(const PlayListEntry* object, int32_t position);

// What the thumbnails asked of the cache since the last reset.
struct ThumbnailRequestCounts {
    int64_t asked = 0;    // places that looked for their frame
    int64_t painted = 0;  // frames the cache held
    int64_t queued = 0;   // frames sent to the frame worker
    int64_t arrived = 0;  // frames that came back and marked their object
};
ThumbnailRequestCounts& ThumbnailCounts();
void ResetThumbnailCounts();
