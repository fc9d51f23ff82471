/*
 * Converts between curve values and pixels for track and object curves, and supplies the
 * rectangles and colours they are drawn with. Track curves use the value range of the area, or the
 * whole 16-bit range for the filter curve and for an area without a range. Object curves take
 * their range from CurveValueRange and lose two pixels of the height to a margin, and both
 * directions must use the same range and margin to agree. The colour hook is the only state kept
 * between calls, and it is not locked.
 */
#include "app/arranger/curves/curve_geometry.h"

#include <algorithm>
#include <cmath>

#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/view_coordinates.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/records/effect_parameter_table.h"

namespace {

constexpr COLORREF kNoOverride = 0xFFFFFFFF;
EnvelopeColourHook g_colourHook = nullptr;

// The whole 16-bit range over the area: the filter curve's scale, and the
// scale of a track whose view record carries no value range of its own.
ViewRect BipolarCopy(const ViewRect* area) {
    ViewRect r = *area;
    r.TopValue = 32767;
    r.BottomValue = -32768;
    return r;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. The result has to fit 32 bits.
int32_t Nearest(double x) { return static_cast<int32_t>(std::floor(x + 0.5)); }

// Hue in degrees from 0 to below 360, saturation and lightness from 0 to 1.
struct Hsl {
    double h, s, l;
};

Hsl ToHsl(int r, int g, int b) {
    const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Greys leave here, since the divisions below would have a zero difference.
    if (mx == mn) return Hsl{0.0, 0.0, mx / 255.0};
    const double diff = mx - mn;
    double h = 0.0;
    // The last matching channel wins a tie, blue before green before red.
    if (r == mx) {
        h = 60.0 * (g - b) / diff;
        if (h < 0) h += 360.0;
    }
    if (g == mx) h = 60.0 * (b - r) / diff + 120.0;
    if (b == mx) h = 60.0 * (r - g) / diff + 240.0;
    // The divisor depends on which half of the lightness range the colour is in. For 200, 100, 50
    // the difference is 150 and the sum 250, so saturation is 0.6, lightness about 0.49 and hue
    // 20.
    const double s = mx + mn <= 255 ? diff / (mx + mn) : diff / (510.0 - mx - mn);
    return Hsl{h, s, (mx + mn) / 510.0};
}

// One turn of correction is enough: the callers pass a hue from 0 to below 1, shifted by at most a
// third.
double Channel(double p, double q, double t) {
    if (t < 0) t += 1.0;
    if (t > 1) t -= 1.0;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (4 - 6 * t);
    return p;
}

int ToByte(double c) { return std::clamp(Nearest(c * 255.0), 0, 255); }

}  // namespace

bool IsCurveArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

bool IsTrackCurveShown(const SampleInfo* track, int32_t id) {
    if (track == nullptr || id < 0 || id >= kCurveIdCount) return false;
    return (track->si_TrackFlags & kTrackEffectsOn) != 0 && GetEditedTrackCurve(track) == id;
}

int32_t ShownTrackCurve(const SampleInfo* track) {
    const int32_t id = GetEditedTrackCurve(track);
    return IsTrackCurveShown(track, id) ? id : -1;
}

int32_t TrackValueFromY(const ViewRect* area, int32_t y, int32_t id) {
    if (area == nullptr) return 0;
    // Equal top and bottom values give no scale to convert with. TrackYFromValue makes the same
    // choice, and the two must stay alike for a dragged point to land where it is drawn.
    if (id == kCurveFilterSoft || area->TopValue == area->BottomValue) {
        const ViewRect r = BipolarCopy(area);
        return PixelToValue(&r, y);
    }
    return PixelToValue(area, y);
}

int32_t TrackYFromValue(const ViewRect* area, int32_t value, int32_t id) {
    if (area == nullptr) return 0;
    int32_t y = 0;
    if (id == kCurveFilterSoft || area->TopValue == area->BottomValue) {
        const ViewRect r = BipolarCopy(area);
        y = ValueToPixel(&r, value);
    } else {
        y = ValueToPixel(area, value);
    }
    // Keeps the curve visible: with Top 10 and Height 50, y stays within 10 to 58. The inner
    // maximum serves heights below 2, where the upper bound would fall under the lower one, which
    // std::clamp does not allow.
    return std::clamp(y, area->Top, std::max(area->Top, area->Top + area->Height - 2));
}

RECT CurveHandleRect(const ViewRect* area, int32_t x, int32_t y) {
    const int32_t h = std::min(kCurveHandleHeight, std::max(area->Height, 0));
    // Right and bottom are built from the full size and not from a second half, so an odd size
    // loses no pixel: a width of 7 runs from x - 3 to x + 4. For a point far outside the area the
    // clipping below can leave right less than left, an empty rectangle.
    RECT r{x - kCurveHandleWidth / 2, y - h / 2, x - kCurveHandleWidth / 2 + kCurveHandleWidth, y - h / 2 + h};
    r.left = std::max<LONG>(r.left, area->Left);
    r.top = std::max<LONG>(r.top, area->Top);
    r.right = std::min<LONG>(r.right, area->Left + area->Width);
    r.bottom = std::min<LONG>(r.bottom, area->Top + area->Height);
    return r;
}

bool ObjectCurveArea(ViewRect* out, const ViewRect* trackRect, PlayListEntry* object, SampleInfo* track,
                     ProjektInfo* pi) {
    if (out == nullptr || trackRect == nullptr || object == nullptr || track == nullptr) return false;
    ViewRect objectRect{}, media{};
    const int32_t origin = trackRect->Origin != 0 ? trackRect->Origin : kViewOriginWindow;
    if (!GetObjectViewRect(&objectRect, trackRect, object, track, pi, kViewDepthObject, origin, 0)) return false;
    if (!GetObjectViewRect(&media, trackRect, object, track, pi, kViewDepthMedia, origin, 0)) return false;
    // The value conversions divide by the height less 2, so a lower media part cannot carry a
    // curve.
    if (media.Width <= 0 || media.Height <= 2) return false;
    *out = media;
    // The media part shows media samples at its edges; curves are laid out
    // on the arrangement's time, which the object's rectangle carries.
    out->StartSample = objectRect.StartSample;
    out->EndSample = objectRect.EndSample;
    return true;
}

// Starts from the 16-bit range and only widens it: a point at 40000 gives -32768 to 40000. The
// maximum is therefore above the minimum even for a null or empty curve. Moving an extreme point
// can change the scale of the whole curve.
void CurveValueRange(const ObjectCurve* curve, int32_t* minimum, int32_t* maximum) {
    int32_t lo = -32768, hi = 32767;
    if (curve != nullptr)
        for (const CurvePoint& p : curve->oc_Points) {
            lo = std::min(lo, p.Level);
            hi = std::max(hi, p.Level);
        }
    if (minimum != nullptr) *minimum = lo;
    if (maximum != nullptr) *maximum = hi;
}

int32_t ObjectCurveValueFromY(const ViewRect* area, const ObjectCurve* curve, int32_t y) {
    if (area == nullptr || area->Height <= 2) return 0;
    int32_t lo = 0, hi = 0;
    CurveValueRange(curve, &lo, &hi);
    const double span = static_cast<double>(hi) - lo;
    // The first pixel below Top is the maximum and Top + Height - 1 the minimum. With Top 0,
    // Height 102 and the 16-bit range, y 1 gives 32767, y 51 gives -1 and y 101 gives -32768.
    // Nothing is clamped, so a y outside the area gives a value outside the range.
    return hi - Nearest(span * (y - area->Top - 1) / (area->Height - 2));
}

int32_t ObjectCurveYFromValue(const ViewRect* area, const ObjectCurve* curve, int32_t value) {
    if (area == nullptr) return 0;
    int32_t lo = 0, hi = 0;
    CurveValueRange(curve, &lo, &hi);
    if (area->Height <= 2 || hi <= lo) return area->Top;
    // The inverse of ObjectCurveValueFromY: in the same area of height 102, the value -1 comes
    // back to y 51. So does 0, as many values share one pixel. The subtraction is done in double
    // so that it cannot overflow.
    return area->Top + 1 + Nearest((static_cast<double>(hi) - value) * (area->Height - 2) / (static_cast<double>(hi) - lo));
}

void SetEnvelopeColourHook(EnvelopeColourHook hook) { g_colourHook = hook; }

COLORREF CurveColour(int32_t id, const void* owner) {
    if (g_colourHook != nullptr) {
        // The hook is asked first and declines with kNoOverride; then the colour table decides,
        // and a negative entry there falls back to grey.
        const COLORREF c = g_colourHook(owner, false);
        if (c != kNoOverride) return c;
    }
    const int32_t c = SFXGetCurveColor(id);
    return c >= 0 ? static_cast<COLORREF>(c) : RGB(160, 160, 160);
}

COLORREF AdjustColour(COLORREF colour, int brightness, int saturation) {
    int r = static_cast<int>(colour & 0xFF), g = static_cast<int>((colour >> 8) & 0xFF),
        b = static_cast<int>((colour >> 16) & 0xFF);
    // Brightness can only darken: 50 turns 200, 100, 50 into 100, 50, 25, while 100 or more
    // changes nothing.
    if (brightness < 100) {
        r = r * brightness / 100;
        g = g * brightness / 100;
        b = b * brightness / 100;
    }
    Hsl hsl = ToHsl(r, g, b);
    // Saturation is a percentage of the present one. At 0, p and q both equal the lightness, and
    // 200, 100, 50 becomes the grey 125. Above 100 the result may leave the range of a channel,
    // which ToByte cuts to 0 to 255.
    hsl.s = hsl.s * saturation / 100.0;
    const double q = hsl.l < 0.5 ? hsl.l * (1 + hsl.s) : hsl.l + hsl.s - hsl.l * hsl.s;
    const double p = 2 * hsl.l - q;
    const double h = hsl.h / 360.0;
    return RGB(static_cast<uint8_t>(ToByte(Channel(p, q, h + 1.0 / 3))), static_cast<uint8_t>(ToByte(Channel(p, q, h))),
               static_cast<uint8_t>(ToByte(Channel(p, q, h - 1.0 / 3))));
}
