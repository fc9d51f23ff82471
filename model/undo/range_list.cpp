/*
 * Creates, finds, orders, hit-tests and colours the ranges linked in a project's range list.
 * NewRangeEntry is the central path: it updates the entry that already has the short name, or
 * links a new pool entry under the lowest free number, which keeps the list ascending.
 * AddRangeFromSelection feeds it the beat-snapped selection and the text remembered for the chosen
 * name. FindRangeAtPosition builds on the order by start and serves RangeHitTest. The remembered
 * texts and the skin colours are shared by the whole program, each behind its own lock.
 */
#include "model/undo/range_list.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core/memory/entry_pool.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/markers/cursor_entries.h"
#include "model/records/legacy_skin.h"
#include "model/records/model_entry_pool.h"
#include "model/undo/undo_history.h"

namespace {

struct PredefinedRange {
    char text[kRangeTextSize];
    const char* shortName;
    int32_t keyCode;  // virtual-key code; what it triggers lies with the keyboard handling
};

// The short names and their keys are fixed; the texts remember, for the
// whole program run, the last text a range was created with under each name.
std::mutex g_tableLock;  // guards the text column of g_table
// Row order matters: AddRangeFromSelection tries rows 1 to 16 in turn and GetRangeDrawColor uses
// colour row - 1, so moving a row changes both the next free name and the colour drawn.
PredefinedRange g_table[kPredefinedRangeRows] = {
    {{}, "stop", 190}, {{}, "A", 65}, {{}, "S", 83}, {{}, "D", 68}, {{}, "F", 70}, {{}, "G", 71},
    {{}, "H", 72},     {{}, "J", 74}, {{}, "K", 75}, {{}, "Y", 89}, {{}, "X", 88}, {{}, "C", 67},
    {{}, "V", 86},     {{}, "B", 66}, {{}, "N", 78}, {{}, "M", 77}, {{}, ";", 188},
};

std::mutex g_colorsLock;  // guards g_colors and g_colorsRead
TimelineRangeColors g_colors{};
bool g_colorsRead = false;

// Copies at most capacity - 1 bytes, never splitting a UTF-8 character, and terminates.
void CopyCut(char* destination, const char* source, size_t capacity) {
    size_t n = source != nullptr ? std::strlen(source) : 0;
    if (n > capacity - 1) {
        // With capacity 4, "ab" followed by a two-byte character has length 4, so n starts at 3.
        // Byte 3 is a continuation byte, n drops to 2, and "ab" remains.
        n = capacity - 1;
        while (n > 0 && (static_cast<unsigned char>(source[n]) & 0xC0) == 0x80) --n;
    }
    // A text copied onto itself (an entry updated with its own text) stays.
    if (n > 0 && destination != source) std::memmove(destination, source, n);
    destination[n] = '\0';
}

double SamplesPerBeat(const ProjektInfo* pi) {
    // A tempo of 0 counts as 120: 48000 periods then give 48000 * 60 / 120 = 24000 samples per
    // beat.
    const double tempo = pi->pi_BPM == 0.0 ? 120.0 : pi->pi_BPM;
    return pi->pi_Periods * 60.0 / tempo;
}

struct MusicalPosition {
    uint16_t bar, beat, tick, track;
};

// Bar, beat and tick (counted from 1, 1, 0) of a position at the project's
// tempo and metre; track 0. Zero for positions a project cannot express.
MusicalPosition PositionToMusical(const ProjektInfo* pi, int32_t position) {
    MusicalPosition m{0, 0, 0, 0};
    const double perBeat = SamplesPerBeat(pi);
    // Written as a negated comparison so that a NaN beat length is refused along with zero and
    // negative ones.
    if (!(perBeat > 0.0) || position < 0) return m;
    const int32_t beatsPerBar = pi->pi_BarMeasures[0] > 0 ? pi->pi_BarMeasures[0] : 4;
    const int32_t ticksPerBeat = pi->pi_TickResolution > 0 ? pi->pi_TickResolution : 96;
    // With 24000 samples per beat, 4 beats per bar and 96 ticks, position 108000 is 4.5 beats: bar
    // 4 / 4 + 1 = 2, beat 4 % 4 + 1 = 1, tick 0.5 * 96 = 48.
    const double beats = position / perBeat;
    const auto wholeBeats = static_cast<int64_t>(beats);
    m.bar = static_cast<uint16_t>(wholeBeats / beatsPerBar + 1);
    m.beat = static_cast<uint16_t>(wholeBeats % beatsPerBar + 1);
    m.tick = static_cast<uint16_t>((beats - static_cast<double>(wholeBeats)) * ticksPerBeat);
    return m;
}

void SetPositions(ProjektInfo* pi, RangeListEntry* entry, int32_t start, int32_t end) {
    // Sample and musical positions are written together so that they agree; the musical ones
    // reflect the tempo and metre at the time of this call.
    entry->ble_StartPos = start;
    entry->ble_EndPos = end;
    const MusicalPosition s = PositionToMusical(pi, start);
    const MusicalPosition e = PositionToMusical(pi, end);
    entry->ble_StartBar = s.bar;
    entry->ble_StartBeat = s.beat;
    entry->ble_StartTick = s.tick;
    entry->ble_StartTrack = s.track;
    entry->ble_EndBar = e.bar;
    entry->ble_EndBeat = e.beat;
    entry->ble_EndTick = e.tick;
    entry->ble_EndTrack = e.track;
}

bool Contains(const RangeListEntry* r, int32_t position) {
    // Both ends belong to the range, so two ranges that meet at a position both contain it.
    return r->ble_StartPos <= position && position <= r->ble_EndPos;
}

// A colour of three numbers, taken only when each lies in 0..255.
void ReadColor(const char* key, uint32_t* color) {
    int32_t v[3];
    // On a short read or a number out of range the colour stays untouched, so callers store their
    // default first. The numbers 1, 2, 3 become 0x030201.
    if (ReadSkinNumbers("TIMELINE", key, v, 3) != 3) return;
    for (int32_t c : v)
        if (c < 0 || c > 255) return;
    *color = static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 | static_cast<uint32_t>(v[2]) << 16;
}

}  // namespace

