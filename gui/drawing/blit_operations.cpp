/*
 * Supplies the copy operations that the placement renderer calls through one interface, and some
 * separate drawing helpers. Each operation has one shared instance, and CurrentBltOperation holds
 * the one in use. Text with alpha goes through a layer and an image before it is blended onto the
 * target. The star is computed pixel by pixel: Render sets the curves and walks over the square,
 * PolarIntensity turns each offset into radius and angle, and Intensity combines three
 * CGuiFunction curves into a brightness.
 */
#include "gui/drawing/blit_operations.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/video/bitmaps/blend_functions.h"
#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"

bool CQZGenericBltOperationBitBlt::Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY,
                                        const QZBitmapPlacement* p) {
    // The raster operation comes from the placement, so there is nothing to copy with when it is
    // null.
    if (p == nullptr) return false;
    return BitBlt(destDC, x, y, w, h, sourceDC, srcX, srcY, p->rop) == 1;
}

bool CQZGenericBltOperationBitBlt::StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX,
                                               int srcY, int srcW, int srcH, const QZBitmapPlacement* p) {
    if (p == nullptr) return false;
    // The stretch mode belongs to the device context, so it is set before each stretch; it stays
    // set on destDC afterwards.
    SetStretchBltMode(destDC, HALFTONE);
    return StretchBlt(destDC, x, y, w, h, sourceDC, srcX, srcY, srcW, srcH, p->rop) == 1;
}

bool CQZGenericBltOperationTransparentBlt::Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX,
                                                int srcY, const QZBitmapPlacement* p) {
    // Equal source and destination sizes make this a copy without scaling.
    return StretchBlit(destDC, x, y, w, h, sourceDC, srcX, srcY, w, h, p);
}

bool CQZGenericBltOperationTransparentBlt::StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC,
                                                       int srcX, int srcY, int srcW, int srcH,
                                                       const QZBitmapPlacement* p) {
    const TransparentBltProc transparent = GetTransparentBltProc();
    if (transparent == nullptr) return false;
    // Pixels of the key colour are skipped; the placement's rop is not used here.
    return transparent(destDC, x, y, w, h, sourceDC, srcX, srcY, srcW, srcH,
                       p != nullptr ? p->transparency : 0xFF00FF) == 1;
}

bool CQZGenericBltOperationAlphaBlend::Blit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX, int srcY,
                                            const QZBitmapPlacement* p) {
    return StretchBlit(destDC, x, y, w, h, sourceDC, srcX, srcY, w, h, p);
}

bool CQZGenericBltOperationAlphaBlend::StretchBlit(HDC destDC, int x, int y, int w, int h, HDC sourceDC, int srcX,
                                                   int srcY, int srcW, int srcH, const QZBitmapPlacement* p) {
    const AlphaBlendProc blend = GetAlphaBlendProc();
    if (blend == nullptr) return false;
    // The source colours must already be multiplied by their alpha, as GDI adds them without doing
    // so. A half-covered white pixel (colour 128, alpha 128) over 200 gives 128 + 200 * (1 - 128 /
    // 255), about 228.
    const BLENDFUNCTION f{AC_SRC_OVER, 0, p != nullptr ? p->alpha : BYTE{255}, AC_SRC_ALPHA};
    return blend(destDC, x, y, w, h, sourceDC, srcX, srcY, srcW, srcH, f) != 0;
}

BltOperationPtr& SharedBitBltOperation() {
    static BltOperationPtr op = std::make_shared<CQZGenericBltOperationBitBlt>();
    return op;
}

BltOperationPtr& SharedTransparentBltOperation() {
    static BltOperationPtr op = std::make_shared<CQZGenericBltOperationTransparentBlt>();
    return op;
}

BltOperationPtr& SharedAlphaBlendOperation() {
    static BltOperationPtr op = std::make_shared<CQZGenericBltOperationAlphaBlend>();
    return op;
}

// BlitWithPlacement fills this slot. While it is empty, the renderer's stages draw nothing and
// return false.
BltOperationPtr& CurrentBltOperation() {
    static BltOperationPtr op;
    return op;
}

