#pragma once
// Object geometry: the source size of an object, its visible (cropped) part,
// its quarter turns, its display aspect and the rectangle it takes in the
// output frame before its size and position effects; with the plain
// rectangle operations that go with them (fitting to an aspect, pixel
// aspect, quarter-turn rotation, the preview frame size, anti-cropping).
// Rectangles are (left, top, right, bottom) with exclusive right and bottom.
//
// Not built yet, and answered as "absent": the picture-processing module
// (no size or rectangle of its own), the picture cache (a picture's size
// comes from its media project's pi_Res, a title's from the caller), title
// layout bits and group fill options (titles are centred; no group fills),
// video modes and output devices (the mode comes from the defaults).

#include <cstdint>

#include "engine/video/frames/video_frame_format.h"
#include "engine/video/geometry/source_sizes.h"
#include "model/projects/older_object_conversions.h"
#include "model/records/effect_parameter_table.h"

struct PlayListEntry;
struct ProjektInfo;

struct DoubleRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    bool operator==(const DoubleRect&) const = default;
};

struct DoublePoint {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const DoublePoint&) const = default;
};

inline bool operator==(const DibRect& a, const DibRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Effect ids of the geometry.
inline constexpr int32_t RFX_ANTI_CROPPING = 84;
// FX_CROP (86, its value is the left edge) and FX_CROP_BOTTOM (89) come with the effect table.
inline constexpr int32_t FX_CROP_TOP = 87;
inline constexpr int32_t FX_CROP_RIGHT = 88;

// ple_GeometryFlags: quarter turns in bits 0-1; bit 12 asks for the crop effect.
inline constexpr uint32_t kGeometryTurnsMask = 3;
inline constexpr uint32_t kGeometryUseCrop = 0x1000;
// ple_OptionWord: fit the media into the frame by its aspect ratio.
inline constexpr uint32_t kObjectOptionAspectFit = 0x80000000u;

// FitRectToAspect flags: the rule in bits 0-1, then the alignment.
inline constexpr uint32_t kFitInside = 0;
inline constexpr uint32_t kFitFill = 1;
inline constexpr uint32_t kFitFullWidth = 2;
inline constexpr uint32_t kFitFullHeight = 3;
inline constexpr uint32_t kFitAlignLeft = 0x10;
inline constexpr uint32_t kFitAlignRight = 0x20;
inline constexpr uint32_t kFitAlignTop = 0x40;
inline constexpr uint32_t kFitAlignBottom = 0x80;

// Frame size modes (GetVideoModeSizeFlags).
inline constexpr uint32_t kSizeModeFitOutput = 1;
inline constexpr uint32_t kSizeModeReduce = 2;
inline constexpr uint32_t kSizeModeMultipleOf4 = 4;
inline constexpr uint32_t kSizeModeMonitorLimit = 8;

// Sizes and resolutions (the source sizes: source_sizes.h).
void SetObjectFitFlag(PlayListEntry* object, bool on);

// Quarter turns (clockwise).
FrameSize RotateSizeForFlags(FrameSize size, uint32_t flags);
double RotateAspectForFlags(double aspect, uint32_t flags);
DibRect RotateRectInSize(const DibRect& rect, FrameSize frame, uint32_t turns);
void RotateFrameFormat(VideoFrameFormat* format, uint32_t turns);
// About (cx, cy); a centre coordinate of DBL_MAX takes the rectangle's centre.
DoubleRect RotateRectQuarter(const DoubleRect& rect, uint32_t turns, double cx, double cy);
DoubleRect RotateDoubleRectQuarter(const DoubleRect& rect, uint32_t turns, double pixelAspect);
void RotateQuadCornerOrder(DoublePoint quad[4], uint32_t turns);

// Aspect ratios.
double GetPixelAspect(FrameSize size, double displayAspect);
FrameSize GetSquarePixelSize(FrameSize size, double displayAspect);
bool DoSizeAspectsOverlap(int32_t w1, int32_t h1, int32_t w2, int32_t h2);
double GetDisplayAspectOfSize(PlayListEntry* object, FrameSize size);
double GetObjectDisplayAspect(PlayListEntry* object);
double GetObjectAspectForMode(PlayListEntry* object, uint32_t mode, uint32_t disableFlags);

// Fitting: (0, 0, 0, 0) for an aspect <= 0 or an empty frame.
DibRect FitRectToAspect(const DibRect& frame, double aspect, uint32_t flags);
// The same without rounding; the input unchanged for an aspect <= 0 or an empty rectangle.
DoubleRect FitDoubleRectToAspect(const DoubleRect& frame, double aspect, uint32_t flags);

// Crop and the visible part.
DibRect ComputeCropRect(uint32_t geometryFlags, PlayListEntry* object, int32_t width, int32_t height, uint32_t mode,
                        FrameSize target, uint32_t disableFlags);
DibRect GetObjectCropRect(PlayListEntry* object, uint32_t mode, FrameSize target, uint32_t disableFlags);
DibRect GetObjectUncroppedRect(PlayListEntry* object);
FrameSize GetObjectRotatedCropSize(PlayListEntry* object, FrameSize size);
// The crop effect's edges when it is on, else (-1, -1, -1, -1).
DibRect GetObjectCropEffectRect(const PlayListEntry* object);
bool IsValidCropRect(const DibRect& rect);
void SetObjectCropValue(PlayListEntry* object, int32_t effectId, int32_t pixel);
void SetObjectCrop(PlayListEntry* object, DibRect rect);
void CropObjectToAspect(PlayListEntry* object, double aspect);

// Frame size of a project at the preview settings.
FrameSize GetProjectFrameSize(ProjektInfo* project);
// The same for an output device; 0 x 0 when either is missing.
FrameSize GetProjectFrameSizeForDevice(ProjektInfo* project, void* outputDevice);
FrameSize GetPIFrameSize(ProjektInfo* project, uint32_t mode);
// No video modes or output devices exist yet: the mode comes from the
// defaults (no capability answer), so bit 1 joins when the preview reduction
// setting lacks bit 0.
uint32_t GetVideoModeSizeFlags(ProjektInfo* project, void* outputDevice);
int32_t GetPreviewReduction();
// No preview window yet: (0, 0, 0, 0), so fitting to it is skipped.
DibRect GetPreviewOutputRect(uint32_t mode);
FrameSize FitFrameSizeToOutput(FrameSize size, uint32_t mode);
// The same with the output rectangle and reduction given (what the preview supplies).
FrameSize FitFrameSizeToOutputRect(FrameSize size, uint32_t mode, const DibRect& output, int32_t reduction);

// Anti-cropping (TV safe area). Margins outside 0..99 count as off.
DibRect ApplyAntiCropping(const ProjektInfo* arrangement, const DibRect& rect);
DibRect ApplyObjectAntiCropping(PlayListEntry* object, const ProjektInfo* arrangement, const DibRect& rect,
                                uint32_t disableFlags);
inline constexpr int32_t kAntiCropCentreX = 6;
inline constexpr int32_t kAntiCropCentreY = 7;
inline constexpr int32_t kAntiCropScaleWidth = 9;
inline constexpr int32_t kAntiCropScaleHeight = 10;
double GetAntiCroppingCentre(int32_t kind, const ProjektInfo* arrangement);
double GetAntiCroppingScale(int32_t kind, const ProjektInfo* arrangement);

// The object's rectangle in the frame.
DibRect GetObjectBaseRect(PlayListEntry* object, const ProjektInfo* arrangement, FrameSize frame,
                          uint32_t disableFlags);
DibRect FitObjectIntoRect(PlayListEntry* object, double aspect, const DibRect& base, double framePixelAspect);
DibRect GetObjectFittedRect(PlayListEntry* object, uint32_t mode, uint32_t disableFlags, const DibRect& base,
                            double framePixelAspect);
// A title of u x v pixels centred in the base rectangle; the keep bits hold
// the frame's horizontal (0x10) or vertical (0x20) extent instead.
DibRect PlaceTitleRect(const DibRect& base, FrameSize title, uint32_t keepBits);

// Effect value scaling of the size and position effects.
double EffectValueToFactor(int32_t value);
double GetEffectFactor(const PlayListEntry* object, int32_t effectId);
// UnitToSigned16 (a factor back to an effect value) comes from the model.
// Stores the value and switches the effect on exactly when it differs from
// its default (the geometry setters' way of writing an effect).
void SetEffectValueByDefault(PlayListEntry* object, int32_t effectId, int32_t value);
