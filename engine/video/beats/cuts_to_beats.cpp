// Cuts of the first track moved to the beats of the music.

#include "engine/video/beats/cuts_to_beats.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_times.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"

namespace {

// Walks the neighbouring objects of a project's first track and puts the cut between each pair on
// a beat, by changing the length of the earlier object while what follows slides along.
// CollectBeats fills the sorted, program-wide g_beats, which FindNearestBeat and GetLastBeat read,
// so collecting comes first. CutsToBeats carries the accumulated shift through one walk, then
// resizes the object at the last beat to bring its end back as far as the clamps allow. Without
// beats the outermost call can open an assistant and run the command again; g_callDepth keeps that
// inner run from offering it once more.
ICutsToBeatsServices g_defaultServices;
ICutsToBeatsServices* g_services = nullptr;

std::vector<BeatEntry> g_beats;
PlayListEntry* g_firstBeatObject = nullptr;
int g_callDepth = 0;

// Used before narrowing to 32 bits, so that a sum out of range stops at the limit instead of
// wrapping.
int64_t Clamp32(int64_t v) { return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX); }

// The fallback keeps the frame length and the 5 second limit above zero.
int32_t SampleRate(const ProjektInfo* pi) { return pi->pi_Periods > 0 ? pi->pi_Periods : 48000; }

// Samples of one frame; a project without a frame rate (damaged data) counts 25 frames per second.
double FrameSamples(const ProjektInfo* pi) {
    // The comparison with 0 also rejects NaN; the finite test rejects infinity, which would give a
    // frame of length 0 and a division by it.
    const double fps = pi->pi_FrameRate > 0.0 && std::isfinite(pi->pi_FrameRate) ? pi->pi_FrameRate : 25.0;
    return SampleRate(pi) / fps;
}

// The first frame boundary after the position.
int64_t NextFrameBoundary(const ProjektInfo* pi, int32_t position) {
    // A position already on a boundary gives the following one: at 48000 Hz and 25 frames a frame
    // has 1920 samples, and position 1920 gives 3840. Rounding comes after the multiplication, so
    // fractions do not add up over many frames.
    const double frame = FrameSamples(pi);
    const double index = std::floor(position / frame) + 1.0;
    return static_cast<int64_t>(std::llround(index * frame));
}

int32_t WorkingEnd(const PlayListEntry* ple) { return std::max(ple->ple_EndZeit, ple->ple_TempEndZeit); }

// A video partner: a video object anywhere in the project with the same link number.
bool HasVideoPartner(ProjektInfo* pi, const PlayListEntry* audio) {
    // 0 counts as not linked; without this test all unlinked videos would pass as partners of an
    // unlinked audio object.
    if (audio->ple_LinkNumber == 0) return false;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != audio && o->ple_LinkNumber == audio->ple_LinkNumber && ObjectMatches(o, kMaterialVideoFile))
                return true;
    return false;
}

// Touching is not overlapping: an object that ends exactly at from, or starts exactly at to, is
// left out.
bool Overlaps(const PlayListEntry* ple, int32_t from, int32_t to) {
    return ple->ple_StartZeit < to && ple->ple_EndZeit > from;
}

// An audio object in the range for the assistant: one without a video
// partner first, else the first one found; null when there is none.
PlayListEntry* FindAssistantObject(ProjektInfo* pi, int32_t from, int32_t to) {
    PlayListEntry* first = nullptr;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!ObjectMatches(o, kMaterialAudio) || !Overlaps(o, from, to)) continue;
            if (!HasVideoPartner(pi, o)) return o;
            if (first == nullptr) first = o;
        }
    }
    return first;
}

// Agreeing leads back into CutsToBeats while the outer call is still running, so the inner run has
// depth 2 and cannot come here again.
void OfferAssistant(ProjektInfo* pi, int32_t from, int32_t to) {
    PlayListEntry* audio = FindAssistantObject(pi, from, to);
    if (audio == nullptr) {
        ShowMessageID(kCutsNoBeats, MB_OK);
        return;
    }
    char offer[1024];
    std::snprintf(offer, sizeof offer, LoadStringTemp(kCutsOfferAssistant).c_str(), audio->ple_Name);
    const std::string text = LoadStringTemp(kCutsNoBeats) + offer;
    if (AskTwoButtons(text.c_str(), kCutsOpenAssistant, kStringCancel, 0) != 1) return;
    ICutsToBeatsServices& services = CutsToBeatsServices();
    if (!services.IsBeatAssistantAvailable()) return;
    services.ClearSelection(pi);
    services.StopPlayback();
    if (services.OpenBeatAssistant(pi, audio)) CutsToBeats(pi);
}

