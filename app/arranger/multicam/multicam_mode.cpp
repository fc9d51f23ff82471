#include "app/arranger/multicam/multicam_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <set>
#include <unordered_map>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/multicam/audio_sync.h"
#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_preview_clicks.h"
#include "app/arranger/multicam/multicam_state.h"
#include "app/skin/skin_colours.h"
#include "app/views/view_modes.h"
#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "engine/video/geometry/object_quads.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/markers/play_cursor.h"
#include "model/records/program_settings.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kTooFewTracksMessage = 8501;
constexpr long kOneSourceMessage = 8567;
constexpr long kNoSourceMessage = 8568;
constexpr long kTargetNotSourceMessage = 8455;
constexpr long kFourSourcesMessage = 8451;
constexpr long kOnlyVideoMessage = 8450;
constexpr long kOnlyAudioMasterMessage = 8510;
constexpr long kRefusedInModeMessage = 8994;
constexpr long kMoveTargetsQuestion = 8452;
constexpr long kGeometryOverwrittenWarning = 8453;
constexpr long kOkButton = 2719;
// Skin colours of the overview's frames: sources 1..4, then the master track.
constexpr int kFirstSourceColour = 33;
constexpr int kMasterColour = 37;
// The reference frame of the overview's geometry.
constexpr FrameSize kReferenceFrame{320, 240};
constexpr double kReferenceAspect = 4.0 / 3.0;
// Distortions that would bend a tile: whirlpool, fisheye, lens, symmetry and mirrors.
constexpr int32_t kDistortionEffects[] = {16, 17, 18, 42, 43, 44, 45, 46};

bool OnlyMaterial(SampleInfo* track, bool (*fits)(uint32_t)) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (!fits(ObjectMaterialOfMulticam(o))) return false;
    return true;
}

bool HasObjects(SampleInfo* track) { return ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList) != nullptr; }

template <class Visit>
void ForTrackObjects(SampleInfo* track, Visit visit) {
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) visit(o);
}

void ResetMulticamGeometryOf(PlayListEntry* ple) {
    ResetSizePosEffects(ple);
    SFXSetPassive(ple, kMulticamBorderEffect);
}

void RedrawMulticam(ProjektInfo* pi) {
    RedrawArrangement(pi, 0);
    ArrangerServices().DrawPreviewFrame(pi, GetPlayCursorPosition(pi), false);
}

void Changed(ProjektInfo* pi) {
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
}

// Objects on the target tracks that no camera cut there (a picture that no
// source shows at its start, anything but sound under it) would be
// overwritten by the cuts: with the user's yes they move to the first two
// empty tracks after the targets, together.
void OfferToMoveTargetObjects(ProjektInfo* pi) {
    SampleInfo* video = GetTrack(pi, 0);
    SampleInfo* sound = GetTrack(pi, 1);
    if (video == nullptr || sound == nullptr) return;
    bool foreign = false;
    ForTrackObjects(video, [&](PlayListEntry* o) { foreign = foreign || FindSourceObjectAt(pi, o->ple_StartZeit, o) == nullptr; });
    ForTrackObjects(sound, [&](PlayListEntry* o) { foreign = foreign || !IsMulticamAudio(ObjectMaterialOfMulticam(o)); });
    if (!foreign || AskTwoButtonsByTextID(kMoveTargetsQuestion, kStringYes, kStringNo) != 1) return;
    for (int32_t t = kFirstMulticamSourceTrack; SampleInfo* first = GetTrack(pi, t); ++t) {
        SampleInfo* second = GetTrack(pi, t + 1);
        if (second == nullptr) return;
        if (HasObjects(first) || HasObjects(second) || IsMulticamSource(pi, t) || IsMulticamSource(pi, t + 1)) continue;
        MoveTrackObjects(video, first, 0);
        MoveTrackObjects(sound, second, 0);
        return;
    }
}

// The effects that move or size an object: position, width, height and the
// corners of its quadrangle.
constexpr int32_t kGeometryEffects[] = {RFX_X_POSITION, 7, RFX_Z_POSITION, RFX_WIDTH, 10, FX_3D_VIDEO_LEFT,
                                        FX_3D_VIDEO_TOP, FX_3D_VIDEO_RIGHT, FX_3D_VIDEO_BOT};

