// Partner rules between video and audio objects, partner sets, and the
// objects a visual object covers on the tracks below it.

#include "model/objects/partner_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"

namespace {

// Pairs video or picture objects with the audio objects next to them, and finds what a visual
// object covers on lower tracks. The public finders check their arguments and rules, pick the
// neighbouring track and hand over to FindPartner, which makes the choice. Collecting a partner
// set starts from such a partner and scans the whole project for further audio of the same group
// and sound. The list walks that stop early rely on each track's objects being ordered by start.
// Some searches also read ple_TempEndZeit, so the working bounds have to be up to date before they
// run.
SampleInfo* TrackBelow(SampleInfo* track) { return track != nullptr ? ListNextAs(track) : nullptr; }

SampleInfo* TrackAbove(SampleInfo* track) {
    return track != nullptr ? reinterpret_cast<SampleInfo*>(ListPrev(reinterpret_cast<ListNode*>(track))) : nullptr;
}

// Simply the first object in the track's list; it makes no partner test, and the track must not be
// null.
PlayListEntry* FirstPartnerOn(SampleInfo* track) { return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); }

int64_t Length(const PlayListEntry* o) { return int64_t{o->ple_EndZeit} - o->ple_StartZeit; }

// Negative when there is a gap: 0..1000 and 1500..2000 give 1000 - 1500 = -500. The subtraction is
// done in 64 bits so that far-apart positions cannot overflow.
int64_t Overlap(const PlayListEntry* a, const PlayListEntry* b) {
    return int64_t{std::min(a->ple_EndZeit, b->ple_EndZeit)} - std::max(a->ple_StartZeit, b->ple_StartZeit);
}

// Objects that merely touch, such as 0..1000 and 1000..2000, have overlap 0 and do not count.
bool Overlaps(const PlayListEntry* a, const PlayListEntry* b) { return Overlap(a, b) > 0; }

// Group number 0 means ungrouped, so two ungrouped objects are not in the same group although
// their numbers are equal.
bool SameGroup(const PlayListEntry* object, const PlayListEntry* candidate) {
    return object->ple_GroupNumber != 0 && candidate->ple_GroupNumber == object->ple_GroupNumber;
}

// The limit itself still counts: 1000 and 1010 match, 1000 and 1011 do not.
bool WithinTolerance(int32_t a, int32_t b) { return std::llabs(int64_t{a} - b) <= kPartnerPositionTolerance; }

// The partner search shared by both directions: candidates of `candidateMask`
// on `candidates`; halfOfObject compares overlaps with half of the object's
// own length instead of the candidate's.
PlayListEntry* FindPartner(PlayListEntry* object, SampleInfo* candidates, uint32_t candidateMask, uint32_t rules,
                           int32_t position, bool halfOfObject) {
    if (candidates == nullptr) return nullptr;
    PlayListEntry* best = nullptr;
    int64_t bestOverlap = 0;
    // A candidate ending before the object's start (less the tolerance) and
    // before the position neither overlaps nor matches.
    int64_t reach = int64_t{object->ple_StartZeit} - kPartnerPositionTolerance;
    // A position in front of the object moves the starting point back, for instance from 990 to
    // 500 for an object at 1000 and position 500. Otherwise a candidate that holds the position
    // but ends before the object could be skipped.
    if ((rules & kPartnerAtPosition) != 0 && position >= 0) reach = std::min<int64_t>(reach, position);
    for (PlayListEntry* c = FirstTrackObjectReaching(candidates, reach); c != nullptr; c = ListNextAs(c)) {
        // Candidates come in order of their start, so nothing after this one can overlap the
        // object or match its start.
        if (c->ple_StartZeit > object->ple_EndZeit) break;
        if (!ObjectMatches(c, candidateMask)) continue;
        const bool inGroup = SameGroup(object, c);
        if ((rules & kPartnerByGroup) != 0 && !inGroup) continue;
        // Matching both ends settles the search at once, even when an earlier candidate of the
        // object's own group is already the best overlap. With no rules set, this is the one way
        // to find a partner.
        if (WithinTolerance(c->ple_StartZeit, object->ple_StartZeit) &&
            WithinTolerance(c->ple_EndZeit, object->ple_EndZeit)) {
            return c;
        }
        if ((rules & kPartnerByOverlap) != 0) {
            const int64_t overlap = Overlap(object, c);
            if (overlap > 0) {
                const bool bestInGroup = best != nullptr && SameGroup(object, best);
                const int64_t reference = halfOfObject ? Length(object) : Length(c);
                // The first overlapping candidate of the group is taken however small its overlap;
                // the one-half test below applies to the later ones and to candidates outside the
                // group. Once best is in the group, a candidate from outside can no longer replace
                // it.
                if (inGroup && !bestInGroup) {
                    // A partner of the object's own group beats any other.
                    best = c;
                    bestOverlap = overlap;
                } else if ((best == nullptr || inGroup == bestInGroup) && overlap > bestOverlap &&
                           2 * overlap > reference) {
                    // More than half of the reference length is needed. With a reference of 800,
                    // an overlap of 600 passes (1200 > 800) and one of 400 does not (800 > 800
                    // fails). On equal overlaps the earlier candidate stays.
                    best = c;
                    bestOverlap = overlap;
                }
            }
        }
        // An object holding the position wins over the best overlap collected so far. The end is
        // exclusive, so at a cut the position belongs to the later object, and a negative position
        // switches the rule off.
        if ((rules & kPartnerAtPosition) != 0 && position >= 0 && c->ple_StartZeit <= position &&
            position < c->ple_EndZeit) {
            return c;
        }
    }
    return best;
}

