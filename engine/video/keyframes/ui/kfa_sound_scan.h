#pragma once
// A curve from an object's sound: the range of the object is cut into
// blocks of 20 ms, the largest sample value of each block is taken and the
// block maxima are stretched to -1..1. The curve form page saves the result
// as a curve template.

#include <cstdint>

#include "engine/video/keyframes/rubber_pairs.h"

struct PlayListEntry;

namespace vidcraft::video::keyframes {

// Whether the object can be scanned: it lies in a virtual project and its
// media has sound.
bool CanScanObjectSound(PlayListEntry* object);

// The loudness curve of the object between the relative positions `from`
// and `to` (one pair per block at k / n, thinned out). Empty when the
// object cannot be scanned, the range holds no sample or no sample could be
// read. The object's tempo factor and loop are followed; a block that could
// not be read (the media ends early) takes the previous block's value.
RubberPairs ScanObjectSound(PlayListEntry* object, double from, double to);

}  // namespace vidcraft::video::keyframes
