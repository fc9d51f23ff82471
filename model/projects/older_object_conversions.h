#pragma once
// Conversions of objects read from files of older versions that work on the
// object's own effects and curves (ConvertLoadedObject runs them by the
// version of the object's older effect record).

#include <cstdint>

struct PlayListEntry;

// A size curve (width, height, zoom, their no-waggle forms or anti-cropping)
// carries CURVE_OLD_SIZE_SCALE: the object's sizes are on the older scale.
bool HasFlaggedSizeCurve(const PlayListEntry* ple);
// The effect value at an arrangement position: the curve's, linear between
// its points and held beyond them, when the curve is switched on and has
// points; else the static value.
int32_t ObjectEffectValueAt(PlayListEntry* ple, int32_t effectId, int32_t position);
// A size factor in effect values: round(x * 32768) - 32768.
int32_t UnitToSigned16(double x);
// The finer size scale of current objects: linear up to 1, then a root.
int32_t SizeFactorToEffectValue(double x);

// The older zoom effect folded into width and height: a zoom curve becomes
// width and height curves (one point per zoom point, width x zoom and height
// x zoom there) and is deleted; a static zoom multiplies the static width
// and height. The zoom, and the static width and height under a curve, are
// switched off.
void ConvertZoomCurve(PlayListEntry* ple);

// The position and size curves (X, Y, width, height) go together: when some
// are switched on and others not, the others are made with one point of
// their static value at every position of the existing ones' points, take
// their curve flags and are switched on.
void AddNeutralResizePosCurves(PlayListEntry* ple);
