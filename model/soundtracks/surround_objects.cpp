// Surround soundtrack triples and track channel assignments.

#include "model/soundtracks/surround_objects.h"

#include <set>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/soundtracks/sample_surround_marks.h"

namespace {

// Compares addresses without dereferencing the track, so a pointer that is not one of the
// project's tracks is simply not found.
bool TrackOf(ProjektInfo* pi, const SampleInfo* track) {
    for (int32_t i = 0; i < pi->pi_SampleInfoCount; ++i)
        if (GetTrack(pi, i) == track) return true;
    return false;
}

// Visits objects track by track in list order. The next pointer is read after f returns, so f must
// not unlink or free the object it is given.
template <typename F>
void ForEachObject(ProjektInfo* pi, F f) {
    for (int32_t i = 0; i < pi->pi_SampleInfoCount; ++i) {
        SampleInfo* t = GetTrack(pi, i);
        if (t == nullptr) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) f(o);
    }
}

bool IsAudio(const PlayListEntry* ple) { return (ObjectMaterial(ple) & kMaterialAudio) != 0; }

}  // namespace

uint32_t SurroundChannelForMask(uint32_t mask) {
    static constexpr struct {
        uint32_t mask;
        uint32_t channel;
    } table[] = {{2, 256}, {4, 512}, {6, 4}, {8, 4096}, {16, 1024}, {32, 2048}, {48, 8}, {64, 8192}, {72, 2}};
    // Masks match as whole values, not bit by bit: 6 gives 4 rather than 256 | 512, and an
    // unlisted combination such as 2 | 8 = 10 gives 0.
    for (const auto& row : table)
        if (row.mask == mask) return row.channel;
    return 0;
}

bool SetTrackSurroundChannel(ProjektInfo* pi, SampleInfo* track, uint32_t mask) {
    if (pi == nullptr || track == nullptr || !TrackOf(pi, track)) return false;
    track->si_ChannelAssignment = SurroundChannelForMask(mask);
    return true;
}

uint32_t GetTrackSurroundChannel(const SampleInfo* track) { return track != nullptr ? track->si_ChannelAssignment : 0; }

bool IsSurroundSoundtrackObject(const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    if ((ple->ple_Flags2 & kSurroundTripleMarks) != 0) return true;
    // The mark of a video's sample says its soundtrack is shown as surround
    // channels; only an audio object is the soundtrack itself.
    return IsAudio(ple) && HasSurroundMark(ple->ple_SampleInfo);
}

bool FindSurroundTriple(ProjektInfo* pi, PlayListEntry** first, PlayListEntry** second, PlayListEntry** third) {
    if (pi == nullptr || first == nullptr || second == nullptr || third == nullptr) return false;
    // Read before the outs are cleared, because *first is both the starting object and a result.
    PlayListEntry* start = *first;
    if (start == nullptr) {
        ForEachObject(pi, [&](PlayListEntry* o) {
            // The walk has no early exit, so the null test is what keeps the first audio object
            // found.
            if (start == nullptr && IsAudio(o)) start = o;
        });
    }
    *first = *second = *third = nullptr;
    // Group 0 means ungrouped; searching it would tally unrelated ungrouped audio objects as one
    // triple.
    if (start == nullptr || start->ple_GroupNumber == 0) return false;
    const int32_t group = start->ple_GroupNumber;
    SurroundTripleTally tally;
    ForEachObject(pi, [&](PlayListEntry* o) {
        if (o->ple_GroupNumber == group && IsAudio(o)) tally.Add(o);
    });
    *first = tally.parts[0];
    *second = tally.parts[1];
    *third = tally.parts[2];
    // The outs may be set even when this is false. Two first marks with one second and one third
    // give counts 2, 1, 1: incomplete, with *first being the later of the two.
    return tally.Complete();
}

// Marks are tested in order, so an object carrying several counts for the lowest one only. An
// object with none sets stray, which rules out a complete triple.
void SurroundTripleTally::Add(PlayListEntry* ple) {
    static constexpr uint32_t kMarks[3] = {kSurroundFirst, kSurroundSecond, kSurroundThird};
    for (int i = 0; i < 3; ++i) {
        if ((ple->ple_Flags2 & kMarks[i]) != 0) {
            ++counts[i];
            parts[i] = ple;
            return;
        }
    }
    stray = true;
}

// Collects the objects reached from each first-marked object, then looks for one outside that set.
// A project without objects gives 0.
HRESULT HasObjectsOutsideSurroundGroups(ProjektInfo* pi) {
    if (pi == nullptr) return E_POINTER;
    std::set<const PlayListEntry*> grouped;
    std::vector<PlayListEntry*> firsts;
    ForEachObject(pi, [&](PlayListEntry* o) {
        if ((o->ple_Flags2 & kSurroundFirst) != 0 && IsSurroundSoundtrackObject(o)) firsts.push_back(o);
    });
    for (PlayListEntry* o : firsts) {
        PlayListEntry* a = o;
        PlayListEntry* b = nullptr;
        PlayListEntry* c = nullptr;
        // The result is not consulted, so the parts found of an incomplete triple count as grouped
        // too. For a first object in group 0 all three outs come back null, so that object itself
        // counts as outside.
        FindSurroundTriple(pi, &a, &b, &c);
        for (PlayListEntry* member : {a, b, c, FindVideoPartner(pi, o)})
            if (member != nullptr) grouped.insert(member);
    }
    HRESULT outside = 0;
    ForEachObject(pi, [&](PlayListEntry* o) {
        if (grouped.count(o) == 0) outside = 1;
    });
    return outside;
}
