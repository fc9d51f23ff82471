/*
 * Copies, exports and edits the beat markers in a fill context's list on behalf of a plug-in.
 * Exporting drains the list into a flat array of fixed-size records, and that array has to come
 * back through FreeHostMemory. The remaining calls add, free or read single entries or step to the
 * next one, and no state is kept between calls.
 */
#include "engine/audio/host/access/beat_marker_access.h"

#include <cstring>
#include <new>

#include "core/memory/node_list.h"
#include "core/text/text_helpers.h"
#include "engine/audio/effect/fill_context.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {
// The fill context's own list lock mode.
constexpr int kCallerLocked = -2;
}  // namespace

int32_t CBeatMarkerAccess::CopyMarkers(AudioFillContext* source, AudioFillContext* target) {
    // Equal contexts must be refused before the target is emptied, or the source would lose its
    // markers before they were read.
    if (source == nullptr || target == nullptr || source == target) return 0;
    FreeFillContextMarkers(target);
    int32_t count = 0;
    for (ListNode* n = ListFirst(&source->markers); n != nullptr; n = ListNext(n)) {
        const auto* marker = reinterpret_cast<const MarkerListEntry*>(n);
        // A negative second position goes in as -1, and the lines below then store the source's
        // own value and named flag. A marker with -2 is thus added with -1 and ends up with -2
        // again.
        MarkerListEntry* copy = AddMarkerEntry(target, marker->mle_StartSample, marker->mle_Name,
                                               marker->mle_PrevStartSample >= 0 ? marker->mle_PrevStartSample : -1);
        if (copy != nullptr) {
            copy->mle_PrevStartSample = marker->mle_PrevStartSample;
            copy->mle_Flags = (copy->mle_Flags & ~kMarkerFlagNamed) | (marker->mle_Flags & kMarkerFlagNamed);
        }
        // Counts source markers, whether or not an entry was made for them.
        ++count;
    }
    return count;
}

bool CBeatMarkerAccess::ExportMarkers(AudioFillContext* list, DspMarkerExport** array, int32_t* count) {
    // Both outputs are cleared before the checks, so a false answer leaves null and 0 wherever a
    // pointer was given.
    if (array != nullptr) *array = nullptr;
    if (count != nullptr) *count = 0;
    if (list == nullptr || array == nullptr || count == nullptr || ListIsEmpty(&list->markers)) return false;
    int32_t n = 0;
    // The nodes themselves are counted because the removal loop writes one record for each node it
    // takes out.
    for (ListNode* node = ListFirst(&list->markers); node != nullptr; node = ListNext(node)) ++n;
    // The trailing parentheses zero the records, so names of classes other than 32 and the padding
    // stay zero.
    auto* records = new (std::nothrow) DspMarkerExport[static_cast<size_t>(n)]();
    if (records == nullptr) return false;  // the list stays as it was
    int32_t i = 0;
    while (ListNode* node = ListRemoveHead(&list->markers, &list->markerCount, kCallerLocked)) {
        auto* marker = reinterpret_cast<MarkerListEntry*>(node);
        DspMarkerExport& r = records[i++];
        // Class and fields are read before FreeCursorEntry gives the entry up at the end of the
        // pass.
        r.markerClass = MarkerKindOfName(marker);
        r.position = marker->mle_StartSample;
        r.position2 = marker->mle_StartSample;
        r.secondPosition = marker->mle_PrevStartSample;
        if (r.markerClass == 32) CopyStringTerminated(r.name, marker->mle_Name, sizeof r.name);
        FreeCursorEntry(marker);
    }
    *array = records;
    *count = n;
    return true;
}

void CBeatMarkerAccess::FreeHostMemory(DspMarkerExport** array) {
    if (array == nullptr) return;
    // Matches the new[] in ExportMarkers, so the plug-in must not free the array with its own
    // allocator.
    delete[] *array;
    *array = nullptr;
}

void CBeatMarkerAccess::FreeMarker(MarkerListEntry* marker) {
    if (marker != nullptr) FreeCursorEntry(marker);
}

MarkerListEntry* CBeatMarkerAccess::AddMarker(AudioFillContext* list, int64_t position, int32_t /*unused*/,
                                              const char* name, int64_t secondPosition) {
    // Values below -2 have no meaning of their own and become -1: -5 turns into -1, while -2, -1
    // and 0 pass unchanged.
    return AddMarkerEntry(list, position, name, secondPosition < -2 ? -1 : secondPosition);
}

bool CBeatMarkerAccess::GetMarkerName(const MarkerListEntry* marker, char* buffer, int32_t length) {
    if (marker == nullptr || buffer == nullptr || length <= 0) return false;
    CopyStringTerminated(buffer, marker->mle_Name, static_cast<size_t>(length));
    return true;
}

int64_t CBeatMarkerAccess::GetMarkerPosition(const MarkerListEntry* marker) {
    return marker != nullptr ? marker->mle_StartSample : 0;
}

int64_t CBeatMarkerAccess::GetMarkerSecondPosition(const MarkerListEntry* marker) {
    return marker != nullptr ? marker->mle_PrevStartSample : 0;
}

bool CBeatMarkerAccess::IsMarkerFlagged(const MarkerListEntry* marker) {
    return marker != nullptr && (marker->mle_Flags & kMarkerFlagNamed) != 0;
}

MarkerListEntry* CBeatMarkerAccess::GetNextMarker(MarkerListEntry* marker) {
    // The cast relies on mle_Node standing at the start of the record. Null comes back at the end
    // of the list.
    return marker != nullptr ? reinterpret_cast<MarkerListEntry*>(ListNext(&marker->mle_Node)) : nullptr;
}
