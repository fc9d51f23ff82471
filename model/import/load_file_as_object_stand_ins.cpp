// STAND-INS for neighbouring parts (see load_file_as_object_stand_ins.h). All are
// weak so that the real definitions win at link time.

#include "model/import/load_file_as_object_stand_ins.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_colours.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/placement/insert_position.h"
#include "model/placement/insert_position_services.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"

// Opens a gap in an arrangement for an object pair, gives two objects a shared group number, and
// tests a project's information text for a marker word. The slot insert works in two passes over
// all tracks of the project: the first only checks for overflow, the second shifts times. The pair
// is then moved to the gap and joins its tracks. Null required arguments end each function without
// any change.
#define STANDIN __attribute__((weak))

STANDIN bool InsertIntoStoryboardSlot(PlayListEntry* main, PlayListEntry* partner,
                                      SampleInfo* partnerTrack, ProjektInfo* pi,
                                      SampleInfo* sequence, int32_t slot, uint32_t /*flags*/) {
    if (main == nullptr || pi == nullptr || sequence == nullptr) return false;
    auto* at = reinterpret_cast<PlayListEntry*>(
        ListNth(&sequence->si_PlayListEntryList, sequence->si_PlayListEntryCount, slot));
    int32_t start = 0;
    if (at != nullptr) {
        start = at->ple_StartZeit;
    } else {
        // With no object at the slot, the pair goes behind the sequence's latest end, or at 0 when
        // the sequence is empty.
        for (auto* o = ListFirstAs<PlayListEntry>(&sequence->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            start = std::max(start, o->ple_EndZeit);
    }
    const int32_t length = main->ple_EndZeit - main->ple_StartZeit;
    // The sum is widened to 64 bits because an int32_t overflow would be undefined and slip past
    // the check.
    if (length < 0 || static_cast<int64_t>(start) + length > INT_MAX) return false;
    // Nothing moves unless everything can.
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if (o->ple_StartZeit >= start &&
                static_cast<int64_t>(o->ple_EndZeit) + length > INT_MAX)
                return false;
        }
    }
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            // An object that begins before the gap stays, even if it reaches across it. With start
            // 1000 and length 500, 1000-1800 becomes 1500-2300 while 800-1200 keeps its place.
            if (o->ple_StartZeit < start) continue;
            o->ple_StartZeit += length;
            o->ple_EndZeit += length;
            o->ple_TempEndZeit += length;
        }
    }
    // One delta, taken from main, serves both, so the partner keeps its offset: starts 200 and 250
    // with a slot at 1000 become 1000 and 1050.
    const int32_t delta = start - main->ple_StartZeit;
    for (PlayListEntry* ple : {main, partner}) {
        if (ple == nullptr) continue;
        ple->ple_StartZeit += delta;
        ple->ple_EndZeit += delta;
        ple->ple_TempEndZeit += delta;
    }
    // The times must be final here, since the track is kept ordered by start.
    InsertObjectSorted(main, sequence, true);
    if (partner != nullptr) {
        // Without a track below, the partner shares the sequence.
        SampleInfo* below = partnerTrack != nullptr ? partnerTrack : ListNextAs(sequence);
        InsertObjectSorted(partner, below != nullptr ? below : sequence, true);
    }
    return true;
}

STANDIN void GroupObjectPair(PlayListEntry* a, PlayListEntry* b) {
    if (a == nullptr || b == nullptr) return;
    const int32_t group = GetFreeGroupNumber();
    a->ple_GroupNumber = group;
    b->ple_GroupNumber = group;
}

STANDIN bool IsMakerContentProject(const ProjektInfo* pi) {
    if (pi == nullptr) return false;
    // strnlen keeps the read inside the field even when no terminator is present.
    const std::string text(pi->pi_ExtraText, strnlen(pi->pi_ExtraText, sizeof pi->pi_ExtraText));
    std::string lower = text;
    // tolower is undefined for negative values, hence the unsigned char cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("tovek") != std::string::npos;
}