RangeListEntry* AllocRangeEntry(const char* file, int line) {
    return static_cast<RangeListEntry*>(
        AllocElement(ModelEntryPool(), kRangeEntryPoolClass, sizeof(RangeListEntry), file, line));
}

void FreeRangeEntry(RangeListEntry* entry) {
    // Pool and class must match those used in AllocRangeEntry.
    if (entry != nullptr) FreeElement(ModelEntryPool(), entry, kRangeEntryPoolClass);
}

// Each entry is unlinked before it is freed, so the list does not point at a freed record. The
// cast needs the node to be the entry's first member.
void FreeRangeList(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    while (ListNode* n = ListRemoveHead(list, count, kListLockGlobal)) FreeRangeEntry(reinterpret_cast<RangeListEntry*>(n));
}

namespace {
// A deleted project's ranges go with it.
void FreeProjectRanges(ProjektInfo* pi) { FreeRangeList(&pi->pi_RangeList, &pi->pi_RangeCount); }
[[maybe_unused]] const bool g_rangesReleased = (SetProjectReleaser(ProjectPart::kRanges, FreeProjectRanges), true);
}  // namespace

// The comparison is case-sensitive. "stop" gives 0, so callers that need a range name must also
// refuse row 0. No lock is taken because the names never change.
int32_t FindRangeShortNameIndex(const char* shortName) {
    if (shortName == nullptr) return -1;
    for (int32_t i = 0; i < kPredefinedRangeRows; ++i)
        if (std::strcmp(g_table[i].shortName, shortName) == 0) return i;
    return -1;
}

std::string GetRangeShortName(int32_t index) {
    if (index < 0 || index >= kPredefinedRangeRows) return std::string();
    return g_table[index].shortName;
}

std::string GetRangeDefaultText(int32_t index) {
    if (index < 0 || index >= kPredefinedRangeRows) return std::string();
    std::lock_guard<std::mutex> hold(g_tableLock);
    // The returned string is built before the lock is released.
    return g_table[index].text;
}

void ResetRangeDefaultTexts() {
    std::lock_guard<std::mutex> hold(g_tableLock);
    for (auto& row : g_table) row.text[0] = '\0';
}

RangeListEntry* FindRangeEntryByName(ProjektInfo* pi, const char* shortName) {
    if (pi == nullptr || shortName == nullptr) return nullptr;
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr; r = ListNextAs(r))
        if (std::strcmp(r->ble_ShortName, shortName) == 0) return r;
    return nullptr;
}

RangeListEntry* FindRangeEntryByNumber(ProjektInfo* pi, int32_t number) {
    if (pi == nullptr) return nullptr;
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr; r = ListNextAs(r))
        if (r->ble_Number == number) return r;
    return nullptr;
}

RangeListEntry* FindRangeEntryByTableIndex(ProjektInfo* pi, int32_t index) {
    if (index < 0 || index >= kPredefinedRangeRows) return nullptr;
    return FindRangeEntryByName(pi, g_table[index].shortName);
}

