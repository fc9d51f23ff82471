#pragma once
// Functions of neighbouring parts that loading a file as an object calls.
// Creating the object of a loaded media project (import_project_object.cpp)
// and the 3D title replacement (title_3d_replace.cpp) are real; the rest are
// STAND-INS (the arranger's tempo, storyboard slot and
// grouping operations) not in the tree yet. Their definitions in
// load_file_as_object_stand_ins.cpp are weak: the real definitions replace them
// at link time. Remove each one as its real counterpart arrives.

#include <cstdint>

#include "model/editing/object_volume.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// Option bits of CreateObjectFromLoadedProject (its last argument) read here.
inline constexpr uint32_t kCreateObjectNoRedraw = 0x1;           // bit 0
inline constexpr uint32_t kCreateObjectKeepPosition = 0x2;       // bit 1
inline constexpr uint32_t kCreateObjectSnapFlags94 = 0x4;        // bit 2
inline constexpr uint32_t kCreateObjectCountBefore = 0x4000;     // bit 14
inline constexpr uint32_t kCreateObjectIntoSlot = 0x10000;       // bit 16
inline constexpr uint32_t kCreateObjectKeepTrack = 0x100000;     // bit 20
inline constexpr uint32_t kCreateObjectNoVolumeDrop = 0x400000;  // bit 22

// Makes the wave project the root record's current import project and
// inserts it as objects of the project (null: the current project) on the
// track at the position (INT_MAX: the free place behind the content). The
// last object made, or null.
PlayListEntry* CreateObjectFromLoadedProject(ProjektInfo* wave, int32_t track, int32_t position,
                                             ProjektInfo* pi, uint32_t insertOptions,
                                             uint32_t objectFlags2, uint32_t options);
// Replaces a title object by a 3D title file at the same place; true when replaced.
bool ReplaceTitleWith3DFile(ProjektInfo* pi, PlayListEntry* title, const char* path);

// Inserts the object (and its partner, which goes to partnerTrack or the
// track below the sequence) at slot n of the storyboard sequence of the
// track: they take the slot's start and everything from there on moves
// behind them. False when the object, project or track is missing.
bool InsertIntoStoryboardSlot(PlayListEntry* main, PlayListEntry* partner, SampleInfo* partnerTrack,
                              ProjektInfo* pi, SampleInfo* sequenceTrack, int32_t slot,
                              uint32_t flags);
// Gives both objects one fresh group number.
void GroupObjectPair(PlayListEntry* a, PlayListEntry* b);
// The media project's information text names the program's maker.
bool IsMakerContentProject(const ProjektInfo* pi);