// The wrappers without a project argument pass null for pi here, leaving the lookup just the
// object to go by.
SampleInfo* OwnTrack(ProjektInfo* pi, PlayListEntry* ple, SampleInfo* track) {
    return track != nullptr ? track : FindTrackOfObjectIn(pi, ple);
}

// The same sound as the partner: its very sample on a track marked for it
// (for partners of a kind), else media of the same source file.
bool HasPartnerSound(const PlayListEntry* partner, const PlayListEntry* o, const SampleInfo* track) {
    // With any of these bits set on the partner, the sample and the track's mark decide alone and
    // source files are not compared.
    if ((partner->ple_Flags2 & 0x70000000u) != 0)
        return o->ple_SampleInfo == partner->ple_SampleInfo && (track->si_DisplayFlags & 0x10) != 0;
    if (o->ple_Projekt == nullptr) return false;
    if (o->ple_Projekt == partner->ple_Projekt) return true;
    const char* a = o->ple_Projekt->pi_SourceFileName;
    // Empty names are ruled out first, since two media without a source file name would otherwise
    // compare as equal. The partner's project is read unchecked; CollectPartnerAudioObjects has
    // made sure it is not null.
    return a[0] != '\0' && std::strcmp(a, partner->ple_Projekt->pi_SourceFileName) == 0;
}

}  // namespace

// The track is the video's own; the search runs on the one below it. An ungrouped video under the
// group rule is turned away early because no candidate could pass. The overlap is measured against
// the candidate, that is, the audio object's length.
PlayListEntry* FindAudioPartnerOfVideo(PlayListEntry* video, SampleInfo* track, uint32_t rules, int32_t position) {
    if (video == nullptr || track == nullptr) return nullptr;
    if ((rules & kPartnerCheckKind) != 0 && (ObjectMaterial(video) & kMaterialVideoOrPicture) == 0) return nullptr;
    if ((rules & kPartnerByGroup) != 0 && video->ple_GroupNumber == 0) return nullptr;
    return FindPartner(video, TrackBelow(track), kMaterialAudio, rules, position, false);
}

// Mirror of FindAudioPartnerOfVideo, searching the track above. Passing true measures the overlap
// against the audio object again, so both directions use the same yardstick: audio 0..400 under
// video 0..2000 overlaps by 400, and 800 > 400 holds from either side.
PlayListEntry* FindVideoPartnerOfAudio(PlayListEntry* audio, SampleInfo* track, uint32_t rules, int32_t position) {
    if (audio == nullptr || track == nullptr) return nullptr;
    if ((rules & kPartnerCheckKind) != 0 && (ObjectMaterial(audio) & kMaterialAudio) == 0) return nullptr;
    if ((rules & kPartnerByGroup) != 0 && audio->ple_GroupNumber == 0) return nullptr;
    return FindPartner(audio, TrackAbove(track), kMaterialVideoOrPicture, rules, position, true);
}

