/*
 * Answers geometric questions about quadrangles and finds the object under a point.
 * FindObjectAtPoint and its marked-track variant both go through TopmostAt, which walks the
 * rendered objects from the top down, takes each candidate's quadrangle as shown, mirroring
 * included, and puts it to IsPointInQuad. That test turns one edge at a time level or upright and
 * compares plain coordinates. The line helpers feed the parallelogram test, which GetCoveredRect
 * uses to tell whether a turned rectangle covers the frame. Nothing here changes an object, a
 * track or the project.
 */
#include "engine/video/geometry_editing/hit_tests.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/video/geometry/media_properties.h"
#include "engine/video/frames/frame_copies.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/vfx/source_corrections.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/object_queries.h"

namespace {

constexpr double kEps = 1e-6;
constexpr uint32_t kTransitionObject = 0x10000;  // ple_Flags2 (the model's linked-part bit)
constexpr uint32_t kMixModeBits = 0x62007C00;      // every mode of word 0 but the picture alpha

// The relative test divides by the sum, so 1000 and 1000.001 count as equal (0.001 / 2000.001 is
// about 5e-7). Values near 0 need the first line, because 0 against 1e-9 would give a ratio of 1.
// The check on a + b keeps v and -v from dividing by zero; they count as different.
bool SameCoordinate(double a, double b) {
    if (std::fabs(a) < kEps && std::fabs(b) < kEps) return true;
    return a + b != 0.0 && std::fabs((b - a) / (b + a)) < kEps;
}

bool Between(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// The point lies on the side of an edge at coordinate e where the opposite
// corner (coordinate c) lies, or on the edge.
bool OnInnerSide(double p, double e, double c) { return c > e ? p >= e : c < e ? p <= e : true; }

void Trace(const char* line) { VideoEngineTrace("%s", line); }

// One edge of the point-in-quad test: the edge from corner `from` to corner
// `to` is turned level (horizontal edges) or upright (vertical ones) about
// the origin, then the point must lie on the side of `opposite`.
struct QuadEdgeTest {
    int from, to;
    bool vertical;
    double turn;             // added to the edge's angle, in quarter turns
    const char* notAligned;  // traced when the turned edge is not level; null: not checked
    int before, after;       // corners that must stay in order along the turned edge
    const char* outOfOrder;
    int opposite;
};

constexpr QuadEdgeTest kQuadEdges[4] = {
    {0, 1, false, 0, "ERROR: Top not horizontal after rotation\n", 0, 1,
     "ERROR: RightTop left of LeftTop after rotation\n", 3},
    {1, 2, true, -1, "ERROR: Right not vertical after rotation\n", 1, 2,
     "ERROR: RightTop below RightBot after rotation\n", 0},
    {3, 2, false, 0, nullptr, 3, 2, "ERROR: RightBot left of LeftBot after rotation\n", 1},
    {3, 0, true, 1, nullptr, 0, 3, "ERROR: LeftTop below LeftBot after rotation\n", 2},
};

// Takes the quadrangle by value, since each edge turns its own copy and the next edge must start
// from the unturned corners. For a nearly upright quadrangle the right edge runs down at about
// pi/2 and the left edge up at about 3 pi/2, so a turn of -1 or +1 brings both to about a full
// turn or none.
bool EdgeHolds(const QuadEdgeTest& e, CDblQuad q, DoublePoint p) {
    const auto across = [&](const DoublePoint& c) { return e.vertical ? c.x : c.y; };
    const auto along = [&](const DoublePoint& c) { return e.vertical ? c.y : c.x; };
    // An edge that is already exactly level or upright is left alone, which also spares it
    // rounding errors and the order checks.
    if (across(q.pt[e.from]) != across(q.pt[e.to])) {
        const double theta = GetVectorAngle(q.pt[e.to].x - q.pt[e.from].x, q.pt[e.to].y - q.pt[e.from].y) +
                             e.turn * std::numbers::pi / 2;
        q.Rotate(theta, {0.0, 0.0});
        p = RotatePoint(p, theta, {0.0, 0.0});
        if (e.notAligned != nullptr && std::fabs(across(q.pt[e.from]) - across(q.pt[e.to])) > kEps)
            Trace(e.notAligned);
        else if (along(q.pt[e.before]) > along(q.pt[e.after]))
            Trace(e.outOfOrder);
    }
    // The inner side is read from where the opposite corner lies, not from a fixed direction. A
    // quadrangle mirrored by MirrorQuad, whose corners run the other way round, is therefore
    // judged by the same table.
    return OnInnerSide(across(p), across(q.pt[e.from]), across(q.pt[e.opposite]));
}

bool IsHitCandidate(const PlayListEntry* o) {
    return ObjectMatches(o, kMaterialVisual) && (o->ple_Flags2 & kTransitionObject) == 0 &&
           !ObjectMatches(o, kMaterial3DEffect) && (VideoMixFlagWord(o, 0) & GRAPHIC_ALPHA_KEYING) == 0;
}

bool IsUnmarkedTrack(const SampleInfo* track) { return (track->si_DisplayFlags & kTrackMarked) == 0; }

PlayListEntry* TopmostAt(ProjektInfo* project, int32_t position, FrameSize frame, double aspect, DoublePoint point,
                         TrackHiddenTest alsoHidden) {
    if (project == nullptr || frame.width <= 0 || frame.height <= 0) return nullptr;
    const std::vector<ListedObject> list = ListRenderedObjects(project, position, 0, alsoHidden);
    // The list runs from the bottom to the top of the picture, so the walk goes backwards and the
    // first hit is the topmost object.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!IsHitCandidate(it->object)) continue;
        if (IsPointInQuad(GetMirroredObjectQuad(it->object, it->track, position, frame, aspect), point))
            return it->object;
    }
    return nullptr;
}

}  // namespace

