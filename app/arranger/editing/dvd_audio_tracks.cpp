/*
 * Assigns the tracks of a virtual arrangement to numbered DVD audio streams, names the streams and
 * decides which of them is heard in playback. Assignments and names lie in the project's file
 * settings, while the heard mask is kept per loaded project in a map. Playback start forces a mute
 * on the tracks of unheard streams, and playback stop takes it back. Both find their tracks
 * through the current mask and assignments, so releasing, removing or selecting a stream restores
 * the mutes first and applies them again if the project is playing. The last functions carry
 * stream settings to and from an exporter's parameters.
 */
#include "app/arranger/editing/dvd_audio_tracks.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/arranger/track_controls.h"
#include "app/views/view_menus.h"
#include "app/widgets/text_edit/text_edit_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/events/program_listener.h"
#include "core/text/text_helpers.h"
#include "gui/Spindo/tq_menu.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "platform/afx/app.h"
#include "platform/text/utf8.h"

namespace {

constexpr long kDvdDefaultNameText = 8564;          // "Audio %d"
constexpr long kNextFreeMessage = 8566;
constexpr long kFirstTrackMessage = 8945;
constexpr long kGapsMessage = 8946;
constexpr long kDvdConfirmButton = 2719;    // "OK"
constexpr uint32_t kDvdTrackMute = 0x1;
constexpr uint32_t kMenuTargetMark = 0x20;  // si_TrackFlags mark of the track whose head menu opened last
// One of these bits in an object's material is enough for it to count as sound.
constexpr uint32_t kSoundMaterial = 0x1 | 0x2 | 0x20;
constexpr size_t kDvdNameBytes = 29;
constexpr long kDvdMenuItemText = 8563;      // "DVD audio track %d: %s"
// Stream i has the command 52460 + i, so stream 3 is 52463; the playback menu counts on this run
// having no holes.
constexpr UINT kFirstHeardCommand = 52460;
constexpr UINT kAllHeardCommand = 52468;

// Which stream is heard, and whether the playback mutes are applied now,
// per loaded project. The mutes are applied at most once, so that a second
// application never takes the applied mute for the track's own.
struct DvdPlaybackState {
    // The value 0 means that no choice is made, and then no stream is muted.
    uint8_t heard = 0;  // bit i: stream i
    bool applied = false;
};
std::mutex g_dvdStateLock;  // guards the map only; the states belong to the user-interface thread
std::unordered_map<const ProjektInfo*, DvdPlaybackState> g_dvdStates;

// Runs when a project is released. A later project allocated at the same address would otherwise
// inherit the old choice and applied mark.
void ForgetDvdState(const ProjektInfo* pi) {
    std::lock_guard guard(g_dvdStateLock);
    g_dvdStates.erase(pi);
}
[[maybe_unused]] const bool g_dvdStateReleased = AddProjektReleaseHook(ForgetDvdState);

// Creates the default state on first use. The reference stays good after the lock is gone, because
// an unordered_map keeps its elements in place when it grows; it ends with ForgetDvdState.
DvdPlaybackState& DvdStateOf(const ProjektInfo* pi) {
    std::lock_guard guard(g_dvdStateLock);
    return g_dvdStates[pi];
}

bool IsDvdArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }
bool IsDvdIndex(int32_t i) { return i >= 0 && i < kDvdAudioTrackCount; }

// The index is not checked here, so callers must pass a valid stream number.
std::string& DvdNameOf(ProjektInfo* pi, int32_t i) { return GetProjectFileSettings(pi).audioSlots[static_cast<size_t>(i)].name; }

// The limit counts bytes, not characters, so the place of the cut is left to Utf8CutPoint.
std::string CutDvdName(const std::string& text) {
    const std::string_view view(text);
    return std::string(view.substr(0, plat::Utf8CutPoint(view, kDvdNameBytes)));
}

void SetTrackStream(ProjektInfo* pi, SampleInfo* track, int32_t n) { GetTrackFileSettings(pi, track).audioAssignment = n; }

bool AnyTrackHasDvdStream(ProjektInfo* pi) {
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        if (GetTrackDvdAudioTrack(pi, track) >= 0) return true;
    return false;
}