// The default rules include the group rule, so an ungrouped video has no partner here, even with
// audio at exactly its position.
PlayListEntry* FindAudioPartner(ProjektInfo* pi, PlayListEntry* video) {
    if (pi == nullptr || video == nullptr) return nullptr;
    return FindAudioPartnerOfVideo(video, FindTrackOfObjectIn(pi, video), kPartnerRulesDefault, -1);
}

PlayListEntry* FindVideoPartner(ProjektInfo* pi, PlayListEntry* audio) {
    if (pi == nullptr || audio == nullptr) return nullptr;
    return FindVideoPartnerOfAudio(audio, FindTrackOfObjectIn(pi, audio), kPartnerRulesDefault, -1);
}

PlayListEntry* FindAudioPartnerOnTrack(PlayListEntry* video, SampleInfo* track) {
    return FindAudioPartnerOfVideo(video, OwnTrack(nullptr, video, track), kPartnerRulesDefault, -1);
}

// Rules 0 leave nothing but the match of both ends within the tolerance; neither group nor kind of
// the given object is checked.
PlayListEntry* FindAudioPartnerAtSamePosition(PlayListEntry* video, SampleInfo* track) {
    return FindAudioPartnerOfVideo(video, OwnTrack(nullptr, video, track), 0, -1);
}

PlayListEntry* FindVideoPartnerAtSamePosition(PlayListEntry* audio, SampleInfo* track) {
    return FindVideoPartnerOfAudio(audio, OwnTrack(nullptr, audio, track), 0, -1);
}

// Group membership is not required here, but a candidate of the video's own group is still
// preferred.
PlayListEntry* FindAudioPartnerByOverlap(PlayListEntry* video, SampleInfo* track) {
    return FindAudioPartnerOfVideo(video, OwnTrack(nullptr, video, track), kPartnerByOverlap, -1);
}

PlayListEntry* FindVideoPartnerByOverlap(PlayListEntry* audio, SampleInfo* track) {
    return FindVideoPartnerOfAudio(audio, OwnTrack(nullptr, audio, track), kPartnerByOverlap, -1);
}

// Walks all tracks of the project, not just the one below the video. The caller supplies the
// partner, which goes first and is skipped in the walk so that it appears once.
int32_t CollectPartnerAudioObjects(ProjektInfo* pi, PlayListEntry* video, PlayListEntry* partner,
                                   std::vector<PlayListEntry*>& out) {
    out.clear();
    if (pi == nullptr || video == nullptr || partner == nullptr) return 0;
    // HasPartnerSound reads the partner's project without a check, so a partner lacking one has to
    // be turned away here. SameGroup also turns away an ungrouped video.
    if (partner->ple_SampleInfo == nullptr || partner->ple_Projekt == nullptr || !SameGroup(video, partner)) return 0;
    out.push_back(partner);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (PlayListEntry* o = FirstPartnerOn(si); o != nullptr; o = ListNextAs(o)) {
            if (o == partner || !ObjectMatches(o, kMaterialAudio) || !Overlaps(o, video)) continue;
            if (SameGroup(video, o) && HasPartnerSound(partner, o, si)) out.push_back(o);
        }
    }
    return static_cast<int32_t>(out.size());
}

bool ApplyToPartnerAudioObjects(ProjektInfo* pi, PlayListEntry* video, uint32_t operations, int32_t value) {
    PlayListEntry* partner = FindAudioPartner(pi, video);
    if (partner == nullptr) return false;
    std::vector<PlayListEntry*> set;
    // The set is complete before the first operation, because splitting and deleting change the
    // very lists the collection walks.
    CollectPartnerAudioObjects(pi, video, partner, set);
    // The one value serves both as flag bits and as the split position, so a call that combines
    // flag operations with a split uses the same number for both.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (PlayListEntry* o : set) {
        // The flag operations run in the order set, clear, toggle. With value 0x4, set and clear
        // together leave the bit cleared, and so do set and toggle.
        if ((operations & kPartnerOpSetFlags) != 0) o->ple_Flags |= bits;
        if ((operations & kPartnerOpClearFlags) != 0) o->ple_Flags &= ~bits;
        if ((operations & kPartnerOpToggleFlags) != 0) o->ple_Flags ^= bits;
        if ((operations & kPartnerOpSplit) != 0) SplitObjectAt(o, value);
        // Deleting comes last, as the object must not be touched afterwards.
        if ((operations & kPartnerOpDelete) != 0) {
            if (SampleInfo* track = FindTrackOfObjectIn(pi, o)) DeleteTrackObject(track, o);
        }
    }
    return true;
}

