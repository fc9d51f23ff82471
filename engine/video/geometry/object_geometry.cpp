/*
 * Computes where and how large an object appears in a frame, from its source size, crop, quarter
 * turns, aspect ratio and the arrangement's anti-cropping margins. ComputeCropRect yields the
 * visible part, GetDisplayAspectOfSize turns its size into a display aspect, and FitObjectIntoRect
 * places that aspect inside the base rectangle from GetObjectBaseRect. Other parts edit the crop
 * effect and derive the project's preview frame size. Object state lives in the effect values,
 * ple_GeometryFlags and ple_OptionWord; the functions keep no results between calls.
 */
#include "engine/video/geometry/object_geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/messages/app_services.h"
#include "core/text/round_to_int.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/pictures/picture_objects.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/records/program_settings.h"

namespace {

int32_t Nearest(double value) { return RoundToInt(value, kRoundNearest); }

int32_t Width(const DibRect& r) { return r.right - r.left; }
int32_t Height(const DibRect& r) { return r.bottom - r.top; }
bool IsEmptyRect(const DibRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Rectangles that do not overlap give all zeros rather than crossed edges, so widths and heights
// taken from the result are not negative.
DibRect Intersect(const DibRect& a, const DibRect& b) {
    DibRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (IsEmptyRect(r)) return DibRect{0, 0, 0, 0};
    return r;
}

bool IsEffectDisabled(const PlayListEntry* object, int32_t effectId, uint32_t flags) {
    return SFXIsDisabled(object, effectId, flags);
}

bool IsEffectOn(const PlayListEntry* object, int32_t effectId) {
    return object != nullptr && SFXIsActive(object, effectId);
}

uint32_t Turns(uint32_t flags) { return flags & kGeometryTurnsMask; }

// Margins beyond 0..99 (a hand-edited or damaged project) would divide by
// zero in the centre formulas: such a margin counts as off.
int32_t Margin(const ProjektInfo* arrangement, int index) {
    const int32_t m = arrangement->pi_AntiCrop[index];
    return m >= 0 && m <= 99 ? m : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sizes and resolutions (the source sizes are in source_sizes.cpp)

void SetObjectFitFlag(PlayListEntry* object, bool on) {
    if (object == nullptr) return;
    // FitObjectIntoRect reads this bit: objects that are neither titles nor pictures keep their
    // aspect with it and are stretched to the base rectangle without it.
    if (on)
        object->ple_OptionWord |= kObjectOptionAspectFit;
    else
        object->ple_OptionWord &= ~kObjectOptionAspectFit;
}

// ---------------------------------------------------------------------------
// Quarter turns

FrameSize RotateSizeForFlags(FrameSize size, uint32_t flags) {
    if (Turns(flags) == 1 || Turns(flags) == 3) return {size.height, size.width};
    return size;
}

double RotateAspectForFlags(double aspect, uint32_t flags) {
    if (Turns(flags) != 1 && Turns(flags) != 3) return aspect;
    if (std::fabs(aspect) < 1e-6) return 1000000.0;
    return 1.0 / aspect;
}

// Turns clockwise, moving point (x, y) to (h - y, x) for one turn. In a 100 x 50 frame, {10, 5,
// 30, 20} becomes {30, 10, 45, 30} within the new 50 x 100 frame. The frame size passed in is the
// one before the turn.
DibRect RotateRectInSize(const DibRect& r, FrameSize frame, uint32_t turns) {
    if (frame.width <= 0 || frame.height <= 0) return DibRect{0, 0, 0, 0};
    const int32_t w = frame.width, h = frame.height;
    switch (turns & 3) {
        case 1: return {h - r.bottom, r.left, h - r.top, r.right};
        case 2: return {w - r.right, h - r.bottom, w - r.left, h - r.top};
        case 3: return {r.top, w - r.right, r.bottom, w - r.left};
        default: return r;
    }
}

void RotateFrameFormat(VideoFrameFormat* format, uint32_t turns) {
    if (format == nullptr) return;
    turns &= 3;
    const bool quarter = turns == 1 || turns == 3;
    // A numerator of 0 is left in place, since swapping would make it the denominator.
    if (quarter && format->aspectNumerator != 0) std::swap(format->aspectNumerator, format->aspectDenominator);
    // Must run before width and height are swapped, because the rectangle is still given in the
    // unturned frame.
    format->validRect = RotateRectInSize(format->validRect, {format->width, format->height}, turns);
    if (quarter) {
        std::swap(format->width, format->height);
        // The old row length described rows of the former width. A half turn keeps the width and
        // therefore the row length.
        format->rowLength = 0;
    }
}

// DBL_MAX for cx or cy stands for the rectangle's own centre. One turn of {0, 0, 4, 2} about its
// centre (2, 1) gives {1, -1, 3, 3}: sides swapped, centre kept. In each case the edges are picked
// so that left stays below right and top below bottom.
DoubleRect RotateRectQuarter(const DoubleRect& r, uint32_t turns, double cx, double cy) {
    if (cx == DBL_MAX) cx = (r.left + r.right) * 0.5;
    if (cy == DBL_MAX) cy = (r.top + r.bottom) * 0.5;
    switch (turns & 3) {
        case 1: return {cx - (r.bottom - cy), cy + (r.left - cx), cx - (r.top - cy), cy + (r.right - cx)};
        case 2: return {2 * cx - r.right, 2 * cy - r.bottom, 2 * cx - r.left, 2 * cy - r.top};
        case 3: return {cx + (r.top - cy), cy - (r.right - cx), cx + (r.bottom - cy), cy - (r.left - cx)};
        default: return r;
    }
}

// Turns a rectangle whose pixels have aspect a: it is stretched to square pixels, turned about its
// centre and scaled back. With a = 2, {0, 0, 10, 10} becomes {0, 0, 20, 10}, turns to {5, -5, 15,
// 15} and ends as {2.5, -5, 7.5, 15}. Half turns about the own centre change nothing and return
// early.
DoubleRect RotateDoubleRectQuarter(const DoubleRect& rect, uint32_t turns, double a) {
    if (Turns(turns) != 1 && Turns(turns) != 3) return rect;
    DoubleRect r = rect;
    if (a > 1) {
        r.left *= a;
        r.right *= a;
    } else if (a < 1 && a > 0) {
        // For a below 1 the height is enlarged instead of the width reduced; the same factor must
        // be taken out after the turn.
        r.top /= a;
        r.bottom /= a;
    }
    r = RotateRectQuarter(r, turns, DBL_MAX, DBL_MAX);
    if (a > 1) {
        r.left /= a;
        r.right /= a;
    } else if (a < 1 && a > 0) {
        r.top *= a;
        r.bottom *= a;
    }
    return r;
}

void RotateQuadCornerOrder(DoublePoint quad[4], uint32_t turns) {
    if (quad == nullptr) return;
    const uint32_t shift = turns & 3;
    if (shift == 0) return;
    DoublePoint old[4] = {quad[0], quad[1], quad[2], quad[3]};
    // The corner positions stay and just their order moves on: one turn gives old corners 1, 2, 3,
    // 0. The copy is needed because the array is rewritten in place.
    for (uint32_t i = 0; i < 4; ++i) quad[i] = old[(i + shift) & 3];
}

// ---------------------------------------------------------------------------
// Aspect ratios

double GetPixelAspect(FrameSize size, double displayAspect) {
    if (size.width <= 0 || size.height <= 0 || displayAspect < 0.1 || displayAspect > 10.0) return 1.0;
    const double p = displayAspect / (static_cast<double>(size.width) / size.height);
    // Snapping to exactly 1.0 lets callers recognise square pixels with a plain comparison, as
    // GetDisplayAspectOfSize does.
    return std::fabs(p - 1.0) < 1e-6 ? 1.0 : p;
}

// Enlarges one side and leaves the other, so no picture lines or columns are lost: at 4:3, 720 x
// 576 becomes 768 x 576, while 720 x 480 becomes 720 x 540.
FrameSize GetSquarePixelSize(FrameSize size, double displayAspect) {
    const double p = GetPixelAspect(size, displayAspect);
    if (p > 1.0) size.width = Nearest(p * size.width);
    else if (p < 1.0) size.height = Nearest(size.height / p);
    return size;
}

namespace {
// The open interval of aspects a w x h picture may stand for; false for height -1.
bool AspectInterval(int32_t w, int32_t h, double* lo, double* hi) {
    if (h == -1) return false;
    *lo = (w - 1.0) / (h + 1.0);
    *hi = h == 1 ? HUGE_VAL : (w + 1.0) / (h - 1.0);
    return true;
}
}  // namespace

// Allows for one pixel of rounding on each side. 1920 x 1080 spans about 1.775 to 1.780 and 640 x
// 360 about 1.770 to 1.786, so they overlap; 640 x 480, about 1.328 to 1.338, matches neither.
bool DoSizeAspectsOverlap(int32_t w1, int32_t h1, int32_t w2, int32_t h2) {
    if (w1 == w2 && h1 == h2) return true;
    double lo1, hi1, lo2, hi2;
    if (!AspectInterval(w1, h1, &lo1, &hi1) || !AspectInterval(w2, h2, &lo2, &hi2)) return false;
    return lo1 < hi2 && lo2 < hi1;
}

// size is measured after the object's turns, but the pixel aspect comes from the unturned source
// and must be inverted for quarter turns. A 720 x 576 source at 4:3, turned to 576 x 720, gives
// 0.8 / 1.0667 = 0.75.
double GetDisplayAspectOfSize(PlayListEntry* object, FrameSize size) {
    if (object == nullptr || size.width <= 0 || size.height <= 0) return 0.0;
    const double r = static_cast<double>(size.width) / size.height;
    const double p = GetPixelAspect(GetObjectSourceSize(object), GetObjectAspectRatio(object));
    if (p == 1.0) return r;
    return r * RotateAspectForFlags(p, object->ple_GeometryFlags);
}

namespace {
double DisplayAspectWithFlags(PlayListEntry* object, uint32_t disableFlags) {
    if (object == nullptr) return 0.0;
    // The crop bit must be cleared: with it ComputeCropRect would scale the cropped part up to the
    // whole target, and the result would show the target's aspect instead of the crop's.
    const uint32_t g = object->ple_GeometryFlags & ~kGeometryUseCrop;
    const FrameSize target = RotateSizeForFlags(GetObjectMediaSize(object), Turns(g));
    const DibRect crop = GetObjectCropRect(object, g, target, disableFlags);
    return GetDisplayAspectOfSize(object, {Width(crop), Height(crop)});
}
}  // namespace

double GetObjectDisplayAspect(PlayListEntry* object) { return DisplayAspectWithFlags(object, 0); }

double GetObjectAspectForMode(PlayListEntry* object, uint32_t mode, uint32_t disableFlags) {
    if (object == nullptr) return 0.0;
    // Bit 2 takes precedence and yields the aspect of the whole media, turned but not cropped.
    if ((mode & 2) != 0) return RotateAspectForFlags(GetObjectAspectRatio(object), object->ple_GeometryFlags);
    if ((mode & 1) != 0) return DisplayAspectWithFlags(object, disableFlags);
    return GetObjectDisplayAspect(object);
}

// ---------------------------------------------------------------------------
// Fitting

namespace {
template <class Rect, class Value, class Round>
Rect FitToAspect(const Rect& f, double a, uint32_t flags, Round round) {
    const Value w = f.right - f.left, h = f.bottom - f.top;
    const uint32_t rule = flags & 3;
    const double frameAspect = static_cast<double>(w) / static_cast<double>(h);
    // The side that limits the picture is filled and the other follows from the aspect. For 4:3 in
    // 1920 x 1080, kFitInside keeps the height and gives {240, 0, 1680, 1080}; kFitFill keeps the
    // width and gives {0, -180, 1920, 1260}, beyond the frame.
    const bool fullWidth = rule == kFitFullWidth || (rule == kFitInside && a > frameAspect) ||
                           (rule == kFitFill && a < frameAspect);
    Value width = w, height = h, dx = 0, dy = 0;
    if (fullWidth) {
        height = round(w / a);
        // Extreme aspects can round to nothing, so at least one unit is kept.
        if (height == 0) height = 1;
        dy = round((h - height) * 0.5);
    } else {
        width = round(a * h);
        if (width == 0) width = 1;
        dx = round((w - width) * 0.5);
    }
    // One axis: pinned to the low or the high edge, else offset from the low one.
    auto place = [flags](Value lo, Value hi, Value size, Value offset, uint32_t pinLo, uint32_t pinHi,
                         Value* outLo, Value* outHi) {
        // The low edge wins if both pins of an axis are set.
        if ((flags & pinLo) != 0) {
            *outLo = lo;
        } else if ((flags & pinHi) != 0) {
            *outLo = hi - size;
        } else {
            *outLo = lo + offset;
        }
        *outHi = *outLo + size;
    };
    Rect r{};
    place(f.left, f.right, width, dx, kFitAlignLeft, kFitAlignRight, &r.left, &r.right);
    place(f.top, f.bottom, height, dy, kFitAlignTop, kFitAlignBottom, &r.top, &r.bottom);
    return r;
}
}  // namespace

DibRect FitRectToAspect(const DibRect& frame, double aspect, uint32_t flags) {
    // The negated comparison also catches NaN. Invalid input yields an empty rectangle here,
    // whereas the double version below hands the frame back unchanged.
    if (!(aspect > 0) || IsEmptyRect(frame)) return DibRect{0, 0, 0, 0};
    return FitToAspect<DibRect, int32_t>(frame, aspect, flags, [](double v) { return Nearest(v); });
}

DoubleRect FitDoubleRectToAspect(const DoubleRect& frame, double aspect, uint32_t flags) {
    if (!(aspect > 0) || frame.right <= frame.left || frame.bottom <= frame.top) return frame;
    return FitToAspect<DoubleRect, double>(frame, aspect, flags, [](double v) { return v; });
}

// ---------------------------------------------------------------------------
// Crop and the visible part

DibRect ComputeCropRect(uint32_t g, PlayListEntry* o, int32_t w, int32_t h, uint32_t mode, FrameSize target,
                        uint32_t disableFlags) {
    // The steps build on each other: crop in source pixels, turn, optionally move the crop to the
    // origin, then scale to target. A 720 x 576 source cropped to {60, 0, 660, 576} and turned
    // once becomes {0, 60, 576, 660} in 576 x 720; a target of 288 x 360 gives {0, 30, 288, 330}.
    if (w <= 0 || h <= 0) return DibRect{0, 0, 0, 0};
    DibRect r{0, 0, w, h};
    FrameSize s{w, h};
    bool cropUsed = false;
    if (!IsEffectDisabled(o, FX_CROP, disableFlags)) {
        if ((g & kGeometryUseCrop) != 0 && IsEffectOn(o, FX_CROP)) {
            cropUsed = true;
            const DibRect crop = GetObjectCropEffectRect(o);
            if (IsValidCropRect(crop)) r = Intersect(r, crop);
        }
        // Otherwise the picture-processing module's rectangle, which no build has yet.
    }
    // mode decides whether to turn, g by how much. The rectangle has to be turned before s, as it
    // still refers to the unturned size.
    if ((mode & 3) != 0 && Turns(g) != 0 && o != nullptr && !PLEHasOptionBits(o, 3, disableFlags)) {
        r = RotateRectInSize(r, s, Turns(g));
        s = RotateSizeForFlags(s, Turns(g));
    }
    // From here the cropped part counts as the whole picture, so the scaling below stretches it
    // over the full target.
    if ((mode & kGeometryUseCrop) != 0 && cropUsed) {
        r = DibRect{0, 0, Width(r), Height(r)};
        s = {Width(r), Height(r)};
    }
    // A target without positive sides leaves the result in unscaled source pixels.
    if (target.width > 0 && target.height > 0 && s.width > 0 && s.height > 0 && !(s == target)) {
        const double sx = static_cast<double>(target.width) / s.width;
        const double sy = static_cast<double>(target.height) / s.height;
        r = DibRect{Nearest(r.left * sx), Nearest(r.top * sy), Nearest(r.right * sx), Nearest(r.bottom * sy)};
    }
    return r;
}

DibRect GetObjectCropRect(PlayListEntry* object, uint32_t mode, FrameSize target, uint32_t disableFlags) {
    if (object == nullptr) return DibRect{0, 0, 0, 0};
    const FrameSize s = GetObjectSourceSize(object);
    if (s.width <= 0 || s.height <= 0) return DibRect{0, 0, 0, 0};
    // The added bit makes the crop effect count whatever the object's flags say; mode still
    // decides on turning and on moving the crop to the origin.
    return ComputeCropRect(object->ple_GeometryFlags | kGeometryUseCrop, object, s.width, s.height, mode, target,
                           disableFlags);
}

DibRect GetObjectUncroppedRect(PlayListEntry* object) {
    const FrameSize s = GetObjectSourceSize(object);
    return ComputeCropRect(0, object, s.width, s.height, 0, {}, 0);
}

// size is that of the whole unturned picture; the result is the share of it left after cropping,
// with width and height as they appear after the turn.
FrameSize GetObjectRotatedCropSize(PlayListEntry* object, FrameSize size) {
    if (object == nullptr) return {};
    const uint32_t g = object->ple_GeometryFlags & ~kGeometryUseCrop;
    const DibRect r = GetObjectCropRect(object, g, RotateSizeForFlags(size, Turns(g)), 0);
    return {Width(r), Height(r)};
}

DibRect GetObjectCropEffectRect(const PlayListEntry* object) {
    if (object == nullptr || !SFXIsActive(object, FX_CROP)) return DibRect{-1, -1, -1, -1};
    // Effect values are stored 32768 below the pixel position, so -32768 means pixel 0.
    // SetObjectCropValue writes the same shift.
    return DibRect{object->ple_FXValues[FX_CROP] + 32768, object->ple_FXValues[FX_CROP_TOP] + 32768,
                   object->ple_FXValues[FX_CROP_RIGHT] + 32768, object->ple_FXValues[FX_CROP_BOTTOM] + 32768};
}

// An empty rectangle passes, but the -1 edges reported for an inactive crop do not.
bool IsValidCropRect(const DibRect& r) { return r.left >= 0 && r.top >= 0 && r.right >= r.left && r.bottom >= r.top; }

void SetObjectCropValue(PlayListEntry* object, int32_t effectId, int32_t pixel) {
    if (object == nullptr || effectId < FX_CROP || effectId > FX_CROP_BOTTOM) return;
    SFXSetValue(object, effectId, pixel - 32768, 0);
}

void SetObjectCrop(PlayListEntry* object, DibRect x) {
    if (object == nullptr) return;
    const FrameSize s = GetObjectSourceSize(object);
    x = Intersect(x, DibRect{0, 0, s.width, s.height});
    // The picture cache keeps no cropped pictures yet, so there is nothing to flush.
    if (x == GetObjectUncroppedRect(object) || IsEmptyRect(x)) {
        for (int32_t id = FX_CROP; id <= FX_CROP_BOTTOM; ++id) SFXSetValue(object, id, SFXGetDefaultValue(id), 0);
        SFXSetPassive(object, FX_CROP);
        return;
    }
    SetObjectCropValue(object, FX_CROP, x.left);
    SetObjectCropValue(object, FX_CROP_TOP, x.top);
    SetObjectCropValue(object, FX_CROP_RIGHT, x.right);
    SetObjectCropValue(object, FX_CROP_BOTTOM, x.bottom);
    // Switched on last, so that a crop that was off becomes active with its four edges already in
    // place.
    SFXSetActive(object, FX_CROP);
}

void CropObjectToAspect(PlayListEntry* object, double a) {
    if (object == nullptr || a < 0.1 || a > 10.0) return;
    const double b = GetObjectDisplayAspect(object);
    if (std::fabs(a - b) < 0.001 || b < 0.1 || b > 10.0) return;
    // The crop is stored in unturned source pixels while a and b are aspects after the turn, so
    // both are turned back first; one turn is undone by three.
    const uint32_t undo = (0u - Turns(object->ple_GeometryFlags)) & 3;
    const double a2 = RotateAspectForFlags(a, undo), b2 = RotateAspectForFlags(b, undo);
    const DibRect x = GetObjectCropRect(object, 0, {}, 0);
    const double p = GetPixelAspect({Width(x), Height(x)}, b2);
    // Dividing by the pixel aspect turns the wanted display aspect into one of pixel counts.
    // Fitting inside x means the present crop can shrink but not grow: an uncropped 1920 x 1080
    // source with square pixels and a = 4:3 is cropped to {240, 0, 1680, 1080}.
    const DibRect fitted = FitRectToAspect(x, a2 / p, kFitInside);
    if (!(fitted == x)) SetObjectCrop(object, fitted);
}

// ---------------------------------------------------------------------------
// Frame size of a project at the preview settings

FrameSize GetProjectFrameSize(ProjektInfo* project) {
    if (project == nullptr) return {};
    return GetPIFrameSize(project, GetVideoModeSizeFlags(project, nullptr));
}

FrameSize GetProjectFrameSizeForDevice(ProjektInfo* project, void* outputDevice) {
    if (project == nullptr || outputDevice == nullptr) return {};
    return GetPIFrameSize(project, GetVideoModeSizeFlags(project, outputDevice));
}

FrameSize GetPIFrameSize(ProjektInfo* project, uint32_t mode) {
    if (project == nullptr) return {};
    return FitFrameSizeToOutput({project->pi_Res[0], project->pi_Res[1]}, mode);
}

namespace {
// Asked on every drawn frame: the names are made once.
int32_t PreviewReductionSetting() {
    static const std::string section = "Video Settings";
    static const std::string key = "Realtime Precision";
    return AppServices().GetIniInt(section, key, 0);
}
}  // namespace

uint32_t GetVideoModeSizeFlags(ProjektInfo* /*project*/, void* /*outputDevice*/) {
    // No video mode exists, so no capability query answers: the defaults alone.
    uint32_t mode = 0;
    // An odd setting turns the reduction off. An even one sets the flag, but the size still
    // changes only if GetPreviewReduction finds a divisor: 4 makes 1920 x 1080 into 480 x 270,
    // while 0 gives divisor 1 and no change.
    if ((mode & 1) == 0 && (PreviewReductionSetting() & 1) == 0) mode |= kSizeModeReduce;
    return mode;
}

int32_t GetPreviewReduction() {
    const int32_t r = PreviewReductionSetting() & 0xF;
    return r == 2 || r == 4 || r == 8 ? r : 1;
}

// The empty rectangle makes the fit in FitFrameSizeToOutputRect come out empty, so
// kSizeModeFitOutput leaves the size as it was.
DibRect GetPreviewOutputRect(uint32_t /*mode*/) { return DibRect{0, 0, 0, 0}; }

FrameSize FitFrameSizeToOutput(FrameSize size, uint32_t mode) {
    return FitFrameSizeToOutputRect(size, mode, GetPreviewOutputRect(mode), GetPreviewReduction());
}

FrameSize FitFrameSizeToOutputRect(FrameSize size, uint32_t mode, const DibRect& output, int32_t r) {
    if (size.width <= 0 || size.height <= 0) return size;
    if ((mode & kSizeModeFitOutput) != 0) {
        const DibRect fit = FitRectToAspect(output, static_cast<double>(size.width) / size.height, kFitInside);
        if (Width(fit) > 0 && Height(fit) > 0) size = {Width(fit), Height(fit)};
    } else if ((mode & kSizeModeReduce) != 0 && r != 0 && r % 2 == 0) {
        const FrameSize reduced{size.width / r, size.height / r};
        // Integer division can reach 0 for tiny frames; the unreduced size is kept then.
        if (reduced.width > 0 && reduced.height > 0) size = reduced;
    }
    if ((mode & kSizeModeMultipleOf4) != 0) {
        // Rounds down, 1918 to 1916, but not below 4.
        size.width = std::max(4, size.width & ~3);
        size.height = std::max(4, size.height & ~3);
    }
    if (size.width <= 0 || size.height <= 0) return {1, 1};
    return size;
}

// ---------------------------------------------------------------------------
// Anti-cropping

DibRect ApplyAntiCropping(const ProjektInfo* arrangement, const DibRect& rect) {
    if (arrangement == nullptr || arrangement->pi_AntiCropOn == 0) return rect;
    const int32_t l = Margin(arrangement, 0), t = Margin(arrangement, 1), rt = Margin(arrangement, 2),
                  b = Margin(arrangement, 3);
    const double w = Width(rect), h = Height(rect);
    // A margin unit takes off 1/200 of the side. With w = 1000, left 10 and right 20, e is 850.
    const int32_t e = Nearest((200 - l - rt) * w * 0.005);
    const int32_t eh = Nearest((200 - t - b) * h * 0.005);
    // fx is a position from 0, picture just outside the left edge, to 1, just outside the right.
    // Left 10 and right 20 give 180 / 370; times 1850, less 850, that puts the left edge at 50 and
    // the right one at 900.
    const double fx = (200.0 - rt) / (400.0 - l - rt);
    const double rx = fx * (w + e) - e;
    const double fy = (200.0 - t) / (400.0 - t - b);
    // The vertical position runs upwards, from 0 below the frame to 1 above it, hence the
    // subtraction from h.
    const double ry = h - fy * (h + eh);
    return DibRect{rect.left + Nearest(rx), rect.top + Nearest(ry), rect.left + Nearest(rx + e),
                   rect.top + Nearest(ry + eh)};
}

DibRect ApplyObjectAntiCropping(PlayListEntry* object, const ProjektInfo* arrangement, const DibRect& rect,
                                uint32_t disableFlags) {
    if (object == nullptr || !IsEffectOn(object, RFX_ANTI_CROPPING) ||
        IsEffectDisabled(object, RFX_ANTI_CROPPING, disableFlags) || ObjectMatches(object, kMaterialTitle))
        return rect;
    return ApplyAntiCropping(arrangement, rect);
}

// Gives the same position fractions that ApplyAntiCropping uses, but does not look at
// pi_AntiCropOn; a caller that depends on the switch has to test it.
double GetAntiCroppingCentre(int32_t kind, const ProjektInfo* a) {
    if (a == nullptr) return 0.5;
    if (kind == kAntiCropCentreX) {
        const int32_t l = Margin(a, 0), r = Margin(a, 2);
        if (l != 0 || r != 0) return (200.0 - r) / (400.0 - l - r);
    } else if (kind == kAntiCropCentreY) {
        const int32_t t = Margin(a, 1), b = Margin(a, 3);
        if (t != 0 || b != 0) return (200.0 - t) / (400.0 - t - b);
    }
    return 0.5;
}

// The share of the side that remains: left 10 and right 20 give 0.85. The switch pi_AntiCropOn is
// not consulted here either.
double GetAntiCroppingScale(int32_t kind, const ProjektInfo* a) {
    if (a == nullptr) return 1.0;
    if (kind == kAntiCropScaleWidth) {
        const int32_t l = Margin(a, 0), r = Margin(a, 2);
        if (l != 0 || r != 0) return (200 - l - r) * 0.005;
    } else if (kind == kAntiCropScaleHeight) {
        const int32_t t = Margin(a, 1), b = Margin(a, 3);
        if (t != 0 || b != 0) return (200 - t - b) * 0.005;
    }
    return 1.0;
}

// ---------------------------------------------------------------------------
// The object's rectangle in the frame

DibRect GetObjectBaseRect(PlayListEntry* object, const ProjektInfo* arrangement, FrameSize frame,
                          uint32_t disableFlags) {
    return ApplyObjectAntiCropping(object, arrangement, DibRect{0, 0, frame.width, frame.height}, disableFlags);
}

DibRect PlaceTitleRect(const DibRect& base, FrameSize title, uint32_t keepBits) {
    DibRect r = base;
    if (title.width <= 0 || title.height <= 0) return r;
    // Bits 0x10 and 0x20 keep the base's horizontal and vertical extent. Otherwise the title is
    // centred at its own size, and a larger one sticks out on both sides: 2000 in a base from 0 to
    // 1920 runs from -40 to 1960.
    if ((keepBits & 0x10) == 0) {
        r.left = base.left + Nearest((Width(base) - title.width) * 0.5);
        r.right = r.left + title.width;
    }
    if ((keepBits & 0x20) == 0) {
        r.top = base.top + Nearest((Height(base) - title.height) * 0.5);
        r.bottom = r.top + title.height;
    }
    return r;
}

DibRect FitObjectIntoRect(PlayListEntry* object, double a, const DibRect& base, double p) {
    if (object == nullptr) return base;
    // Titles keep their pixel size and are centred, so aspect and fit rules do not apply to them.
    if (ObjectMatches(object, kMaterialTitle))
        return PlaceTitleRect(base, GetObjectRotatedCropSize(object, GetObjectMediaSize(object)), 0);
    const bool fit = (object->ple_OptionWord & kObjectOptionAspectFit) != 0;
    if (!ObjectMatches(object, kMaterialPicture) && !fit) return base;
    uint32_t rule = kFitInside;
    const FrameSize visible = GetObjectRotatedCropSize(object, GetObjectSourceSize(object));
    const bool background = (object->ple_Flags4 & PLE4_BACKGROUND) != 0;
    if (MovieFormatServices().IsPictureFittedToMovie(object) && (visible.height < visible.width || background))
        rule = kFitFill;
    if (!(p > 0)) p = 1.0;
    // a is a display aspect, while base is measured in frame pixels; dividing by the frame's pixel
    // aspect p brings them together.
    const DibRect f = FitRectToAspect(base, a / p, rule);
    if (Width(f) == Width(base) && Height(f) == Height(base)) return base;
    // Narrow bars are avoided by stretching. For a picture fitted inside a base 1920 wide at 0, 0
    // and n = 20, the limit is 96: side bars of 240 stay, bars of 60 make the picture take the
    // whole base. A setting of 0 or less turns this off.
    const int32_t n = ProgramSetting(&ProgramSettings::VideoRenderStretchThreshold);
    if (n <= 0 || (f.left != base.left && f.left >= Width(base) / n) ||
        (f.top != base.top && f.top >= Height(base) / n))
        return f;
    return base;
}

DibRect GetObjectFittedRect(PlayListEntry* object, uint32_t mode, uint32_t disableFlags, const DibRect& base,
                            double framePixelAspect) {
    return FitObjectIntoRect(object, GetObjectAspectForMode(object, mode, disableFlags), base, framePixelAspect);
}

// ---------------------------------------------------------------------------
// Effect value scaling

double EffectValueToFactor(int32_t value) { return std::max(0.0, (value + 32768.0) / 32768.0); }

double GetEffectFactor(const PlayListEntry* object, int32_t effectId) {
    // The range check guards the array index below; an unknown effect or no object yields the
    // neutral factor 1.0.
    if (object == nullptr || effectId < 0 || effectId >= kEffectIdCount) return EffectValueToFactor(0);
    return EffectValueToFactor(object->ple_FXValues[effectId]);
}


void SetEffectValueByDefault(PlayListEntry* object, int32_t effectId, int32_t value) {
    if (object == nullptr) return;
    SFXSetValue(object, effectId, value, 0);
    // This call gets no value of its own, so the new one has to be stored before it.
    SFXSetActiveByValue(object, effectId);
}
