#include "app/arranger/multicam/multicam_cut.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/multicam/multicam_state.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/object_times.h"
#include "model/editing/track_object_copy.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kRangeHint = 9281;
constexpr long kSelectedObjectHint = 9282;
constexpr long kHintButton = 2719;
constexpr int32_t kCurrentPosition = -2;
// The border of the pick: bright while the overview shows, else on.
constexpr int32_t kPickBorderInOverview = 255;
constexpr int32_t kPickBorder = 0xFFFF;

struct Span {
    int32_t start, end;
};

std::vector<PlayListEntry*> ObjectsOf(SampleInfo* track) {
    std::vector<PlayListEntry*> list;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        list.push_back(o);
    return list;
}

PlayListEntry* ObjectAt(SampleInfo* track, int32_t position) {
    if (track == nullptr) return nullptr;
    for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_StartZeit <= position && position < o->ple_EndZeit) return o;
    return nullptr;
}

int32_t TrackIndexOf(ProjektInfo* pi, const PlayListEntry* ple) {
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        for (PlayListEntry* o : ObjectsOf(track))
            if (o == ple) return t;
    return -1;
}

// The last object of the track that starts at or before the position, null for the head.
PlayListEntry* InsertionPoint(SampleInfo* track, int32_t start) {
    PlayListEntry* after = nullptr;
    for (PlayListEntry* o : ObjectsOf(track))
        if (o->ple_StartZeit <= start) after = o;
    return after;
}

// Makes room for [s, e) on a target track: objects inside go, those
// reaching in are trimmed, one covering the span is split around it (the
// right part with a new group number shared by the pair's parts).
bool ClearTargetSpan(ProjektInfo* pi, SampleInfo* track, Span span, std::map<int32_t, int32_t>& newGroups) {
    for (PlayListEntry* o : ObjectsOf(track)) {
        const int32_t s = o->ple_StartZeit, e = o->ple_EndZeit;
        if (e <= span.start || s >= span.end) continue;
        if (s >= span.start && e <= span.end) {
            TraceLine("---------> a_1\n");
            DeleteTrackObject(track, o);
        } else if (s < span.start && e <= span.end) {
            TraceLine("---------> a_2\n");
            ShiftObjectEnd(o, span.start - e, pi);
        } else if (s >= span.start) {
            TraceLine("---------> a_4\n");
            ShiftObjectStart(o, span.end - s, pi);
        } else {
            TraceLine("---------> a_3\n");
            PlayListEntry* right = CopyObjectIntoTrack(track, o, o, 0);
            if (right == nullptr) return false;
            TraceLine("---------> a_3.1\n");
            ShiftObjectEnd(o, span.start - e, pi);
            ShiftObjectStart(right, span.end - right->ple_StartZeit, pi);
            if (o->ple_GroupNumber != 0) {
                auto [it, made] = newGroups.try_emplace(o->ple_GroupNumber, 0);
                if (made) it->second = GetFreeGroupNumber();
                right->ple_GroupNumber = it->second;
            }
            TraceLine("---------> a_3.2\n");
        }
    }
    return true;
}

// A copy of the object placed on the track, trimmed to the span.
PlayListEntry* PlaceCopy(ProjektInfo* pi, SampleInfo* track, const PlayListEntry* source, Span span) {
    const int32_t from = std::max(source->ple_StartZeit, span.start);
    const int32_t to = std::min(source->ple_EndZeit, span.end);
    if (to <= from) return nullptr;
    PlayListEntry* copy = CopyObjectIntoTrack(track, source, InsertionPoint(track, from), 0);
    if (copy == nullptr) return nullptr;
    copy->ple_Flags &= ~PLE_SELECTED;
    if (copy->ple_StartZeit < from) ShiftObjectStart(copy, from - copy->ple_StartZeit, pi);
    if (copy->ple_EndZeit > to) ShiftObjectEnd(copy, to - copy->ple_EndZeit, pi);
    return copy;
}

// How near a neighbour must end or start to count as touching the new take.
constexpr int32_t kMergeTouch = 10;

