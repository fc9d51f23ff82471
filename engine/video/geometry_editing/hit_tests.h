#pragma once
// Tests on quadrangles: angles of lines, which side of a line a point lies
// on, whether a quadrangle covers a point, a rectangle or the whole output
// frame; the mirrored quadrangle an object shows; and the topmost object
// under a point of the output frame.
//
// Coordinates count as equal here when both are 0 within 1e-6 or their
// relative difference is within 1e-6.

#include <cstdint>

#include "engine/video/geometry/object_quads.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr int32_t FX_MIRROR_VERT = 45;
inline constexpr int32_t FX_MIRROR_HORIZ = 46;

// Angle of the line in [0, 2 pi); E_FAIL for two equal points.
HRESULT GetLineAngle(double* angle, double x1, double y1, double x2, double y2);
double GetVectorAngle(double dx, double dy);
// Positive below a line that points right; E_FAIL for a line of one point.
HRESULT SignedDistanceToLine(double* distance, DoublePoint point, DoublePoint a, DoublePoint b);
// The foot of the perpendicular from the point lies on the segment.
bool ProjectsOntoSegment(double x, double y, DoublePoint a, DoublePoint b);
bool IsPointInParallelogram(double x, double y, const CDblQuad& quad);
DoublePoint InterpolateOnSegment(double x, DoublePoint a, DoublePoint b);
bool IsRectCoveredByQuad(const CDblQuad& quad, const DibRect& rect);
// Inside or on an edge; false for a quadrangle of one point. Corners out of
// order are traced, the answer stands.
bool IsPointInQuad(const CDblQuad& quad, DoublePoint point);

// Move flags 0x600: the unrounded rectangle decides.
inline constexpr uint32_t kMoveFlagsSubPixel = 0x600;
bool CoversOutputFrame(FrameSize frame, const DoubleRect& rect, const DibRect& rounded, uint32_t moveFlags);
// The part of the frame the rectangle turned by the angle (none for null)
// touches; `coversFrame` (when given) tells whether it covers every frame corner.
DibRect GetCoveredRect(FrameSize frame, double displayAspect, const DoubleRect& rect, const double* angle,
                       bool* coversFrame);

// Whether placing the object needs an alpha mask of its own: not for objects
// with a video plug-in chain or that cover the frame, nor outside perspective
// without entry flag 0x200; yes for a stamped object without a background
// colour; otherwise for an object without a keying mode (mix bits
// 0x62007C00, word 2 bits 0x3000) that uses a picture (filter) effect.
inline constexpr uint32_t kEntryNeedsPlacementMask = 0x200;
bool NeedsAlphaForPlacement(const SampleInfo* track, const PlayListEntry* object, uint32_t flags, FrameSize frame,
                            const DibRect& rect, uint32_t entryFlags, bool usesPerspective, bool covers);

// x = W - x on every corner with effect 46 on, y = H - y with effect 45 on.
void MirrorQuad(const PlayListEntry* object, double width, double height, CDblQuad* quad);
// The quadrangle the object shows at the position, mirrored as shown; all
// corners 0 for a null object.
CDblQuad GetMirroredObjectQuad(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                               double displayAspect);

// The topmost object whose picture covers the point at the position: visual
// objects only, transition, 3D/VFX and alpha-keyed objects left out. Null for
// a null project or an empty frame.
PlayListEntry* FindObjectAtPoint(ProjektInfo* project, int32_t position, FrameSize frame, double displayAspect,
                                 DoublePoint point);
// The same over the tracks carrying the track mark (display flag 0x20) only.
// Other tracks count as hidden for this search alone: no track's flags change.
PlayListEntry* FindObjectAtPointOnMarkedTracks(ProjektInfo* project, int32_t position, FrameSize frame,
                                               double displayAspect, DoublePoint point);
inline constexpr uint32_t kTrackMarked = 0x20;  // si_DisplayFlags
