/*
 * Turns presses on the track heads and edits of a track's name into changes of the project. A mute
 * or solo change goes to the mixer services first; UpdateTrackMuteSoloFlags then rebuilds the
 * derived bits in si_TrackFlags from what the mixer answers, and only after that is the project
 * marked changed and, on request, an undo step recorded. Lock and record arm are written straight
 * into si_TrackFlags. Pointer hits are found by walking the shown tracks of view 0 and testing the
 * point against their laid-out controls.
 */
#include "app/arranger/editing/track_header_actions.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/editing/dvd_audio_tracks.h"
#include "app/arranger/editing/track_head_mixer_services.h"
#include "app/arranger/track_controls.h"
#include "app/dialogs/objects/edit_in_place_dialog.h"
#include "app/skin/skin_colours.h"
#include "app/views/view_menus.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"
#include "model/projects/track_chunks.h"
#include "model/undo/undo_history.h"
#include "platform/afx/gdi_objects.h"
#include "platform/ui/window.h"

namespace {

// A track of this material with this flag shows only its mute switch.
constexpr uint32_t kMuteOnlyMaterial = 0x1000;
constexpr uint32_t kMuteOnlyFlag = 0x8000;
// The skin font of a switch's text when it is not selected.
constexpr int kGadgetTextFont = 1;
// Routing: the track is an aux return (with its aux number), or is never
// silenced by a solo.
constexpr uint32_t kRoutingAuxReturn = 0x4;
constexpr uint32_t kRoutingNeverSilenced = 0x800;
constexpr float kAudibleSend = 0.001f;

bool HasMuteOnlyHead(const SampleInfo* track) {
    return (track->si_Flags & kMuteOnlyMaterial) != 0 && (track->si_TrackFlags & kMuteOnlyFlag) != 0;
}

// An aux number other than 1 or 2 answers 0, the same as a track without the aux bit, so such a
// track gets no special treatment in the solo rules.
int32_t AuxReturnNumberOf(const SampleInfo* track) {
    if ((track->si_Mix.tms_BusFlags & kRoutingAuxReturn) == 0) return 0;
    const int32_t n = track->si_Mix.tms_BusNumber;
    return n == 1 || n == 2 ? n : 0;
}

// Calls `visit(track, index, controls)` for every shown track of view 0
// until it answers true; true when one did.
template <class Visit>
bool ForShownHeadTracks(ProjektInfo* pi, Visit visit) {
    const int32_t first = pi->pi_ViewFirstTrack[0], end = pi->pi_ViewEndTrack[0];
    for (int32_t i = first; i < end; ++i) {
        SampleInfo* track = GetTrack(pi, i);
        // The view's end index may lie past the last track; the first missing track ends the walk.
        if (track == nullptr) break;
        TrackControls* tc = GetTrackControls(pi, track);
        if (tc == nullptr || !tc->shown) continue;
        if (visit(track, i, *tc)) return true;
    }
    return false;
}

void RedrawShownTrackHeads(ProjektInfo* pi) {
    ForShownHeadTracks(pi, [&](SampleInfo* track, int32_t, TrackControls&) {
        track->si_RedrawFlags |= SI_REDRAW_HEADER;
        RedrawTrack(pi, track);
        // False keeps the walk going, so no shown track is left out.
        return false;
    });
}

void RefreshPreviewAfterHeadSwitch(ProjektInfo* pi) {
    ArrangerServices().DrawPreviewFrame(pi, GetPlayCursorPosition(pi), false);
}

bool HitHeadControl(const TrackControls& tc, int control, int32_t x, int32_t y) {
    return IsPointInViewRecord(tc.controls[static_cast<size_t>(control)], POINT{x, y});
}

}  // namespace

