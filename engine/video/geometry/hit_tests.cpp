/*
 * Answers which object lies under a point of the output frame, and supplies the line, segment and
 * quad geometry for that and for checking whether a picture covers the frame. A hit query goes
 * from FindObjectAtPoint or its marked-tracks variant to TopmostAt, which builds the mirrored quad
 * of a candidate and hands it to IsPointInQuad, where four edge tests must pass. Quad corners run
 * left top, right top, right bottom, left bottom, with y growing downwards.
 */
#include "engine/video/geometry/hit_tests.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/video/media/media_properties.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

namespace {

constexpr double kEps = 1e-6;
constexpr uint32_t kTransitionObject = 0x10000;  // ple_Flags2

double Pi() { return 4.0 * std::atan(1.0); }

// The tolerance is relative to the sum: 1000 and 1000.001 differ by 0.001 / 2000.001, about 5e-7,
// and count as equal. The first test handles values near zero, where that quotient says little;
// opposite values such as -5 and 5 sum to 0 and are told apart before the division.
bool SameCoordinate(double a, double b) {
    if (std::fabs(a) < kEps && std::fabs(b) < kEps) return true;
    return a + b != 0.0 && std::fabs((b - a) / (b + a)) < kEps;
}

bool Between(double v, double a, double b) { return std::min(a, b) <= v && v <= std::max(a, b); }

// Quad and point turn about the same origin, so their relative position stays and a side test
// after the turn also holds for the unturned pair.
void RotateAll(CDblQuad* q, DoublePoint* p, double theta) {
    q->Rotate(theta, {0.0, 0.0});
    *p = RotatePoint(*p, theta, {0.0, 0.0});
}

// The point lies on the side of a horizontal edge at y = t where the other
// edge's corner (y = b) lies, or on the edge.
bool SideOfHorizontal(double py, double t, double b) { return b > t ? py >= t : b < t ? py <= t : true; }

void Trace(const char* line) { VideoEngineTrace("%s", line); }

// Works on copies, so the caller's quad stays as it is. With the top edge turned level, the test
// is one comparison of y. The inner side is read from the left bottom corner, so mirrored quads,
// whose corners run the other way round, work too.
bool TopEdgeHolds(CDblQuad q, DoublePoint p) {
    if (q.pt[0].y != q.pt[1].y) {
        RotateAll(&q, &p, GetVectorAngle(q.pt[1].x - q.pt[0].x, q.pt[1].y - q.pt[0].y));
        if (std::fabs(q.pt[0].y - q.pt[1].y) > kEps)
            Trace("ERROR: Top not horizontal after rotation\n");
        else if (q.pt[0].x > q.pt[1].x)
            Trace("ERROR: RightTop left of LeftTop after rotation\n");
    }
    return SideOfHorizontal(p.y, q.pt[0].y, q.pt[3].y);
}

bool RightEdgeHolds(CDblQuad q, DoublePoint p) {
    if (q.pt[1].x != q.pt[2].x) {
        // Subtracting a quarter circle leaves the edge pointing down instead of right. Its x is
        // then constant, and SideOfHorizontal serves with x in place of y.
        RotateAll(&q, &p, GetVectorAngle(q.pt[2].x - q.pt[1].x, q.pt[2].y - q.pt[1].y) - Pi() / 2);
        if (std::fabs(q.pt[1].x - q.pt[2].x) > kEps)
            Trace("ERROR: Right not vertical after rotation\n");
        else if (q.pt[1].y > q.pt[2].y)
            Trace("ERROR: RightTop below RightBot after rotation\n");
    }
    return SideOfHorizontal(p.x, q.pt[1].x, q.pt[0].x);
}

bool BottomEdgeHolds(CDblQuad q, DoublePoint p) {
    if (q.pt[2].y != q.pt[3].y) {
        RotateAll(&q, &p, GetVectorAngle(q.pt[2].x - q.pt[3].x, q.pt[2].y - q.pt[3].y));
        if (q.pt[3].x > q.pt[2].x) Trace("ERROR: RightBot left of LeftBot after rotation\n");
    }
    return SideOfHorizontal(p.y, q.pt[3].y, q.pt[1].y);
}

bool LeftEdgeHolds(CDblQuad q, DoublePoint p) {
    if (q.pt[0].x != q.pt[3].x) {
        // The edge is taken from bottom to top, a direction near 1.5 pi for an almost upright
        // edge; the added quarter circle makes that about a full turn, so left top stays above
        // left bottom.
        RotateAll(&q, &p, GetVectorAngle(q.pt[0].x - q.pt[3].x, q.pt[0].y - q.pt[3].y) + Pi() / 2);
        if (q.pt[0].y > q.pt[3].y) Trace("ERROR: LeftTop below LeftBot after rotation\n");
    }
    return SideOfHorizontal(p.x, q.pt[3].x, q.pt[2].x);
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
    // Walking backwards lets the object listed last win where several lie under the point.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!IsHitCandidate(it->object)) continue;
        if (IsPointInQuad(GetMirroredObjectQuad(it->object, it->track, position, frame, aspect), point))
            return it->object;
    }
    return nullptr;
}

}  // namespace

