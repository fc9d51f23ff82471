#pragma once
// Key-frame groups: several effect ids of one object (and the same ids of its
// track) that act as one key-frame track, as the size/position effect moves
// its parameters together. The keys of all member curves are merged into one
// list of arrangement positions; selecting, moving and deleting a key acts on
// every member curve at that position.

#include <cstdint>
#include <vector>

#include "model/arrangement/object_curves.h"

struct SampleInfo;

struct KeyframeGroup {
    PlayListEntry* kg_Object = nullptr;
    SampleInfo* kg_Track = nullptr;  // its track curves of the same ids join the group; may be null
    std::vector<int32_t> kg_Ids;
    ObjectCurve* kg_MergedKeys = nullptr;  // id -1, arrangement positions; rebuilt after every change

    KeyframeGroup() = default;
    KeyframeGroup(PlayListEntry* object, SampleInfo* track, std::vector<int32_t> ids);
    ~KeyframeGroup();
    KeyframeGroup(const KeyframeGroup&) = delete;
    KeyframeGroup& operator=(const KeyframeGroup&) = delete;
};

// A new merged list (free it with ORFXFreeCurve), or null when it would be
// empty: every point of the object's member curves at its arrangement
// position (a key within 50 samples only takes over the selection), then
// every point of the track's curves of the same ids unchanged.
ObjectCurve* BuildMergedKeyList(PlayListEntry* object, SampleInfo* track, const std::vector<int32_t>& ids);
void RebuildMergedKeys(KeyframeGroup& group);

// Off: every member switched off. On: the members whose points differ from
// the effect's default are switched on (a member that holds only default
// values, or no curve, stays as it is).
void SetGroupActive(KeyframeGroup& group, bool on);
bool GroupHasControlPoints(const KeyframeGroup& group);
bool GroupHasAutoControlPoints(const KeyframeGroup& group);
void SetGroupAutoControlPoints(KeyframeGroup& group, bool on);
void GroupMakeSmooth(KeyframeGroup& group);
void GroupRemoveControlPoints(KeyframeGroup& group);
void SetGroupCurveFlags(KeyframeGroup& group, uint32_t bits);
void ClearGroupCurveFlags(KeyframeGroup& group, uint32_t bits);
uint32_t GetGroupCurveFlags(const KeyframeGroup& group);
void GroupUpdateRelativePositions(KeyframeGroup& group);
// Deletes the member curves, switches them off, empties the track's curves
// of the ids and switches those off; the merged list becomes none.
void DeleteGroupCurves(KeyframeGroup& group);

// Keys: arrangement positions, -1 for none; flags out may be null.
int32_t FirstKey(const KeyframeGroup& group, uint32_t* flags);
int32_t LastKey(const KeyframeGroup& group, uint32_t* flags);
int32_t NextKey(const KeyframeGroup& group, int32_t position, uint32_t* flags);
int32_t PrevKey(const KeyframeGroup& group, int32_t position, uint32_t* flags);
// Selects the merged key, the member points and the track points at the
// position; the member count.
int32_t SelectKeyAt(KeyframeGroup& group, int32_t position);
void ClearGroupSelection(KeyframeGroup& group);
// The arrangement position of the first selected real point of the members
// (in member order); false when none.
bool FirstSelectedKeyPosition(const KeyframeGroup& group, int32_t* out);
// The first selected real point, members and points in order, whose
// arrangement position lies after the position.
bool NextSelectedKeyAfter(const KeyframeGroup& group, int32_t position, int32_t* out);
// Moves every member's point within 50 samples of arrangement position `from`
// to `to`, each stopping one sample before its own curve's next (previous)
// key; curves with automatic control points keep them. True when any moved.
bool MoveKey(KeyframeGroup& group, int32_t from, int32_t to);
// Removes every member's point at the position (with its control points) and
// the track points within 50 samples of it.
void DeleteKey(KeyframeGroup& group, int32_t position);
