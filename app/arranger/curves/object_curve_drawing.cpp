/*
 * Paints an object's envelope curves with GDI over its media. DrawObjectCurves chooses the curves
 * and their order, and DrawObjectCurve walks one curve's points from left to right, joining
 * neighbouring real points by a straight line or, where control points lie between them, by a
 * Bezier. Points store curve time, so they are converted to arrangement positions and then to
 * pixels. CurvePens holds the pens for one curve and restores the device context's pen and raster
 * mode afterwards.
 */
#include "app/arranger/curves/object_curve_drawing.h"

#include <algorithm>
#include <vector>

#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/views/arrangement_views.h"
#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/effect_parameter_table.h"

namespace {

// Curves of this effect are left out while ORFXIsActive denies them; other shown curves are drawn
// either way.
constexpr int32_t kPluginCurve = 109;

// Real points carry the curve's course; control points only bend the segment between two of them.
bool IsReal(const CurvePoint& p) { return !IsControlPoint(p); }

// GDI refuses to delete a pen or brush still selected into a device context; line is the caller's,
// so the log tells which deletion failed.
void DeleteLogged(HGDIOBJ object, int line) {
    if (object != nullptr && !::DeleteObject(object))
        TraceLine("%s(%ld) ERROR: DeleteObject failed - may still be selected\n", "RubbBandObject",
                  static_cast<long>(line));
}

// Owns both pens for the drawing of one curve; ok() must hold before Line or Bezier is called.
class CurvePens {
public:
    CurvePens(HDC dc, COLORREF colour, COLORREF shade)
        : dc_(dc), colour_(::CreatePen(PS_SOLID, 1, colour)), shade_(::CreatePen(PS_SOLID, 1, shade)) {
        // Lines must replace pixels even if the context was left in another raster mode, such as
        // an inverting one.
        rop_ = ::SetROP2(dc_, R2_COPYPEN);
        old_ = colour_ != nullptr ? ::SelectObject(dc_, colour_) : nullptr;
    }
    ~CurvePens() {
        // The context's own pen goes back first, as the pens cannot be deleted while selected.
        if (old_ != nullptr) ::SelectObject(dc_, old_);
        ::SetROP2(dc_, rop_);
        DeleteLogged(colour_, __LINE__);
        DeleteLogged(shade_, __LINE__);
    }
    bool ok() const { return colour_ != nullptr && shade_ != nullptr; }
    // The shade goes first so that the line covers it where they meet. LineTo omits its end pixel,
    // which the next segment starts on.
    void Line(POINT a, POINT b) {
        ::SelectObject(dc_, shade_);
        ::MoveToEx(dc_, a.x, a.y + 1, nullptr);
        ::LineTo(dc_, b.x, b.y + 1);
        ::SelectObject(dc_, colour_);
        ::MoveToEx(dc_, a.x, a.y, nullptr);
        ::LineTo(dc_, b.x, b.y);
    }
    void Bezier(const POINT (&p)[4]) {
        POINT low[4];
        for (int i = 0; i < 4; ++i) low[i] = POINT{p[i].x, p[i].y + 1};
        ::SelectObject(dc_, shade_);
        ::PolyBezier(dc_, low, 4);
        ::SelectObject(dc_, colour_);
        ::PolyBezier(dc_, p, 4);
    }

private:
    HDC dc_;
    HPEN colour_, shade_;
    HGDIOBJ old_ = nullptr;
    int rop_ = R2_COPYPEN;
};

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = ::CreateSolidBrush(c);
    if (b == nullptr) return;
    ::FillRect(dc, &r, b);
    DeleteLogged(b, __LINE__);
}

void DrawPointHandle(HDC dc, const RECT& r, COLORREF colour, COLORREF shade, bool selected) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillSolid(dc, r, shade);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    if (pen == nullptr) return;
    HGDIOBJ old = ::SelectObject(dc, pen);
    // Right and bottom lie outside a GDI rectangle, hence the minus 1: a handle from 10 to 16 is
    // outlined on 10 and 15.
    const POINT p[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1},
                        {r.left, r.top}};
    ::Polyline(dc, p, 5);
    ::SelectObject(dc, old);
    DeleteLogged(pen, __LINE__);
    if (selected) {
        // A 2 x 2 mark in the middle: for 10 to 16, cx is 12 and pixels 12 and 13 are filled.
        const LONG cx = (r.left + r.right) / 2 - 1, cy = (r.top + r.bottom) / 2 - 1;
        FillSolid(dc, RECT{cx, cy, cx + 2, cy + 2}, colour);
    }
}