int32_t LowestUsedDvdStream(ProjektInfo* pi) {
    for (int32_t i = 0; i < kDvdAudioTrackCount; ++i)
        if (IsDvdAudioTrackUsed(pi, i)) return i;
    return -1;
}

void TellDvdMessage(long id) {
    ShowMessageRememberedByKey(LoadStringTempOr(id, "").c_str(), kDvdConfirmButton, true, "DvdAudioTrack", id, nullptr,
                               static_cast<int32_t>(MB_ICONINFORMATION));
}

// The user's name for stream n, starting from its own or the default; false when cancelled.
bool AskDvdName(ProjektInfo* pi, int32_t n) {
    std::string shown = DvdNameOf(pi, n);
    // Streams count from 0 but are shown from 1, so an unnamed stream 0 is offered as "Audio 1".
    if (shown.empty()) {
        char text[64];
        std::snprintf(text, sizeof text, LoadStringTempOr(kDvdDefaultNameText, "Audio %d").c_str(), n + 1);
        shown = text;
    }
    CZazuEditDlg dialog;
    dialog.SetText(shown, true);
    if (dialog.DoModal() != IDOK) return false;
    DvdNameOf(pi, n) = CutDvdName(dialog.GetText());
    return true;
}

bool IsDvdProjectPlaying(ProjektInfo* pi) { return ArrangerServices().IsPlaying(pi, 0); }

// Releases the track from its stream.
bool ReleaseFromStream(ProjektInfo* pi, SampleInfo* track) {
    // A null track or one without a stream gives -1 and ends here with nothing changed.
    const int32_t n = GetTrackDvdAudioTrack(pi, track);
    if (n < 0) return false;
    bool shared = false;
    for (int32_t t = 0; SampleInfo* other = GetTrack(pi, t); ++t)
        shared = shared || (other != track && GetTrackDvdAudioTrack(pi, other) == n);
    // The choice passes to another stream only when a heard one loses its last track.
    const bool passOn = !shared && IsDvdPlaybackTrack(pi, n);
    // Must run while the mask and the assignment are still those the mutes were applied with.
    RestoreDvdStreamMutes(pi);
    if (passOn) DvdStateOf(pi).heard &= static_cast<uint8_t>(~(1u << n));
    // Compared before the stream's name is cleared below: a track name equal to it goes as well, a
    // different one stays.
    if (DvdNameOf(pi, n) == GetTrackFileSettings(pi, track).name) SetTrackName(pi, track, "");
    if (!shared) DvdNameOf(pi, n).clear();
    SetTrackStream(pi, track, -1);
    if (passOn) {
        // With streams 0 and 2 in use and only 2 heard, the mask goes from 100 to 000 and then to
        // 001. Left at 0 it would make every stream heard.
        const int32_t lowest = LowestUsedDvdStream(pi);
        if (lowest >= 0) DvdStateOf(pi).heard |= static_cast<uint8_t>(1u << lowest);
    }
    if (IsDvdProjectPlaying(pi)) ApplyDvdStreamMutes(pi);
    MarkProjektChanged(pi);
    return true;
}

// Limits the forced mutes to the time of playback, so that the track flags show the user's own
// mutes again once it stops.
class DvdMuteListener final : public IPlayStateListener {
public:
    void OnPlaybackStarting(ProjektInfo* pi) override {
        if (IsDvdArrangement(pi)) ApplyDvdStreamMutes(pi);
    }
    void OnPlaybackStopped(ProjektInfo* pi) override {
        if (IsDvdArrangement(pi)) RestoreDvdStreamMutes(pi);
    }
};
DvdMuteListener g_dvdMuteListener;

// The parameter's size must be what the caller expects.
bool DvdParamSizeIs(IExporterParameters* params, uint32_t id, uint32_t expected) {
    uint32_t size = 0;
    return params != nullptr && params->GetParameterSize(id, &size) && size == expected;
}

// A missing parameter or one of another size gives false before anything is read into the value.
bool GetDvdIntParam(IExporterParameters* params, uint32_t id, int32_t* value) {
    if (value == nullptr || !DvdParamSizeIs(params, id, sizeof(int32_t))) return false;
    return params->GetParameter(id, value, sizeof(int32_t));
}

