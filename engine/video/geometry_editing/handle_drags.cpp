/*
 * Turns a quadrangle dragged on screen back into the values an object stores: its size and
 * position rectangle and the offsets of its corners. For flat objects the drag is first turned
 * back by the object's rotation, squared up or fitted to an aspect where the handle's flags ask
 * for it, and moved so that it will show where it was dropped. Its bounds then become the
 * rectangle, and what the corners lack from those bounds becomes the offsets, written either as
 * own values or as curve points at the drag's position. When own values are written and a rotation
 * about X or Y is in use, the new rectangle is instead worked out from distances measured on the
 * shown shape. Quadrangle points run left-top, right-top, right-bottom, left-bottom, with y
 * growing downwards.
 */
#include "engine/video/geometry_editing/handle_drags.h"

#include <cmath>

#include "core/text/round_to_int.h"
#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/geometry/rect_rounding.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/track_curve_values.h"

namespace {

// Below this a measured distance or size of the shown quadrangle cannot be divided by.
constexpr double kDegenerate = 1e-6;

DoublePoint Centre(const DoubleRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

double PixelAspectOf(const HandleDrag& d) { return GetPixelAspect(d.frame, d.frameAspect); }

DoubleRect Bounds(const CDblQuad& q) { return GetQuadBounds(q); }

}  // namespace

// The flags hold the side opposite the handle, so a drag at left-top grows away from the right and
// bottom edges. Edge handles also name the dragged axis as the one to fill, leaving the other to
// follow from the aspect. Moving, or no handle, gives 0.
uint32_t HandleAlignmentFlags(uint32_t w) {
    switch (w & kHandleCodeMask) {
        case kHandleLeftTop: return kFitAlignRight | kFitAlignBottom;
        case kHandleRightTop: return kFitAlignLeft | kFitAlignBottom;
        case kHandleRightBottom: return kFitAlignLeft | kFitAlignTop;
        case kHandleLeftBottom: return kFitAlignRight | kFitAlignTop;
        case kHandleLeft: return kFitFullWidth | kFitAlignRight;
        case kHandleTop: return kFitFullHeight | kFitAlignBottom;
        case kHandleRight: return kFitFullWidth | kFitAlignLeft;
        case kHandleBottom: return kFitFullHeight | kFitAlignTop;
        default: return 0;
    }
}

// Expects the dragged points to be moved already and makes their neighbours follow, so the shape
// is a rectangle again. With left-top of a 100 by 50 rectangle at (10, 5), point 3 takes x = 10
// and point 1 takes y = 5. Edge handles instead take the cross coordinate back from the opposite
// edge, so an edge moves only along its own axis.
void MoveQuadHandle(CDblQuad* q, uint32_t w) {
    if (q == nullptr) return;
    const uint32_t h = w & kHandleCodeMask;
    // The comparison relies on the corner and edge codes being numbered below kHandleMove.
    if (h == kHandleNone || h >= kHandleMove) return;
    DoublePoint* p = q->pt;
    switch (h) {
        case kHandleLeftTop: p[3].x = p[0].x; p[1].y = p[0].y; break;
        case kHandleRightTop: p[2].x = p[1].x; p[0].y = p[1].y; break;
        case kHandleRightBottom: p[1].x = p[2].x; p[3].y = p[2].y; break;
        case kHandleLeftBottom: p[0].x = p[3].x; p[2].y = p[3].y; break;
        case kHandleLeft: p[0].y = p[1].y; p[3].y = p[2].y; break;
        case kHandleTop: p[1].x = p[2].x; p[0].x = p[3].x; break;
        case kHandleRight: p[1].y = p[0].y; p[2].y = p[3].y; break;
        case kHandleBottom: p[2].x = p[1].x; p[3].x = p[0].x; break;
        default: break;
    }
    // A handle dragged across the opposite side stops on it.
    if (p[2].x < p[0].x) {
        // Only the dragged side gives way: a left edge pulled to 120 past a right edge at 100 ends
        // at 100, leaving zero width, not a mirrored shape.
        if (h == kHandleLeftTop || h == kHandleLeftBottom || h == kHandleLeft) {
            p[0].x = p[1].x;
            p[3].x = p[2].x;
        } else if (h == kHandleRightTop || h == kHandleRightBottom || h == kHandleRight) {
            p[1].x = p[0].x;
            p[2].x = p[3].x;
        }
    }
    // The same stop for height, where the handle again decides which side gives way.
    if (p[2].y < p[0].y) {
        if (h == kHandleLeftTop || h == kHandleRightTop || h == kHandleTop) {
            p[0].y = p[3].y;
            p[1].y = p[2].y;
        } else if (h == kHandleRightBottom || h == kHandleLeftBottom || h == kHandleBottom) {
            p[3].y = p[0].y;
            p[2].y = p[1].y;
        }
    }
}

// Maps the range a0..a1 linearly onto c0..c1. From 0..100 to 0..200, 25 gives 200 - 75 * 2 = 50.
// Values outside the range are extended, not clamped: 110 gives 220.
double RemapCoordinate(double v, double a0, double a1, double c0, double c1) {
    // An empty or reversed range on either side collapses to c0, which also keeps the divisions
    // below away from zero.
    if (v == a0 || c0 >= c1 || a0 >= a1) return c0;
    if (v == a1) return c1;
    // Measured from the nearer end, so both ends map exactly.
    if (v - a0 > a1 - v) return c0 + (v - a0) * (c1 - c0) / (a1 - a0);
    return c1 - (a1 - v) * (c1 - c0) / (a1 - a0);
}

// The fit is made on the bounds in whole pixels, and the four points are then remapped from the
// old bounds to the new. A distorted quadrangle thus keeps its distortion in proportion. The
// aspect is a ratio of frame pixels, so callers take out the pixel aspect beforehand.
void FitQuadToAspectForHandle(CDblQuad* q, double a, uint32_t w) {
    if (q == nullptr) return;
    const DoubleRect b = Bounds(*q);
    const DibRect bi = RoundDoubleRect(b.left, b.top, b.right - b.left, b.bottom - b.top, kRoundUp);
    const DibRect fi = FitRectToAspect(bi, a, HandleAlignmentFlags(w));
    const DoubleRect B{double(bi.left), double(bi.top), double(bi.right), double(bi.bottom)};
    DoubleRect F{double(fi.left), double(fi.top), double(fi.right), double(fi.bottom)};
    const uint32_t h = w & kHandleCodeMask;
    const DoublePoint bc = Centre(B), fc = Centre(F);
    // An edge handle centres the other axis; an odd pixel goes to the side it leans from.
    if ((h == kHandleTop || h == kHandleBottom) && std::fabs(fc.x - bc.x) >= 0.1) {
        // With bounds 0..100 and a fit of 10..91, the centres are 50.5 and 50; moving the left
        // edge to 9 brings them together. The price is one pixel more than the aspect asks for.
        if (fc.x > bc.x)
            F.left -= 1;
        else
            F.right += 1;
    }
    if ((h == kHandleLeft || h == kHandleRight) && std::fabs(fc.y - bc.y) >= 0.1) {
        if (fc.y > bc.y)
            F.top -= 1;
        else
            F.bottom += 1;
    }
    // Each axis is remapped only if its edges changed, so an untouched axis keeps its fractions
    // exactly.
    if (F.left != B.left || F.right != B.right) {
        for (DoublePoint& p : q->pt) p.x = RemapCoordinate(p.x, B.left, B.right, F.left, F.right);
    }
    if (F.top != B.top || F.bottom != B.bottom) {
        for (DoublePoint& p : q->pt) p.y = RemapCoordinate(p.y, B.top, B.bottom, F.top, F.bottom);
    }
}

// Each side has one signed number for its two corners. With the left edge at 0, point 0 at x = 10
// gives +10, and point 3 at x = 10 gives -10. If both corners stand in from the edge, the first
// one tested wins, so only one corner per side can be expressed.
CornerOffsets CornerOffsetsFromQuad(const CDblQuad& q, const DoubleRect& r) {
    const DoublePoint* p = q.pt;
    CornerOffsets c;
    if (p[0].x > r.left)
        c.left = p[0].x - r.left;
    else if (p[3].x > r.left)
        c.left = r.left - p[3].x;
    if (p[0].y > r.top)
        c.top = p[0].y - r.top;
    else if (p[1].y > r.top)
        c.top = r.top - p[1].y;
    // On the right, a positive value means the upper corner and a negative one the lower. For top
    // and bottom, positive means the left corner and negative the right.
    if (p[1].x < r.right)
        c.right = r.right - p[1].x;
    else if (p[2].x < r.right)
        c.right = p[2].x - r.right;
    if (p[3].y < r.bottom)
        c.bottom = r.bottom - p[3].y;
    else if (p[2].y < r.bottom)
        c.bottom = p[2].y - r.bottom;
    return c;
}

// Stores only the share the object's curves do not supply: a wanted left offset of 12 with 5 from
// the curves stores 7. The rectangle passed in should be the one just written, since the offsets
// are measured from its edges.
void SetCornerEffectsFromQuad(PlayListEntry* o, SampleInfo*, int32_t t, const DoubleRect& r, const CDblQuad& q) {
    if (o == nullptr) return;
    const CornerOffsets want = CornerOffsetsFromQuad(q, r);
    const CornerOffsets curves = GetCornerCurveOffsets(o, t, r);
    const CornerOffsets d{want.left - curves.left, want.top - curves.top, want.right - curves.right,
                          want.bottom - curves.bottom};
    // One switch, on the left id, serves all four offsets here, and GetDraggedQuad looks at the
    // same id.
    if (d.left == 0 && d.top == 0 && d.right == 0 && d.bottom == 0) {
        SFXSetPassive(o, FX_3D_VIDEO_LEFT);  // the stored values stay
        return;
    }
    const double w = r.right - r.left, h = r.bottom - r.top;
    SFXSetActive(o, FX_3D_VIDEO_LEFT);
    SetCornerValue(o, FX_3D_VIDEO_LEFT, d.left, w);
    SetCornerValue(o, FX_3D_VIDEO_TOP, d.top, h);
    SetCornerValue(o, FX_3D_VIDEO_RIGHT, d.right, w);
    SetCornerValue(o, FX_3D_VIDEO_BOT, d.bottom, h);
}

// Writes the full offsets as curve values at t. Unlike SetCornerEffectsFromQuad it subtracts
// nothing and leaves the on/off state of the own values alone.
void SetCornerCurvesFromQuad(PlayListEntry* o, int32_t t, const CDblQuad& q, const DoubleRect& r) {
    if (o == nullptr) return;
    const CornerOffsets d = CornerOffsetsFromQuad(q, r);
    const double w = r.right - r.left, h = r.bottom - r.top;
    SetCornerCurveValueAt(o, t, FX_3D_VIDEO_LEFT, d.left, w);
    SetCornerCurveValueAt(o, t, FX_3D_VIDEO_TOP, d.top, h);
    SetCornerCurveValueAt(o, t, FX_3D_VIDEO_RIGHT, d.right, w);
    SetCornerCurveValueAt(o, t, FX_3D_VIDEO_BOT, d.bottom, h);
}

// Returns the quadrangle as it must be before rotation, so that its bounds can be stored directly.
// The order matters: squaring and fitting work on axis-parallel sides, so the turn has to be taken
// out first, and the shift at the end needs the final bounds.
CDblQuad GetDraggedQuad(const HandleDrag& d) {
    const DoubleRect R = GetResizePosDoubleRect(d.object, d.track, d.position, d.frame, d.frameAspect, nullptr, 0, 0);
    CDblQuad q = d.dragged;
    if (d.object == nullptr) return q;
    const double P = PixelAspectOf(d);
    const DoublePoint r = Centre(R);
    const bool rotated = IsEffectInUse(d.object, d.track, kRotationZ, 0);
    double theta = 0.0;
    if (rotated) {
        // Take back the turn by -theta that the shown quadrangle has, in square pixels.
        theta = GetRotationZRadians(d.object, d.track, d.position);
        // A turn keeps right angles only if both axes have the same scale, so centre and points
        // are stretched to square pixels first, and the points are stretched back afterwards. The
        // pivot is the centre of the rectangle still stored, about which the shown shape was
        // turned.
        DoublePoint rs = r;
        StretchPoint(&rs, P, false);
        StretchQuad(&q, P, false);
        q.Rotate(theta, rs);
        StretchQuad(&q, P, true);
    }
    // With corner offsets switched on the shape is meant to be skewed, so the neighbours are not
    // pulled into line.
    if (!SFXIsActive(d.object, FX_3D_VIDEO_LEFT) && (d.handle & (kHandleKeepRect | kHandleKeepAspect)) != 0) {
        MoveQuadHandle(&q, d.handle);
    }
    if ((d.handle & kHandleKeepAspect) != 0 && (d.handle & kHandleCodeMask) != kHandleMove) {
        // The target is a displayed ratio, and dividing by the pixel aspect gives the ratio in
        // frame pixels: 4:3 with pixels of 16:15 becomes 1.25, as in 720 by 576.
        FitQuadToAspectForHandle(&q, P > 0 ? d.targetAspect / P : d.targetAspect, d.handle);
    }
    if (rotated) {
        // The new rectangle turns about its own centre: move it so the
        // quadrangle shows where it was dragged.
        DoublePoint n = Centre(Bounds(q));
        if (n.x != r.x || n.y != r.y) {
            DoublePoint rs = r;
            StretchPoint(&rs, P, false);
            StretchPoint(&n, P, false);
            // m is where the new centre shows when turned about the old one. Turned about its own
            // centre the shape would show at n, hence the shift by m - n. For a quarter turn about
            // (0, 0) in square pixels, n = (10, 0) gives m 10 above or below the origin.
            DoublePoint m = RotatePoint(n, -theta, rs);
            StretchPoint(&m, P, true);
            StretchPoint(&n, P, true);
            for (DoublePoint& c : q.pt) {
                c.x += m.x - n.x;
                c.y += m.y - n.y;
            }
        }
    }
    return q;
}

// Writes the object's own values. A rotation about X or Y is checked first, because GetDraggedQuad
// can only take back a turn in the plane.
HRESULT ApplyDraggedHandle(const HandleDrag& d) {
    if (d.object == nullptr) return E_INVALIDARG;
    if (IsEffectInUse(d.object, d.track, FX_ROTATION_X, 0) || IsEffectInUse(d.object, d.track, FX_ROTATION_Y, 0)) {
        return DragHandle3D(d);
    }
    const CDblQuad q = GetDraggedQuad(d);
    const DoubleRect b = Bounds(q);
    // A move writes position only, so size and corner offsets keep their stored values.
    if ((d.handle & kHandleCodeMask) == kHandleMove) {
        SetLeft(d.object, d.track, d.position, d.frame, d.frameAspect, b.left);
        SetTop(d.object, d.track, d.position, d.frame, d.frameAspect, b.top);
        return S_OK;
    }
    SetResizePosRect(d.object, d.track, d.position, d.frame, d.frameAspect, b.left, b.top, b.right - b.left,
                     b.bottom - b.top);
    // Corner offsets follow the rectangle because they are relative to the same bounds. If the
    // handle keeps rectangle or aspect, the stored offsets are left as they are.
    if ((d.handle & (kHandleKeepRect | kHandleKeepAspect)) == 0) {
        SetCornerEffectsFromQuad(d.object, d.track, d.position, b, q);
    }
    return S_OK;
}

// Writes curve points at the drag's position in place of own values. Without an object it reports
// success, where ApplyDraggedHandle returns E_INVALIDARG, and it takes the flat path whatever the
// rotation about X or Y.
HRESULT ApplyDraggedHandleToCurves(const HandleDrag& d) {
    if (d.object == nullptr) return S_OK;
    const CDblQuad q = GetDraggedQuad(d);
    const DoubleRect b = Bounds(q);
    // Looked up before anything is written, so the answer describes the curve as it was before
    // this drag.
    const bool cornerPoint = ORFXFindPointAt(d.object, FX_3D_VIDEO_LEFT, d.position) != nullptr;
    if ((d.handle & kHandleCodeMask) == kHandleMove && cornerPoint) {
        SetCurveLeftAt(d.object, d.track, d.position, d.frame, d.frameAspect, b.left);
        SetCurveTopAt(d.object, d.track, d.position, d.frame, d.frameAspect, b.top);
        return S_OK;
    }
    SetCurveResizePosRect(d.object, d.track, d.position, d.frame, d.frameAspect, b);
    // Without a corner point at this position one is written even for a plain move or a kept
    // aspect, so the shape at this time is fully described by the curves.
    if ((d.handle & (kHandleKeepRect | kHandleKeepAspect)) == 0 || !cornerPoint) {
        SetCornerCurvesFromQuad(d.object, d.position, q, b);
    }
    return S_OK;
}

// With perspective the drag cannot simply be turned back, so the size is scaled by how far the
// handle moved relative to the shown edges. The shape is then computed again from the new
// rectangle, and the rectangle is shifted until the opposite anchor matches. Only size and
// position are written, not corner offsets.
HRESULT DragHandle3D(const HandleDrag& d) {
    if (d.object == nullptr) return E_INVALIDARG;
    const DoubleRect R = GetResizePosDoubleRect(d.object, d.track, d.position, d.frame, d.frameAspect, nullptr, 0, 0);
    CDblQuad G;
    GetObjectQuad(&G, d.object, d.track, d.position, d.frame, d.frameAspect, R, 0);
    const DoublePoint* g = G.pt;
    const DoublePoint* H = d.dragged.pt;
    const double wR = R.right - R.left, hR = R.bottom - R.top;
    DoubleRect N = R;
    bool ok = true;
    // p: signed distance of the dragged corner from a shown edge; o: the length it is measured against.
    const auto ratio = [&](DoublePoint at, DoublePoint a, DoublePoint b, double o, double sign) {
        double p = 0.0;
        // An edge without direction or length gives no scale. The 0 returned is only a filler,
        // since ok makes the function leave before the result is used.
        if (FAILED(SignedDistanceToLine(&p, at, a, b)) || o < kDegenerate) {
            ok = false;
            return 0.0;
        }
        // The sign makes a move outwards count as growth: 20 outwards on a length of 200 gives
        // 1.1. It depends on the order of a and b, so swapping the two edge points at a call needs
        // the opposite sign.
        return (o + sign * p) / o;
    };
    // Edge handles compare whole sizes instead of corner distances: a shown width of 200 dragged
    // to 220 gives 1.1.
    const auto widthRatio = [&]() {
        const double gw = GetQuadWidth(G);
        if (gw < kDegenerate) {
            ok = false;
            return 0.0;
        }
        return GetQuadWidth(d.dragged) / gw;
    };
    const auto heightRatio = [&]() {
        const double gh = GetQuadHeight(G);
        if (gh < kDegenerate) {
            ok = false;
            return 0.0;
        }
        return GetQuadHeight(d.dragged) / gh;
    };
    const uint32_t h = d.handle & kHandleCodeMask;
    switch (h) {
        case kHandleLeftTop:
            // The ratio scales the stored size, measured from the edge that stays: for a rectangle
            // from 0 to 100, a ratio of 1.1 puts left at 100 - 110 = -10.
            N.left = R.right - ratio(H[0], g[0], g[3], Distance(g[0], g[1]), +1) * wR;
            N.top = R.bottom - ratio(H[0], g[0], g[1], Distance(g[0], g[3]), -1) * hR;
            break;
        case kHandleRightTop:
            N.right = R.left + ratio(H[1], g[1], g[2], Distance(g[0], g[1]), -1) * wR;
            N.top = R.bottom - ratio(H[1], g[0], g[1], Distance(g[1], g[2]), -1) * hR;
            break;
        case kHandleRightBottom:
            N.right = R.left + ratio(H[2], g[2], g[1], Distance(g[3], g[2]), +1) * wR;
            N.bottom = R.top + ratio(H[2], g[2], g[3], Distance(g[1], g[2]), -1) * hR;
            break;
        case kHandleLeftBottom:
            N.left = R.right - ratio(H[3], g[3], g[0], Distance(g[3], g[2]), -1) * wR;
            N.bottom = R.top + ratio(H[3], g[3], g[2], Distance(g[3], g[0]), +1) * hR;
            break;
        case kHandleLeft: N.left = R.right - widthRatio() * wR; break;
        case kHandleTop: N.top = R.bottom - heightRatio() * hR; break;
        case kHandleRight: N.right = R.left + widthRatio() * wR; break;
        case kHandleBottom: N.bottom = R.top + heightRatio() * hR; break;
        default: break;
    }
    // Leaves before anything is written, so a failed measurement does not change the object.
    if (!ok) return E_FAIL;
    const double P = PixelAspectOf(d);
    if ((d.handle & kHandleKeepAspect) != 0) {
        N = FitDoubleRectToAspect(N, P > 0 ? d.targetAspect / P : d.targetAspect, HandleAlignmentFlags(d.handle));
    }
    CDblQuad G2;
    // The changed rectangle has its own centre and so its own perspective, which can shift even
    // the edges that were not dragged. Comparing this second shape with the first shows by how
    // much.
    GetObjectQuad(&G2, d.object, d.track, d.position, d.frame, d.frameAspect, N, 0);
    // The anchor opposite the handle stays where it is shown.
    DoublePoint from{}, to{};
    switch (h) {
        case kHandleLeftTop: to = g[2]; from = G2.pt[2]; break;
        case kHandleRightTop: to = g[3]; from = G2.pt[3]; break;
        case kHandleRightBottom: to = g[0]; from = G2.pt[0]; break;
        case kHandleLeftBottom: to = g[1]; from = G2.pt[1]; break;
        // Edge handles anchor on the midpoint of the opposite edge, the edges being numbered 0
        // left, 1 top, 2 right, 3 bottom.
        case kHandleLeft: to = GetQuadEdgeMidpoint(G, 2); from = GetQuadEdgeMidpoint(G2, 2); break;
        case kHandleTop: to = GetQuadEdgeMidpoint(G, 3); from = GetQuadEdgeMidpoint(G2, 3); break;
        case kHandleRight: to = GetQuadEdgeMidpoint(G, 0); from = GetQuadEdgeMidpoint(G2, 0); break;
        case kHandleBottom: to = GetQuadEdgeMidpoint(G, 1); from = GetQuadEdgeMidpoint(G2, 1); break;
        // A move has no anchor; the shift is simply the distance point 0 was dragged.
        case kHandleMove: to = H[0]; from = g[0]; break;
        default: break;
    }
    // Opposite edges get the same shift, so the size worked out above is kept.
    N.left += to.x - from.x;
    N.right += to.x - from.x;
    N.top += to.y - from.y;
    N.bottom += to.y - from.y;
    SetResizePosRect(d.object, d.track, d.position, d.frame, d.frameAspect, N.left, N.top, N.right - N.left,
                     N.bottom - N.top);
    return S_OK;
}
