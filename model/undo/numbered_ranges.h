#pragma once
// Numbered ranges made from the range selection (the function keys' commands
// store the selection, each under its key's name), and the copying of numbered ranges between
// projects: into a new project made from a span (shifted back to 0) and from
// a pasted clip into a project (shifted to the paste position). User-interface
// thread.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct RangeInfo;
struct RangeListEntry;

// Numbers that name their range "F<n>".
inline constexpr int32_t kFunctionKeyRanges = 10;

// A short name that no numbered range of the project shows as its text:
// when the name equals a range's text (without case), its leading letters
// followed by " 2", " 3" ... " 99", the first that no text equals (" 99"
// when all are taken); otherwise the name itself.
std::string MakeUniqueRangeName(const ProjektInfo* pi, const std::string& name);

// Copies the whole range record.
void CopyRangeRecord(RangeInfo* destination, const RangeInfo* source);

// A numbered range covering the selection exactly (not snapped to beats),
// with its bar, beat and tick positions; numbers 1 .. 10 name it "F<n>" (the
// short name stays the key letter the range table gives it, which draws its
// colour). An undo step is recorded. Null for an empty selection or when all
// sixteen numbers are taken.
RangeListEntry* AddNumberedRangeFromSelection(ProjektInfo* pi, int32_t number);

// The source's ranges lying in from .. to, in the target shifted by -from
// with their short names and texts; a target range of the same short name
// takes the copy's place. The number copied.
int32_t CopyRangesInSpan(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to);
// A clip project pasted at `from` (its content ends at to - from): the
// clip's ranges lying in 0 .. to - from, in the target shifted by +from. A
// short name the target already uses gives the copy the first free one, so
// the target's own ranges are kept; with all sixteen taken the rest are left
// out. The number copied.
int32_t CopyRangesIntoSpan(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to);
