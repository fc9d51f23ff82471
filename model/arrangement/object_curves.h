#pragma once
// The key-frame curves of an object (ple_CurveList): one curve per effect id
// (per key pair for the plug-in parameters of effect 109), each an ordered
// list of points. The video engine reads them on every frame; the curve
// editor keeps its user-interface side.
//
// Point positions are curve time: the object's media sample position times
// its tempo factor. A point so stays with the material when the object is
// moved or trimmed; the functions below that take an arrangement position
// convert it with the object (CurveTimeFromArrangement).

#include <array>
#include <cstdint>
#include <vector>

#include "core/memory/node_list.h"

struct PlayListEntry;

using CurveKey = std::array<uint8_t, 16>;

// ObjectCurve::oc_Flags
inline constexpr uint32_t CURVE_FIT_TO_OBJECT = 0x1;  // stretch to the object when loaded from a file
inline constexpr uint32_t CURVE_SMOOTH = 0x4;
inline constexpr uint32_t CURVE_OLD_SIZE_SCALE = 0x10;
inline constexpr uint32_t CURVE_SELECTED = 0x60;  // the curve shown for editing

// CurvePoint::Flags
inline constexpr uint32_t POINT_SELECTED = 0x1;
inline constexpr uint32_t POINT_HANDLE_BEFORE = 0x100;  // generated entry before a key
inline constexpr uint32_t POINT_HANDLE_AFTER = 0x200;   // generated entry after a key
inline constexpr uint32_t POINT_START_VALUE = 0x800;    // a value kept as a curve, not a key frame

struct CurvePoint {
    int32_t Position;  // curve time: media sample position x tempo factor
    int32_t Level;
    int32_t Second;
    double Param;      // relative place in the curve; negative: not yet computed
    uint32_t Flags = 0;  // kept in memory only: selection, handle entries, start value
    bool operator==(const CurvePoint&) const = default;
};

struct ObjectCurve {
    ListNode oc_Node;  // in ple_CurveList
    int32_t oc_EffectId;
    uint32_t oc_Flags;
    CurveKey oc_Key1;  // plug-in class id (effect 109), else zero
    CurveKey oc_Key2;  // parameter id (effect 109), else zero
    std::vector<CurvePoint> oc_Points;  // ascending by position
};

// --- Curve time -------------------------------------------------------------
// A factor within 1e-6 of 1 counts as 1; a division by 0 is skipped. Results
// are truncated and held to the 32-bit range.
// The object's whole tempo factor (its user tempo and its rate adaption).
double ObjectCurveTempoFactor(const PlayListEntry* ple);
int32_t CurveTimeFromMedia(double factor, int64_t mediaPosition);
int32_t CurveTimeFromMedia(const PlayListEntry* ple, int64_t mediaPosition);
int32_t MediaFromCurveTime(double factor, int64_t curveTime);
int32_t MediaFromCurveTime(const PlayListEntry* ple, int64_t curveTime);
// Arrangement positions go through the object's media position
// (ple_StartSample + position - ple_StartZeit).
int32_t CurveTimeFromArrangement(const PlayListEntry* ple, double factor, int64_t position);
int32_t CurveTimeFromArrangement(const PlayListEntry* ple, int64_t position);
int32_t ArrangementFromCurveTime(const PlayListEntry* ple, double factor, int64_t curveTime);
int32_t ArrangementFromCurveTime(const PlayListEntry* ple, int64_t curveTime);
// The point's place in the object: (arrangement position - ple_StartZeit) /
// (ple_EndZeit - ple_StartZeit); nothing for an object without length.
void UpdateRelativePosition(CurvePoint* point, const PlayListEntry* ple);

// A new curve, not in any list; null for an id outside 0..118. Null keys are zero.
ObjectCurve* ORFXCreateCurve(int32_t effectId, const uint8_t* key1, const uint8_t* key2);
// Frees a curve that is in no list.
void ORFXFreeCurve(ObjectCurve* curve);
// A deep copy, not in any list.
ObjectCurve* ORFXDuplicateCurve(const ObjectCurve* curve);
// Adds a point after the points at or before its position.
void AddCurvePoint(ObjectCurve* curve, const CurvePoint& point);
// Sets the level of the point at the position, or adds one there.
void SetCurvePointAt(ObjectCurve* curve, int32_t position, int32_t level);
// Curves compare by id, flags, keys and points.
bool SameCurve(const ObjectCurve& a, const ObjectCurve& b);

