#pragma once
// STAND-INS: the arranger's paste operations that the virtual
// clip and the insert modes call and that are not in the tree yet. Their definitions in
// virtual_clip_stand_ins.cpp are weak: the real definitions replace them at link
// time. Remove each one as its real counterpart arrives.
//
// Each works on the model's lists alone: no neighbours on adjacent tracks
// are rippled, no transitions rebuilt, nothing drawn.

#include <cstdint>

#include "model/editing/ripple.h"
#include "model/projects/project_close.h"
#include "platform/base/wintypes.h"

struct ProjektInfo;
struct SampleInfo;

// Copies the objects of the source's tracks (from its first) into the
// target's tracks from the index on, the source's content start landing at
// the position; renews the source's group numbers first; then the target's
// length, change mark and project event 22. False, with nothing pasted, for
// no virtual target, an index outside, a source track with objects beyond
// the target's last track, or positions past INT_MAX; false as well when an
// object could not be copied: all or nothing.
bool PasteProjectIntoTracks(ProjektInfo* target, int32_t position, int32_t firstTrack, ProjektInfo* source);
// For tests: how PasteProjectIntoTracks copies an object (null: the model's
// own copy), so that a copy can be made to fail.
struct PlayListEntry;
using PasteObjectCopy = PlayListEntry* (*)(const PlayListEntry* ple);
void SetPasteObjectCopyForTests(PasteObjectCopy copy);
// Every group of the project that an object of another loaded virtual
// project uses gets a new number (both group fields).
void RenewGroupNumbers(ProjektInfo* pi);
