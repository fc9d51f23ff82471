/*
 * Adds ranges to a project's range list, either from the current selection or as copies of another
 * project's ranges, and finds unused names for them. Positions, text and short name travel in a
 * RangeDescription to NewRangeEntry, which works on the target's list. The two copy functions walk
 * the source list and count the entries they get back; one shifts positions down by the span's
 * start, the other up. Only the function that works from the selection takes an undo snapshot.
 */
#include "model/undo/numbered_ranges.h"

#include <cctype>
#include <string>

#include "model/arrangement/project_info.h"
#include "model/undo/range_list.h"
#include "model/undo/undo_history.h"

namespace {

// The first row of the short-name table the project does not use; "" when all are taken.
std::string FirstFreeRangeShortName(ProjektInfo* pi) {
    for (int32_t row = 1; row <= kMaxNamedRanges; ++row) {
        const std::string name = GetRangeShortName(row);
        // Empty table names are passed over because an empty result tells the caller that no name
        // is left.
        if (!name.empty() && FindRangeEntryByName(pi, name.c_str()) == nullptr) return name;
    }
    return {};
}

// Both limits are inclusive, and a range that only overlaps the span is left out, not cut: for 100
// to 200, a range from 50 to 150 fails.
bool RangeLiesIn(const RangeListEntry* r, int64_t from, int64_t to) { return r->ble_StartPos >= from && r->ble_EndPos <= to; }

bool SameTextWithoutCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both texts must end together, so "Intro" does not match "Intro 2".
    return i == a.size() && b[i] == '\0';
}

bool IsRangeText(const ProjektInfo* pi, const std::string& name) {
    for (auto* r = ListFirstAs<RangeListEntry>(const_cast<NodeList*>(&pi->pi_RangeList)); r != nullptr; r = ListNextAs(r))
        if (SameTextWithoutCase(name, r->ble_Text)) return true;
    return false;
}

}  // namespace

std::string MakeUniqueRangeName(const ProjektInfo* pi, const std::string& name) {
    if (pi == nullptr || !IsRangeText(pi, name)) return name;
    size_t letters = 0;
    while (letters < name.size() && std::isalpha(static_cast<unsigned char>(name[letters])) != 0) ++letters;
    // Only the leading letters are kept, so an existing number is replaced, not extended: with
    // "Verse 2" taken, the stem is "Verse" and the first free candidate from "Verse 2" upward is
    // used, perhaps "Verse 3".
    const std::string stem = name.substr(0, letters);
    std::string candidate;
    for (int n = 2; n <= 99; ++n) {
        candidate = stem + " " + std::to_string(n);
        if (!IsRangeText(pi, candidate)) break;
    }
    return candidate;
}

void CopyRangeRecord(RangeInfo* destination, const RangeInfo* source) {
    if (destination != nullptr && source != nullptr) *destination = *source;
}

RangeListEntry* AddNumberedRangeFromSelection(ProjektInfo* pi, int32_t number) {
    if (pi == nullptr || pi->pi_RangeInfo.ri_Left == pi->pi_RangeInfo.ri_Right) return nullptr;
    RangeListEntry* entry = AddRangeFromSelection(pi);
    if (entry == nullptr) return nullptr;
    // The selection itself, not its beat-snapped ends; the text is copied
    // first, since the update copies it onto itself.
    const std::string name = entry->ble_ShortName;
    std::string text = entry->ble_Text;
    // Number 3, for example, gives the text "F3"; a number outside the function keys keeps the
    // text the entry already had.
    if (number >= 1 && number <= kFunctionKeyRanges) text = "F" + std::to_string(number);
    RangeDescription d{pi->pi_RangeInfo.ri_Left, pi->pi_RangeInfo.ri_Right, text.c_str(), name.c_str()};
    entry = NewRangeEntry(pi, &d);
    // Taken after both steps, so the snapshot follows the final positions and text.
    CreateUndoSnapshot(pi);
    return entry;
}

int32_t CopyRangesInSpan(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to) {
    // With source and target the same, the loop would add to the list it is walking.
    if (source == nullptr || target == nullptr || source == target) return 0;
    int32_t copied = 0;
    for (auto* r = ListFirstAs<RangeListEntry>(&source->pi_RangeList); r != nullptr; r = ListNextAs(r)) {
        if (!RangeLiesIn(r, from, to)) continue;
        // With from at 1000, a range from 1200 to 1500 lands at 200 to 500.
        RangeDescription d{r->ble_StartPos - from, r->ble_EndPos - from, r->ble_Text, r->ble_ShortName};
        if (NewRangeEntry(target, &d) != nullptr) ++copied;
    }
    return copied;
}

int32_t CopyRangesIntoSpan(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to) {
    if (source == nullptr || target == nullptr || source == target || to < from) return 0;
    int32_t copied = 0;
    for (auto* r = ListFirstAs<RangeListEntry>(&source->pi_RangeList); r != nullptr; r = ListNextAs(r)) {
        // Inside the pasted length, so the shifted end stays at most `to`.
        if (!RangeLiesIn(r, 0, int64_t{to} - from)) continue;
        std::string name = r->ble_ShortName;
        // Looked up in the target on each pass, so short names given to earlier copies count as
        // taken.
        if (FindRangeEntryByName(target, name.c_str()) != nullptr) name = FirstFreeRangeShortName(target);
        // Skips this range only; a later one may carry a short name still free in the target.
        if (name.empty()) continue;  // all sixteen taken
        RangeDescription d{r->ble_StartPos + from, r->ble_EndPos + from, r->ble_Text, name.c_str()};
        if (NewRangeEntry(target, &d) != nullptr) ++copied;
    }
    return copied;
}