bool SetDvdIntParam(IExporterParameters* params, uint32_t id, int32_t value) {
    if (!DvdParamSizeIs(params, id, sizeof(int32_t))) return false;
    return params->SetParameter(id, &value, sizeof(int32_t));
}

}  // namespace

// A stored assignment outside the stream range reads as -1, so callers need only test for a
// negative number before they shift a bit or index a slot by it.
int32_t GetTrackDvdAudioTrack(ProjektInfo* pi, const SampleInfo* track) {
    if (!IsDvdArrangement(pi) || track == nullptr) return -1;
    const int32_t n = GetTrackFileSettings(pi, track).audioAssignment;
    return IsDvdIndex(n) ? n : -1;
}

bool IsDvdAudioTrackUsed(ProjektInfo* pi, int32_t i) {
    if (!IsDvdArrangement(pi) || !IsDvdIndex(i)) return false;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        if (GetTrackDvdAudioTrack(pi, track) == i) return true;
    return false;
}

bool DvdAudioTrackHasAudio(ProjektInfo* pi, int32_t i) {
    if (!IsDvdArrangement(pi) || !IsDvdIndex(i)) return false;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t) {
        const int32_t n = GetTrackDvdAudioTrack(pi, track);
        // A track without a stream counts towards each of them: a single one with sound makes the
        // answer true for every stream.
        if (n != i && n >= 0) continue;
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            if ((ObjectMaterial(ple) & kSoundMaterial) != 0) return true;
    }
    return false;
}

// Answers for an explicit choice only: with mask 0, where all are heard, it is false for each
// stream.
bool IsDvdPlaybackTrack(ProjektInfo* pi, int32_t i) {
    return IsDvdArrangement(pi) && IsDvdIndex(i) && (DvdStateOf(pi).heard & (1u << i)) != 0;
}

SampleInfo* FindCurrentTrack(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    // The lowest track carrying either mark wins, even when a later one carries the other mark.
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        if ((track->si_RedrawFlags & SI_REDRAW_CURRENT_TRACK) != 0 || (track->si_TrackFlags & kMenuTargetMark) != 0)
            return track;
    return nullptr;
}

bool RemoveDvdAudioTrack(ProjektInfo* pi, int32_t i) {
    if (!IsDvdArrangement(pi) || !IsDvdIndex(i)) return false;
    // Noted now, because the bit is cleared below and decides whether another stream takes over.
    const bool wasHeard = IsDvdPlaybackTrack(pi, i);
    RestoreDvdStreamMutes(pi);
    DvdStateOf(pi).heard &= static_cast<uint8_t>(~(1u << i));
    // The slot keeps its number and loses its other contents.
    GetProjectFileSettings(pi).audioSlots[static_cast<size_t>(i)] = DvdAudioTrackSlot{i, {}, {}};
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        if (GetTrackDvdAudioTrack(pi, track) == i) SetTrackStream(pi, track, -1);
    // When the heard stream goes, the lowest one still in use takes its place; an empty mask would
    // let them all sound.
    if (wasHeard && AnyTrackHasDvdStream(pi)) {
        const int32_t lowest = LowestUsedDvdStream(pi);
        DvdStateOf(pi).heard |= static_cast<uint8_t>(1u << (lowest >= 0 ? lowest : 7));
    }
    if (IsDvdProjectPlaying(pi)) ApplyDvdStreamMutes(pi);
    return true;
}

// Moves stream i to i - 1 with its slot, heard bit and tracks. The slot below is overwritten, so
// it must be free already; stream 0 has nowhere to go and is refused.
bool ShiftDvdAudioTrackDown(ProjektInfo* pi, int32_t i) {
    if (!IsDvdArrangement(pi) || i < 1 || i >= kDvdAudioTrackCount) return false;
    auto& slots = GetProjectFileSettings(pi).audioSlots;
    slots[static_cast<size_t>(i - 1)] = slots[static_cast<size_t>(i)];
    // The copied record still carries the old number i.
    slots[static_cast<size_t>(i - 1)].slot = i - 1;
    slots[static_cast<size_t>(i)] = DvdAudioTrackSlot{i, {}, {}};
    DvdPlaybackState& state = DvdStateOf(pi);
    const bool heard = (state.heard & (1u << i)) != 0;
    // For i = 2 the mask 100 becomes 010. The bit moves together with the assignments below, so
    // the moved tracks stay heard or muted as they were.
    state.heard &= static_cast<uint8_t>(~((1u << i) | (1u << (i - 1))));
    if (heard) state.heard |= static_cast<uint8_t>(1u << (i - 1));
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        if (GetTrackDvdAudioTrack(pi, track) == i) SetTrackStream(pi, track, i - 1);
    return true;
}