// The object's curve of that id and keys (null keys are zero), or null.
ObjectCurve* ORFXFindCurve(PlayListEntry* ple, int32_t effectId, const uint8_t* key1 = nullptr,
                           const uint8_t* key2 = nullptr);
ObjectCurve* ORFXFindOrCreateCurve(PlayListEntry* ple, int32_t effectId, const uint8_t* key1, const uint8_t* key2);
// Puts the curve into the object's list; a curve of the same id and keys
// there is freed first.
void ORFXInsertCurve(PlayListEntry* ple, ObjectCurve* curve);
// Takes the curve out of the object's list and frees it.
void ORFXDeleteCurve(PlayListEntry* ple, ObjectCurve* curve);
// The object's curve of the id and keys of `likeCurve` (an ObjectCurve of
// another object), made when missing.
void* ORFXFindCurveLike(PlayListEntry* ple, const void* likeCurve);
// Copies flags and points of one curve into another.
bool ORFXCopyCurve(void* target, const void* source);
void ORFXFreeAllCurves(PlayListEntry* ple);
// The curve switch of an effect id (ple_CurveFXFlags); for the plug-in
// parameter curves (109) the switch of the key pair in the object's plug-in
// curve map (null keys are zero), since one bit cannot tell them apart.
bool ORFXIsActive(const PlayListEntry* ple, int32_t effectId, const uint8_t* key1 = nullptr,
                  const uint8_t* key2 = nullptr);
// A switch that changes is announced with the effect id: event 33 on, 35 off.
void ORFXSetActive(PlayListEntry* ple, int32_t effectId, bool on, const uint8_t* key1 = nullptr,
                   const uint8_t* key2 = nullptr);
// Makes the object's curve of the id (and keys) the one shown for editing and
// switches it on; -1 (or an id without a curve) leaves none selected.
// False when no curve was selected.
bool ORFXSelectCurve(PlayListEntry* ple, int32_t effectId, const uint8_t* key1 = nullptr,
                     const uint8_t* key2 = nullptr);
// Every point whose parameter is negative gets its relative place between
// the curve's first and last position (0.0 when they are equal).
void ComputeCurvePointPlaces(ObjectCurve* curve);
// The same against the object: every point whose parameter is negative gets
// its place between the object's start and end in the arrangement
// (UpdateRelativePosition), which is what stretching to the object reads;
// the curve's own first and last point when the object has no length.
void ComputeObjectPointPlaces(const PlayListEntry* ple, ObjectCurve* curve);
// Re-spreads the points of the object's curves from their relative places.
// Mode 2 (`kRescaleToObject`) puts every point of a curve with
// CURVE_FIT_TO_OBJECT at the curve time of ple_StartSample + relative place x
// media length, rounded; nothing when the object has no media length. False
// for a null object and for the other modes (mode 8, over the incoming
// transition, needs the styles' transition lengths).
inline constexpr int32_t kRescaleToObject = 2;
bool RescaleObjectCurves(PlayListEntry* ple, int32_t mode);
// --- Curves following object edits -------------------------------------------
// Recomputes every point's relative place against the object
// (UpdateRelativePosition); nothing for an object without arrangement length.
void UpdateRelativePositions(const PlayListEntry* ple, ObjectCurve* curve);
// Curve lists (an object's, an effect set's) with their count. Scales the
// points of every curve with points and neither CURVE_FIT_TO_OBJECT nor
// CURVE_FOLLOWS_TRANSITION by the factor, rounded; nothing for a count of 0
// or less or a factor within 1e-6 of 1.
inline constexpr uint32_t CURVE_FOLLOWS_TRANSITION = 0x2;
void ScaleCurveList(NodeList* curves, int32_t count, double factor);
void ScaleObjectCurves(PlayListEntry* ple, double factor);
// Every point keeps its media distance from the start: position =
// (new start + position / old factor - old start) x new factor.
void ShiftCurveList(NodeList* curves, int32_t count, int64_t oldStart, double oldFactor, int64_t newStart,
                    double newFactor);