// Points that count as equal give E_FAIL and leave *angle unwritten. Level and upright lines are
// settled first, as the slope of an upright line would divide by zero.
HRESULT GetLineAngle(double* angle, double x1, double y1, double x2, double y2) {
    double a;
    if (SameCoordinate(y1, y2)) {
        if (SameCoordinate(x1, x2)) return E_FAIL;
        a = x2 >= x1 ? 0.0 : std::numbers::pi;
    } else if (SameCoordinate(x1, x2)) {
        a = y2 >= y1 ? std::numbers::pi / 2 : 1.5 * std::numbers::pi;
    } else {
        // atan yields only (-pi/2, pi/2), so the quadrant comes from the direction: (0,0) to
        // (1,-1) gives -pi/4 + 2 pi = 7 pi/4, and (0,0) to (-1,-1) gives pi/4 + pi = 5 pi/4.
        const double h = std::atan((y2 - y1) / (x2 - x1));
        a = x2 >= x1 ? (y2 >= y1 ? h : h + 2 * std::numbers::pi) : h + std::numbers::pi;
    }
    if (angle != nullptr) *angle = a;
    return S_OK;
}

// The same angle range as GetLineAngle but with exact comparisons and no failure: a zero vector
// answers pi/2.
double GetVectorAngle(double dx, double dy) {
    const double a = dx != 0.0 ? std::atan(dy / dx) : (dy >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    if (dx >= 0) return dy >= 0 ? a : a + 2 * std::numbers::pi;
    return a + std::numbers::pi;
}

// Turns a about p until the line is level; the distance is then the plain difference in y. For a =
// (0,0), b = (10,0) and p = (5,3) it is 3.
HRESULT SignedDistanceToLine(double* distance, DoublePoint p, DoublePoint a, DoublePoint b) {
    double theta = 0.0;
    const HRESULT hr = GetLineAngle(&theta, a.x, a.y, b.x, b.y);
    if (FAILED(hr)) return hr;
    if (distance != nullptr) *distance = p.y - RotatePoint(a, theta, p).y;
    return S_OK;
}

bool ProjectsOntoSegment(double x, double y, DoublePoint a, DoublePoint b) {
    if (SameCoordinate(a.y, b.y)) return !SameCoordinate(a.x, b.x) && Between(x, a.x, b.x);
    if (SameCoordinate(a.x, b.x)) return Between(y, a.y, b.y);
    const double s = (b.y - a.y) / (b.x - a.x);
    const double k = a.y - a.x * s;
    // Intersects the line y = s x + k with its perpendicular through the point, whose slope is
    // -1/s; level and upright segments were handled above because s or 1/s would not exist. For
    // the segment (0,0) to (4,4) and the point (4,0) this gives fx = -4 / -2 = 2 and fy = 2, which
    // is on the segment.
    const double fx = (k - (y + x / s)) / (-1.0 / s - s);
    const double fy = k + fx * s;
    return Between(fx, a.x, b.x) && Between(fy, a.y, b.y);
}

// For a rectangle at any angle, having both feet on two neighbouring sides is the same as lying
// inside it. Corner 3 is not read.
bool IsPointInParallelogram(double x, double y, const CDblQuad& q) {
    return ProjectsOntoSegment(x, y, q.pt[0], q.pt[1]) && ProjectsOntoSegment(x, y, q.pt[1], q.pt[2]);
}

// The ends return their corners exactly, free of rounding. An x outside the segment is
// extrapolated; an upright segment that x misses gives y = 0.
DoublePoint InterpolateOnSegment(double x, DoublePoint a, DoublePoint b) {
    if (x == a.x) return a;
    if (x == b.x) return b;
    if (a.x != b.x) return {x, a.y + (x - a.x) * (a.y - b.y) / (a.x - b.x)};
    return {x, 0.0};
}

// Checks the left and right columns of the rectangle: each must cross the quadrangle twice, with
// the rectangle's top and bottom between the crossings. A quadrangle with sides at 0 and 50 in
// that column covers 10 to 40 but not 10 to 60.
bool IsRectCoveredByQuad(const CDblQuad& q, const DibRect& rect) {
    for (const double x : {double(rect.left), double(rect.right)}) {
        std::vector<double> ys;
        for (int i = 0; i < 4 && ys.size() < 2; ++i) {
            const DoublePoint a = q.pt[i], b = q.pt[(i + 1) % 4];
            if (!Between(x, a.x, b.x)) continue;
            // A side lying on the column itself has no single crossing, so both its ends are taken
            // and the search stops.
            if (a.x == b.x) {
                ys.push_back(a.y);
                ys.push_back(b.y);
                break;
            }
            ys.push_back(InterpolateOnSegment(x, a, b).y);
        }
        if (ys.size() < 2) return false;
        const auto [lo, hi] = std::minmax_element(ys.begin(), ys.end());
        if (!(rect.top >= *lo && rect.bottom <= *hi)) return false;
    }
    return true;
}

bool IsPointInQuad(const CDblQuad& q, DoublePoint p) {
    if (IsQuadPoint(q)) return false;
    for (const QuadEdgeTest& e : kQuadEdges)
        if (!EdgeHolds(e, q, p)) return false;
    return true;
}

bool CoversOutputFrame(FrameSize z, const DoubleRect& r, const DibRect& i, uint32_t moveFlags) {
    if ((moveFlags & kMoveFlagsSubPixel) == 0)
        return i.left < 1 && i.top < 1 && i.right >= z.width && i.bottom >= z.height;
    return r.left <= 0 && r.top <= 0 && r.right >= z.width && r.bottom >= z.height;
}

DibRect GetCoveredRect(FrameSize z, double aspect, const DoubleRect& rect, const double* angle, bool* covers) {
    const CDblQuad q = GetRotatedDestQuad(z, aspect, rect, angle != nullptr ? *angle : 0.0);
    if (covers != nullptr) {
        const double w = z.width, h = z.height;
        *covers = IsPointInParallelogram(0, 0, q) && IsPointInParallelogram(w, 0, q) &&
                  IsPointInParallelogram(w, h, q) && IsPointInParallelogram(0, h, q);
    }
    const DibRect b = GetQuadBoundsRect(q);
    // Clips the bounds to the frame: {-20, 10, 700, 400} in 640 x 480 becomes {0, 10, 640, 400}.
    // Bounds wholly outside would come out reversed and are returned as zeros.
    DibRect r{std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, z.width), std::min(b.bottom, z.height)};
    if (r.right <= r.left || r.bottom <= r.top) r = {0, 0, 0, 0};
    return r;
}