// A video object that does not fill the frame as it comes: its place off
// full frame by more than 2 pixels, a size that is neither its media's nor
// the movie's, or a geometry effect switched on.
bool HasOwnGeometry(ProjektInfo* pi, SampleInfo* track, PlayListEntry* o) {
    for (int32_t id : kGeometryEffects)
        if (SFXIsActive(o, id)) return true;
    const DibRect r = GetResizePosRectForProject(o, track, pi, o->ple_StartZeit);
    if (std::abs(r.left) > 2 || std::abs(r.top) > 2) return true;
    const FrameSize size{r.right - r.left, r.bottom - r.top};
    return size != GetResolution(pi) && size != GetObjectMediaSize(o);
}

// The mode gives the objects its own geometry: once, and until the user
// says no more, the user hears that their own settings will go.
void WarnOfOverwrittenGeometry(ProjektInfo* pi) {
    const int32_t first = MulticamStateOf(pi).twoWindows ? kFirstMulticamSourceTrack : 0;
    for (int32_t t = first; SampleInfo* track = GetTrack(pi, t); ++t)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!IsMulticamVideo(ObjectMaterialOfMulticam(o)) || !HasOwnGeometry(pi, track, o)) continue;
            ShowMessageRemembered(LoadStringTempOr(kGeometryOverwrittenWarning, "").c_str(), kOkButton, true,
                                  "MulticamOverwriteFxSettings", nullptr, static_cast<int32_t>(MB_ICONWARNING));
            return;
        }
}

// The mode edits in an arranger view: from any other view mode the project
// goes to the alternative arranger mode the setting names.
void SwitchToArrangerViewMode(ProjektInfo* pi) {
    const DrawModeTableWords table = GetDrawModeTable();
    constexpr uint32_t kArrangerModes = kDrawModeAlternativeA | kDrawModeAlternativeB;
    if (IsValidDrawMode(table, pi->pi_DrawMode) && (table[pi->pi_DrawMode].first & kArrangerModes) != 0) return;
    bool second = false;
    {
        ProgramSettingsAccess settings;
        second = (settings->DrawModeArranger & 1) != 0;
    }
    const int32_t mode = FindDrawModeByFlags(table, second ? kDrawModeAlternativeB : kDrawModeAlternativeA, 0);
    if (mode >= 0) SetProjectViewMode(pi, mode, false);
}

// Whether the object stands where the overview puts a source's tile, for
// one to four sources: its rectangle at its start equal to a tile's within
// half a pixel of the overview's reference frame. The effects keep the
// place in steps, so a tile reads back up to a fifth of a pixel off; the
// rectangle is read in a frame a hundred times finer than the reference so
// that the read's own rounding adds nothing.
bool StandsOnATile(SampleInfo* track, PlayListEntry* o, bool twoWindows) {
    constexpr FrameSize kFine{kReferenceFrame.width * 100, kReferenceFrame.height * 100};
    constexpr double kSlack = 0.5 * 100;
    const DoubleRect r = GetResizePosDoubleRect(o, track, o->ple_StartZeit, kFine, kReferenceAspect, nullptr, 0, 0);
    const double w = kFine.width / 100.0, h = kFine.height / 100.0;
    for (int32_t count = 1; count <= kMaxMulticamSources; ++count)
        for (int32_t n = 0; n < count; ++n) {
            const MulticamRect t = MulticamSourceRect(n, count, twoWindows);
            if (std::abs(r.left - t.left * w) <= kSlack && std::abs(r.top - t.top * h) <= kSlack &&
                std::abs(r.right - t.right * w) <= kSlack && std::abs(r.bottom - t.bottom * h) <= kSlack)
                return true;
        }
    return false;
}