void UpdateTrackMuteSoloFlags(ProjektInfo* pi, bool redraw) {
    if (pi == nullptr) return;
    // Runs before the first question to the mixer; ApplyDvdStreamMutes follows once the flags are
    // final, and only during playback.
    RestoreDvdStreamMutes(pi);
    ITrackHeadMixerServices& mixer = TrackHeadMixerServices();
    int32_t soloed = 0;
    bool aux1 = false, aux2 = false;
    for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i) {
        if ((mixer.GetTrackMixerState(t) & kMixerStateSolo) == 0) continue;
        ++soloed;
        aux1 = aux1 || AuxReturnNumberOf(t) == 1;
        aux2 = aux2 || AuxReturnNumberOf(t) == 2;
    }
    for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i) {
        const uint32_t state = mixer.GetTrackMixerState(t);
        uint32_t& f = t->si_TrackFlags;
        if ((state & kMixerStateMute) != 0)
            f |= kTrackMuted;
        else
            f &= ~kTrackMuted;
        if ((state & kMixerStateSolo) != 0) {
            f |= kTrackSoloed;
            // A soloed track is heard directly, so both bits that depend on other tracks' solos
            // are dropped.
            f &= ~(kTrackSilencedBySolo | kTrackAudibleThroughAux);
        } else {
            f &= ~kTrackSoloed;
            if (soloed > 0) {
                f |= kTrackSilencedBySolo;
                // This lifts the silencing only; the aux rules below still decide
                // kTrackAudibleThroughAux for the track.
                if ((t->si_Mix.tms_BusFlags & kRoutingNeverSilenced) != 0) f &= ~kTrackSilencedBySolo;
                const float send1 = t->si_Mix.tms_SendLevels[0], send2 = t->si_Mix.tms_SendLevels[1];
                bool feeds = false;
                // A send counts only towards a return that is itself soloed. With just aux 1
                // soloed, sends of 0 and 0.5 do not feed; with both returns soloed, the second
                // send suffices.
                if (aux1)
                    feeds = send1 > kAudibleSend || (aux2 && send2 > kAudibleSend);
                else if (aux2)
                    feeds = send2 > kAudibleSend;
                if (aux1 || aux2) {
                    if (feeds) {
                        f &= ~kTrackSilencedBySolo;
                        f |= kTrackAudibleThroughAux;
                    } else {
                        f &= ~kTrackAudibleThroughAux;
                    }
                } else {
                    // With ordinary tracks soloed and no aux return among them, the returns stay
                    // audible, so what the soloed tracks send to them can still be heard.
                    if (AuxReturnNumberOf(t) != 0) f &= ~kTrackSilencedBySolo;
                    f &= ~kTrackAudibleThroughAux;
                }
            } else {
                // Nothing is soloed any more, so bits left from an earlier solo have to go.
                f &= ~(kTrackSilencedBySolo | kTrackAudibleThroughAux);
            }
        }
    }
    if (redraw) RedrawShownTrackHeads(pi);
    if (ArrangerServices().IsPlaying(pi, 0)) ApplyDvdStreamMutes(pi);
}

bool SetTrackMute(ProjektInfo* pi, int32_t index, bool exclusive, int state, bool undo, bool redraw) {
    if (pi == nullptr) return false;
    ITrackHeadMixerServices& mixer = TrackHeadMixerServices();
    if (index == kMuteNoTrack || index == kMuteAllTracks) {
        // A null track sets nothing: kMuteAllTracks clears the mutes, while kMuteNoTrack changes
        // no mute and just leads to the recomputation below. State and group play no part here.
        mixer.SetTrackMixerState(pi, nullptr, false, kMixerStateMute, index == kMuteAllTracks);
    } else {
        SampleInfo* track = GetTrack(pi, index);
        if (track == nullptr) return false;
        // The target state is settled once, from the addressed track, before anything is written.
        // Toggling an unmuted track therefore mutes its whole group, including members that were
        // muted already.
        const bool on = state == kToggleState ? (track->si_TrackFlags & kTrackMuted) == 0 : state != 0;
        const int32_t group = exclusive ? 0 : mixer.GetTrackControlGroup(pi, track, kMixerMuteControl);
        if (exclusive || group <= 0) {
            mixer.SetTrackMixerState(pi, track, on, kMixerStateMute, exclusive);
        } else {
            for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i)
                if (t == track || mixer.GetTrackControlGroup(pi, t, kMixerMuteControl) == group)
                    mixer.SetTrackMixerState(pi, t, on, kMixerStateMute, false);
        }
    }
    UpdateTrackMuteSoloFlags(pi, redraw);
    MarkProjektChanged(pi);
    if (undo) CreateUndoSnapshot(pi);
    return true;
}