// The frame of its media an object shows at a position.
int64_t MediaFrameAt(ProjektInfo* pi, const PlayListEntry* o, int32_t position) {
    const int64_t frame = std::max<int32_t>(1, GetFrameLengthSamples(pi));
    const int64_t media = ObjectMediaSampleAt(o, position);
    return media >= 0 ? media / frame : -((-media + frame - 1) / frame);
}

// `neighbour` ends where `piece` starts (or starts where it ends) within
// the touch distance and goes on with the same frames of the same media:
// the two are one shot cut in two.
bool ContinuesInto(ProjektInfo* pi, const PlayListEntry* neighbour, const PlayListEntry* piece) {
    if (neighbour == piece || neighbour->ple_SampleInfo != piece->ple_SampleInfo) return false;
    if (std::abs(neighbour->ple_EndZeit - piece->ple_StartZeit) <= kMergeTouch)
        return MediaFrameAt(pi, neighbour, neighbour->ple_EndZeit) == MediaFrameAt(pi, piece, piece->ple_StartZeit);
    if (std::abs(neighbour->ple_StartZeit - piece->ple_EndZeit) <= kMergeTouch)
        return MediaFrameAt(pi, neighbour, neighbour->ple_StartZeit) == MediaFrameAt(pi, piece, piece->ple_EndZeit);
    return false;
}

// The piece takes the neighbour's span over; the neighbour goes.
void Absorb(ProjektInfo* pi, SampleInfo* track, PlayListEntry* piece, PlayListEntry* neighbour) {
    if (neighbour->ple_EndZeit <= piece->ple_StartZeit + kMergeTouch)
        ShiftObjectStart(piece, neighbour->ple_StartZeit - piece->ple_StartZeit, pi);
    else
        ShiftObjectEnd(piece, neighbour->ple_EndZeit - piece->ple_EndZeit, pi);
    DeleteTrackObject(track, neighbour);
}

// A neighbour of the new take on the video target that shows the same
// shot goes on in it: the two (and their sounds, where those go on too)
// become one object. Two rounds, one for each side.
void MergeContinuingNeighbours(ProjektInfo* pi, SampleInfo* video, SampleInfo* sound, PlayListEntry* take,
                               PlayListEntry* heard) {
    for (int round = 0; round < 2; ++round) {
        PlayListEntry* neighbour = nullptr;
        for (PlayListEntry* o : ObjectsOf(video))
            if (ContinuesInto(pi, o, take)) neighbour = o;
        if (neighbour == nullptr) return;
        TraceLine("---------> a_10\n");
        PlayListEntry* neighbourSound = nullptr;
        if (heard != nullptr)
            for (PlayListEntry* o : ObjectsOf(sound))
                if (o != heard && o->ple_StartZeit <= neighbour->ple_StartZeit + kMergeTouch &&
                    o->ple_EndZeit >= neighbour->ple_EndZeit - kMergeTouch && ContinuesInto(pi, o, heard))
                    neighbourSound = o;
        Absorb(pi, video, take, neighbour);
        if (neighbourSound != nullptr) Absorb(pi, sound, heard, neighbourSound);
    }
}

void Hint(long id, const char* key) {
    ShowMessageRemembered(LoadStringTempOr(id, "").c_str(), kHintButton, true, key, nullptr,
                          static_cast<int32_t>(MB_ICONINFORMATION));
}

int32_t FrameUp(ProjektInfo* pi, int32_t position) { return SnapToFrame(pi, position, 1.0); }

}  // namespace

PlayListEntry* FindAudioOfSource(ProjektInfo* pi, const PlayListEntry* object) {
    if (pi == nullptr || object == nullptr) return nullptr;
    const int32_t index = TrackIndexOf(pi, object);
    PlayListEntry* sound = index >= 0 ? ObjectAt(GetTrack(pi, index + 1), object->ple_StartZeit + 1) : nullptr;
    return sound != nullptr && IsMulticamAudio(ObjectMaterialOfMulticam(sound)) ? sound : nullptr;
}

