#pragma once
// Replacing objects: new material from a virtual clip takes the place of
// objects already in an arrangement. The object keeps its place in time; a
// longer or shorter replacement ripples what follows (unless Shift is held,
// then a longer one is cut to the old end); a video with its sound on the
// track below is replaced as a pair. The clip's own operation,
// CVirtClip::Replace, is declared with the clip (virtual_clip.h).
//
// User-interface thread only. Every check that can refuse a replace runs
// before anything in the arrangement changes.

#include <cstdint>

#include "model/placement/file_to_add.h"
#include "platform/base/wintypes.h"

class CVirtClip;
struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// The object of the track that the clip's material should replace. Both
// outs are cleared first. With kAddStoryboard the position is a slot number
// on the track; else the clip must hold material, and with kAddAtPosition
// the object whose start is nearest to the position wins, otherwise the one
// overlapping [position, position + clip length] most. 0 with both outs
// set, 1 with only the track set when no object qualifies; E_INVALIDARG for
// a null out object or a negative position, E_FAIL for a missing track or
// (by time) an empty clip.
HRESULT FindObjectToReplace(CVirtClip& clip, PlayListEntry** object, SampleInfo** track, ProjektInfo* pi,
                            int32_t position, int32_t trackIndex, uint32_t flags);

// Makes the new object (in the clip project) take the old span
// [oldStart, oldEnd) of the target: it starts at oldStart; a free-length
// object without clip partner simply ends at oldEnd; otherwise, when
// rippling, the target's material from oldEnd on moves by the length
// difference on every track and the new object keeps its length; when the
// ripple is off or refused, a longer object (and its clip partner) is cut to
// oldEnd and a shorter one leaves its gap.
void FitReplacement(PlayListEntry* object, SampleInfo* clipTrack, PlayListEntry* clipPartner, ProjektInfo* clipPi,
                    ProjektInfo* target, SampleInfo* targetTrack, int32_t oldStart, int32_t oldEnd, bool ripple);

// The clip's placement for REPLACE: the object found at the place is
// replaced; without one the clip is pasted there. E_INVALIDARG for a null
// project or a track index outside its tracks, E_FAIL when the search fails.
HRESULT ReplaceOrPaste(CVirtClip& clip, ProjektInfo* pi, int32_t position, int32_t trackIndex, uint32_t flags);

// Replaces the selected objects in turn (with kAddCtrl: every object whose
// source file is that of `first`, compared without case) by the clip's
// objects, until one step fails (the clip has run out). 0 when at least one
// was replaced, else E_FAIL.
HRESULT ReplaceSelection(CVirtClip& clip, PlayListEntry* first, SampleInfo* track, ProjektInfo* pi, uint32_t flags);

// Loads the file into the clip at the object's start and replaces the
// object with it; FinishAdd on success; the clip is released in any case.
// E_INVALIDARG for a null object, track or project or an empty path.
HRESULT ReplaceObjectWithFile(CVirtClip& clip, PlayListEntry* object, SampleInfo* track, ProjektInfo* pi,
                              const FileToAdd& file, uint32_t flags);
