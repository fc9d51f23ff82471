#pragma once
// The selection and the marks of an arrangement's objects: the one walk over
// a track's objects that the selection and bulk operations run through, the
// project-wide selection, lock and colour operations built on it (each skips
// the locked tracks), a few selection queries and the bulk setters and
// clearers of flag bits. Arrangements (virtual projects) only; another
// project is left alone. User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Object flag bits the selection operations use.
inline constexpr uint32_t kObjectSelected = 0x1;
inline constexpr uint32_t kObjectLocked = 0x4;
inline constexpr uint32_t kObjectChanged = 0x800;
inline constexpr uint32_t kObjectColourChanged = 0x1000;
inline constexpr uint32_t kObjectHot = 0x400000;
inline constexpr uint32_t kObjectSelectionRedraw = 0x800000;
inline constexpr uint32_t kObjectGroupMemberMark = 0x2000000;

// Operations of ApplyToTrackObjects.
enum TrackObjectOperation : int {
    kOpRemoveSelected = 1,
    kOpSelectInSpan = 2,       // objects overlapping [a, b)
    kOpDeselectInSpan = 3,     // objects overlapping [a, b); true when one was selected
    kOpToggleSelection = 4,
    kOpLockSelected = 5,
    kOpUnlockSelected = 6,
    kOpSplitSelectedAt = 7,    // selected objects with start < a < end
    kOpSetHotOffsetAt = 8,     // snap point at arrangement position a
    kOpRemoveUnselected = 9,
    kOpDuplicateInPlace = 10,
    kOpSaveAndSetGroup = 11,   // group a, the old one kept
    kOpRestoreGroup = 12,
    kOpSelectGroup = 13,       // objects of group a
    kOpSetColour = 14,         // background colour a
    kOpSetName = 15,           // the text
    kOpSetContentColour = 18,  // content colour a
    kOpDuplicateHot = 20,
};

// Walks the track's objects in list order and applies the operation; the
// next object is taken before the current one is acted on, so an object the
// operation inserts is not visited. True only for kOpDeselectInSpan when an
// object was deselected. *changed (when given) counts the objects changed.
// Removal (1, 9) takes an object's linked part with it, which is then not
// visited; a duplicate (10, 20) goes right behind its source and is not
// visited either.
bool ApplyToTrackObjects(ProjektInfo* pi, SampleInfo* track, int32_t a, int32_t b, int op,
                         const char* text = nullptr, int32_t* changed = nullptr);

// The track is one the project-wide operations act on (its lock, bit 0x40, is off).
bool IsUnlockedTrack(const SampleInfo* track);
// The operation on every unlocked track of an arrangement; the objects
// changed in all.
int32_t ApplyToUnlockedTracks(ProjektInfo* pi, int32_t a, int32_t b, int op, const char* text = nullptr);
// Operation 3 over [a, b) on every track, the locked ones included; the
// answer of the last track visited.
bool DeselectObjectsInRange(ProjektInfo* pi, int32_t a, int32_t b);
// The range ends, each snapped to the active view's grid.
void GetSnappedRange(ProjektInfo* pi, int32_t* left, int32_t* right);

// Select all: everything deselected first (locked tracks too), then every
// object of the unlocked tracks selected; the changed objects marked and
// drawn, the markers drawn, one undo step. The number selected.
int32_t SelectAllUnlockedObjects(ProjektInfo* pi);
// The colour operation (kOpSetColour or kOpSetContentColour) with the value
// on the unlocked tracks; the arrangement redrawn (the marked objects are
// drawn again, the others come from their kept pixels), the project marked
// changed, one undo step. The objects coloured.
int32_t ApplyValueToUnlockedTracks(ProjektInfo* pi, uint32_t value, int op);

// Queries.
PlayListEntry* FindObjectSpanningPosition(ProjektInfo* pi, int32_t position, SampleInfo** track,
                                          bool selectedOnly = false);
// Lowers *from and raises *to to the selected objects' extent; how many are selected.
int32_t GetSelectedExtentOfTrack(SampleInfo* track, int32_t* from, int32_t* to);
int32_t GetLongestSelectedLength(ProjektInfo* pi);
// The first object whose media project was created with exactly these creation flags.
PlayListEntry* FindObjectWithSourceKind(ProjektInfo* pi, uint32_t kind);

// Bulk flag words of an arrangement's objects.
void SetObjectFlags(ProjektInfo* pi, uint32_t mask);
void ClearObjectFlags(ProjektInfo* pi, uint32_t mask);
// mask on every object with one of the bits `any` (every object when any is 0).
void SetObjectFlagsWhere(ProjektInfo* pi, uint32_t any, uint32_t mask);
// Clears the bits of the third (state) or fourth (view) word; with mark the
// objects that had one of them are marked for redraw.
void ClearObjectStateFlags(ProjektInfo* pi, uint32_t mask, bool mark);
void ClearObjectViewFlags(ProjektInfo* pi, uint32_t mask, bool mark);
void ClearTrackRedrawFlags(ProjektInfo* pi, uint32_t mask);
// ClearObjectStateFlags in every loaded arrangement.
void ClearStateFlagsInAllProjects(uint32_t mask, bool mark);
// The state word of every loaded arrangement.
void SetProjectStateFlags(uint32_t mask);
void ClearProjectStateFlags(uint32_t mask);
