#pragma once
// The smallest form of the object moves that choosing a track needs: the
// program-wide move option block and the shift of an object together with
// its following linked part. The arranger's placement engine (neighbours
// trimmed or rippled, transitions rebuilt) is not part of the model; here an
// object moves by the delta with its linked part, never before position 0.
//
// User-interface thread only; the option words are atomic because the
// placement reads them while a move runs.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Words of the move option block.
inline constexpr int kMoveWithPrevLink = 0;
inline constexpr int kMoveWithNextLink = 1;
inline constexpr int kMoveOptionWordCount = 9;

// Move flags.
inline constexpr uint32_t kMoveUpdateLength = 0x02;  // recompute the project length afterwards

// Clears the nine option words.
void ResetMoveState();
int32_t GetMoveOptionWord(int index);

// Moves the object and the linked part directly behind it by delta in time
// (option word 1 set for the move). The start stays at 0 or later, the end
// at INT_MAX or earlier; the track stays sorted. Returns the delta applied,
// 0 for a null object or one that is not on a track of the project.
int32_t ShiftObjectWithNextLinkEx(ProjektInfo* pi, int32_t delta, PlayListEntry* ple, void* transitions,
                                  uint32_t flags);