// Drops used streams that have no sound and closes the gaps, so that the streams left in use run
// from 0 without holes. The user is told of gaps once per call, however many moves they take.
bool CompactDvdAudioTracks(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    // Another kind of project, or one with this flag set, is left alone and still counts as
    // success.
    if (!IsDvdArrangement(pi) || (pi->pi_Flags2 & 0x20000) != 0) return true;
    bool told = false;
    for (int32_t i = 0; i < kDvdAudioTrackCount; ++i) {
        if (IsDvdAudioTrackUsed(pi, i) && !DvdAudioTrackHasAudio(pi, i)) RemoveDvdAudioTrack(pi, i);
        if (IsDvdAudioTrackUsed(pi, i)) continue;
        bool later = false;
        for (int32_t j = i + 1; j < kDvdAudioTrackCount; ++j) later = later || IsDvdAudioTrackUsed(pi, j);
        // No used stream follows, so the empty rest is not a gap.
        if (!later) break;
        if (!told) TellDvdMessage(kGapsMessage);
        told = true;
        // Ascending order matters, as each move frees the slot the next one goes into. With
        // streams 0 and 3 in use, index 1 is empty: the first round moves 3 to 2, the second moves
        // 2 to 1, and then index 2 has nothing after it.
        for (int32_t j = i + 1; j < kDvdAudioTrackCount; ++j) ShiftDvdAudioTrackDown(pi, j);
        --i;  // the index is examined again
    }
    return true;
}

bool AssignTrackToDvdAudioTrack(ProjektInfo* pi, SampleInfo* track, int32_t n) {
    if (!IsDvdArrangement(pi) || track == nullptr || n < 0 || n > kDvdAudioTrackNone) return false;
    const int32_t own = GetTrackDvdAudioTrack(pi, track);
    // Choosing the track's present stream again releases it, just as kDvdAudioTrackNone does.
    if (n == kDvdAudioTrackNone || n == own) {
        ReleaseFromStream(pi, track);
        MarkProjektChanged(pi);
        return true;
    }
    if (own >= 0) ReleaseFromStream(pi, track);
    // Taken after the release and before the new assignment, since either can change the answer.
    const bool first = !AnyTrackHasDvdStream(pi);
    // A stream in use can be joined freely, but a new one must be the lowest free one: with only
    // stream 0 in use, a request for 3 brings the message and becomes 1.
    if (!IsDvdAudioTrackUsed(pi, n)) {
        int32_t lowest = 0;
        while (lowest < kDvdAudioTrackCount && IsDvdAudioTrackUsed(pi, lowest)) ++lowest;
        if (lowest >= kDvdAudioTrackCount) lowest = 0;
        if (lowest != n) {
            TellDvdMessage(kNextFreeMessage);
            n = lowest;
        }
    }
    // Asked before the assignment, after which the stream would always be in use.
    const bool alone = !IsDvdAudioTrackUsed(pi, n);
    SetTrackStream(pi, track, n);
    // Cancelling the dialog does not undo the assignment; the stream just keeps the name it had.
    if (alone) AskDvdName(pi, n);
    if (GetTrackFileSettings(pi, track).name.empty()) SetTrackName(pi, track, DvdNameOf(pi, n).c_str());
    if (first) {
        TellDvdMessage(kFirstTrackMessage);
        // The first stream becomes the only one heard, so streams added later are muted in
        // playback until one of them is selected.
        DvdStateOf(pi).heard = static_cast<uint8_t>(1u << n);
        if (IsDvdProjectPlaying(pi)) ApplyDvdStreamMutes(pi);
    }
    MarkProjektChanged(pi);
    return true;
}