PlayListEntry* FindMasterAudioAt(ProjektInfo* pi, int32_t position, int32_t fallback) {
    SampleInfo* master = pi != nullptr ? GetTrack(pi, GetMasterAudioTrackIndex(pi)) : nullptr;
    if (master == nullptr) return nullptr;
    PlayListEntry* found = ObjectAt(master, position);
    return found != nullptr ? found : ObjectAt(master, fallback);
}

PlayListEntry* FindSourceObjectAt(ProjektInfo* pi, int32_t position, const PlayListEntry* shown) {
    if (pi == nullptr || shown == nullptr) return nullptr;
    const int32_t frame = std::max<int32_t>(1, GetFrameLengthSamples(pi));
    auto frameOf = [&](const PlayListEntry* o) {
        const int64_t media = ObjectMediaSampleAt(o, position);
        return (media + frame - 1) / frame;
    };
    for (int32_t t = kFirstMulticamSourceTrack; SampleInfo* track = GetTrack(pi, t); ++t) {
        if (!IsMulticamSource(pi, t)) continue;
        PlayListEntry* o = ObjectAt(track, position);
        if (o != nullptr && o->ple_SampleInfo == shown->ple_SampleInfo && frameOf(o) == frameOf(shown)) return o;
    }
    return nullptr;
}

bool CutToMulticamSource(ProjektInfo* pi, PlayListEntry* pick, int32_t position) {
    if (!IsMulticamMode(pi) || pick == nullptr) return false;
    SampleInfo* video = GetTrack(pi, 0);
    SampleInfo* sound = GetTrack(pi, 1);
    if (video == nullptr || sound == nullptr) return false;
    IArrangerServices& arranger = ArrangerServices();
    const bool playing = arranger.IsPlaying(pi, 0);
    // Playing cuts live at the playback position; a given position cuts
    // there the same way; otherwise the range or the selection is filled.
    bool live = playing || position != kCurrentPosition;
    if (position == kCurrentPosition && playing) position = arranger.GetPlaybackPosition();
    if (position >= 1) position = FrameUp(pi, position);
    if (position < 1) {
        position = SnapToFrame(pi, GetPlayCursorPosition(pi), 0.5);
        live = false;
    }
    // A pick on a target track is what the target shows already: it only
    // brings the overview up (it would otherwise be cut over itself).
    if (TrackIndexOf(pi, pick) < kFirstMulticamSourceTrack) {
        if (live) SetMulticamOverviewShown(pi, true);
        return false;
    }

    std::vector<Span> spans;
    if (live) {
        const PlayListEntry* current = ObjectAt(video, position);
        const int32_t end = current != nullptr ? std::min(current->ple_EndZeit, pick->ple_EndZeit) : pick->ple_EndZeit;
        if (current != nullptr && FindSourceObjectAt(pi, position, current) == pick) {
            SetMulticamOverviewShown(pi, false);  // that camera is on already
            return false;
        }
        if (end > position) spans.push_back({position, end});
        for (PlayListEntry* o : ObjectsOf(video)) o->ple_Flags &= ~PLE_SELECTED;
    } else if (pi->pi_RangeInfo.ri_Left < pi->pi_RangeInfo.ri_Right) {
        Hint(kRangeHint, "MulticamRangeHint");
        spans.push_back({FrameUp(pi, pi->pi_RangeInfo.ri_Left), FrameUp(pi, pi->pi_RangeInfo.ri_Right)});
    } else {
        for (PlayListEntry* o : ObjectsOf(video))
            if (IsSelectedObject(o)) spans.push_back({o->ple_StartZeit, o->ple_EndZeit});
        if (!spans.empty()) Hint(kSelectedObjectHint, "MulticamSelectedObjectHint");
    }
    if (spans.empty()) return false;

    std::map<int32_t, int32_t> newGroups;
    bool changed = false, cleared = false;
    for (Span span : spans) {
        // Only where the camera has pictures: before its first frame and
        // after its last the targets keep what they show.
        span.start = std::max(span.start, pick->ple_StartZeit);
        span.end = std::min(span.end, pick->ple_EndZeit);
        if (span.end <= span.start) continue;
        cleared = true;
        if (!ClearTargetSpan(pi, video, span, newGroups) || !ClearTargetSpan(pi, sound, span, newGroups)) break;
        PlayListEntry* take = PlaceCopy(pi, video, pick, span);
        if (take == nullptr) break;  // a failed copy ends the cut
        changed = true;
        TraceLine(live ? "---------> a_8 (in)\n" : "---------> a_9\n");
        const PlayListEntry* audio = FindMasterAudioAt(pi, span.start, pick->ple_StartZeit);
        if (audio == nullptr) audio = FindAudioOfSource(pi, pick);
        PlayListEntry* heard = audio != nullptr ? PlaceCopy(pi, sound, audio, span) : nullptr;
        if (live) TraceLine("---------> a_8 (out)\n");
        MergeContinuingNeighbours(pi, video, sound, take, heard);
        take->ple_GroupNumber = GetFreeGroupNumber();
        if (heard != nullptr) heard->ple_GroupNumber = take->ple_GroupNumber;
        ApplyMulticamRect(take, video, MulticamTargetRect(MulticamStateOf(pi).twoWindows));
    }
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            ApplyMulticamBorderOnTrack(pi, o, t);
    SFXSetValue(pick, kMulticamBorderEffect, IsMulticamOverviewShown(pi) ? kPickBorderInOverview : kPickBorder, 1);
    RedrawTrack(pi, video);
    RedrawTrack(pi, sound);
    if (!live) arranger.DrawPreviewFrame(pi, position, false);
    // A failed copy still leaves what was cut as one undo step.
    if (changed || cleared) {
        CreateUndoSnapshot(pi);
        MarkProjektChanged(pi);
    }
    return changed;
}