bool AlphaBlitLayer(HDC destDC, const RECT& d, HDC sourceDC, const RECT& s, BYTE alpha) {
    BltOperationPtr& op = SharedAlphaBlendOperation();
    // The accessor hands out a reference that a caller can reset, so an emptied slot is filled
    // again here.
    if (op == nullptr) op = std::make_shared<CQZGenericBltOperationAlphaBlend>();
    QZBitmapPlacement p;
    p.alpha = alpha;
    return op->Blit(destDC, d.left, d.top, d.right - d.left, d.bottom - d.top, sourceDC, s.left, s.top, &p);
}

// The text is drawn white on black, so that a pixel's brightness tells how far a glyph covers it.
// That brightness becomes the alpha of the coloured image, which is then blended onto dc. The
// unnamed rectangle is ignored.
bool DrawTextAlpha(HDC dc, const char* text, const RECT& rect, const RECT*, HFONT font, UINT format,
                   const uint16_t* rgb) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (dc == nullptr || text == nullptr || text[0] == '\0' || w <= 0 || h <= 0 || font == nullptr || rgb == nullptr)
        return false;
    BITMAPINFO info{};
    info.bmiHeader = {40, w, h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    CQZDCLayer layer(dc, &info);
    if (layer.GetDC() == nullptr) return false;
    HDC l = layer.GetDC();
    // Otherwise the character cells would be filled with the background colour, white by default,
    // and count as covered.
    SetBkMode(l, TRANSPARENT);
    HGDIOBJ previous = SelectObject(l, font);
    RECT all{0, 0, w, h};
    HBRUSH black = CreateSolidBrush(0);
    FillRect(l, &all, black);
    DeleteObject(black);
    SetTextColor(l, RGB(255, 255, 255));
    DrawText(l, text, -1, &all, format);
    // The font is the caller's and must not stay selected in a layer that is about to go.
    SelectObject(l, previous);
    CQZ_DIB image;
    if (!layer.CopyToImage(image, 32)) return false;
    CQZ_DIBBase::AlphaFromBrightness(image.GetHeader(), image.GetBits(), rgb);
    // Has to follow the alpha step, since it needs the final alpha, and precede the blending,
    // which expects premultiplied pixels.
    image.PremultiplyAlpha();
    CDC target;
    target.AttachTemporary(dc);
    const bool drawn = image.DrawAlphaBlended(&target, rect.left, rect.top, w, h, 0, 0, w, h, 255);
    target.AttachTemporary(nullptr);
    return drawn;
}

QZPointF& RotatePointAround(QZPointF& result, const QZPointF& centre, const QZPointF& point, float angle) {
    const float theta = angle * 3.14159265f / 180.0f;
    const float c = std::cos(theta), s = std::sin(theta);
    // Translation by −centre, rotation, translation back, as one matrix.
    const float m[2][3] = {{c, -s, centre.x - c * centre.x + s * centre.y}, {s, c, centre.y - s * centre.x - c * centre.y}};
    // The new point is complete before it is assigned, so result may be the same object as point
    // or centre. Turning (20, 10) about (10, 10) by 90 degrees gives (10, 20), which is clockwise
    // where y points down.
    result = QZPointF{m[0][0] * point.x + m[0][1] * point.y + m[0][2], m[1][0] * point.x + m[1][1] * point.y + m[1][2]};
    return result;
}

namespace {

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// a / b, 0 for a zero or non-finite divisor.
float Divide(float a, float b) { return b == 0.0f || !std::isfinite(b) ? 0.0f : a / b; }

}  // namespace

// The defaults make this a type 3 curve, not the 0 of the member initialiser. Evaluate does not
// read count.
CGuiFunction::CGuiFunction() { SetParams(nullptr); count = 8; }

