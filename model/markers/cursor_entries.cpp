// Cursor entries: the kinds, creation, copying, deletion, sorted insertion
// and the look-ups.

#include "model/markers/cursor_entries.h"

#include <cstring>
#include <new>
#include <string_view>

#include "core/events/program_events.h"
#include "core/events/program_listener.h"
#include "core/memory/entry_pool.h"
#include "core/memory/node_list.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/cursor_entries_internal.h"
#include "model/markers/play_cursor.h"
#include "model/records/model_entry_pool.h"
#include "model/records/model_text.h"
#include "platform/text/utf8.h"

namespace {

// Two texts per marker kind: a fixed label, and the name a new entry gets. An empty defaultName
// makes NewCursorEntry take the name from the caller's description instead.
struct KindNames {
    const char* name;
    const char* defaultName;
};

// The kind value is the index into this table, so the rows must stay in the order of the marker
// kind constants. A row put in the middle would shift the names of the kinds behind it.
constexpr KindNames kKinds[kMarkerKindCount] = {
    {"GENERAL", ""},      {"START", "S"},          {"END", "E"},          {"SCRIPT", "Script"},
    {"SCENE", "Sc"},      {"POSITION", ""},        {"CHAPTER", ""},       {"BPM BAR", "BAR"},
    {"BPM QUARTER", "QUAR"}, {"COMM START", "CS"}, {"COMM END", "CE"},    {"COMM MID", "CM"},
    {"THRUB START", ""},  {"THRUB END", ""},       {"SMOOTH START", "NS"}, {"SMOOTH END", "NE"},
    {"PLAY", "P"},        {"BEAT", ""},            {"HARMONY", ""},       {"(unknown)", ""},
    {"EMOTION", ""},
};

// Guards the table index at both ends, since kind is a signed value that can also be negative.
bool IsKind(int32_t kind) { return kind >= 0 && kind < kMarkerKindCount; }

MarkerListEntry* First(ProjektInfo* pi) { return ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); }
MarkerListEntry* Next(MarkerListEntry* mle) { return ListNextAs(mle); }
// The cast from node back to entry relies on mle_Node being the first member of MarkerListEntry;
// Last and FreeCursorList depend on the same layout.
MarkerListEntry* Prev(MarkerListEntry* mle) {
    return reinterpret_cast<MarkerListEntry*>(ListPrev(&mle->mle_Node));
}
MarkerListEntry* Last(ProjektInfo* pi) {
    return reinterpret_cast<MarkerListEntry*>(ListLast(&pi->pi_CursorList));
}

// Releases the three texts an entry owns through pointers. Its name fields are arrays inside the
// record and go with it.
void FreeEntryTexts(MarkerListEntry* mle) {
    FreeModelText(mle->mle_Album);
    FreeModelText(mle->mle_Artist);
    FreeModelText(mle->mle_Title);
}

// Kinds that become the project's focused cursor entry when made.
bool TakesFocus(int32_t kind) {
    return kind == MARKER_START || kind == MARKER_END || kind == MARKER_CHAPTER || kind == MARKER_PLAY ||
           kind == MARKER_POSITION;
}

// Mode 0 accepts all kinds, mode 1 just the two bounds of an advertisement block (COMM MID does
// not count). Another mode matches nothing, so the distance functions then return 0.
bool MatchesDistanceMode(int32_t kind, int mode) {
    if (mode == 0) return true;
    if (mode == 1) return kind == MARKER_COMM_START || kind == MARKER_COMM_END;
    return false;
}

}  // namespace

// A kind outside the table still yields a text, here and in the function below, so callers need no
// null check.
const char* GetCursorKindName(int32_t kind) { return IsKind(kind) ? kKinds[kind].name : "(unknown)"; }
const char* GetCursorKindDefaultName(int32_t kind) { return IsKind(kind) ? kKinds[kind].defaultName : ""; }

// Example for the cut: when a two-byte character would take bytes 28 and 29 of a long name,
// counted from 0, the 29-byte limit would split it, so 28 bytes are stored.
void StoreCursorName(char* field, const char* name) {
    // No name (a null text) stores an empty one.
    if (name == nullptr) {
        field[0] = '\0';
        return;
    }
    const std::string_view text(name);
    const size_t n = plat::Utf8CutPoint(text, kMarkerNameMaxLength);
    std::memcpy(field, text.data(), n);
    // memcpy brings no terminator along, so it is written here; the length limit leaves room for
    // it in the field.
    field[n] = '\0';
}