// Narrows *delta in place. The steps run in 64 bits because the differences can exceed 32. For A
// from 1000 to 1960 the shift cannot go below -959, which leaves one sample.
void ClampShiftWithin(const PlayListEntry* a, const PlayListEntry* b, int64_t contentEnd, int32_t* delta) {
    if (a == nullptr || b == nullptr || delta == nullptr) return;
    int64_t d = *delta;
    // A keeps at least one sample.
    d = std::max<int64_t>(d, 1 - (static_cast<int64_t>(a->ple_EndZeit) - a->ple_StartZeit));
    // Video and audio end no later than their media (at the object's tempo).
    if (ObjectMatches(a, kMaterialVideoFile | kMaterialAudio)) {
        const int32_t media = GetObjectPhysicalEnd(a);
        // What remains of the media bounds the lengthening: with a media end of 100000 and an end
        // sample of 96000, at most 4000. The inner maximum with 0 keeps an object already past its
        // media from being shortened here.
        if (media > 0) d = std::min<int64_t>(d, std::max<int64_t>(0, static_cast<int64_t>(media) - a->ple_EndSample));
    }
    // Nothing behind the cut is pushed past the largest position.
    d = std::min<int64_t>(d, static_cast<int64_t>(INT32_MAX - 1) - contentEnd);
    // B's start must not fall below 0. This bound comes last and so wins over the ones before it.
    d = std::max<int64_t>(d, -static_cast<int64_t>(b->ple_StartZeit));
    *delta = static_cast<int32_t>(Clamp32(d));
}

// Changes the place only; the sample range stays, so the object plays the same part of its media.
void Displace(PlayListEntry* o, int32_t d) {
    if (d == 0) return;
    o->ple_StartZeit += d;
    o->ple_EndZeit += d;
    o->ple_TempEndZeit += d;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
}

// The start stays and the end sample moves with the end, so A shows more or less of its media
// without sliding it.
void MoveEnd(PlayListEntry* a, int32_t d) {
    a->ple_EndZeit += d;
    a->ple_TempEndZeit += d;
    a->ple_EndSample += d;
    a->ple_Flags |= PLE_NEEDS_REDRAW;
    // Lengthened in place: lookups by position look back far enough.
    if (d > 0) NoteTrackObjectReach(a);
}

}  // namespace

ICutsToBeatsServices& CutsToBeatsServices() { return g_services != nullptr ? *g_services : g_defaultServices; }
// Null brings the defaults back. The pointer is not owned, so the services must stay alive until
// they are replaced.
void SetCutsToBeatsServices(ICutsToBeatsServices* services) { g_services = services; }

// A reference to the live list: the next CollectBeats or ClearBeats changes what the caller sees.
const std::vector<BeatEntry>& CollectedBeats() { return g_beats; }
PlayListEntry* FirstBeatObject() { return g_firstBeatObject; }

void ClearBeats() {
    g_beats.clear();
    g_firstBeatObject = nullptr;
}

// Clears first, so a call that returns false leaves no beats of an earlier project or range
// behind.
bool CollectBeats(ProjektInfo* pi, uint32_t mask, int32_t from, int32_t to) {
    ClearBeats();
    if (pi == nullptr) return false;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!ObjectMatches(o, kMaterialAudio) || o->ple_Projekt == nullptr) continue;
            if (!(o->ple_StartZeit < to && WorkingEnd(o) > from)) continue;
            const double factor = GetPlayListEntryTempoFactor(o, TSPS_RES_FLAG_TOTAL_FACTORS, pi);
            if (!(factor > 0.0) || !std::isfinite(factor)) continue;  // no division by a bad factor
            // Where sample 0 of the media would lie in the arrangement. An object at 5 s that
            // starts 1 s into its media has its base at 4 s.
            const int64_t base = static_cast<int64_t>(o->ple_StartZeit) - o->ple_StartSample;
            for (auto* m = ListFirstAs<DspMarkerEntry>(&o->ple_Projekt->pi_DspMarkerList); m != nullptr;
                 m = ListNextAs(m)) {
                if ((m->dme_KindBits & mask) == 0) continue;
                // Marker positions count at the media's own speed, so the factor scales them: with
                // a base of 4 s a marker at 3 s lands at 7 s, and with factor 2 at 5.5 s.
                const int64_t at = base + std::llround(m->dme_Position / factor);
                // The object's end is exclusive, the end of the range inclusive.
                if (at < o->ple_StartZeit || at >= WorkingEnd(o) || at < from || at > to) continue;
                const auto position = static_cast<int32_t>(at);
                // Keeps the list sorted for the binary search in FindNearestBeat. Beats at equal
                // positions are all kept, in the order found.
                const auto where = std::upper_bound(g_beats.begin(), g_beats.end(), position,
                                                    [](int32_t p, const BeatEntry& b) { return p < b.position; });
                g_beats.insert(where, BeatEntry{position, m->dme_KindBits});
                // The first object in track order that gave a beat, which need not be the one with
                // the earliest beat.
                if (g_firstBeatObject == nullptr) g_firstBeatObject = o;
            }
        }
    }
    return !g_beats.empty();
}

