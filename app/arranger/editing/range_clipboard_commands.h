#pragma once
// The range commands of a project on the span between the START and END
// markers (snapped to the active view's grid): Copy and Cut fill the clip
// project of the project's type ("Clip" for wave projects, "VirtClip" for
// arrangements), Paste inserts it at the play cursor, Delete removes the
// span and closes the gap, Extract keeps only the span. In an arrangement
// they move objects (locked tracks are left out, except by Extract); in a
// wave project they move sample data and keep the objects of the
// arrangements that play those samples in place. After each edit the
// views, numbered ranges, markers, the range and the track curves follow.
//
// Copy and Cut build the new clip beside the old one and replace it only
// once the new one is complete: a command that fails on the way leaves the
// previous clip as it was. Every refusal shows its message and changes
// nothing. User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

inline constexpr long kStringClipIntoClip = 1502;
inline constexpr long kStringCutOutOfClip = 1503;
inline constexpr long kStringInsertIntoClip = 1504;
inline constexpr long kStringClipboardEmpty = 1521;
inline constexpr long kStringPastedClipEmpty = 1522;
inline constexpr long kStringSamplesAfterRangeUsed = 1603;
inline constexpr long kStringSamplesBeforeRangeUsed = 1604;
inline constexpr long kStringSamplesUsedByObjects = 1605;

// Flags of InsertClipProject and PasteRange.
inline constexpr uint32_t kPasteUndoStep = 0x1;
inline constexpr uint32_t kPasteRedraw = 0x2;
// The command id Paste answers.
inline constexpr unsigned kPasteRangeCommand = 57637;

// The range ends snapped as the range commands snap them.
void GetRangeCommandSpan(ProjektInfo* pi, int32_t* from, int32_t* to);

// Copy: 1 when the clip holds the span, 0 when nothing was copied.
int CopyRangeToNewProject(ProjektInfo* pi);
// Cut: the clip, or null when nothing was cut.
ProjektInfo* CutRange(ProjektInfo* pi);
// The span of the project into the (new) clip, then removed from the
// project. False when the clip could not be filled (the project unchanged).
bool CutRangeIntoClip(ProjektInfo* clip, ProjektInfo* pi, int32_t from, int32_t to);
// Delete: 1 when the span was removed.
int DeleteRange(ProjektInfo* pi, long progressText);
// Extract: 1 when only the span is left.
int ExtractRange(ProjektInfo* pi);
// Paste: the clip once at the play cursor; the range selection as it was
// (or the whole content when it was not valid). 1 when it ran.
int PasteRange(ProjektInfo* pi, unsigned commandId, uint32_t flags);
// The clip `count` times at the snapped play cursor; 1 when inserted.
int InsertClipProject(ProjektInfo* pi, int32_t count, uint32_t flags);
// One pair of tracks of an insert: the clip track's content `count` times
// from `position` on.
void InsertClipIntoTrack(ProjektInfo* pi, ProjektInfo* clip, SampleInfo* track, SampleInfo* clipTrack,
                         int32_t position, int32_t clipLength, int32_t count);