void MoveNameToPositionName(MarkerListEntry* mle) {
    std::strncpy(mle->mle_PositionName, mle->mle_Name, sizeof mle->mle_PositionName - 1);
    // strncpy writes no terminator when the name fills the whole limit, so the last byte is set by
    // hand.
    mle->mle_PositionName[sizeof mle->mle_PositionName - 1] = '\0';
    mle->mle_Name[0] = '\0';
}

// Walks from the tail past entries at the same or a later position. With 100, 200, 300 in the
// list, a new 200 passes 300 and the old 200 and lands behind 100. The entry must not be linked
// when it comes in, and its position must already be final.
void InsertCursorEntrySorted(ProjektInfo* pi, MarkerListEntry* mle) {
    MarkerListEntry* after = Last(pi);
    while (after != nullptr && after->mle_StartSample >= mle->mle_StartSample) after = Prev(after);
    ListInsertAfter(&pi->pi_CursorList, &mle->mle_Node, after != nullptr ? &after->mle_Node : nullptr,
                    &pi->pi_CursorCount);
    // START and END bound the range on display, so creating or resorting one refreshes that
    // display from here.
    if (mle->mle_Kind == MARKER_START || mle->mle_Kind == MARKER_END) ArrangerServices().RefreshRangeDisplay(pi);
}

// For callers that have changed mle_StartSample in place: until this runs, the list may be out of
// order at this entry, and the look-ups that rely on ascending positions could return the wrong
// neighbour.
void ResortCursorEntry(ProjektInfo* pi, MarkerListEntry* mle) {
    ListRemove(&mle->mle_Node, &pi->pi_CursorCount, kListLockGlobal);
    InsertCursorEntrySorted(pi, mle);
}

// Returns silently when there is no root record, no listener collection, or the collection is
// switched off. The listeners run inside this call, so they see the entry in the state the caller
// has reached.
void TellMarkerListenersEvent4(ProjektInfo* pi, MarkerListEntry* mle) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || root->sb_ListenerAccu == nullptr || !root->sb_ListenerAccu->IsEnabled()) return;
    for (IMarkerListener* l : root->sb_ListenerAccu->MarkerListeners()) l->OnMarkerEvent4(pi, mle);
}

// Takes the record from the shared entry pool under the cursor entry class; FreeCursorEntry has to
// give it back under the same class. The entry is not linked into a list yet.
MarkerListEntry* AllocCursorEntry(const char* file, int line) {
    void* memory = AllocElement(ModelEntryPool(), kCursorEntryPoolClass, sizeof(MarkerListEntry), file, line);
    if (memory == nullptr) return nullptr;
    auto* mle = new (memory) MarkerListEntry;
    // Zeroing after construction overrides member defaults too: a new entry starts with null
    // texts, group 0 and no chapter data.
    std::memset(static_cast<void*>(mle), 0, sizeof *mle);
    return mle;
}

// Neither unlinks the entry nor releases its chapter data; DeleteCursorEntry and FreeCursorList do
// both before they call this. Null is ignored.
void FreeCursorEntry(MarkerListEntry* mle) {
    if (mle == nullptr) return;
    FreeEntryTexts(mle);
    // The record was built with placement new in pool memory, so the destructor is called by hand
    // and the memory goes back to the pool, not to delete.
    mle->~MarkerListEntry();
    FreeElement(ModelEntryPool(), mle, kCursorEntryPoolClass);
}

// Takes entries off the head until the list is empty. Unlike DeleteCursorEntry it sends no marker
// events and leaves the project's focused entry alone, which suits a project that is going away
// itself.
void FreeCursorList(NodeList* list, int32_t* count) {
    if (list == nullptr) return;
    while (ListNode* n = ListRemoveHead(list, count, kListLockGlobal)) {
        auto* mle = reinterpret_cast<MarkerListEntry*>(n);
        // Chapter data is reached through the entry, so it has to be released while the entry
        // still exists.
        ArrangerServices().ReleaseMarkerChapterData(mle);
        FreeCursorEntry(mle);
    }
}