bool SetTrackSolo(ProjektInfo* pi, int32_t index, bool exclusive, int state, bool record) {
    if (pi == nullptr) return false;
    ITrackHeadMixerServices& mixer = TrackHeadMixerServices();
    if (index < 0) {
        // A negative index is accepted with kToggleState alone; other states are refused before
        // anything changes.
        if (state != kToggleState) return false;
        mixer.SetTrackMixerState(pi, nullptr, false, kMixerStateSolo, true);
    } else {
        SampleInfo* track = GetTrack(pi, index);
        if (track == nullptr) return false;
        // Read before the exclusive clearing, so an exclusive toggle on a soloed track gives off
        // and leaves no track soloed. Unlike mute, solo does not look at control groups.
        const bool on = state == kToggleState ? (track->si_TrackFlags & kTrackSoloed) == 0 : state != 0;
        mixer.SetTrackMixerState(pi, track, on, kMixerStateSolo, exclusive);
    }
    UpdateTrackMuteSoloFlags(pi, true);
    MarkProjektChanged(pi);
    if (record) CreateUndoSnapshot(pi);
    return true;
}

bool ClearTrackArmFlags(ProjektInfo* pi, int32_t index) {
    // The index is merely checked for validity; the loop below disarms the tracks regardless of
    // which one it names.
    if (pi == nullptr || GetTrack(pi, index) == nullptr) return false;
    for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i) {
        t->si_TrackFlags &= ~kTrackRecordArmed;
        TrackHeadMixerServices().UpdateTrackRecordControls(pi, t);
    }
    return true;
}

bool ClearTrackArmFlagsOfGroup(ProjektInfo* pi, SampleInfo* track, bool exclusive) {
    if (pi == nullptr || track == nullptr) return false;
    ITrackHeadMixerServices& mixer = TrackHeadMixerServices();
    const int32_t group = exclusive ? 0 : mixer.GetTrackControlGroup(pi, track, kMixerRecordArmControl);
    auto clear = [&](SampleInfo* t) {
        t->si_TrackFlags &= ~kTrackRecordArmed;
        mixer.UpdateTrackRecordControls(pi, t);
    };
    // Without exclusive and without a group the loop is skipped and just the given track is
    // disarmed. The loop passes over that track because it is cleared afterwards, which keeps it
    // to one refresh.
    if (exclusive || group > 0)
        for (int32_t i = 0; SampleInfo* t = GetTrack(pi, i); ++i)
            if (t != track && (exclusive || mixer.GetTrackControlGroup(pi, t, kMixerRecordArmControl) == group)) clear(t);
    clear(track);
    CreateUndoSnapshot(pi);
    return true;
}

bool EditTrackNameInPlace(ProjektInfo* pi, SampleInfo* track, HWND window) {
    if (pi == nullptr || track == nullptr || window == nullptr) return false;
    TrackControls* tc = GetTrackControls(pi, track);
    if (tc == nullptr) return false;
    RECT r = tc->controls[kTrackHead4].rect;
    // An empty rectangle means there is no name field to lay the edit box over.
    if (r.right <= r.left || r.bottom <= r.top) return false;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ClientToScreen(window, &corners[0]);
    ::ClientToScreen(window, &corners[1]);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    CFont font;
    const LOGFONT* face = GetSkinFont(kGadgetTextFont);
    // The font is a local object that lives until the function returns, so the pointer stays valid
    // during the edit. Without a skin font, or when creating it fails, null is passed instead.
    const bool haveFont = face != nullptr && font.CreateFontIndirect(face);
    std::string name = GetTrackFileSettings(pi, track).name;
    // The edit works on a local copy, so a cancelled edit leaves the track's name as it was.
    if (!EditTextInPlace(name, r, haveFont ? &font : nullptr)) return false;
    SetTrackName(pi, track, name.c_str());
    MarkProjektChanged(pi);
    return true;
}

