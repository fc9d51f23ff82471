// The media branch of LoadFileAsObject: the file is loaded as a wave project
// and made into objects; a picture brings its voice memo along, and the
// tempo and pitch the loader fitted are taken over by the new object.

#include <algorithm>
#include <climits>
#include <string>

#include "core/files/path_helpers_names.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/numeric_helpers.h"
#include "core/text/string_table.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/loading/project_loader.h"
#include "model/objects/object_colours.h"
#include "model/objects/object_queries.h"
#include "model/records/file_access.h"
#include "model/soundtracks/surround_objects.h"
#include "model/import/object_length.h"

namespace {

// Loader option bits of the request and the load flags.
constexpr uint32_t kLoaderRequestBits = 0x2000000 | 0x8;
constexpr uint32_t kLoaderRequestAltBit = 0x20;
constexpr uint32_t kLoaderNoDefaults = 0x2;
constexpr uint32_t kLoaderOption10000 = 0x10000;
constexpr uint32_t kLoaderOption200 = 0x200;
constexpr uint32_t kLoaderOption1 = 0x1;
constexpr uint32_t kLoaderHighOption = 0x100000;

// The reader value is the plain one with 0x8000 added, the reader flag that option bit 0x10000000
// asks for.
constexpr uint32_t kMemoFlags = 0x1000;
constexpr uint32_t kMemoFlagsReader = 0x9000;
constexpr uint32_t kOptionReaderFlag = 0x10000000;
// Multiplied by pi_Periods in AddVoiceMemo, so the minimum follows the project's own rate.
constexpr int32_t kMemoMinimumSeconds = 5;

constexpr long kStringHarmonyNotAdapted = 1636;
constexpr const char* kHarmonyNotAdapted = "Harmony was not adapted.";
constexpr double kTolerance = 1e-6;
constexpr double kMaxPitchShift = 12.0;

// Translates the request's flags bit by bit into the loader's two option words. loaderDefaults
// works the other way round: its bit is set when the field is 0. With only kLoadOption200 set and
// loaderDefaults 1, low becomes 0x2000208 and high stays 0.
void BuildLoaderOptions(const LoadRequest& r, uint32_t* low, uint32_t* high) {
    *low = kLoaderRequestBits;
    if ((r.flags & kLoadAltRequest) != 0) *low |= kLoaderRequestAltBit;
    if (r.loaderDefaults == 0) *low |= kLoaderNoDefaults;
    if ((r.flags & kLoadOption10000) != 0) *low |= kLoaderOption10000;
    if ((r.flags & kLoadOption200) != 0) *low |= kLoaderOption200;
    if ((r.flags & kLoadOption1) != 0) *low |= kLoaderOption1;
    *high = (r.flags & kLoadHighOption) != 0 ? kLoaderHighOption : 0;
}

// The wave file beside the picture's second path, as ".WAV" or ".wav".
std::string FindVoiceMemo(const char* tempoPath) {
    // Both spellings are tried because file names can be case-sensitive; the upper-case one wins
    // when both exist. An empty result means there is no memo.
    for (const char* extension : {".WAV", ".wav"}) {
        const std::string candidate = ChangeExtensionStr(tempoPath, extension);
        if (!candidate.empty() && FileExists(candidate.c_str())) return candidate;
    }
    return std::string();
}

// Loads the memo through LoadFileAsObject, which may come back into LoadAsMedia. The nesting ends
// there for a sound, because only picture material looks for a memo.
void AddVoiceMemo(const LoadRequest& r, PlayListEntry* picture) {
    if (r.tempoPath == nullptr || !(IsShownProjekt(r.pi) || IsBinProjekt(r.pi))) return;
    const std::string memoPath = FindVoiceMemo(r.tempoPath);
    if (memoPath.empty()) return;
    const uint32_t flags = (LoadFileServices().ProgramOptionWord() & kOptionReaderFlag) != 0 ? kMemoFlagsReader
                                                                                            : kMemoFlags;
    // The memo is asked for at the picture's start, so that sound and picture begin together.
    PlayListEntry* memo = LoadFileAsObject(memoPath.c_str(), memoPath.c_str(), 1, picture->ple_StartZeit, r.pi, 2, 1,
                                           0, flags, -1);
    // Without a memo object the picture keeps its length and stays ungrouped.
    if (memo == nullptr) return;
    MakeNewObjectColors(&memo->ple_ForeColor, &memo->ple_BackColor);
    const int32_t memoLength = memo->ple_EndZeit - memo->ple_StartZeit;
    // The picture lasts as long as its memo but at least five seconds. At 48000 periods the
    // minimum is 240000: a memo of 96000 gives the picture 240000, one of 480000 gives it 480000.
    const int32_t minimum = kMemoMinimumSeconds * r.pi->pi_Periods;
    SetObjectLength(r.pi, picture, std::max(memoLength, minimum), 1, 0);
    GroupObjectPair(picture, memo);
}

// The tempo factor and pitch shift the loader fitted go to the new object;
// a pitch beyond an octave is not taken.
void TakeOverTempoAndPitch(PlayListEntry* ple) {
    // The media must not be null here; LoadAsMedia checks ple_Projekt before the call.
    ProjektInfo* media = ple->ple_Projekt;
    double tempo = 1.0;
    double pitch = 0.0;
    GetPlayListEntryTSPSResParams(ple, &tempo, &pitch);
    double loaderTempo = 1.0;
    double loaderPitch = 0.0;
    GetLoaderTempoPitch(media, &loaderTempo, &loaderPitch);
    double newTempo = tempo;
    // The loader's tempo counts only when it is neither 0 nor the neutral 1, and only for an
    // object that still has the neutral tempo. A loader tempo of 1.25 replaces 1.0 but leaves an
    // object tempo of 0.9 alone.
    if (!IsNearlyEqual(loaderTempo, 0.0, kTolerance) && !IsNearlyEqual(loaderTempo, 1.0, kTolerance) &&
        IsNearlyEqual(tempo, 1.0, kTolerance))
        newTempo = loaderTempo;
    double newPitch = pitch;
    if (!IsNearlyEqual(loaderPitch, 0.0, kTolerance) && IsNearlyEqual(pitch, 0.0, kTolerance)) {
        // Exactly 12 semitones either way is still accepted. Beyond that the user is told and the
        // pitch stays, while a new tempo is still applied below.
        if (loaderPitch < -kMaxPitchShift || loaderPitch > kMaxPitchShift) {
            const std::string text =
                HasProgramString(kStringHarmonyNotAdapted) ? LoadMessageText(kStringHarmonyNotAdapted) : kHarmonyNotAdapted;
            ShowMessage(text.c_str());
        } else {
            newPitch = loaderPitch;
            // The media takes whole semitones, cut towards zero, while the object keeps the
            // fraction: a shift of -3.7 stores -3 here and -3.7 in the object.
            SetMediaTranspose(media, static_cast<int32_t>(loaderPitch));
        }
    }
    const bool sameTempo = IsNearlyEqual(newTempo, tempo, kTolerance);
    const bool samePitch = IsNearlyEqual(newPitch, pitch, kTolerance);
    // Nothing is written when both values are unchanged. Otherwise bit 1 is set together with 2
    // for an unchanged tempo and 4 for an unchanged pitch, so a change of tempo alone passes 5.
    if (!sameTempo || !samePitch)
        SetPlayListEntryTSPSResParams(ple, newTempo, newPitch, 1u | (sameTempo ? 2u : 0u) | (samePitch ? 4u : 0u),
                                      nullptr);
}

}  // namespace