namespace {
// A deleted project's cursor entries go with it.
void FreeProjectCursors(ProjektInfo* pi) { FreeCursorList(&pi->pi_CursorList, &pi->pi_CursorCount); }
// Registers the releaser during static initialisation. The comma expression yields true merely to
// give the constant a value; the constant itself is not read.
[[maybe_unused]] const bool g_cursorsReleased =
    (SetProjectReleaser(ProjectPart::kCursors, FreeProjectCursors), true);
}  // namespace

// Copies the whole record, list links included, and overwrites texts the destination may hold
// without freeing them. The destination should therefore be a fresh, unlinked entry, as in
// NewCursorEntry.
void CopyCursorEntry(MarkerListEntry* destination, const MarkerListEntry* source) {
    if (destination == nullptr || source == nullptr || destination == source) return;
    std::memcpy(static_cast<void*>(destination), source, sizeof *destination);
    // After the memcpy both entries point at the same texts. Duplicates give the copy its own,
    // otherwise freeing both entries would free one text twice.
    destination->mle_Album = DuplicateModelText(source->mle_Album);
    destination->mle_Artist = DuplicateModelText(source->mle_Artist);
    destination->mle_Title = DuplicateModelText(source->mle_Title);
}

// Builds the entry from the template, if there is one, then overrides kind, position and name;
// other fields such as flags and group stay as in the template. Null comes back for a null
// project, a project of another type, or when memory runs out.
MarkerListEntry* NewCursorEntry(ProjektInfo* pi, int32_t kind, const CursorDescription* description,
                                const MarkerListEntry* templ) {
    if (pi == nullptr) return nullptr;
    if (pi->pi_Type != PI_TYPE_WAVE && pi->pi_Type != PI_TYPE_VIRTUAL) {
        InternalError("NewCursorEntry", "Intern_MLE", 291);
        return nullptr;
    }
    MarkerListEntry* mle = AllocCursorEntry(__FILE__, __LINE__);
    if (mle == nullptr) return nullptr;
    if (templ != nullptr) {
        CopyCursorEntry(mle, templ);
        // The template's chapter data stays the template's; a copy gets its own or none.
        mle->mle_ChapterData = 0;
    }
    mle->mle_Kind = kind;
    // The position has to be set before the sorted insertion, which places the entry by it.
    mle->mle_StartSample = description != nullptr ? description->cd_Position : 0;
    InsertCursorEntrySorted(pi, mle);
    const char* name = GetCursorKindDefaultName(kind);
    // The kind's default name wins over the description: a COMM START is named "CS" whatever
    // cd_Name says, while a CHAPTER, which has no default, takes cd_Name.
    if (name[0] == '\0' && description != nullptr) name = description->cd_Name;
    StoreCursorName(mle->mle_Name, name);
    if (TakesFocus(kind)) pi->pi_FocusCursor = mle;
    // Event 0 goes out last, when the entry is linked, named and, for the kinds that take it,
    // focused.
    BroadcastMarkerEvent(pi, mle, 0);
    return mle;
}

// Returns 1 when an entry was deleted, 0 for null. With a null project the entry is still unlinked
// and freed, but no count is kept.
int DeleteCursorEntry(ProjektInfo* pi, MarkerListEntry* mle) {
    if (mle == nullptr) return 0;
    // Listeners are told first, while the entry is still linked and readable.
    BroadcastMarkerEvent(pi, mle, 1);
    // Without this the project would keep a focus pointer to freed memory.
    if (pi != nullptr && pi->pi_FocusCursor == mle) pi->pi_FocusCursor = nullptr;
    ListRemove(&mle->mle_Node, pi != nullptr ? &pi->pi_CursorCount : nullptr, kListLockGlobal);
    ArrangerServices().ReleaseMarkerChapterData(mle);
    FreeCursorEntry(mle);
    return 1;
}

// Both bounds belong to the range. The result is 0 in every case, so it does not tell how many
// entries went.
int DeleteCursorEntriesInRange(ProjektInfo* pi, int32_t from, int32_t to, const char* text, bool redraw) {
    if (pi == nullptr) return 0;
    MarkerListEntry* mle = First(pi);
    while (mle != nullptr) {
        // The successor is fetched first because the deletion frees mle.
        MarkerListEntry* next = Next(mle);
        const bool inRange = mle->mle_StartSample >= from && mle->mle_StartSample <= to;
        // A null text deletes regardless of name; otherwise the text may appear anywhere in
        // mle_Name.
        if (inRange && (text == nullptr || std::strstr(mle->mle_Name, text) != nullptr)) DeleteCursorEntry(pi, mle);
        mle = next;
    }
    if (redraw) ArrangerServices().DrawMarkers(pi);
    return 0;
}

