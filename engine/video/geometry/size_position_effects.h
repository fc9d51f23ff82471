#pragma once
// Where an object lands in the output frame: its fitted rectangle (object
// geometry) moved and scaled by the position, width, height and zoom effects,
// each from the object's own value, its key-frame curve and its track's
// curve, corrected by the image stabiliser's curves; and, the other way, the
// values that give an object a rectangle the user dragged. Rotation, corner
// and 3D effects come afterwards (object quadrangles).
//
// Objects whose size curves carry the older curve format are evaluated by the
// older model (sizes on the older scale, positions 0..1 with 0.5 centred, the
// object just outside the frame at 0 and 1). Setting a rectangle on such an
// object changes nothing and answers its current geometry.

#include <cstdint>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/rect_rounding.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The corner effects of an object's quadrangle (object quadrangles).
inline constexpr int32_t FX_3D_VIDEO_LEFT = 101;
inline constexpr int32_t FX_3D_VIDEO_TOP = 102;
inline constexpr int32_t FX_3D_VIDEO_RIGHT = 103;
inline constexpr int32_t FX_3D_VIDEO_BOT = 104;

inline constexpr int32_t RFX_NO_WAGGLE_X = 80;
inline constexpr int32_t RFX_NO_WAGGLE_Y = 81;
inline constexpr int32_t RFX_NO_WAGGLE_WIDTH = 82;
inline constexpr int32_t RFX_NO_WAGGLE_HEIGHT = 83;

// Geometry mode bits.
inline constexpr uint32_t kGeometryNoRounding = 0x1;     // sub-pixel or rotated placement
inline constexpr uint32_t kGeometrySkipSizePos = 0x2;    // the fitted rectangle alone
inline constexpr uint32_t kGeometryForceOlder = 0x4;     // the older evaluation
// Animation flags a geometry call reports (bits 0x3E are cleared first).
inline constexpr uint32_t kAnimatedSize = 0x2;
inline constexpr uint32_t kAnimatedX = 0x4;
inline constexpr uint32_t kAnimatedY = 0x8;
inline constexpr uint32_t kAnimationBits = 0x3E;

// SizePosEffectRecord::flags
inline constexpr uint32_t kSizePosXAnimated = 1;
inline constexpr uint32_t kSizePosYAnimated = 2;
inline constexpr uint32_t kSizePosWidthAnimated = 4;
inline constexpr uint32_t kSizePosHeightAnimated = 8;
inline constexpr uint32_t kSizePosOlderRule = 16;

struct SizePosEffectRecord {
    double x = 0.0;  // horizontal position, right positive
    double y = 0.0;  // vertical position, up positive
    double widthFactor = 1.0;
    double heightFactor = 1.0;
    double zoom = 1.0;
    uint32_t flags = 0;
};

// Stabiliser curve of a position or size id: 80..83 for 6, 7, 9, 10; 0 otherwise.
int32_t GetStabiliserCurveId(int32_t effectId);
// 80/81: value / 32767 x 0.1; 82/83: 1 + value / 65534 x 0.2; other ids 0.5.
double GetStabiliserCorrection(int32_t stabiliserId, int32_t value);

// Sizes 8/9/10 as a factor from value, track curve, curve and stabiliser.
double GetSizeFactor(const PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                     uint32_t disableFlags, bool* animated);
// Positions 6/7: own value (0 when off) + track curve + object curve.
int32_t GetPositionValue(const PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                         uint32_t disableFlags, bool* animated);
// GetPositionValue / 32767 plus the stabiliser's correction.
double GetPositionFactor(const PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                         uint32_t disableFlags, bool* animated);
// True when an older-format size curve makes the object use the older evaluation.
bool UsesOlderSizePosEvaluation(const PlayListEntry* object, uint32_t mode);
void EvaluateSizePosEffects(SizePosEffectRecord* record, const PlayListEntry* object, SampleInfo* track,
                            int32_t position, uint32_t disableFlags, uint32_t mode);
// Width and height in (the fitted size) are scaled, x and y placed on the
// base rectangle; rounded unless mode bit 0 (animated values keep their
// fractions when VEFlags bit 0 is set).
void ApplySizePosEffects(const SizePosEffectRecord& record, double* x, double* y, double* width, double* height,
                         const DoubleRect& base, uint32_t mode);

// The object's rectangle at the position as x, y, width, height; animation
// flags (when given) receive kAnimatedSize / X / Y.
void ComputeResizePosGeometry(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                              double frameAspect, double* x, double* y, double* width, double* height,
                              uint32_t* animationFlags, uint32_t mode, uint32_t disableFlags);