// Deletes media that a failed insert left behind, but only if nothing else holds it: it must not
// have been loaded before, must be a wave project without a view, and must have no used track and
// no virtual project that refers to it.
void CloseUnusedMedia(ProjektInfo* media, ProjektInfo* loadedBefore) {
    if (media == nullptr || media == loadedBefore || !IsWaveProjekt(media) || media->pi_View != nullptr) return;
    for (auto* si = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        if (si->si_Users > 0) return;
    }
    if (FindVirtualProjektUsing(media) != nullptr) return;
    // The sample base must not keep pointing at a project that is about to be deleted.
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_CurrentWaveProjekt == media)
        root->sb_CurrentWaveProjekt = nullptr;
    // The loader's state is dropped while the project still exists, since it is looked up by that
    // pointer.
    ForgetLoaderState(media);
    DeleteProjekt(media);
}

// Loads the file as a project, makes the object from it and then adjusts the object. Returns null
// when either of the first two steps fails.
PlayListEntry* LoadAsMedia(LoadRequest& r) {
    ILoadFileServices& services = LoadFileServices();
    uint32_t low = 0;
    uint32_t high = 0;
    BuildLoaderOptions(r, &low, &high);
    const float tempo = r.pi != nullptr ? static_cast<float>(r.pi->pi_BPM) : 120.0f;
    // Must be looked up before loading. Afterwards the media would be found in either case, and
    // CloseUnusedMedia could not tell earlier media from newly loaded media.
    ProjektInfo* loadedBefore = FindWaveProjektBySource(r.path, nullptr);
    ProjektInfo* media = LoadProject(r.path, 1, r.pi, low, high, r.frameRange, tempo, r.type);
    if (media == nullptr) return nullptr;

    // INT_MAX asks for the automatic place and is handed on as it is, although r.start already
    // holds a resolved position.
    const int32_t position = r.position == INT_MAX ? INT_MAX : r.start;
    PlayListEntry* ple =
        CreateObjectFromLoadedProject(media, r.track, position, r.pi, r.creationMode, r.objectFlags, r.flags);
    if (ple == nullptr) {
        CloseUnusedMedia(media, loadedBefore);
    } else {
        // Marked only once something was made: a failed load changes nothing.
        MarkProjektChanged(r.pi);
        // The slot's end is set first; a voice memo found afterwards sets the picture's length
        // anew.
        if (r.slotEnd > 0) SetObjectEndZeit(ple, r.slotEnd);
        if ((ObjectMaterial(ple) & kMaterialPicture) != 0) AddVoiceMemo(r, ple);
    }
    // Also runs when no object was made, unless the request turns it off.
    if ((r.flags & kLoadNoExplorerRefresh) == 0) services.RefreshExplorerUsedMarks();
    if (ple != nullptr && ple->ple_Projekt != nullptr) {
        TakeOverTempoAndPitch(ple);
        // The fitted values are cleared once used, so that a later object of the same media does
        // not take them over again.
        ResetLoaderTempoPitch(ple->ple_Projekt);
    }
    if (ple != nullptr) LinkObjectSoundtrack(r.pi, ple);
    if (ple != nullptr && (r.flags & kLoadBroadcastAdded) != 0)
        services.BroadcastObjectEvent(r.pi, ple, kObjectEventAdded);
    // Sent even when no object was made, with a null ple, so receivers must expect that. The added
    // event above needs an object and the request's flag.
    services.BroadcastObjectEvent(r.pi, ple, kObjectEventLoaded);
    return ple;
}