// Relies on g_beats being sorted. Both edges of the window count, and a window with from above to
// gives -1.
int32_t FindNearestBeat(int32_t p, int32_t from, int32_t to) {
    auto it = std::lower_bound(g_beats.begin(), g_beats.end(), from,
                               [](const BeatEntry& b, int32_t v) { return b.position < v; });
    bool found = false, bestBar = false;
    int64_t best = 0;
    for (; it != g_beats.end() && it->position <= to; ++it) {
        const bool bar = (it->kind & kBeatBarBit) != 0;
        const int64_t distance = static_cast<int64_t>(it->position) - p;
        // A bar replaces a plain beat at any distance; within the same kind only a strictly
        // smaller distance wins. For 4.1 s between plain beats at 4.0 and 4.2 the earlier stays.
        if (!found || (bar && !bestBar) || (bar == bestBar && std::llabs(distance) < std::llabs(best))) {
            found = true;
            bestBar = bar;
            best = distance;
        }
    }
    return found ? static_cast<int32_t>(p + best) : -1;
}

int32_t GetLastBeat() { return g_beats.empty() ? -1 : g_beats.back().position; }

// For use when every object is at its final place, as the content end is read from the project.
// During the walk in CutsToBeats some objects still lack their shift, so it calls ClampShiftWithin
// with its own figure.
void ClampCutShift(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, int32_t* delta) {
    if (pi == nullptr) return;
    ClampShiftWithin(a, b, GetEndOfLastObject(pi, 0), delta);
}

// The walk starts at A's successor in the list, so b may be null when A is the last object.
void ShiftCut(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, int32_t delta) {
    if (pi == nullptr || a == nullptr || delta == 0) return;
    // A's end with the linked parts behind it; then B and everything behind
    // it on the track, all by the same amount, so that the order holds.
    MoveEnd(a, delta);
    for (PlayListEntry* o = ListNextAs(a); o != nullptr; o = ListNextAs(o)) Displace(o, delta);
    (void)b;
}