DoubleRect GetResizePosDoubleRect(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                                  double frameAspect, uint32_t* animationFlags, uint32_t mode, uint32_t disableFlags);
// Frame size and aspect from the project (pi_Res and its aspect ratio).
DoubleRect GetResizePosDoubleRectForProject(PlayListEntry* object, SampleInfo* track, ProjektInfo* project,
                                            int32_t position, uint32_t* animationFlags, uint32_t mode,
                                            uint32_t disableFlags);
// 0.5 (nearest) when nothing is animated; 0.0 (inward) when bits 8-10 are 1; else 1.0 (outward).
double GetRectRoundingMode(uint32_t animationFlags);
DibRect GetResizePosRect(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                         double frameAspect);
// (0, 0, 0, 0) without a project.
DibRect GetResizePosRectForProject(PlayListEntry* object, SampleInfo* track, ProjektInfo* project, int32_t position);
// The largest width and height over the object's span (at its start, every
// point of its width, height and zoom curves, and its end).
FrameSize GetMaxResizePosSize(PlayListEntry* object, SampleInfo* track, FrameSize frame, double frameAspect);

// Setting from a rectangle: each returns the resulting edge or size.
double SetWidthForSize(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                       double frameAspect, double width);
double SetHeightForSize(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                        double frameAspect, double height);
// The position factor that puts the left (top) edge there; a base rectangle
// of width (height) 0 leaves the edge where it is (the current factor).
double GetXFactorForLeft(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                         double frameAspect, double left);
double GetYFactorForTop(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                        double frameAspect, double top);
double SetLeft(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame, double frameAspect,
               double left);
double SetTop(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame, double frameAspect,
              double top);
int32_t PositionFactorToValue(const PlayListEntry* object, int32_t position, int32_t effectId, double factor);
// The object's own value absorbs the difference; curves stay as they are.
void SetPositionValue(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId, double factor);
// Width, height, left, top in that order; nothing for an empty frame or size.
void SetResizePosRect(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                      double frameAspect, double left, double top, double width, double height);
void SetResizePosRectForProject(PlayListEntry* object, SampleInfo* track, ProjektInfo* project, int32_t position,
                                double left, double top, double width, double height);
// Effects 9, 10, 6, 7, 8 off and at 0.
void ResetEffects6To10(PlayListEntry* object);

// Curve variants: the same edits written as curve points at the position.
// The curve's value there, or the effect's default when the curve is off.
int32_t CurveValueOrDefault(int32_t effectId, const PlayListEntry* object, int32_t position);
// The curve's size factor at the position multiplied by the scale.
void ScaleCurveSizeAt(int32_t effectId, PlayListEntry* object, int32_t position, double scale);
double SetCurveWidthAt(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                       double frameAspect, double width);
double SetCurveHeightAt(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                        double frameAspect, double height);
// The curve takes the difference; the own value and the track stay.
void SetCurvePositionAt(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId, double factor);
double SetCurveLeftAt(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                      double frameAspect, double left);
double SetCurveTopAt(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                     double frameAspect, double top);
// Width, height, left, top at the position; nothing for an empty frame or rectangle.
void SetCurveResizePosRect(PlayListEntry* object, SampleInfo* track, int32_t position, FrameSize frame,
                           double frameAspect, const DoubleRect& rect);

// Stabiliser curves (80-83): a point at the position (and, when asked, the
// same values 1762 samples later) that moves the content rectangle into the
// view; nothing for an empty size.
void SetStabiliserCurvePoints(PlayListEntry* object, int32_t position, FrameSize size, const DoubleRect& rect,
                              bool secondPoint);
// The stabiliser curves lose their points over the object's span and go off.
void ResetStabiliserCurves(PlayListEntry* object);

// Stabiliser view: the rectangle the whole content takes in a view of the
// given size when the source rectangle fills the view; zeros for empty input.
DoubleRect GetStabiliserViewRect(FrameSize view, const DoubleRect& source, double contentWidth, double contentHeight);
DoubleRect CentreStabiliserRect(const DoubleRect& rect, FrameSize size);

// Rotation 11 in use, effect 101 on, a corner curve on, the track's effect
// 104 on, or rotation 105 / 106 in use.
bool UsesPerspective(const PlayListEntry* object, const SampleInfo* track, uint32_t flags);