// The name belongs to the stream, so a changed one is written to each of its tracks, over names
// they had of their own. The result is true even when the dialog was cancelled.
bool SetDvdAudioTrackName(ProjektInfo* pi, SampleInfo* track) {
    const int32_t n = GetTrackDvdAudioTrack(pi, track);
    if (n < 0) return false;
    const std::string before = DvdNameOf(pi, n);
    if (AskDvdName(pi, n) && DvdNameOf(pi, n) != before)
        for (int32_t t = 0; SampleInfo* other = GetTrack(pi, t); ++t)
            if (GetTrackDvdAudioTrack(pi, other) == n) SetTrackName(pi, other, DvdNameOf(pi, n).c_str());
    MarkProjektChanged(pi);
    return true;
}

bool SelectDvdPlaybackTrack(ProjektInfo* pi, int32_t n) {
    if (!IsDvdArrangement(pi) || n < 0 || n > kDvdAudioTrackNone) return false;
    // The restore needs the old mask. With tracks on streams 0 and 1 and only 0 heard, the second
    // track is muted; were the mask switched to stream 1 first, the restore would skip that track
    // and leave its forced mute on.
    RestoreDvdStreamMutes(pi);
    // kDvdAudioTrackNone empties the mask, which makes all streams heard.
    DvdStateOf(pi).heard = IsDvdIndex(n) ? static_cast<uint8_t>(1u << n) : 0;
    if (IsDvdProjectPlaying(pi)) ApplyDvdStreamMutes(pi);
    MarkProjektChanged(pi);
    return true;
}

// Only shows the state and the choices; the mask is not changed here, as the menu is tracked for
// the main window. Unused streams stay listed but greyed, and the item for all streams is checked
// when the mask is 0.
bool ShowDvdPlaybackTrackMenu(ProjektInfo* pi, int x, int y) {
    if (!IsDvdArrangement(pi)) return false;
    TQ_Menu menu;
    if (!SetUpSkinnedMenu(menu, IDR_POPUP_MUTE_ARROW, kTQMenuDefaultStyle)) return false;
    const std::string format = LoadStringTempOr(kDvdMenuItemText, "DVD audio track %d: %s");
    const DvdPlaybackState& state = DvdStateOf(pi);
    for (int32_t i = 0; i < kDvdAudioTrackCount; ++i) {
        const UINT id = kFirstHeardCommand + static_cast<UINT>(i);
        const bool used = IsDvdAudioTrackUsed(pi, i);
        if (used) {
            char text[256];
            std::snprintf(text, sizeof text, format.c_str(), i + 1, DvdNameOf(pi, i).c_str());
            SetMenuItemTextDeep(id, &menu, text);
        }
        ::EnableMenuItem(menu.m_hMenu, id, MF_BYCOMMAND | (used ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(menu.m_hMenu, id, MF_BYCOMMAND | ((state.heard & (1u << i)) != 0 ? MF_CHECKED : MF_UNCHECKED));
    }
    ::CheckMenuItem(menu.m_hMenu, kAllHeardCommand, MF_BYCOMMAND | (state.heard == 0 ? MF_CHECKED : MF_UNCHECKED));
    CWnd* main = AfxGetMainWnd();
    ContextMenuTracker().Track(menu, TPM_RIGHTBUTTON, ClampToVirtualScreen(POINT{x + 10, y}),
                               main != nullptr ? main->m_hWnd : nullptr);
    return true;
}

// Forces the mute on the tracks of unheard streams and keeps each track's own mute in
// SI_REDRAW_OWN_MUTE for the restore.
bool ApplyDvdStreamMutes(ProjektInfo* pi) {
    if (!IsDvdArrangement(pi)) return false;
    DvdPlaybackState& state = DvdStateOf(pi);
    // With an empty mask the applied mark stays false, so a later restore has nothing to take
    // back.
    if (state.heard == 0 || state.applied) return true;
    state.applied = true;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t) {
        const int32_t n = GetTrackDvdAudioTrack(pi, track);
        // Tracks without a stream are passed over and keep sounding whichever stream is chosen.
        if (n < 0 || (state.heard & (1u << n)) != 0) continue;
        // The own mute is saved in both cases, since a stale mark would bring back a mute the user
        // does not have. A track muted by the user gets the mark and is muted again after the
        // restore; an unmuted one has it cleared and sounds again.
        if ((track->si_TrackFlags & kDvdTrackMute) != 0)
            track->si_RedrawFlags |= SI_REDRAW_OWN_MUTE;
        else
            track->si_RedrawFlags &= ~SI_REDRAW_OWN_MUTE;
        track->si_TrackFlags |= kDvdTrackMute;
    }
    return true;
}

// The reverse of ApplyDvdStreamMutes, and harmless to call when nothing is applied, which lets
// callers restore without asking first.
bool RestoreDvdStreamMutes(ProjektInfo* pi) {
    if (!IsDvdArrangement(pi)) return false;
    DvdPlaybackState& state = DvdStateOf(pi);
    if (!state.applied) return true;
    state.applied = false;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t) {
        const int32_t n = GetTrackDvdAudioTrack(pi, track);
        // Must pick the same tracks as the application did, so the mask and the assignments may
        // not change in between in a way that alters who is heard.
        if (n < 0 || (state.heard & (1u << n)) != 0) continue;
        if ((track->si_RedrawFlags & SI_REDRAW_OWN_MUTE) != 0)
            track->si_TrackFlags |= kDvdTrackMute;
        else
            track->si_TrackFlags &= ~kDvdTrackMute;
        track->si_RedrawFlags &= ~SI_REDRAW_OWN_MUTE;
    }
    return true;
}