namespace {

// Makes a new entry in the target with the source as template, so flags, group and position name
// come along. The name follows NewCursorEntry's rule: kinds with a default name get that one
// again.
MarkerListEntry* RecreateIn(ProjektInfo* target, const MarkerListEntry* source, int32_t position) {
    CursorDescription d{position, position, 0x7FFF, -0x8000, source->mle_Name};
    MarkerListEntry* copy = NewCursorEntry(target, source->mle_Kind, &d, source);
    // NewCursorEntry has cleared the chapter data of the copy, so a chapter gets its own duplicate
    // here. If that fails, the field is set to 0 and the copy stays a chapter without data.
    if (copy != nullptr && source->mle_Kind == MARKER_CHAPTER && source->mle_ChapterData != 0 &&
        !ArrangerServices().DuplicateMarkerChapterData(copy, source)) {
        copy->mle_ChapterData = 0;
    }
    return copy;
}

}  // namespace

// Positions become relative to the start of the range: with from 1000, an entry at 1500 lands at
// 500. Both bounds are included, and all kinds are copied, START, END and PLAY too.
void CopyCursorEntriesInRange(ProjektInfo* source, ProjektInfo* target, int32_t from, int32_t to) {
    if (source == nullptr || target == nullptr || source == target) return;
    for (MarkerListEntry* mle = First(source); mle != nullptr; mle = Next(mle)) {
        if (mle->mle_StartSample >= from && mle->mle_StartSample <= to) RecreateIn(target, mle, mle->mle_StartSample - from);
    }
}

void CopyCursorEntriesShifted(ProjektInfo* source, ProjektInfo* target, int32_t offsetA, int32_t /*unused*/,
                              int32_t offsetB) {
    // Source and target must differ: the copies would otherwise be inserted into the very list
    // being walked, and the walk could meet them again.
    if (source == nullptr || target == nullptr || source == target) return;
    for (MarkerListEntry* mle = First(source); mle != nullptr; mle = Next(mle)) {
        // START, END and PLAY describe a project's own range and play cursor; copies would give
        // the target a second set.
        if (mle->mle_Kind == MARKER_START || mle->mle_Kind == MARKER_END || mle->mle_Kind == MARKER_PLAY) continue;
        // The two offsets simply add up: an entry at 100 with offsets 50 and 20 goes to 170.
        RecreateIn(target, mle, mle->mle_StartSample + offsetA + offsetB);
    }
}

// Turns the stored range into START and END entries; an empty range makes none. The null names do
// no harm, since both kinds have default names.
void SetRangeFromProject(ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_RangeInfo.ri_Left == pi->pi_RangeInfo.ri_Right) return;
    CursorDescription start{pi->pi_RangeInfo.ri_Left, pi->pi_RangeInfo.ri_Left, 0x7FFF, -0x8000, nullptr};
    CursorDescription end{pi->pi_RangeInfo.ri_Right, pi->pi_RangeInfo.ri_Right, 0x7FFF, -0x8000, nullptr};
    NewCursorEntry(pi, MARKER_START, &start, nullptr);
    NewCursorEntry(pi, MARKER_END, &end, nullptr);
    ArrangerServices().DrawMarkers(pi);
}

// Position entries show mle_PositionName, because MoveNameToPositionName empties their mle_Name.
const char* GetCursorDisplayName(const MarkerListEntry* mle) {
    if (mle == nullptr) return nullptr;
    return mle->mle_Kind == MARKER_POSITION ? mle->mle_PositionName : mle->mle_Name;
}

// Compares the display name exactly and case-sensitively; a null entry or text equals nothing.
bool CursorEntryNameEquals(const MarkerListEntry* mle, const char* text) {
    const char* name = GetCursorDisplayName(mle);
    return name != nullptr && text != nullptr && std::strcmp(name, text) == 0;
}