namespace {

constexpr uint32_t kMaskAudioLike = kMaterialAudio | kMaterialMidi | kMaterialSynth;  // 0x802B
constexpr uint32_t kMaskTitlesAndAudio = kMaterialTitle | kMaskAudioLike;             // 0x1802B
constexpr int kCoveredTrackCount = 6;

// Looks for objects that start inside the window from the visual object's start to its working
// end, going down track by track. The first hit on the highest searched track is returned, even if
// a lower track has one that starts earlier.
PlayListEntry* SearchCovered(PlayListEntry* visual, SampleInfo* track, uint32_t mask, uint32_t options) {
    int64_t windowEnd = visual->ple_TempEndZeit;
    if ((options & kCoveredUntilNextObject) != 0) {
        // The next object of the same track can only shorten the window: a working end of 5000
        // with the next start at 4200 gives 4200.
        if (PlayListEntry* next = ListNextAs(visual)) windowEnd = std::min<int64_t>(windowEnd, next->ple_StartZeit);
    }
    SampleInfo* t = TrackBelow(track);
    PlayListEntry* excluded = nullptr;
    if ((mask & kMaskAudioLike) != 0) {
        // The track directly below holds the object's own sound: its partner
        // is not "covered" material, and the search goes on below it.
        excluded = FindAudioPartnerByOverlap(visual, track);
        // The track directly below is passed over even when no partner was found on it. The six
        // tracks searched are then the second to the seventh below, instead of the first to the
        // sixth.
        t = TrackBelow(t);
    }
    IObjectQueryServices& services = ObjectQueryServices();
    for (int i = 0; i < kCoveredTrackCount && t != nullptr; ++i, t = TrackBelow(t)) {
        for (PlayListEntry* o = FirstPartnerOn(t); o != nullptr && o->ple_StartZeit < windowEnd; o = ListNextAs(o)) {
            // An object that began before the visual object is not covered, even if it reaches
            // into the window.
            if (o == excluded || o->ple_StartZeit < visual->ple_StartZeit) continue;
            if (ObjectMatches(o, mask) || (o->ple_Projekt != nullptr && services.MediaHasCoverProperty(o->ple_Projekt)))
                return o;
        }
    }
    return nullptr;
}

}  // namespace

PlayListEntry* FindCoveredObjectBelow(PlayListEntry* visual, SampleInfo* track, uint32_t mask, uint32_t options) {
    if (visual == nullptr || track == nullptr) return nullptr;
    if ((ObjectMaterial(visual) & kMaterialVideoOrPicture) == 0) return nullptr;
    // This exact combination is searched in two passes, so a title on the sixth track below still
    // beats audio on a nearer one. Other mixed masks go through a single pass, where track order
    // decides.
    if (mask == kMaskTitlesAndAudio) {
        if (PlayListEntry* title = SearchCovered(visual, track, kMaterialTitle, options)) return title;
        return SearchCovered(visual, track, kMaskAudioLike, options);
    }
    return SearchCovered(visual, track, mask, options);
}

PlayListEntry* FindOverlappingVideoObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return nullptr;
    PlayListEntry* first = nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (PlayListEntry* o = FirstPartnerOn(si); o != nullptr; o = ListNextAs(o)) {
            if (o == ple || !ObjectMatches(o, kMaterialVideoFile) || !Overlaps(o, ple)) continue;
            // A selected object ends the search at once; the first unselected one is kept as a
            // fallback until all tracks have been walked.
            if (IsSelectedObject(o)) return o;
            if (first == nullptr) first = o;
        }
    }
    return first;
}

// Unlike CollectPartnerAudioObjects this appends and leaves earlier entries of out in place. The
// result 1 says that the search ran, not that something was found.
int CollectSelectedVisualOverlaps(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b,
                                  std::vector<PlayListEntry*>& out) {
    if (pi == nullptr || a == nullptr || b == nullptr) return 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (PlayListEntry* o = FirstPartnerOn(si); o != nullptr; o = ListNextAs(o)) {
            if (o == a || o == b || !IsSelectedObject(o) || !ObjectMatches(o, kMaterialVisual)) continue;
            if (Overlaps(o, a) && Overlaps(o, b)) out.push_back(o);
        }
    }
    return 1;
}

