#pragma once
// The redraw marks of one track that the object lists' own changes set (an
// object unlinked from the track marks it as model/editing's invalidation
// does): the redraw word, the change marks and the views' redraw bits.

#include <cstdint>

struct SampleInfo;

// Marks the track changed (redraw word bit 0x1, both change marks 1, the
// has-objects bit brought up to date) and sets the redraw bit of its record
// for the view, or of all three for a view outside 0..2.
void InvalidateTrackView(SampleInfo* track, int32_t view);
// Brings the has-objects bit of the redraw word up to date; when it was
// wrong the header must be drawn again.
void UpdateTrackHasObjects(SampleInfo* track);