// The result says whether the curve is of type 1, not whether the loading worked. The block must
// have 40 readable bytes but needs no alignment, as it is copied by memcpy.
bool CGuiFunction::SetParams(const void* block) {
    if (block == nullptr) {
        type = 3, count = 6;
        // As a Bézier curve this runs from height 1 to height 0, with control points (0.2, 1) and
        // (0.8, 0).
        p[0] = 1.0f, p[1] = 0.2f, p[2] = 1.0f, p[3] = 0.8f, p[4] = 0, p[5] = 0;
        return false;
    }
    const auto* bytes = static_cast<const uint8_t*>(block);
    std::memcpy(&type, bytes, 4);
    std::memcpy(&count, bytes + 4, 4);
    std::memcpy(p, bytes + 8, 24);
    std::memcpy(extra, bytes + 32, 8);
    return type == 1;
}

float CGuiFunction::Evaluate(float t) const {
    float v = 0;
    switch (type) {
        case 1:
            if (t < 0) return 1;
            if (t > 1) return 0;
            // A Bézier curve with fixed end heights 1 and 0 and control heights p[0] and p[1].
            // With 1 and 0 for these, t = 0.5 gives 0.125 + 0.375 = 0.5.
            v = (1 - t) * (1 - t) * (1 - t) + 3 * t * (1 - t) * (1 - t) * p[0] + 3 * t * t * (1 - t) * p[1];
            break;
        case 2:
            if (t <= 0) return 1;
            if (t > 1) return 0;
            // Up to p[0] the value falls from 1 towards p[1]; from there on it rises from 0 to
            // p[1].
            v = t >= p[0] ? Divide(t - p[0], 1 - p[0]) * p[1] : 1 - Divide(t * (1 - p[1]), p[0]);
            break;
        case 3: {
            if (t > 1) return 0;
            if (t < 0) return 1;
            // The curve gives x and y by a parameter s, so the s whose x equals t has to be
            // searched before y can be computed.
            auto X = [this](float s) { return 3 * s * (1 - s) * (1 - s) * p[1] + 3 * s * s * (1 - s) * p[3] + s * s * s; };
            float s = t, step = 0.1f;
            bool up = true;
            for (int i = 0; i < 1000; ++i) {  // bounded: the search converges long before
                const float x = X(s);
                if (!std::isfinite(x) || std::fabs(x - t) <= 0.001f) break;
                // On overshooting, the search turns round with a fifth of the step: 0.1, then
                // -0.02, then 0.004, until x is within 0.001 of t.
                if ((up && x > t) || (!up && x < t)) {
                    up = !up;
                    step *= -0.2f;
                }
                s = std::clamp(s + step, 0.0f, 1.0f);
            }
            v = (1 - s) * (1 - s) * (1 - s) * p[0] + 3 * s * (1 - s) * (1 - s) * p[2] + 3 * s * s * (1 - s) * p[4] +
                s * s * s * p[5];
            break;
        }
        case 4:
            if (t < 0) return p[0];
            // The line joins (0, p[0]), (p[1], p[2]), (p[3], p[4]) and (1, p[5]). With 1, 0.1 and
            // 0.1 as the first three values, t = 0.05 gives 1 + 0.5 * (0.1 - 1) = 0.55.
            if (t < p[1]) v = p[0] + Divide(t, p[1]) * (p[2] - p[0]);
            else if (t < p[3]) v = p[2] + Divide(t - p[1], p[3] - p[1]) * (p[4] - p[2]);
            else if (t < 1) v = p[4] + Divide(t - p[3], 1 - p[3]) * (p[5] - p[4]);
            else v = p[5];
            break;
        case 5: v = p[0]; break;
        default: return 0;
    }
    return Finite(v);
}

CGuiSternPrimitive::CGuiSternPrimitive() = default;

// Render sets its own parameters for all three curves, so these blocks count only for intensities
// asked for before it runs.
void CGuiSternPrimitive::SetFunctions(const void* radialBlock, const void* angularBlock, const void* offsetBlock) {
    radial.SetParams(radialBlock);
    angular.SetParams(angularBlock);
    offset.SetParams(offsetBlock);
}