IPlayStateListener& DvdStreamMuteListener() { return g_dvdMuteListener; }

bool GetDvdAudioTrackIndexParam(IExporterParameters* params, int32_t* value) {
    return GetDvdIntParam(params, kDvdAudioTrackIndexParam, value);
}
bool SetDvdAudioTrackIndexParam(IExporterParameters* params, int32_t value) {
    return IsDvdIndex(value) && SetDvdIntParam(params, kDvdAudioTrackIndexParam, value);
}
bool GetDvdAudioSetupParam(IExporterParameters* params, int32_t* value) {
    return GetDvdIntParam(params, kDvdAudioSetupParam, value);
}
bool SetDvdAudioSetupParam(IExporterParameters* params, int32_t value) {
    return SetDvdIntParam(params, kDvdAudioSetupParam, value);
}

// Reading takes two steps: the index parameter selects the stream, then the settings parameter
// delivers its record. The exporter is left with this index selected. The buffer must hold
// kDvdAudioSettingsSize bytes.
bool GetDvdAudioTrackSettings(IExporterParameters* params, int32_t index, uint8_t* record) {
    if (record == nullptr || !SetDvdAudioTrackIndexParam(params, index)) return false;
    std::memset(record, 0, kDvdAudioSettingsSize);
    // The record begins with its own size, written before the exporter is handed the buffer. If a
    // later step fails, the caller is left with zeros behind that size.
    std::memcpy(record, &kDvdAudioSettingsSize, sizeof kDvdAudioSettingsSize);
    if (!DvdParamSizeIs(params, kDvdAudioTrackSettingsParam, kDvdAudioSettingsSize)) return false;
    return params->GetParameter(kDvdAudioTrackSettingsParam, record, kDvdAudioSettingsSize);
}

bool SetDvdAudioTrackSettings(IExporterParameters* params, int32_t index, const uint8_t* record) {
    if (record == nullptr) return false;
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    // The size in the record is compared before the index is set, so a record of another size
    // leaves the exporter's selected stream as it was.
    if (size != kDvdAudioSettingsSize || !SetDvdAudioTrackIndexParam(params, index)) return false;
    if (!DvdParamSizeIs(params, kDvdAudioTrackSettingsParam, kDvdAudioSettingsSize)) return false;
    return params->SetParameter(kDvdAudioTrackSettingsParam, record, kDvdAudioSettingsSize);
}

// The index is read first, and the settings are asked for only if that succeeds; an index outside
// the stream range is refused on the way.
bool GetSelectedDvdAudioTrackSettings(IExporterParameters* params, uint8_t* record) {
    int32_t index = -1;
    return GetDvdAudioTrackIndexParam(params, &index) && GetDvdAudioTrackSettings(params, index, record);
}