void DrawControlPointHandle(HDC dc, POINT c, COLORREF colour, COLORREF shade, bool selected) {
    HBRUSH brush = ::CreateSolidBrush(shade);
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    if (brush != nullptr && pen != nullptr) {
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        ::RoundRect(dc, c.x - kControlHandleHalf, c.y - kControlHandleHalf, c.x + kControlHandleHalf,
                    c.y + kControlHandleHalf, 2, 2);
        if (selected) {
            ::MoveToEx(dc, c.x - 1, c.y, nullptr);
            ::LineTo(dc, c.x + 1, c.y);
        }
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
    }
    DeleteLogged(pen, __LINE__);
    DeleteLogged(brush, __LINE__);
}

// The pixel of an arrangement position and a value.
POINT At(const ViewRect* area, const ObjectCurve* curve, int32_t position, int32_t value) {
    // Unclamped, so a line to a point outside the view leaves it at the right slope.
    return POINT{SampleToPixelUnclamped(area, position), ObjectCurveYFromValue(area, curve, value)};
}

}  // namespace

ObjectCurve* EditedObjectCurve(PlayListEntry* object) {
    if (object == nullptr) return nullptr;
    for (ListNode* n = ListFirst(&object->ple_CurveList); n != nullptr; n = ListNext(n)) {
        auto* c = reinterpret_cast<ObjectCurve*>(n);
        // Both bits must be set and the effect must be active; the first such curve in the list
        // wins.
        if ((c->oc_Flags & (kCurveShown | kCurveEdited)) == (kCurveShown | kCurveEdited) &&
            ORFXIsActive(object, c->oc_EffectId, c->oc_Key1.data(), c->oc_Key2.data()))
            return c;
    }
    return nullptr;
}

void ObjectCurveColours(int32_t id, const void* owner, bool edited, COLORREF* colour, COLORREF* shade) {
    COLORREF c = CurveColour(id, owner);
    // The shade is taken from the full colour; paling then cuts the saturation of both to 21
    // percent and leaves the brightness.
    COLORREF s = AdjustColour(c, 35, 100);
    if (!edited) {
        c = AdjustColour(c, 100, 21);
        s = AdjustColour(s, 100, 21);
    }
    *colour = c;
    *shade = s;
}