// A movie that opened with the mode's bit from its file has no source marks
// here (the file does not keep them): of the video objects on the tracks
// that can be sources, those standing on a tile go back to full frame, and
// any geometry of the user's own stays.
void ResetTilesOfUnknownSources(ProjektInfo* pi, bool twoWindows) {
    for (int32_t t = kFirstMulticamSourceTrack; SampleInfo* track = GetTrack(pi, t); ++t)
        ForTrackObjects(track, [&](PlayListEntry* o) {
            if (IsMulticamVideo(ObjectMaterialOfMulticam(o)) && StandsOnATile(track, o, twoWindows))
                ResetMulticamGeometryOf(o);
        });
}

// The target objects take their place beside the overview.
void PlaceTargets(ProjektInfo* pi) {
    const bool two = MulticamStateOf(pi).twoWindows;
    if (SampleInfo* video = GetTrack(pi, 0))
        ForTrackObjects(video, [&](PlayListEntry* o) { ApplyMulticamRect(o, video, MulticamTargetRect(two)); });
}

}  // namespace

bool IsMulticamVideo(uint32_t m) { return (m & SI_FLAG_VIDEO) != 0 && (m & kMulticamNotPlainVideo) == 0; }
bool IsMulticamAudio(uint32_t m) { return (m & kMulticamAudioMaterial) != 0 && (m & kMulticamNotAudio) == 0; }
uint32_t ObjectMaterialOfMulticam(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

bool IsMulticamMode(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0; }

bool IsMulticamSource(ProjektInfo* pi, int32_t track) {
    return pi != nullptr && MulticamStateOf(pi).sources.count(track) != 0;
}

bool IsMulticamMasterAudio(ProjektInfo* pi, int32_t track) {
    return pi != nullptr && track >= 0 && MulticamStateOf(pi).master == track;
}

int32_t CountMulticamSources(ProjektInfo* pi) {
    return pi != nullptr ? static_cast<int32_t>(MulticamStateOf(pi).sources.size()) : 0;
}

int32_t GetMasterAudioTrackIndex(ProjektInfo* pi) {
    if (pi == nullptr) return -1;
    const int32_t master = MulticamStateOf(pi).master;
    return GetTrack(pi, master) != nullptr ? master : -1;
}

int32_t GetMulticamSourceNumber(ProjektInfo* pi, int32_t track) {
    if (!IsMulticamSource(pi, track)) return 0;
    const auto& sources = MulticamStateOf(pi).sources;
    return static_cast<int32_t>(std::distance(sources.begin(), sources.find(track))) + 1;
}

int32_t GetMulticamSourceTrack(ProjektInfo* pi, int32_t number) {
    if (pi == nullptr || number < 1) return -1;
    const auto& sources = MulticamStateOf(pi).sources;
    if (number > static_cast<int32_t>(sources.size())) return -1;
    return *std::next(sources.begin(), number - 1);
}

MulticamRect MulticamSourceRect(int32_t n, int32_t count, bool twoWindows) {
    count = std::clamp<int32_t>(count, 1, kMaxMulticamSources);
    const double k = twoWindows ? 2.0 : 1.0;
    const int32_t columns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int32_t rows = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(count))));
    double width = 48.0 * k / columns, height = 48.0 * k / columns;
    double x = (50.0 * k / columns) * (n % columns);
    double y = (n / columns) * (100.0 / rows);
    if (rows == 1 && columns == 1) {
        if (!twoWindows) y += 25;
    } else if (rows == 1 && columns == 2) {
        width = 48.0 * k;
        height = 48.0;
        x = 0;
        y = n == 0 ? 0 : 50;
    } else if (rows == 1) {
        y += 33;
    } else if (rows == 2 && !twoWindows && y == 0) {
        y = 25;
    }
    return MulticamRect{x + 1, y + 1, x + 1 + width, y + 1 + height};
}

MulticamRect MulticamTargetRect(bool twoWindows) {
    return twoWindows ? MulticamRect{0, 0, 100, 100} : MulticamRect{51, 0, 99, 99};
}

void ApplyMulticamRect(PlayListEntry* ple, SampleInfo* track, const MulticamRect& r) {
    if (ple == nullptr) return;
    const double w = kReferenceFrame.width / 100.0, h = kReferenceFrame.height / 100.0;
    SetResizePosRect(ple, track, ple->ple_StartZeit, kReferenceFrame, kReferenceAspect, r.left * w, r.top * h,
                     (r.right - r.left) * w, (r.bottom - r.top) * h);
}