bool SelectMulticamSource(ProjektInfo* pi, int32_t number) {
    if (!IsMulticamMode(pi)) return false;
    SampleInfo* track = GetTrack(pi, GetMulticamSourceTrack(pi, number));
    if (track == nullptr) return false;
    IArrangerServices& arranger = ArrangerServices();
    const int32_t at = arranger.IsPlaying(pi, 0) ? arranger.GetPlaybackPosition() : GetPlayCursorPosition(pi);
    PlayListEntry* pick = ObjectAt(track, at);
    if (pick == nullptr) return false;
    MulticamState& state = MulticamStateOf(pi);
    state.pickTrack = GetMulticamSourceTrack(pi, number);
    state.pickAt = at;
    return CutToMulticamSource(pi, pick, kCurrentPosition);
}

int32_t MulticamSourceAtPoint(ProjektInfo* pi, POINT point, SIZE window) {
    if (!IsMulticamMode(pi) || window.cx <= 0 || window.cy <= 0) return 0;
    const int32_t count = CountMulticamSources(pi);
    const bool two = MulticamStateOf(pi).twoWindows;
    const double x = 100.0 * point.x / window.cx, y = 100.0 * point.y / window.cy;
    for (int32_t n = 1; n <= count; ++n) {
        const MulticamRect r = MulticamSourceRect(n - 1, count, two);
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return n;
    }
    return 0;
}

void LeaveMulticamOverview(ProjektInfo* pi, int32_t position) {
    if (!IsMulticamMode(pi) || !IsMulticamOverviewShown(pi)) return;
    // The camera picked last, its take at the position (else where it was picked).
    const MulticamState& state = MulticamStateOf(pi);
    SampleInfo* track = state.pickTrack >= 0 && IsMulticamSource(pi, state.pickTrack) ? GetTrack(pi, state.pickTrack) : nullptr;
    const int32_t at = FrameUp(pi, std::max(position, 1));
    PlayListEntry* pick = ObjectAt(track, at);
    if (pick == nullptr) pick = ObjectAt(track, state.pickAt);
    if (pick != nullptr) CutToMulticamSource(pi, pick, at);
    SetMulticamOverviewShown(pi, false);
}
