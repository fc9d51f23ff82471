#pragma once
// The twelve size/position curves of an object (6, 7, 9, 10, 8, 11, 101..106)
// edited as one group of key frames: a key is a position (arrangement time)
// at which any of the curves has a real point, selected when a point there
// is selected in any curve. Read from the object's curves on every call.

#include <cstdint>

#include "engine/video/effects/effect_curves.h"

struct PlayListEntry;

namespace vidcraft::video::effects {

inline constexpr int kSizePosCurveCount = 12;
// The group's ids in group order.
const int32_t* SizePosCurveIds();

struct SizePosKey {
    int32_t position = -1;  // -1: no key
    uint32_t state = 0;     // bit 0 selected
};

// Number of keys, 0 without any.
int CountSizePosKeys(PlayListEntry* object);
SizePosKey FirstSizePosKey(PlayListEntry* object);
SizePosKey LastSizePosKey(PlayListEntry* object);
// The first key after / the last key before the position.
SizePosKey NextSizePosKey(PlayListEntry* object, int32_t position);
SizePosKey PrevSizePosKey(PlayListEntry* object, int32_t position);
// The first selected key after the position (INT32_MIN: from the start).
SizePosKey NextSelectedSizePosKey(PlayListEntry* object, int32_t position);
void SelectSizePosKeyAt(PlayListEntry* object, int32_t position);
void ClearSizePosKeySelection(PlayListEntry* object);
void DeleteSizePosKeyAt(PlayListEntry* object, int32_t position);
// Moves the points at `from` of every curve to `to` (held between the
// neighbouring keys) and re-sorts; false when nothing moved.
bool MoveSizePosKey(PlayListEntry* object, int32_t from, int32_t to);
// Every curve of the group deleted and switched off.
void DeleteSizePosCurves(PlayListEntry* object);
void SetSizePosSmoothed(PlayListEntry* object, bool on);
bool IsSizePosSmoothed(PlayListEntry* object);
void SetSizePosCurveFlag(PlayListEntry* object, uint32_t bits, bool on);
// Some curve of the group carries the bits.
bool SizePosCurvesHaveFlag(PlayListEntry* object, uint32_t bits);

}  // namespace vidcraft::video::effects