void DrawObjectCurve(HDC dc, PlayListEntry* object, ObjectCurve* curve, const ViewRect* area) {
    if (dc == nullptr || object == nullptr || curve == nullptr || area == nullptr) return;
    if ((curve->oc_Flags & kCurveShown) == 0) return;
    const bool edited = (curve->oc_Flags & kCurveEdited) != 0;
    COLORREF colour = 0, shade = 0;
    ObjectCurveColours(curve->oc_EffectId, curve, edited, &colour, &shade);
    CurvePens pens(dc, colour, shade);
    if (!pens.ok()) return;
    const bool controls = edited && (curve->oc_Flags & CURVE_AUTO_CONTROL_POINTS) == 0;
    // Points hold curve time; the view shows arrangement positions.
    const double factor = ObjectCurveTempoFactor(object);
    auto arr = [&](const CurvePoint& p) { return ArrangementFromCurveTime(object, factor, p.Position); };
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    const int32_t n = static_cast<int32_t>(pts.size());
    auto firstReal = std::find_if(pts.begin(), pts.end(), IsReal);
    // Before its first real point the curve is flat at that point's level; with no real point it
    // is flat at the effect's default over the whole object.
    const int32_t startValue =
        firstReal != pts.end() ? firstReal->Level : SFXGetDefaultValue(curve->oc_EffectId, 0);
    // The left end: the object's start, or the last real point at or before the visible start.
    int32_t leftIndex = -1;
    POINT left = At(area, curve, object->ple_StartZeit, startValue);
    int32_t leftValue = startValue;
    const int32_t visibleStart = CurveTimeFromArrangement(object, factor, area->StartSample);
    const int32_t visibleEnd = CurveTimeFromArrangement(object, factor, area->EndSample);
    // Needs the points sorted by position. With points at 0, 100 and 200 and a visible start of
    // 100, this finds 200, and the step back below lands on 100.
    const auto after = std::upper_bound(pts.begin(), pts.end(), visibleStart,
                                        [](int32_t p, const CurvePoint& c) { return p < c.Position; });
    for (auto it = after; it != pts.begin();) {
        --it;
        if (!IsReal(*it)) continue;
        leftIndex = static_cast<int32_t>(it - pts.begin());
        left = At(area, curve, arr(*it), it->Level);
        leftValue = it->Level;
        break;
    }
    // Index -1 stands for the object's start, which has no handle.
    auto handle = [&](int32_t i) {
        if (!edited || i < 0) return;
        const RECT h = CurveHandleRect(area, SampleToPixelUnclamped(area, arr(pts[static_cast<size_t>(i)])),
                                       ObjectCurveYFromValue(area, curve, pts[static_cast<size_t>(i)].Level));
        DrawPointHandle(dc, h, colour, shade, (pts[static_cast<size_t>(i)].Flags & POINT_SELECTED) != 0);
    };
    int32_t i = leftIndex + 1;
    bool beyond = false;
    for (; i < n && !beyond; ++i) {
        const CurvePoint& p = pts[static_cast<size_t>(i)];
        if (!IsReal(p)) continue;
        const POINT right = At(area, curve, arr(p), p.Level);
        // Control points sit between their real points: for entries real, after, before, real,
        // leftIndex is 0 and i is 3, so out is entry 1 and in is entry 2.
        const CurvePoint* out = leftIndex >= 0 && leftIndex + 1 < n &&
                                        (pts[static_cast<size_t>(leftIndex + 1)].Flags & POINT_HANDLE_AFTER) != 0
                                    ? &pts[static_cast<size_t>(leftIndex + 1)]
                                    : nullptr;
        const CurvePoint* in =
            i > 0 && (pts[static_cast<size_t>(i - 1)].Flags & POINT_HANDLE_BEFORE) != 0 ? &pts[static_cast<size_t>(i - 1)]
                                                                                          : nullptr;
        if (out != nullptr || in != nullptr) {
            // A missing control point is replaced by the end point on its side, so the segment
            // bends only at the other end.
            const POINT c1 = out != nullptr ? At(area, curve, arr(*out), out->Level) : left;
            const POINT c2 = in != nullptr ? At(area, curve, arr(*in), in->Level) : right;
            const POINT bez[4] = {left, c1, c2, right};
            pens.Bezier(bez);
            if (controls) {
                if (out != nullptr) DrawControlPointHandle(dc, c1, colour, shade, (out->Flags & POINT_SELECTED) != 0);
                if (in != nullptr) DrawControlPointHandle(dc, c2, colour, shade, (in->Flags & POINT_SELECTED) != 0);
            }
        } else {
            pens.Line(left, right);
        }
        // The left handle waits until the segment on its right is drawn, so it lies over both
        // lines that meet there.
        handle(leftIndex);
        left = right;
        leftIndex = i;
        leftValue = p.Level;
        // One real point past the visible end is still joined, so the line runs up to the edge;
        // then the walk stops.
        beyond = p.Position > visibleEnd;
    }
    // After the last real point its level holds to the object's end.
    if (!beyond) pens.Line(left, At(area, curve, object->ple_EndZeit, leftValue));
    handle(leftIndex);
}

void DrawObjectCurves(HDC dc, ProjektInfo* pi, SampleInfo*, PlayListEntry* object, const ViewRect* area) {
    if (dc == nullptr || object == nullptr || area == nullptr || !IsCurveArrangement(pi)) return;
    if (area->Width <= 2 || area->Height <= 2) return;
    // Pale curves first, so the edited one lies over them.
    ObjectCurve* edited = nullptr;
    for (ListNode* n = ListFirst(&object->ple_CurveList); n != nullptr; n = ListNext(n)) {
        auto* c = reinterpret_cast<ObjectCurve*>(n);
        if ((c->oc_Flags & kCurveShown) == 0) continue;
        if (c->oc_EffectId == kPluginCurve &&
            !ORFXIsActive(object, c->oc_EffectId, c->oc_Key1.data(), c->oc_Key2.data()))
            continue;
        // Only the first edited curve is kept for the end; a further one is drawn in list order.
        if ((c->oc_Flags & kCurveEdited) != 0 && edited == nullptr) {
            edited = c;
            continue;
        }
        DrawObjectCurve(dc, object, c, area);
    }
    if (edited != nullptr) DrawObjectCurve(dc, object, edited, area);
}