PlayListEntry* FindLinkedVideoObject(PlayListEntry* ple) {
    if (ple == nullptr) return nullptr;
    if (ObjectMatches(ple, kMaterialVisual)) return ple;
    if (ple->ple_GroupNumber == 0) return nullptr;
    SampleInfo* track = nullptr;
    FindVirtualProjektAndTrackOfObject(ple, &track);
    SampleInfo* above = TrackAbove(track);
    if (above == nullptr) return nullptr;
    for (PlayListEntry* o = FirstPartnerOn(above); o != nullptr; o = ListNextAs(o)) {
        // Start and working end must agree exactly, without the partner tolerance, so the working
        // bounds of both tracks have to be current.
        if (o->ple_GroupNumber == ple->ple_GroupNumber && ObjectMatches(o, kMaterialVideoFile) &&
            o->ple_StartZeit == ple->ple_StartZeit && o->ple_TempEndZeit == ple->ple_TempEndZeit) {
            return o;
        }
    }
    return nullptr;
}

PlayListEntry* FindBestOverlappingPictureBelow(PlayListEntry* ple, SampleInfo* track) {
    if (ple == nullptr || track == nullptr) return nullptr;
    PlayListEntry* best = nullptr;
    // Starting at 0.5 with a strict comparison means exactly half is not enough. A picture at
    // 1000..2000 under an object at 1400..3000 has a share of 600 / 1000 = 0.6 and qualifies.
    double bestShare = 0.5;
    SampleInfo* t = TrackBelow(track);
    for (int i = 0; i < 3 && t != nullptr; ++i, t = TrackBelow(t)) {
        for (PlayListEntry* o = FirstPartnerOn(t); o != nullptr; o = ListNextAs(o)) {
            if (!ObjectMatches(o, kMaterialPicture) || (o->ple_KeyingFlags & kKeyingPictureModes) == 0) continue;
            const int64_t length = Length(o);
            // An empty picture would make the division below divide by zero.
            if (length <= 0) continue;
            const double share = static_cast<double>(std::max<int64_t>(Overlap(ple, o), 0)) / length;
            // The share is a floating-point quotient, hence the small margin. A wholly covered
            // picture cannot be beaten, so the search ends here.
            if (std::fabs(share - 1.0) <= 1e-6) return o;
            if (share > bestShare) {
                best = o;
                bestShare = share;
            }
        }
    }
    return best;
}

PlayListEntry* FindMatchingObjectBelow(ProjektInfo* /*pi*/, SampleInfo* track, PlayListEntry* visual) {
    if (track == nullptr || visual == nullptr) return nullptr;
    // The neighbour in list order is enough: a linked part directly before the visual object is
    // returned without looking at other tracks.
    auto* before = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(visual)));
    if (before != nullptr && IsLinkedPartObject(before)) return before;

    // A layer object that belongs to the visual object: it starts with it and
    // is a 3D effect or a visual object on a background layer.
    auto matches = [visual](PlayListEntry* o) {
        if (o == nullptr || o->ple_StartZeit != visual->ple_StartZeit || IsLinkedPartObject(o)) return false;
        const uint32_t material = ObjectMaterial(o);
        return (material & kMaterial3DEffect) != 0 ||
               ((material & kMaterialVisualCore) != 0 && (o->ple_KeyingFlags & kKeyingBackgroundLayer) != 0);
    };
    // Returns the nearest object of whatever kind; matches then insists on the exact start, and
    // also copes with the null from a missing track.
    auto nearestOn = [visual](SampleInfo* t) {
        return t != nullptr ? FindNearestObjectOnTrack(t, visual->ple_StartZeit, true, kMaskAny) : nullptr;
    };
    if (PlayListEntry* o = nearestOn(TrackAbove(track)); matches(o)) return o;
    if (PlayListEntry* o = nearestOn(TrackBelow(track)); matches(o)) return o;
    // Two tracks down is tried only when the track between holds audio at the video's position, so
    // that the video's own sound does not hide the layer below it.
    if (FindAudioPartnerAtSamePosition(visual, track) != nullptr) {
        if (PlayListEntry* o = nearestOn(TrackBelow(TrackBelow(track))); matches(o)) return o;
    }
    return nullptr;
}