MarkerListEntry* FindCursorEntryByName(ProjektInfo* pi, const char* text) {
    if (pi == nullptr || text == nullptr) return nullptr;
    for (MarkerListEntry* mle = First(pi); mle != nullptr; mle = Next(mle)) {
        if (CursorEntryNameEquals(mle, text)) return mle;
    }
    return nullptr;
}

// The flag is needed beside the number: entries start zero-filled, so a search for cue id 0 would
// otherwise hit entries that have no cue point.
MarkerListEntry* FindMarkerByCueId(ProjektInfo* pi, uint32_t cueId) {
    if (pi == nullptr) return nullptr;
    for (MarkerListEntry* mle = First(pi); mle != nullptr; mle = Next(mle))
        if (mle->mle_HasCueId != 0 && mle->mle_CueId == cueId) return mle;
    return nullptr;
}

// A null name accepts any name. As the list is ascending, the hit is the leftmost entry of the
// kind, which is how START, END and PLAY are looked up throughout.
MarkerListEntry* FindCursorEntry(ProjektInfo* pi, int32_t kind, const char* name) {
    if (pi == nullptr) return nullptr;
    for (MarkerListEntry* mle = First(pi); mle != nullptr; mle = Next(mle)) {
        if (mle->mle_Kind == kind && (name == nullptr || CursorEntryNameEquals(mle, name))) return mle;
    }
    return nullptr;
}

// Goes by list order, not by position, so a later entry at the same position as mle counts as
// next.
MarkerListEntry* FindNextCursorOfKind(MarkerListEntry* mle, int32_t kind) {
    if (mle == nullptr) return nullptr;
    for (MarkerListEntry* n = Next(mle); n != nullptr; n = Next(n)) {
        if (n->mle_Kind == kind) return n;
    }
    return nullptr;
}

// A second kind of -1 means there is none. With first START and second END both kinds match; with
// second -1 just START does.
bool CursorKindMatches(int32_t kind, int32_t first, int32_t second) {
    return (first == kMarkerKindAnyButGeneral && kind > 0) || kind == first || (second != -1 && kind == second);
}

// A negative direction searches backwards from the tail, others forwards from the head, so the
// first hit is the nearest. With 100, 200, 300 and position 200, the results are 100 and 300; an
// entry exactly at the position is skipped.
MarkerListEntry* FindNeighbourCursorEntry(ProjektInfo* pi, int32_t position, int direction, int32_t first,
                                          int32_t second) {
    if (pi == nullptr) return nullptr;
    if (direction < 0) {
        for (MarkerListEntry* mle = Last(pi); mle != nullptr; mle = Prev(mle)) {
            if (mle->mle_StartSample < position && CursorKindMatches(mle->mle_Kind, first, second)) return mle;
        }
    } else {
        for (MarkerListEntry* mle = First(pi); mle != nullptr; mle = Next(mle)) {
            if (mle->mle_StartSample > position && CursorKindMatches(mle->mle_Kind, first, second)) return mle;
        }
    }
    return nullptr;
}

int32_t FindNeighbourCursorPos(ProjektInfo* pi, int32_t position, int direction, int32_t first, int32_t second) {
    const MarkerListEntry* mle = FindNeighbourCursorEntry(pi, position, direction, first, second);
    return mle != nullptr ? mle->mle_StartSample : -1;
}

// The comparison is strict, so a real distance is at least 1 and the result 0 clearly means that
// no entry was found.
int32_t DistanceToPrevCursor(ProjektInfo* pi, int32_t position, int mode) {
    if (pi == nullptr) return 0;
    for (MarkerListEntry* mle = Last(pi); mle != nullptr; mle = Prev(mle)) {
        if (mle->mle_StartSample < position && MatchesDistanceMode(mle->mle_Kind, mode)) {
            return position - mle->mle_StartSample;
        }
    }
    return 0;
}

int32_t DistanceToNextCursor(ProjektInfo* pi, int32_t position, int mode) {
    if (pi == nullptr) return 0;
    for (MarkerListEntry* mle = First(pi); mle != nullptr; mle = Next(mle)) {
        if (mle->mle_StartSample > position && MatchesDistanceMode(mle->mle_Kind, mode)) {
            return mle->mle_StartSample - position;
        }
    }
    return 0;
}