HRESULT GetLineAngle(double* angle, double x1, double y1, double x2, double y2) {
    double a;
    if (SameCoordinate(y1, y2)) {
        if (SameCoordinate(x1, x2)) return E_FAIL;
        a = x2 >= x1 ? 0.0 : Pi();
    } else if (SameCoordinate(x1, x2)) {
        a = y2 >= y1 ? Pi() / 2 : 1.5 * Pi();
    } else {
        const double h = std::atan((y2 - y1) / (x2 - x1));
        // atan covers just the right half plane. Up and to the right gives a negative h, lifted by
        // 2 pi; leftward lines add pi. The result stays within 0 to 2 pi.
        a = x2 >= x1 ? (y2 >= y1 ? h : h + 2 * Pi()) : h + Pi();
    }
    if (angle != nullptr) *angle = a;
    return S_OK;
}

// Unlike GetLineAngle it compares exactly and cannot fail: a zero vector gives pi / 2. For (3, -3)
// atan gives -pi / 4, returned as 7 pi / 4.
double GetVectorAngle(double dx, double dy) {
    const double a = dx != 0.0 ? std::atan(dy / dx) : (dy >= 0 ? Pi() / 2 : -Pi() / 2);
    if (dx >= 0) return dy >= 0 ? a : a + 2 * Pi();
    return a + Pi();
}

// Turns a about p until the line is level, so the distance is a difference in y. For a = (0, 0), b
// = (10, 0), p = (3, 4) it is 4; swapping a and b gives -4. Coinciding a and b fail and leave
// *distance untouched.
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
    // The foot of the perpendicular is where y = k + s * x meets the line of slope -1 / s through
    // the point. For (0, 0) to (4, 4) and the point (4, 0) that is (2, 2), within the segment. The
    // returns above keep s finite and nonzero.
    const double s = (b.y - a.y) / (b.x - a.x);
    const double k = a.y - a.x * s;
    const double fx = (k - (y + x / s)) / (-1.0 / s - s);
    const double fy = k + fx * s;
    return Between(fx, a.x, b.x) && Between(fy, a.y, b.y);
}

// In a quad with right-angled corners, lying within the spans of two adjacent edges means lying
// inside, so the two opposite edges need no test.
bool IsPointInParallelogram(double x, double y, const CDblQuad& q) {
    return ProjectsOntoSegment(x, y, q.pt[0], q.pt[1]) && ProjectsOntoSegment(x, y, q.pt[1], q.pt[2]);
}

DoublePoint InterpolateOnSegment(double x, DoublePoint a, DoublePoint b) {
    if (x == a.x) return a;
    if (x == b.x) return b;
    if (a.x != b.x) return {x, a.y + (x - a.x) * (a.y - b.y) / (a.x - b.x)};
    return {x, 0.0};
}

bool IsRectCoveredByQuad(const CDblQuad& q, const DibRect& rect) {
    for (const double x : {double(rect.left), double(rect.right)}) {
        std::vector<double> ys;
        for (int i = 0; i < 4 && ys.size() < 2; ++i) {
            const DoublePoint a = q.pt[i], b = q.pt[(i + 1) % 4];
            if (!Between(x, a.x, b.x)) continue;
            // A vertical edge at x contributes its whole extent. ys can then hold three values, as
            // at the right side of an upright quad, which is why the range below comes from
            // minmax_element.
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
    // With the four corners in one spot each edge test would accept any point.
    if (IsQuadPoint(q)) return false;
    return TopEdgeHolds(q, p) && RightEdgeHolds(q, p) && BottomEdgeHolds(q, p) && LeftEdgeHolds(q, p);
}

bool CoversOutputFrame(FrameSize z, const DoubleRect& r, const DibRect& i, uint32_t moveFlags) {
    // Whole-pixel drawing goes by the rounded rectangle: r.left = 0.4 with i.left = 0 covers here
    // but fails the sub-pixel test below.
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
    DibRect r{std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, z.width), std::min(b.bottom, z.height)};
    if (r.right <= r.left || r.bottom <= r.top) r = {0, 0, 0, 0};
    return r;
}

void MirrorQuad(const PlayListEntry* o, double w, double h, CDblQuad* q) {
    if (o == nullptr || q == nullptr) return;
    const bool mx = SFXIsActive(o, FX_MIRROR_HORIZ), my = SFXIsActive(o, FX_MIRROR_VERT);
    for (DoublePoint& c : q->pt) {
        // Mirrors about the middle of the frame, not of the object: with w = 1920, x = 100 becomes
        // 1820. The corners keep their indices.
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
    // Unmarked tracks are passed as the hidden ones, which restricts the search to marked tracks.
    return TopmostAt(project, position, frame, aspect, point, &IsUnmarkedTrack);
}