int EditTrackNameAt(ProjektInfo* pi, HWND window, int32_t x, int32_t y) {
    if (pi == nullptr) return 0;
    SampleInfo* hit = nullptr;
    ForShownHeadTracks(pi, [&](SampleInfo* track, int32_t, TrackControls& tc) {
        if (HasMuteOnlyHead(track) || !HitHeadControl(tc, kTrackHead4, x, y)) return false;
        hit = track;
        return true;
    });
    if (hit == nullptr) return 0;
    // The edit runs after the walk has ended, not inside the visitor. Its result is ignored: the
    // hit alone makes the answer 1.
    EditTrackNameInPlace(pi, hit, window);
    return 1;
}

int TrackHeaderButtonDown(ProjektInfo* pi, HWND window, int32_t x, int32_t y) {
    if (pi == nullptr) return 0;
    int taken = 0;
    ForShownHeadTracks(pi, [&](SampleInfo* track, int32_t index, TrackControls& tc) {
        // Tested before HasMuteOnlyHead because the mute switch is the one control such a head
        // offers; its other controls must not take the press.
        if (HitHeadControl(tc, kTrackOnOff, x, y)) {
            SetTrackMute(pi, index, false, kToggleState, true, true);
            RefreshPreviewAfterHeadSwitch(pi);
        } else if (HasMuteOnlyHead(track)) {
            return false;
        } else if (HitHeadControl(tc, kTrackSoloControl, x, y)) {
            SetTrackSolo(pi, index, false, kToggleState, true);
            RefreshPreviewAfterHeadSwitch(pi);
        } else if (HitHeadControl(tc, kTrackLock, x, y)) {
            track->si_TrackFlags ^= kTrackHeadLocked;
            track->si_RedrawFlags |= SI_REDRAW_HEADER;
            RedrawTrack(pi, track);
        } else if (HitHeadControl(tc, kTrackHead5, x, y)) {
            ShowTrackHeadMenu(pi, window, index, x, y);
        } else {
            return false;
        }
        taken = 1;
        return true;
    });
    return taken;
}

bool ParseDspMarkerTypeText(uint32_t* typeWord, const char* text) {
    if (typeWord == nullptr || text == nullptr) return false;
    // Room for the 31 characters the format admits plus the terminator.
    char letters[32] = {};
    unsigned long number = 0;
    // Both fields must be read. The letters run up to white space, so "TB $7F" parses while
    // "TB$7F" fails, as the first field swallows it whole.
    if (std::sscanf(text, "%31s $%lX", letters, &number) != 2) return false;
    // Clears bits 0..4 and 12..27, which are rebuilt below. For example "TB $7F" on a word of 0x20
    // gives 0x20 | 0x1 | 0x4 | 0x7F000 = 0x7F025. Case does not matter and unknown letters are
    // skipped.
    uint32_t word = *typeWord & 0xF0000FE0u;
    for (const char* c = letters; *c != '\0'; ++c) {
        switch (std::toupper(static_cast<unsigned char>(*c))) {
        case 'T': word |= 0x1; break;
        case 'Q': word |= 0x2; break;
        case 'B': word |= 0x4; break;
        case 'P': word |= 0x8; break;
        case 'H': word |= 0x10; break;
        default: break;
        }
    }
    // Digits beyond 16 bits are cut off, so $12345 stores 0x2345 and cannot spill into the kept
    // bits 28..31.
    word |= (static_cast<uint32_t>(number) & 0xFFFFu) << 12;
    *typeWord = word;
    return true;
}