int32_t GetStartCursorPos(ProjektInfo* pi) {
    const MarkerListEntry* mle = FindCursorEntry(pi, MARKER_START, nullptr);
    return mle != nullptr ? mle->mle_StartSample : -1;
}

int32_t GetEndCursorPos(ProjektInfo* pi) {
    const MarkerListEntry* mle = FindCursorEntry(pi, MARKER_END, nullptr);
    return mle != nullptr ? mle->mle_StartSample : -1;
}

// Searches from the tail, so with several START entries the rightmost counts. Unlike
// GetStartCursorPos it returns 0, not -1, when there is none.
int32_t GetLastStartCursorPos(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    for (MarkerListEntry* mle = Last(pi); mle != nullptr; mle = Prev(mle)) {
        if (mle->mle_Kind == MARKER_START) return mle->mle_StartSample;
    }
    return 0;
}

int32_t GetFirstEndCursorPos(ProjektInfo* pi) {
    const MarkerListEntry* mle = FindCursorEntry(pi, MARKER_END, nullptr);
    return mle != nullptr ? mle->mle_StartSample : 0;
}

MarkerListEntry* GetPlayStartCursor(ProjektInfo* pi) {
    return FindCursorEntry(pi, UsesSeparatePlayCursor() ? MARKER_PLAY : MARKER_START, nullptr);
}

// Must follow the same rule as GetPlayStartCursor; MoveCursorEntry decides with it whether a move
// also changes the play position.
bool IsPlayStartCursor(const MarkerListEntry* mle) {
    if (mle == nullptr) return false;
    return mle->mle_Kind == (UsesSeparatePlayCursor() ? MARKER_PLAY : MARKER_START);
}

// A null project stands for the current one. The result is 0 without a PLAY entry, for example
// after the separate mode was switched off.
int32_t GetPlayCursorPos(ProjektInfo* pi) {
    if (pi == nullptr) pi = ArrangerServices().GetCurrentPI();
    const MarkerListEntry* mle = FindCursorEntry(pi, MARKER_PLAY, nullptr);
    return mle != nullptr ? mle->mle_StartSample : 0;
}

bool IsPositionMarker(const MarkerListEntry* mle) { return mle != nullptr && mle->mle_Kind == MARKER_POSITION; }

bool IsPositionOrChapterEntry(const MarkerListEntry* mle) {
    return mle != nullptr && (mle->mle_Kind == MARKER_POSITION || mle->mle_Kind == MARKER_CHAPTER);
}

bool IsCursorEntryDraggable(ProjektInfo* pi, const MarkerListEntry* mle) {
    if (mle == nullptr) return false;
    const int32_t kind = mle->mle_Kind;
    // The cursors of the active mode can be dragged even when the markers are locked: PLAY in the
    // separate mode, START and END otherwise. In the separate mode START and END fall through to
    // the lock test below.
    if (UsesSeparatePlayCursor() ? kind == MARKER_PLAY : (kind == MARKER_START || kind == MARKER_END)) return true;
    if (pi != nullptr && (pi->pi_Flags & PI_FLAG_MARKERS_LOCKED)) return false;
    return kind == MARKER_START || kind == MARKER_END || kind == MARKER_POSITION || kind == MARKER_CHAPTER ||
           kind == MARKER_COMM_START || kind == MARKER_COMM_END;
}

// Wider than the draggable set: SCENE and EMOTION entries can be clicked but not dragged, and the
// marker lock plays no part.
bool IsCursorEntryClickable(const MarkerListEntry* mle) {
    if (mle == nullptr) return false;
    switch (mle->mle_Kind) {
    case MARKER_START:
    case MARKER_END:
    case MARKER_SCENE:
    case MARKER_POSITION:
    case MARKER_CHAPTER:
    case MARKER_COMM_START:
    case MARKER_COMM_END:
    case MARKER_PLAY:
    case MARKER_EMOTION: return true;
    default: return false;
    }
}

bool IsPlayCursorInView(ProjektInfo* pi) {
    int32_t start = 0;
    int32_t end = 0;
    if (pi == nullptr || !ArrangerServices().GetCurrentViewRange(pi, &start, &end)) return false;
    const int32_t pos = GetPlayCursorPosition(pi);
    // The view is half-open: a cursor exactly at its end counts as outside.
    return pos >= start && pos < end;
}