uint8_t CGuiSternPrimitive::Intensity(float r, float angle) const {
    // The angle between two rays; with no rays it is 0 and the intensity is 0 everywhere.
    const float period = Divide(6.2831855f, static_cast<float>(rays));
    if (period <= 0 || !std::isfinite(angle)) return 0;
    float b = phase;
    // Up to the first ray edge past the angle (bounded for huge angles).
    if (angle - b > period) b += std::floor((angle - b) / period) * period;
    // Goes on to the edge after the angle. With four rays, phase 0 and angle 2.0, b is 1.571 after
    // the jump and 3.142 after one step here.
    for (int i = 0; i < 4 && !(b > angle); ++i) b += period;
    const float f = radial.Evaluate(Divide(r, static_cast<float>(radius)));
    // The angle to one neighbouring ray times r is an arc length, measured in radii. The next line
    // does the same for the ray on the other side, so a ray keeps its width instead of fanning
    // out.
    const float g = angular.Evaluate(Divide(r * (b - angle), static_cast<float>(radius)));
    const float h = angular.Evaluate(Divide(r * (period - (b - angle)), static_cast<float>(radius)));
    const float e = Finite(offset.Evaluate(Divide(r, static_cast<float>(radius))) + (g + h) * f);
    if (e < 0) return 0;
    if (e >= 1) return 255;
    // Below 1 the product stays under 256, so it fits a byte: 0.5 gives 128.
    return static_cast<uint8_t>(e * 256);
}

uint8_t CGuiSternPrimitive::PolarIntensity(float x, float y) const {
    const float r = std::sqrt(x * x + y * y);
    // For the whole-number offsets of Render this is the centre pixel alone, where the angle has
    // no meaning.
    if (r < 0.1f) return 255;
    float angle = std::atan2(y, x);
    if (angle < 0) angle += 6.2831855f;
    return Intensity(r, angle);
}

void CGuiSternPrimitive::Render(uint8_t* pixels, int width, int height, int cx, int cy, int r, uint32_t n, float ph,
                                uint32_t add) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    additive = add, radius = r, rays = n, phase = ph;
    // Brightness along the rays falls from 1 at the centre to 0 at the radius. The offset curve
    // below adds a core that starts at 0.7 and ends at 0.4 of the radius.
    radial.type = 1, radial.count = 6, radial.p[0] = 1.0f, radial.p[1] = 0;
    angular.type = 4, angular.count = 6;
    angular.p[0] = 1.0f, angular.p[1] = 0.1f, angular.p[2] = 0.1f, angular.p[3] = 0.9f, angular.p[4] = 0.01f,
    angular.p[5] = 0;
    offset.type = 4, offset.count = 6;
    offset.p[0] = 0.7f, offset.p[1] = 0.2f, offset.p[2] = 0.1f, offset.p[3] = 0.4f, offset.p[4] = 0, offset.p[5] = 0;
    // Rows of 24-bit pixels are padded to 4 bytes: a width of 5 gives 15 + 1 = 16, a width of 7
    // gives 21 + 3 = 24.
    const int64_t stride = 3 * int64_t{width} + width % 4;
    // The bounds keep cx + x and cy + y inside the image. With cy 3, r 10 and height 8, y runs
    // from -3 to 4, which is rows 0 to 7.
    for (int y = std::max(-r, -cy); y < std::min(r, height - cy); ++y)
        for (int x = std::max(-r, -cx); x < std::min(r, width - cx); ++x) {
            const uint8_t v = PolarIntensity(static_cast<float>(x), static_cast<float>(y));
            uint8_t* p = pixels + (cy + y) * stride + 3 * int64_t{cx + x};
            // The sum is formed as an int, so 200 + 100 is capped at 255 and does not wrap round.
            for (int c = 0; c < 3; ++c) p[c] = additive != 0 ? static_cast<uint8_t>(std::min(255, p[c] + v)) : v;
        }
}

void CGuiSternPrimitive::DrawStar(uint8_t* pixels, int width, int height, int x, int y, int size, uint32_t points,
                                  float angle, bool add) {
    // Returns before Render, so the settings of the last star stay in the object.
    if (size <= 0) return;
    Render(pixels, width, height, x, y, size, points, angle, add ? 1u : 0u);
}
