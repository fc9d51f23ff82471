#pragma once
// Object moves: the program-wide move option block that says which partners
// move along and which point is the reference, the core move with its flags
// and the family of variants the rest of the program calls. An object moves
// together with its group (unless flag 0x04) and the linked parts the option
// words ask for, through the selection move engine; the selection and the
// object's own flags are the same afterwards, except the join bits and the
// redraw mark that the move sets.
//
// User-interface thread only; the option words are atomic because the
// placement reads them while a move runs.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Words of the move option block.
inline constexpr int kMoveWithPrevLink = 0;
inline constexpr int kMoveWithNextLink = 1;
inline constexpr int kMoveStartEdge = 4;
inline constexpr int kMoveEndEdge = 5;
inline constexpr int kMoveMediaStart = 7;
inline constexpr int kMoveMediaEnd = 8;
inline constexpr int kMoveOptionWordCount = 9;

// Move flags.
inline constexpr uint32_t kMoveNoPlacementBit0 = 0x01;
inline constexpr uint32_t kMoveUpdateLength = 0x02;  // recompute the project length afterwards
inline constexpr uint32_t kMoveNoGroupSelect = 0x04;
inline constexpr uint32_t kMoveKeepTransitions = 0x08;
inline constexpr uint32_t kMoveObjectMode = 0x10;
inline constexpr uint32_t kMovePlacementBit1 = 0x20;

// Clears the nine option words.
void ResetMoveState();
int32_t GetMoveOptionWord(int index);
// Sets one word (an index outside 0..8 does nothing); MoveObjects reads them.
void SetMoveOptionWord(int index, int32_t value);

// Moves the object (and what moves with it) by *timeDelta; the track delta
// is answered 0 (the model moves within a track). Both deltas are written
// back as applied. Returns the applied time delta; 0 for a null object or
// one that is not on a track of the project.
int32_t MoveObjectCore(ProjektInfo* pi, int32_t* timeDelta, int32_t* trackDelta, PlayListEntry* ple,
                       void* transitions, uint32_t flags);
int32_t MoveObjectEx(ProjektInfo* pi, int32_t timeDelta, int32_t trackDelta, PlayListEntry* ple, void* transitions,
                     uint32_t flags);
int32_t MoveObject(ProjektInfo* pi, int32_t timeDelta, int32_t trackDelta, PlayListEntry* ple, uint32_t flags);

// Moves in time only with one option word set. With the preceding linked
// part the object's start edge moves (a trim: its length and, for a
// stretched object at its own rate, its media start change; its end stays),
// together with the starts of the selected group members that start with
// it, and that part moves along. With the following one the end edge moves
// in the same way.
// The start / end edge variants work at a join. The media variants drag the
// media of the object and its group against their unchanged positions.
int32_t ShiftObjectWithPrevLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags);
int32_t ShiftObjectWithNextLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags);
int32_t MoveObjectStartEdge(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags);
int32_t MoveObjectEndEdge(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags);
int32_t MoveMediaStartEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags);
int32_t MoveMediaEnd(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions, uint32_t flags);
// A whole move of the object with the linked part directly before (behind)
// it: word 0 (1) set as for ShiftObjectWithPrevLinkEx (NextLinkEx), but
// nothing is trimmed.
int32_t MoveObjectWithPrevLinkedPart(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                     uint32_t flags);
int32_t MoveObjectWithNextLinkedPart(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                     uint32_t flags);
int32_t ShiftObjectWithPrevLink(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, uint32_t flags);
int32_t ShiftObjectWithNextLink(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, uint32_t flags);
int32_t MoveMediaStart(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, uint32_t flags);

// The object starts in the project's range [ri_Left, ri_Right], or its
// working end lies in it, or it spans the whole range.
bool IsObjectInRange(ProjektInfo* pi, const PlayListEntry* ple);
// Same group (not 0), b overlaps more than half of a, and b overlaps a's
// neighbours on its track (past linked parts) less than a.
bool IsGroupedOverlap(PlayListEntry* a, PlayListEntry* b);

// Re-places an object edited in place: it, its group and what follows it on
// its track move by delta. False for a null project or object; delta 0 is
// true without touching anything. The selection stays; the object's flags
// come back with the redraw mark.
bool ReinsertObject(ProjektInfo* pi, PlayListEntry* ple, int32_t delta);
bool ReinsertObjectWrap(ProjektInfo* pi, PlayListEntry* ple, int32_t delta);

// Shifts the object's media by -d against its position (the audio/video
// offset; mirrored for a reversed object). An object joined to a linked
// part before (after) it keeps the join: the two move by d on the active
// view's grid instead. Nothing for a null argument or d = 0.
void OffsetObjectMedia(ProjektInfo* pi, int32_t d, PlayListEntry* ple);

// ORs the flags into the object and what belongs to it: its audio partner
// below, the picture overlay below it, the object it covers, for a video or
// picture its chapter partner (kind 4, same chapter id) with the objects of
// that partner's link number (without partnersOnly and with no chapter
// partner: the title it covers), the objects of its own link number, and
// the objects of its group that IsGroupedOverlap pairs with it.
void SetFlagsOnLinkedObjects(ProjektInfo* pi, PlayListEntry* ple, uint32_t flags, bool partnersOnly);
// Clears the flags on the object, its partners, overlay, covered object and
// chapter partner (as above); not on the link number or group members.
void ClearFlagsOnLinkedObjects(ProjektInfo* pi, PlayListEntry* ple, uint32_t flags, bool partnersOnly);
// Every track with changes is marked for redraw in all views; then the
// tracks' change marks are cleared.
void InvalidateChangedTracks(ProjektInfo* pi);