void LayoutMulticamSources(ProjektInfo* pi) {
    if (pi == nullptr) return;
    const bool on = IsMulticamMode(pi);
    const int32_t count = CountMulticamSources(pi);
    const bool two = MulticamStateOf(pi).twoWindows;
    for (int32_t t = kFirstMulticamSourceTrack; SampleInfo* track = GetTrack(pi, t); ++t) {
        const int32_t number = GetMulticamSourceNumber(pi, t);
        if (number == 0) continue;
        ForTrackObjects(track, [&](PlayListEntry* o) {
            if (on) {
                for (int32_t id : kDistortionEffects) SFXSetPassive(o, id);
                ApplyMulticamRect(o, track, MulticamSourceRect(number - 1, count, two));
            } else {
                ResetMulticamGeometryOf(o);
            }
        });
    }
}

void ApplyMulticamBorder(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return;
    int32_t index = -1;
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o == ple) index = t;
    ApplyMulticamBorderOnTrack(pi, ple, index);
}

void ApplyMulticamBorderOnTrack(ProjektInfo* pi, PlayListEntry* ple, int32_t index) {
    if (pi == nullptr || ple == nullptr) return;
    int colour = -1;
    const int32_t number = GetMulticamSourceNumber(pi, index);
    if (IsMulticamMode(pi) && number > 0) {
        colour = kFirstSourceColour + number - 1;
    } else if (index >= 0 && IsMulticamMasterAudio(pi, index)) {
        colour = kMasterColour;
    } else if (GetMasterAudioTrackIndex(pi) < 0 && index > 0 && GetMulticamSourceNumber(pi, index - 1) > 0) {
        colour = kFirstSourceColour + GetMulticamSourceNumber(pi, index - 1) - 1;  // the sound under a take
    }
    const COLORREF value = colour >= 0 ? GetSkinColor(colour) : kNoSkinColor;
    if (value == kNoSkinColor) {
        SFXSetPassive(ple, kMulticamBorderEffect);
        return;
    }
    SFXSetValue(ple, kMulticamBorderEffect, static_cast<int32_t>(value), 1);
}

bool RefuseInMulticamMode(ProjektInfo* pi) {
    if (!IsMulticamMode(pi)) return false;
    ShowMessageID(kRefusedInModeMessage, MB_OK);
    return true;
}

bool ToggleMulticamSource(ProjektInfo* pi, int32_t index) {
    SampleInfo* track = pi != nullptr ? GetTrack(pi, index) : nullptr;
    if (track == nullptr) return false;
    MulticamState& state = MulticamStateOf(pi);
    if (index < kFirstMulticamSourceTrack) {
        ShowMessageID(kTargetNotSourceMessage, MB_OK);
        return false;
    }
    if (state.sources.erase(index) == 0) {
        if (state.sources.size() >= static_cast<size_t>(kMaxMulticamSources)) {
            ShowMessageID(kFourSourcesMessage, MB_OK);
            return false;
        }
        if (!OnlyMaterial(track, IsMulticamVideo)) {
            ShowMessageID(kOnlyVideoMessage, MB_OK);
            return false;
        }
        state.sources.insert(index);
    } else if (IsMulticamMode(pi)) {
        ForTrackObjects(track, ResetMulticamGeometryOf);
    }
    if (IsMulticamMode(pi)) LayoutMulticamSources(pi);
    RedrawMulticam(pi);
    Changed(pi);
    return true;
}

bool ToggleMasterAudioTrack(ProjektInfo* pi, int32_t index) {
    SampleInfo* track = pi != nullptr ? GetTrack(pi, index) : nullptr;
    if (track == nullptr) return false;
    MulticamState& state = MulticamStateOf(pi);
    if (state.master == index) {
        state.master = -1;
    } else {
        state.master = -1;
        if (!OnlyMaterial(track, IsMulticamAudio)) {
            ShowMessageID(kOnlyAudioMasterMessage, MB_OK);
            return false;
        }
        // The master's sound starts on frames, as the cuts do.
        ForTrackObjects(track, [&](PlayListEntry* o) {
            if (o->ple_GroupNumber == 0) AlignObjectToFrame(pi, o);
        });
        state.master = index;
    }
    RedrawMulticam(pi);
    Changed(pi);
    return true;
}