long CutsToBeats(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    // Paired with the decrement at the end; a return in between would leave the depth raised and
    // block later offers of the assistant.
    ++g_callDepth;
    ICutsToBeatsServices& services = CutsToBeatsServices();
    services.RecordFeatureUse("MODULES", "Cuts To Beats");
    // The range selects the beats; the walk below covers the whole first track.
    const int32_t from = GetStartCursorPos(pi);
    const int32_t to = GetEndCursorPos(pi);
    long shown = 0;
    if (CollectBeats(pi, kBeatMask, from, to)) {
        SampleInfo* track = GetTrack(pi, 0);
        // Five seconds in samples, 240000 at 48000 Hz. The cap keeps an extreme rate from
        // overflowing 32 bits.
        const int32_t limit = static_cast<int32_t>(std::min<int64_t>(5LL * SampleRate(pi), INT32_MAX / 4));
        const int32_t lastBeat = GetLastBeat();
        PlayListEntry* last = nullptr;
        // Finds the object whose end is to be preserved. Both ends count, so a last beat exactly
        // on a cut picks the object before it. When no object holds that beat, the track's last
        // one is taken.
        for (PlayListEntry* o = FirstObjectSkipLinked(track); o != nullptr; o = NextObjectSkipLinked(o)) {
            if (o->ple_StartZeit <= lastBeat && lastBeat <= WorkingEnd(o)) {
                last = o;
                break;
            }
        }
        if (last == nullptr) last = LastObjectSkipLinked(track);
        const int32_t e0 = last != nullptr ? last->ple_EndZeit : 0;
        // Every move shifts what follows on the track; the shift is carried
        // as an offset and given to each object when the walk reaches it, so
        // a run costs one pass over the track.
        const int64_t contentEnd = GetEndOfLastObject(pi, 0);
        int64_t offset = 0;
        bool lastReached = false;
        bool pairs = false, targets = false, changed = false;
        PlayListEntry* g = FirstObjectSkipLinked(track);
        if (g == last) lastReached = true;
        for (PlayListEntry* h = nullptr; g != nullptr; g = h) {
            h = NextObjectSkipLinked(g);
            if (h == nullptr) break;
            pairs = true;
            // The shift from the pairs before this one. g received it when it was the h of the
            // previous pair, so only the linked parts behind g and h itself still need it.
            const auto pending = static_cast<int32_t>(offset);
            for (PlayListEntry* o = ListNextAs(g); o != nullptr && o != h; o = ListNextAs(o)) Displace(o, pending);
            Displace(h, pending);
            if (h == last) lastReached = true;
            // Where the preserved end lies now. Until the walk reaches that object its stored end
            // lacks the offset, so it is added here; afterwards it is already included.
            const int64_t lastEnd = last == nullptr ? e0 : last->ple_EndZeit + (lastReached ? 0 : offset);
            const int64_t end = contentEnd + offset;
            // Once the preserved end lies before e0 the window gets no forward part, and below,
            // once it lies after e0, no backward part. After a first cut from 1.8 to 2.0 s, later
            // cuts look for beats from their middle onwards.
            int32_t forward = lastEnd < e0 ? 0 : limit;
            ClampShiftWithin(g, h, end, &forward);
            // The middle of the gap, or the cut itself when the objects touch. The sum is taken in
            // 64 bits because two positions can exceed 32.
            const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(g->ple_EndZeit) + h->ple_StartZeit) / 2);
            const auto upper = static_cast<int32_t>(Clamp32(static_cast<int64_t>(mid) + forward));
            // How far the end may go back while g still reaches the first frame boundary after its
            // start. At 48000 Hz and 25 frames, an object from 48000 to 72000 has its boundary at
            // 49920 and a room of -22080; one ending at 49920 has 0 and cannot be shortened.
            const int64_t room = NextFrameBoundary(pi, g->ple_StartZeit) - g->ple_EndZeit;
            int32_t back = static_cast<int32_t>(std::max<int64_t>(room < 1 ? room : 0, -static_cast<int64_t>(limit)));
            if (lastEnd > e0) back = 0;
            ClampShiftWithin(g, h, end, &back);
            const int32_t target =
                FindNearestBeat(mid, static_cast<int32_t>(Clamp32(static_cast<int64_t>(mid) + back)), upper);
            // -1 means no beat in the window; a beat at position 0 is not used either.
            if (target > 0) {
                // Set even if the cut already lies on its beat, which later separates "already
                // adapted" from "nothing to adjust".
                targets = true;
                const int32_t delta = target - g->ple_EndZeit;
                if (delta != 0) {
                    const int32_t before = h->ple_StartZeit;
                    MoveEnd(g, delta);
                    for (PlayListEntry* o = ListNextAs(g); o != nullptr && o != h; o = ListNextAs(o)) Displace(o, delta);
                    Displace(h, delta);
                    // h and the parts before it have this delta already; the offset passes it on
                    // to the objects still ahead.
                    offset += delta;
                    if (h->ple_StartZeit != before) changed = true;
                }
            }
        }
        // What lies behind the last pair gets the carried shift too.
        if (g != nullptr && offset != 0) {
            // The walk leaves by its break, so g is the last object reached. It was shifted as h,
            // and only its linked parts remain.
            const auto pending = static_cast<int32_t>(offset);
            for (PlayListEntry* o = ListNextAs(g); o != nullptr; o = ListNextAs(o)) Displace(o, pending);
        }
        // The object at the last beat absorbs the sum of the moves: with cuts shifted by 0.35 s in
        // total, an end of 20 s stands at 20.35 and is taken back by 0.35. The clamp can leave it
        // short of e0 when the object would become empty or outrun its media.
        if (last != nullptr && last->ple_EndZeit != e0) {
            int32_t back = e0 - last->ple_EndZeit;
            PlayListEntry* behind = NextObjectSkipLinked(last);
            // The clamp does nothing when B is null, so the object itself stands in when none
            // follows.
            ClampCutShift(pi, last, behind != nullptr ? behind : last, &back);
            ShiftCut(pi, last, behind, back);
        }
        if (!pairs) {
            shown = kCutsNoHardCuts;
        } else if (changed) {
            // The project length grows when needed but is not reduced.
            pi->pi_Size = std::max(pi->pi_Size, GetEndOfLastObject(pi, 0));
            services.RedrawArrangement(pi);
            MarkProjektChanged(pi);
            // Taken after all moves, so one command makes one undo step.
            CreateUndoSnapshot(pi);
        } else {
            shown = targets ? kCutsAlreadyAdapted : kCutsNothingToAdjust;
        }
        if (shown != 0) ShowMessageID(shown, MB_OK);
    } else if (g_callDepth == 1) {
        // An inner run without beats comes past this branch, shows nothing and returns 0.
        OfferAssistant(pi, from, to);
        shown = kCutsNoBeats;
    }
    // Only the outermost call empties the list.
    if (--g_callDepth == 0) ClearBeats();
    return shown;
}