// Points in the later half of the old media range [oldStart, oldEnd) keep
// their distance to the end (and get their place in the new range), the
// others their distance to the start. The halves are split at the old
// range's midpoint. Nothing for an empty old or new range.
void RemapCurveListByEnds(NodeList* curves, int32_t count, int64_t oldStart, int64_t oldEnd, double oldFactor,
                          int64_t newStart, int64_t newEnd, double newFactor);
// After a split: `left` plays the media up to the cut, `right` (a copy of
// the same curves) the media from it. Each part keeps the points it plays,
// and a curve that passes the cut between two points gets a point there in
// both parts, so each part sounds and looks as the whole object did.
void SplitObjectCurves(PlayListEntry* left, PlayListEntry* right);

// The value of the object's curve of the id (and keys) at an arrangement
// position: the position is taken to curve time with the object's tempo
// factor, then linear between the points, the first or last level outside
// them (a curve time at or before the first point, 0 and below included,
// gives the first level), the id's default for a missing or empty curve.
// Only reads the object. Calls at rising positions from one thread find their
// segment from the last one (the answer is the same as a fresh search).
int32_t ORFXGetValueAt(const PlayListEntry* ple, int32_t position, int32_t effectId, const uint8_t* key1 = nullptr,
                       const uint8_t* key2 = nullptr);
// The same with the factor given (the engine asks the object once per frame).
int32_t ObjectCurveValueAt(const PlayListEntry* ple, const ObjectCurve* curve, int32_t position, double factor);
// The value of the curve's last point at or before the curve time (the first
// point's before all), the id's default for a missing or empty curve or a
// negative time. What the audio engine reads at the start of a block.
int32_t ORFXValueAtOrBefore(const PlayListEntry* ple, int32_t effectId, int32_t curveTime);
// At the end of a block: the value of a point at exactly the curve time, else
// of the first point after it; the last point's value at or after the last
// point, the first point's before all (a time of 0 or less included); the
// id's default for a missing or empty curve.
int32_t ORFXValueAfter(const PlayListEntry* ple, int32_t effectId, int32_t curveTime);
// The point of the object's curve at the arrangement position, or null.
CurvePoint* ORFXFindPointAt(PlayListEntry* ple, int32_t effectId, int32_t position);
// Adds a point at a curve time to the object's curve (made when missing)
// after the points at or before its position; false for a null object or a
// bad id.
bool ORFXInsertPoint(PlayListEntry* ple, int32_t effectId, int32_t curveTime, int32_t value);
// Walking a curve's points in list order: the first point (null for a null
// or empty curve), the one after or before `point` (null at the ends). A point
// pointer stays valid until the curve's points change.
CurvePoint* ORFXFirstPoint(ObjectCurve* curve);
CurvePoint* ORFXNextPoint(ObjectCurve* curve, const CurvePoint* point);
CurvePoint* ORFXPrevPoint(ObjectCurve* curve, const CurvePoint* point);
// Adds a point at a curve time with its relative place left unknown (-1.0),
// for a caller that places it against its object; the curve is made when
// missing. The new point, or null for a null object or a bad id.
CurvePoint* ORFXInsertUnplacedPoint(PlayListEntry* ple, int32_t effectId, int32_t curveTime, int32_t level);
// Takes the point out of the curve; false when it is not one of the curve's.
bool ORFXRemovePoint(ObjectCurve* curve, const CurvePoint* point);
// The point's curve time (0 for a null point).
int32_t ORFXPointPosition(const CurvePoint* point);
// Removes the points at curve times from first to last (inclusive); the
// number removed.
int32_t ORFXDeletePointsInRange(PlayListEntry* ple, int32_t effectId, int32_t first, int32_t last);
// A temporary curve (free it with ORFXFreeCurve) holding every point of the
// object's curves of the ids in position order (curve time); null when none
// has a point.
ObjectCurve* ORFXMergePointLists(const PlayListEntry* ple, int32_t count, const int32_t* effectIds);
// Sets the curve's value at an arrangement position (making the curve and the
// point when missing), switches the curve on when the value differs from the
// effect's default and announces the change (event 34). Nothing for a null
// object or an id outside 0..118.
void ORFXSetValueAt(PlayListEntry* ple, int32_t effectId, int32_t position, int32_t value);