bool SwitchMulticamMode(ProjektInfo* pi, bool ask) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return false;
    if (IsMulticamMode(pi)) return true;
    auto tell = [ask](long id) {
        if (ask) ShowMessageID(id, MB_OK);
    };
    int32_t tracks = 0;
    while (GetTrack(pi, tracks) != nullptr) ++tracks;
    MulticamState& state = MulticamStateOf(pi);
    if (tracks < kMulticamMinimumTracks) {
        tell(kTooFewTracksMessage);
        return false;
    }
    if (state.sources.size() == 1) {
        tell(kOneSourceMessage);
        return false;
    }
    if (ask) WarnOfOverwrittenGeometry(pi);
    // Marks the tracks no longer hold material for: a master with other
    // material than sound, a source with other material than video.
    if (state.master >= 0 && (GetTrack(pi, state.master) == nullptr || !OnlyMaterial(GetTrack(pi, state.master), IsMulticamAudio)))
        state.master = -1;
    for (auto it = state.sources.begin(); it != state.sources.end();) {
        SampleInfo* track = GetTrack(pi, *it);
        it = track == nullptr || !OnlyMaterial(track, IsMulticamVideo) ? state.sources.erase(it) : std::next(it);
    }
    if (state.sources.empty()) {
        for (int32_t t = kFirstMulticamSourceTrack; SampleInfo* track = GetTrack(pi, t); ++t) {
            if (state.sources.size() >= static_cast<size_t>(kMaxMulticamSources)) break;
            if (HasObjects(track) && OnlyMaterial(track, IsMulticamVideo)) state.sources.insert(t);
        }
    }
    if (state.sources.size() < 2) {
        tell(state.sources.empty() ? kNoSourceMessage : kOneSourceMessage);
        state.sources.clear();
        return false;
    }
    if (ask) OfferToMoveTargetObjects(pi);
    pi->pi_Flags2 |= PI_FLAG2_MULTICAM;
    pi->pi_MulticamState = &state;
    state.overviewShown = false;
    LayoutMulticamSources(pi);
    PlaceTargets(pi);
    SwitchToArrangerViewMode(pi);
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        ForTrackObjects(track, [&](PlayListEntry* o) { ApplyMulticamBorderOnTrack(pi, o, t); });
    AttachMulticamPreviewClicks(pi);
    RedrawMulticam(pi);
    return true;
}

void LeaveMulticamMode(ProjektInfo* pi) {
    if (!IsMulticamMode(pi)) return;
    MulticamState& state = MulticamStateOf(pi);
    // Entering the mode here links its state; a bit without it came with a file.
    const bool fromFile = pi->pi_MulticamState == nullptr;
    pi->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    pi->pi_MulticamState = nullptr;
    DetachMulticamPreviewClicks(pi);
    state.overviewShown = false;
    state.pickTrack = -1;
    LayoutMulticamSources(pi);
    if (fromFile) ResetTilesOfUnknownSources(pi, state.twoWindows);
    if (SampleInfo* video = GetTrack(pi, 0); video != nullptr && !state.twoWindows)
        ForTrackObjects(video, ResetMulticamGeometryOf);
    for (int32_t t = 0; SampleInfo* track = GetTrack(pi, t); ++t)
        ForTrackObjects(track, [](PlayListEntry* o) { SFXSetPassive(o, kMulticamBorderEffect); });
    RedrawMulticam(pi);
}

void SetMulticamOverviewShown(ProjektInfo* pi, bool shown) {
    if (pi == nullptr) return;
    MulticamState& state = MulticamStateOf(pi);
    if (state.overviewShown == shown) return;
    state.overviewShown = shown;
    for (int32_t t = 0; t < 2; ++t)
        if (SampleInfo* track = GetTrack(pi, t)) RedrawTrack(pi, track);
}

bool IsMulticamOverviewShown(ProjektInfo* pi) { return pi != nullptr && MulticamStateOf(pi).overviewShown; }
