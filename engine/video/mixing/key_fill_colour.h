#pragma once
// The colour that fills the part of the output a keyed object no longer
// covers, so that the key takes the uncovered area away as well: blue or
// green for the blue and green boxes (just above the key's upper limit), the
// lower ends of the transparent key's red, green and blue ranges, white for
// the white key, black otherwise. One rule for the warps and the object frame.

#include <cstdint>

struct PlayListEntry;

// A COLORREF (0x00BBGGRR) at mix level 0..256 (256 full); black for a null object.
uint32_t GetObjectKeyFillColour(const PlayListEntry* object, int32_t level);
