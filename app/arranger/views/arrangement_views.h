#pragma once
// The view model of an arrangement's views: the rectangles of a track's
// area, of an object and of the media part of an object, computed from a
// track's view rectangle; the conversions between project samples and
// pixels inside such a rectangle (linear on the timeline, slot by slot on
// the storyboard's first track); and which tracks and objects a view shows.
//
// Rectangles nest by Depth: 1 the whole view with the track header strip,
// 2 the track area (the timeline part), 3 an object, 4 the media part of an
// object. Origin says where the coordinates start: 1 the window, 2 the
// rectangle the computation started from, 3 the object's rectangle.

#include <cstdint>

#include "model/arrangement/view_rect.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Flags of GetObjectViewRect and GetView.
inline constexpr int32_t kObjectRectFullVolume = 0x1;   // the top does not follow the volume
inline constexpr int32_t kObjectRectUnclipped = 0x2;    // the object's whole span, also outside the view
inline constexpr int32_t kObjectRectWithLabel = 0x4;    // the media part keeps the label bar
// Height of the label bar at the bottom of an object.
inline constexpr int32_t kObjectLabelBarHeight = 12;
// A rectangle of no width is mapped as if it were this wide.
inline constexpr int32_t kFallbackViewWidth = 600;

// The project's draw mode shows storyboard slots (IsStoryboardViewMode) and
// the track is the first one: only the first track of an arrangement is
// ever drawn as slots.
bool IsStoryboardTrack(const SampleInfo* track, const ProjektInfo* pi);

// Conversions inside a rectangle. A whole-view rectangle (depth 1) is first
// narrowed to its track area. On the storyboard (a storyboard draw mode at
// track depth, except the timeline overview beneath it in view 1) the slot
// mapping is used, else the linear one. A rectangle that cannot be narrowed
// maps every sample to its Left and every pixel to its StartSample.
int32_t SampleToPixelInView(int32_t sample, const ViewRect* r, ProjektInfo* pi);
int32_t PixelToSampleInView(int32_t x, const ViewRect* r, ProjektInfo* pi);
// PixelToSampleInView kept inside [StartSample, EndSample].
int32_t ClampedPixelToSampleInView(int32_t x, const ViewRect* r, ProjektInfo* pi);
// Left + round((sample - StartSample) / (EndSample - StartSample) * Width);
// -1 when Width <= 0 or StartSample >= EndSample (or no rectangle).
int32_t SampleToPixelUnclamped(const ViewRect* r, int32_t sample);

// A whole-view rectangle without its header strip, at track depth; deeper
// rectangles are copied as they are.
void TrackAreaOfView(ViewRect* out, const ViewRect* r);
// The rectangle of `depth` (1..4) for the object of the track, in the
// coordinates of `origin`; true on success, false when a level is not
// visible (a whole view without track area, an object outside the range)
// or depth 3 or 4 lacks the object or the track.
bool GetObjectViewRect(ViewRect* out, const ViewRect* r, PlayListEntry* object, SampleInfo* track, ProjektInfo* pi,
                       int32_t depth, int32_t origin, int32_t flags);
// The object's rectangle in a track-area rectangle: false when the object
// lies outside the view's range (unless kObjectRectUnclipped) or would be no
// pixel wide. A span that ends before it starts is logged and still
// measured; a negative pixel width is logged and fails.
bool GetView(ViewRect* out, const ViewRect* trackRect, PlayListEntry* object, SampleInfo* track, ProjektInfo* pi,
             int32_t flags);
// The media part of an object rectangle: the label bar taken off (unless
// kObjectRectWithLabel), the media samples shown at its edges and the media's
// value range.
bool GetObjectMediaRect(ViewRect* out, const ViewRect* objectRect, PlayListEntry* object, SampleInfo* track,
                        ProjektInfo* pi, int32_t flags);
// How far the top of an object of the given height moves down for its
// volume on a track whose objects follow their volume: (1 - volume / 0xFFFF)
// of the height for audio objects below unity, else 0.
int32_t GetObjectVolumeOffset(const PlayListEntry* object, int32_t height);

// The track's index lies in the view's [first, end) range of tracks.
bool IsTrackVisibleInView(const ProjektInfo* pi, int view, const SampleInfo* track);
// The object starts before EndSample, ends after StartSample and is not empty.
bool IsObjectInViewRange(const PlayListEntry* object, const ViewRect* r);
// The object shows in the rectangle's range (on the storyboard: its slot
// overlaps the rectangle horizontally). The test the track invalidation
// takes for the objects a view shows.
bool IsObjectVisibleInView(const ViewRect* r, const PlayListEntry* object, SampleInfo* track, ProjektInfo* pi);

// Where a walk over the objects a view shows starts: the first object of the
// track that IsObjectVisibleInView takes, found through the track's index
// (the timeline) or the span table (the storyboard) instead of a walk from
// the track's head. Walk on with ListNextAs (the storyboard: with
// NextObjectSkipLinked) while objects still start before the view's end
// (the storyboard: while they are visible). Null when none is.
PlayListEntry* FirstObjectVisibleInView(const ViewRect* r, SampleInfo* track, ProjektInfo* pi);

// The object is drawn in the selection's colours: it is selected.
bool IsObjectHighlighted(const PlayListEntry* object);
