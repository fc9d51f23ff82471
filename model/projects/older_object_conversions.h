#pragma once
// Conversions of objects read from files of older versions that work on the
// object's own effects and curves (ConvertLoadedObject runs them by the
// version of the object's older effect record).

#include <cstdint>

struct FileVersionRecord;
struct ObjectFrame;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// A size curve (width, height, zoom, their no-waggle forms or anti-cropping)
// carries CURVE_OLD_SIZE_SCALE: the object's sizes are on the older scale.
bool HasFlaggedSizeCurve(const PlayListEntry* ple);
// The effect value at an arrangement position: the curve's, linear between
// its points and held beyond them, when the curve is switched on and has
// points; else the static value.
int32_t ObjectEffectValueAt(PlayListEntry* ple, int32_t effectId, int32_t arrangementPosition);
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

// Switched-off effects that still hold the default older versions gave them
// (older_effect_defaults.h) take today's default; switched-on effects and
// effects the older table does not know keep their values.
void MigrateDefaultValues(PlayListEntry* ple);

// Sets the static position and size effects so that the object shows the
// rectangle (frame pixels) in its frame: width and height as factors of the
// object's own rectangle, X and Y as relative positions; the zoom, folded
// into the sizes, is switched off. False for an empty frame or rectangle.
bool SetObjectStaticDestRect(PlayListEntry* ple, const ObjectFrame& frame, double left, double top, double width,
                             double height);

// Pictures of files older than kind 14 version 2.0 kept their sizes on a
// tenfold scale relative to the arrangement's frame: the rectangle they
// showed becomes the object's static rectangle. Pictures of kinds 12 and 13
// whose position was not fully set, and which no position curve or track
// position effect moves, lose their position and size effects instead. The
// frame comes from the video engine (ObjectPictureServices); without one the
// object is left as it is and a line logged. True when the object changed.
bool ConvertOldPictureGeometry(PlayListEntry* ple, SampleInfo* track, ProjektInfo* vip,
                               const FileVersionRecord* version);

// A pasted link-group leader whose pasted effects carry no mix effect drops
// its own mix and keying bits.
void ClearMixEffectBits(PlayListEntry* ple);

// The curves of the older built-in colour correction (effects 110..118)
// become parameter curves of the colour correction plug-in (effect 109 with
// the plug-in's class id and the parameter's id), switched on in the
// object's plug-in curve switches exactly when the older curve was.
void ConvertColorCorrectionCurves(PlayListEntry* ple);

// The older position and size model (X, Y, width, height and zoom each on
// its own) becomes today's rectangle: the rectangle the object showed at its
// start becomes its static values, and the rectangle at every point of the
// five curves one point of each of the X, Y, width and height curves; the
// zoom is folded in. Curves the object did not have are left switched off
// (width and height stay on where it had a zoom curve). Animated sizes that
// are not neutral are converted only for a pasted object; otherwise their
// curves are marked as on the older scale. The frame comes from the video
// engine; without one nothing changes and a line is logged. True when the
// object changed.
bool ConvertResizePosV1ToResizePosV2(PlayListEntry* ple, ProjektInfo* vip, bool pasted);

// Release 7.5 (kind 16, builds 0 and 1) placed pictures turned by a quarter
// turn with their unturned sizes: objects of its records (version 5) get the
// sizes and edges they showed there, static values and curve points alike
// (the static value of an animated effect switched off). The frame comes
// from the video engine; without one nothing changes and a line is logged.
// True when the object changed.
bool ConvertRelease75Geometry(PlayListEntry* ple, ProjektInfo* vip, int32_t effectVersion,
                              const FileVersionRecord* version);

// Titles of records up to version 2 kept their place as a centre in the
// title record; today X and Y place them. The left edge (by the title's
// alignment) and the top edge they showed become the static X and Y (or
// each point of a switched-on X curve when the text is narrower than the
// frame) and the centre becomes neutral. Bits 0x10 and 0x20 of ple_Value6
// (the title kept the frame's width or height) switch the X position and
// width, or the height, off instead. The title's layout and the frame come
// from the video engine; without them nothing changes and a line is logged.
// True when the object changed.
bool ConvertToJan06TitlePositioning(PlayListEntry* ple, ProjektInfo* vip, int32_t effectVersion);