bool NeedsAlphaForPlacement(const SampleInfo* track, const PlayListEntry* o, uint32_t flags, FrameSize /*frame*/,
                            const DibRect& /*rect*/, uint32_t entryFlags, bool usesPerspective, bool covers) {
    if (o == nullptr || vidcraft::video::vfx::HasActiveVideoPluginChain(o, flags) || covers) return false;
    if (!usesPerspective && (entryFlags & kEntryNeedsPlacementMask) == 0) return false;
    const uint32_t mix = VideoMixFlagWord(o, 0);
    // Asked before the keying modes, so a stamped object without an active background colour
    // answers yes even if it also carries one of those modes.
    if ((mix & GRAPHIC_SOLID) != 0 && !SFXIsActive(o, FX_COLOR_BACKGROUND)) return true;
    if ((mix & kMixModeBits) != 0 || (VideoMixFlagWord(o, 2) & (GRAPHIC2_GHOST | GRAPHIC2_WATER)) != 0) return false;
    // A picture effect in use: on as a value or a curve, or among the track's switched-on effects.
    const CEffFlags& picture = EffectClassFilter();
    if (IsAnyEffectOfSetOn(o, picture, flags)) return true;
    return track != nullptr && (track->si_TrackFlags & kTrackEffectsOn) != 0 &&
           track->si_EffectFlags.Intersects(picture);
}

// Reflects the coordinates but keeps the corner numbers, so after a horizontal mirror corner 0
// lies on the right. Applying it again takes the mirroring back, which is how a quadrangle dragged
// on screen returns to the object's own frame.
void MirrorQuad(const PlayListEntry* o, double w, double h, CDblQuad* q) {
    if (o == nullptr || q == nullptr) return;
    const bool mx = SFXIsActive(o, FX_MIRROR_HORIZ), my = SFXIsActive(o, FX_MIRROR_VERT);
    for (DoublePoint& c : q->pt) {
        if (mx) c.x = w - c.x;
        if (my) c.y = h - c.y;
    }
}

CDblQuad GetMirroredObjectQuad(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double aspect) {
    CDblQuad q;
    if (o == nullptr) return q;
    GetObjectQuadAt(&q, o, k, t, z, aspect);
    MirrorQuad(o, z.width, z.height, &q);
    return q;
}

PlayListEntry* FindObjectAtPoint(ProjektInfo* project, int32_t position, FrameSize frame, double aspect,
                                 DoublePoint point) {
    return TopmostAt(project, position, frame, aspect, point, nullptr);
}

PlayListEntry* FindObjectAtPointOnMarkedTracks(ProjektInfo* project, int32_t position, FrameSize frame,
                                               double aspect, DoublePoint point) {
    // Unmarked tracks are passed as an additional hidden test, so marked tracks that are hidden
    // anyway stay hidden.
    return TopmostAt(project, position, frame, aspect, point, &IsUnmarkedTrack);
}