RangeListEntry* NewRangeEntry(ProjektInfo* pi, const RangeDescription* description) {
    if (pi == nullptr) return nullptr;
    // That function calls back with a filled description, so the two do not recurse further.
    if (description == nullptr) return AddRangeFromSelection(pi);

    const int32_t row = FindRangeShortNameIndex(description->rd_ShortName);
    if (row < 1 || row > kMaxNamedRanges) return nullptr;

    // An update keeps the entry's number and place in the list, and leaves the remembered default
    // text alone; only creation changes that.
    if (RangeListEntry* existing = FindRangeEntryByName(pi, description->rd_ShortName)) {
        CopyCut(existing->ble_Text, description->rd_Text, kRangeTextSize);
        SetPositions(pi, existing, description->rd_StartPos, description->rd_EndPos);
        return existing;
    }

    // The lowest number not in use; the list is in ascending order of number.
    int32_t number = 0;
    // With numbers 0, 1 and 3 in use, number rises to 2 and the entry 3 ends the search. Numbers 0
    // to 15 in use give 16, which is refused below.
    for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr; r = ListNextAs(r)) {
        if (r->ble_Number > number) break;
        ++number;
    }
    if (number >= kMaxNamedRanges) return nullptr;

    RangeListEntry* entry = AllocRangeEntry(__FILE__, __LINE__);
    if (entry == nullptr) return nullptr;
    entry->ble_Number = number;
    CopyCut(entry->ble_ShortName, description->rd_ShortName, kRangeShortNameSize);
    CopyCut(entry->ble_Text, description->rd_Text, kRangeTextSize);
    {
        std::lock_guard<std::mutex> hold(g_tableLock);
        // Remembers the text as stored, after any cut, for the next range made from a selection
        // under this name.
        CopyCut(g_table[row].text, entry->ble_Text, kRangeTextSize);
    }
    SetPositions(pi, entry, description->rd_StartPos, description->rd_EndPos);

    // Behind the last entry with a smaller number, searching from the end.
    ListNode* after = nullptr;
    // For number 0 no entry qualifies and after stays null, meaning the front of the list. The
    // search for a free number relies on this ascending order.
    for (ListNode* n = ListLast(&pi->pi_RangeList); n != nullptr; n = ListPrev(n)) {
        if (reinterpret_cast<RangeListEntry*>(n)->ble_Number < number) {
            after = n;
            break;
        }
    }
    ListInsertAfter(&pi->pi_RangeList, &entry->ble_Node, after, &pi->pi_RangeCount);
    return entry;
}

RangeListEntry* AddRangeFromSelection(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    int32_t row = 1;
    while (row <= kMaxNamedRanges && FindRangeEntryByName(pi, g_table[row].shortName) != nullptr) ++row;

    RangeListEntry* result = nullptr;
    if (row <= kMaxNamedRanges) {
        // The string must outlive the call below, since the description only points into it.
        // Fetching it here also releases g_tableLock before NewRangeEntry takes it again; that
        // mutex is not recursive.
        const std::string text = GetRangeDefaultText(row);
        RangeDescription d{GetSnappedStartCursorPos(pi), GetSnappedEndCursorPos(pi), text.c_str(),
                           g_table[row].shortName};
        result = NewRangeEntry(pi, &d);
    }
    // Runs after the range is linked, so the undo snapshot is taken of the changed project.
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    ArrangerServices().DrawMarkers(pi);
    return result;
}

int32_t SnapToNearestBeat(const ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return 0;
    const double perBeat = SamplesPerBeat(pi);
    if (!(perBeat > 0.0)) return position;
    // Adding 0.5 before truncation rounds to the nearest beat: at 24000 samples per beat, 35000
    // gives 1 and 36000 gives 2, thus 24000 and 48000.
    const auto beats = static_cast<int64_t>(position / perBeat + 0.5);
    const double snapped = static_cast<double>(beats) * perBeat;
    // Rounding up can pass the 32-bit limit, and converting such a double to int32_t would be
    // undefined.
    if (snapped >= 2147483647.0) return INT32_MAX;
    if (snapped <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(snapped);
}

int32_t GetSnappedStartCursorPos(ProjektInfo* pi) { return SnapToNearestBeat(pi, GetStartCursorPos(pi)); }

int32_t GetSnappedEndCursorPos(ProjektInfo* pi) { return SnapToNearestBeat(pi, GetEndCursorPos(pi)); }

// Returns range numbers, not pointers or list places. Three ranges numbered 0, 1, 2 with the same
// start come out as 0, 2, 1, because the first pick compares with < and the later ones with <=.
std::vector<int32_t> GetRangeOrderByStart(ProjektInfo* pi) {
    std::vector<const RangeListEntry*> ranges;
    if (pi != nullptr)
        for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr; r = ListNextAs(r))
            ranges.push_back(r);
    std::vector<int32_t> order;
    if (ranges.empty()) return order;

    std::vector<bool> taken(ranges.size(), false);
    // The first: the smallest start, the first in list order among equals.
    size_t pick = 0;
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i]->ble_StartPos < ranges[pick]->ble_StartPos) pick = i;
    taken[pick] = true;
    order.push_back(ranges[pick]->ble_Number);
    int32_t lastStart = ranges[pick]->ble_StartPos;

    // Then the smallest start not before the last one, the last in list order among equals.
    for (size_t round = 1; round < ranges.size(); ++round) {
        size_t best = ranges.size();
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (taken[i] || ranges[i]->ble_StartPos < lastStart) continue;
            if (best == ranges.size() || ranges[i]->ble_StartPos <= ranges[best]->ble_StartPos) best = i;
        }
        if (best == ranges.size()) break;
        taken[best] = true;
        order.push_back(ranges[best]->ble_Number);
        lastStart = ranges[best]->ble_StartPos;
    }
    return order;
}

RangeListEntry* FindRangeAtPosition(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return nullptr;
    // The range held in ri_Range wins wherever ranges overlap.
    if (RangeListEntry* current = pi->pi_RangeInfo.ri_Range; current != nullptr && Contains(current, position))
        return current;
    const std::vector<int32_t> order = GetRangeOrderByStart(pi);
    // Going from the latest start backwards favours the inner range: at position 50, a range 40 to
    // 60 is found before one from 0 to 100.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        RangeListEntry* r = FindRangeEntryByNumber(pi, *it);
        if (r != nullptr && Contains(r, position)) return r;
    }
    return nullptr;
}

int RangeHitTest(ProjektInfo* pi, int x, int y) {
    if (pi == nullptr) return kRangeHitNone;
    IArrangerServices& arranger = ArrangerServices();
    if (arranger.GetRulerRowAt(pi, y) != kRangeRulerRow) return kRangeHitNone;
    RangeListEntry* r = FindRangeAtPosition(pi, arranger.PixelToSampleInView(pi, x));
    if (r == nullptr) return kRangeHitNone;
    const int32_t startX = arranger.SampleToPixelInView(pi, r->ble_StartPos);
    const int32_t endX = arranger.SampleToPixelInView(pi, r->ble_EndPos);
    // The left edge is tested first and wins on narrow ranges: from pixel 100 to 115, x 100 to 109
    // is left and 110 to 115 right; from 100 to 105 all is left.
    if (x >= startX && x < startX + 10) return kRangeHitLeftEdge;
    if (x > endX - 10 && x <= endX) return kRangeHitRightEdge;
    return kRangeHitInside;
}

uint32_t GetRangeDrawColor(const RangeListEntry* entry, const TimelineRangeColors& colors) {
    const int32_t row = entry != nullptr ? FindRangeShortNameIndex(entry->ble_ShortName) : -1;
    if (row < 1 || row > kMaxNamedRanges) return kUnknownRangeColor;
    return colors.trc_RangeColors[row - 1];
}

bool GetTimelineRangeColors(TimelineRangeColors* destination) {
    if (destination == nullptr) return false;
    std::lock_guard<std::mutex> hold(g_colorsLock);
    if (!g_colorsRead) {
        TimelineRangeColors c{};
        int32_t rect[4] = {0, 15, 0, 24};
        int32_t read[4];
        const int n = ReadSkinNumbers("TIMELINE", "YPosition", read, 4);
        // A partial read replaces only the leading values: with two numbers the row top comes from
        // the skin and the bottom stays 24.
        for (int i = 0; i < n; ++i) rect[i] = read[i];
        c.trc_RowTop = rect[1];
        c.trc_RowBottom = rect[3];
        char key[32];
        for (int i = 0; i < kMaxNamedRanges; ++i) {
            c.trc_RangeColors[i] = 0xCCCCCC;
            // Keys run from RangeColor_00 to RangeColor_15; key i colours the short name in table
            // row i + 1.
            std::snprintf(key, sizeof key, "RangeColor_%.2d", i);
            ReadColor(key, &c.trc_RangeColors[i]);
        }
        c.trc_FontColor = 0;
        c.trc_UpperFrameColor = 0xBEBEBE;
        c.trc_LowerFrameColor = 0xFFFFFF;
        ReadColor("fontColor", &c.trc_FontColor);
        ReadColor("UpperFrameColor", &c.trc_UpperFrameColor);
        ReadColor("LowerFrameColor", &c.trc_LowerFrameColor);
        g_colors = c;
        // Set even when the skin supplied nothing, so the defaults then hold until
        // ResetTimelineRangeColors.
        g_colorsRead = true;
    }
    *destination = g_colors;
    return true;
}

void ResetTimelineRangeColors() {
    std::lock_guard<std::mutex> hold(g_colorsLock);
    g_colorsRead = false;
}
