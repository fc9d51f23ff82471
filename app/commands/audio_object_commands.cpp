/*
 * Turns command ids into calls on the audio tools, the arranger and the model. Several handlers
 * serve more than one id and use it to choose a table row, a curve, a direction or a pair of
 * values, so a new id needs its entry here too. Object commands first pass an availability rule,
 * then take one object or walk the selected ones filtered by material bits. The walks for pitch,
 * mute and effect reset note whether an object was touched and skip the closing steps when none
 * was. Update handlers largely repeat the tests of their commands, so the two should be changed
 * together.
 */
#include "app/commands/audio_object_commands.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "app/arranger/object_command_services.h"
#include "app/commands/command_availability.h"
#include "app/commands/command_objects.h"
#include "app/views/view_project_ops.h"
#include "app/views/view_services.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/usage/feature_use.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/mixer/audio_tool_services.h"
#include "engine/audio/offline/stereo_split.h"
#include "engine/video/import/sound_channel_extraction.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_redraw_marks.h"
#include "model/markers/track_curve_edits.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/soundtracks/surround_services.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"

namespace audio_object_commands {

namespace {

using command_objects::CheckFor;
using command_objects::ForEachObject;
using command_objects::IsLoadedMovie;
using command_objects::MaterialOf;
using command_objects::StopPlaybackIfRunning;

// Numbers of the shared availability rules. kRuleCurrentObject and kRuleCurveCheck are used with
// an out pointer that receives the object, the other two without one.
constexpr int kRuleCurrentObject = 1;
constexpr int kRuleChannelValues = 6;
constexpr int kRuleCurveCheck = 8;
constexpr int kRuleProject = 0;

// Messages.
constexpr long kNoAudioEffects = 417;
constexpr long kAudioObjectWord = 5645;
constexpr long kBeatAssistantNoMedia = 5637;
constexpr long kAlignNotPossible = 8524;
constexpr long kMaximumLengthMessage = 2694;
constexpr int kMaximumSeconds = 30;

// Object event the time processor is announced with before its rack opens.
constexpr int kObjectEventTempo = 10;
// The arranger's stretching mouse mode, in which pitch steps go to the objects.
constexpr uint32_t kMouseModeStretching = 0x4000;
// Flags of a pitch shift set by the steps.
constexpr uint32_t kPitchStepFlags = 515;

// Material masks.
constexpr uint32_t kMaterialAudioCore = 0x03;
constexpr uint32_t kMaterialRackObject = kMaterialAudioCore | kMaterialSynth;

// Track curves: volume and balance.
constexpr int32_t kVolumeCurve = 0;
// Both numbers agree with ObjectCurveOf, which gives 0 for 33439 and 30 for 35316.
constexpr int32_t kBalanceCurve = 30;

IObjectCommandServices& Arranger() { return ObjectCommandServices(); }
IAudioToolServices& Tools() { return AudioToolServices(); }

// The selected current object, or null.
PlayListEntry* CurrentObject(DocumentCommandContext& context) {
    // The pointer counts only when the rule passes; anything the check stored before refusing is
    // dropped.
    PlayListEntry* ple = nullptr;
    return CheckFor(context, kRuleCurrentObject, &ple) ? ple : nullptr;
}

// The modules of an object rack command, and its two mode flags.
struct RackCommand {
    UINT id;
    std::array<int, 5> modules;
    // Number of entries in use. The initializer fills the rest of the five with zeros, so a row
    // such as 33352 has one module and four fillers, and the count keeps the fillers from reaching
    // the rack.
    int count;
    int flagA, flagB;
    // The command opens the rack only when the module is offered, and
    // otherwise says the function is not available.
    bool needsOffer;
};
// Rows that need the offer hold exactly one module, because ObjectRackModules tests just the first
// entry. In a row with several, the others would go to the rack untested.
constexpr RackCommand kObjectRacks[] = {
    {33335, {kRackEqualizer, kRackCompressor, kRackStereoFx, kRackDehisser, kRackDenoiser}, 5, 1, 0, false},
    {33352, {kRackEqualizer}, 1, 0, 0, false},
    {33353, {kRackCompressor}, 1, 0, 0, false},
    {33354, {kRackReverbEcho}, 1, 0, 0, false},
    {33355, {kRackWarper}, 1, 0, 0, false},
    {33356, {kRackStereoFx}, 1, 0, 0, false},
    {33357, {kRackTimeProcessor}, 1, 0, 0, true},
    {33365, {kRackOfflineEffects}, 1, 1, 0, false},
    {33336, {kRackDenoiser}, 1, 0, 0, true},
    {33337, {kRackDehisser}, 1, 0, 0, true},
    {33559, {kRackMultibandCompressor}, 1, 0, 0, false},
    {33624, {kRackVocoder}, 1, 0, 0, true},
    {34397, {kRackParametricEqualizer}, 1, 1, 1, false},
    {33562, {kRackModule19}, 1, 1, 0, true},
};

// Like RackCommand but without flags or offer test: MasterRackModules opens each row in mode 0.
struct MasterCommand {
    UINT id;
    std::array<int, 5> modules;
    int count;
};
constexpr MasterCommand kMasterRacks[] = {
    {33332, {kRackEqualizer, kRackCompressor, kRackStereoFx, kRackDehisser, kRackDenoiser}, 5},
    {33359, {kRackEqualizer}, 1},
    {33361, {kRackReverbEcho}, 1},
    {33360, {kRackCompressor}, 1},
    {33364, {kRackTimeProcessor}, 1},
    {33363, {kRackStereoFx}, 1},
    {33358, {kRackAudioMeter}, 1},
};

// The module sets of the two toggles. ToggleMasterRack opens the first in mode 0, MasteringSuite
// the second in kMasteringMode.
constexpr int kMasterRackModules[] = {kRackEqualizer, kRackReverbEcho, kRackCompressor};
constexpr int kMasteringSuiteModules[] = {kRackParametricEqualizer, kRackStereoFx, kRackMultibandCompressor,
                                          kRackAudioMeter};
constexpr int kMasteringMode = 2;

// Whole seconds of the object's media.
int32_t MediaSeconds(const PlayListEntry* ple) {
    const SampleInfo* media = ple->ple_SampleInfo;
    // Also keeps a zero rate out of the division. Such an object counts as 0 seconds long and
    // therefore passes the length limit in ObjectRackModules.
    if (media == nullptr || media->si_Rate <= 0) return 0;
    // The fraction is cut off: at a rate of 44100, a length of 1322999 gives 29 and 1323000 gives
    // 30.
    return GetObjectMediaLength(ple) / media->si_Rate;
}

// The active track of the document's project, or null.
SampleInfo* ActiveTrack(DocumentCommandContext& context) {
    // The track curve handlers use a null result as their availability check, so a project that is
    // not a loaded movie must end here, before its active track is asked for.
    if (!IsLoadedMovie(context.project)) return nullptr;
    return GetTrack(context.project, GetActiveTrackNumber(context.project));
}

// Maps a command id to its curve number. The ids do not run in curve order (36851 is 1 while 36850
// is 2), so the number cannot be computed from the id. Both callers test for the -1 of an unknown
// id before they use the result.
int32_t ObjectCurveOf(UINT id) {
    switch (id) {
        case 33439: return 0;
        case 36851: return 1;
        case 36850: return 2;
        case 36852: return 3;
        case 36853: return 4;
        case 36854: return 5;
        case 35316: return 30;
        default: return -1;
    }
}

// The stereo object a split would work on, or null.
PlayListEntry* StereoSplitObject(ProjektInfo* pi) {
    if (!IsLoadedMovie(pi)) return nullptr;
    // Only the first selected object counts. If it is not stereo the result is null, even when a
    // later selected object has two channels.
    PlayListEntry* ple = FindFirstSelectedObject(pi, nullptr);
    return ple != nullptr && ple->ple_SampleInfo != nullptr && ple->ple_SampleInfo->si_Channels == 2 ? ple
                                                                                                   : nullptr;
}

}  // namespace

bool IsRackModuleOffered(const PlayListEntry* ple, int module) {
    const uint32_t material = MaterialOf(ple);
    // These three modules are refused to a synthesizer whatever other material bits the object
    // has, so this test comes before the tempo-only one.
    if ((material & kMaterialSynth) != 0 &&
        (module == kRackDehisser || module == kRackDenoiser || module == kRackModule19))
        return false;
    // The restriction needs the tempo-only bit without an audio bit; an object with both goes on
    // to the full offer.
    if ((material & kMaterialTempoOnly) != 0 && (material & kMaterialAudio) == 0) return module == kRackTimeProcessor;
    return true;
}

// ---- object rack ----

void ObjectRack(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    PlayListEntry* ple = GetCurrentObject(pi);
    // A current object outside the selection is dropped, so that the search below takes over and
    // the rack does not open on it.
    if (ple != nullptr && !IsSelectedObject(ple)) ple = nullptr;
    if (ple == nullptr) ple = FindSelectedAudioObject(pi);
    // Tested after both ways of finding the object, so the material rule holds for the current
    // object as well as for the one searched.
    if (ple == nullptr || (MaterialOf(ple) & kMaterialRackObject) == 0) return;
    std::vector<int> modules;
    // None of the modules refused to synthesizers is in this list, so the filter shortens it only
    // for tempo-only material, down to the time processor.
    for (int module : {kRackReverbEcho, kRackCompressor, kRackStereoFx, kRackTimeProcessor, kRackEqualizer})
        if (IsRackModuleOffered(ple, module)) modules.push_back(module);
    Tools().OpenObjectEffectRack(pi, ple, modules, 0, 0);
}

// Finds the row of the command id, runs the extra checks of rows that need the offer, then opens
// the rack with the row's modules and flags. A null current object does not end the command in
// general: it is passed on to the rack call, and only 33624 insists on an object with a project.
void ObjectRackModules(DocumentCommandContext& context) {
    const auto* command = std::find_if(std::begin(kObjectRacks), std::end(kObjectRacks),
                                       [&](const RackCommand& c) { return c.id == context.id; });
    if (command == std::end(kObjectRacks)) return;
    PlayListEntry* ple = CurrentObject(context);
    if (!IsLoadedMovie(context.project)) return;
    const std::span<const int> modules(command->modules.data(), static_cast<size_t>(command->count));
    if (command->needsOffer) {
        if (ple != nullptr && !IsRackModuleOffered(ple, modules.front())) {
            ShowFunctionNotAvailable(ple);
            return;
        }
        if (context.id == 33624 && (ple == nullptr || ple->ple_Projekt == nullptr)) return;
        // The limit itself is refused: whole seconds are compared, so 29.9 seconds count as 29 and
        // pass, while 30.0 do not.
        if (context.id == 33562 && ple != nullptr && MediaSeconds(ple) >= kMaximumSeconds) {
            // The built-in text steps in when the string table lacks the message. Either text is
            // used as a format for one integer, so a replacement must keep a single %d.
            const std::string format = HasProgramString(kMaximumLengthMessage)
                                           ? LoadStringLogged(kMaximumLengthMessage)
                                           : std::string("Maximum length of %d seconds.");
            ShowMessage(FormatText(format.c_str(), kMaximumSeconds).c_str());
            return;
        }
        if (context.id == 33357) BroadcastObjectEvent(context.project, ple, kObjectEventTempo);
    }
    Tools().OpenObjectEffectRack(context.project, ple, modules, command->flagA, command->flagB);
}

// ---- master rack ----

void ToggleMasterRack(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsLoadedMovie(pi)) return;
    // Surround is asked first, and its branch has no closing half: using the command again calls
    // the opening again. MasteringSuite is built the same way.
    if (IsSurroundActive(pi)) {
        Tools().OpenSurroundMasterRack(pi);
    } else if (Tools().IsRackShown(kRackShownMaster)) {
        // CloseRack is not told which rack to close, so the test for the shown rack has to come
        // first. If a different rack is open, the command goes on to open the master rack.
        Tools().CloseRack();
    } else {
        Tools().OpenMasterEffectRack(pi, kMasterRackModules, 0);
    }
}

void MasteringSuite(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!IsLoadedMovie(pi)) return;
    if (IsSurroundActive(pi)) {
        vidcraft::RecordFeatureUse("OpenMasterFXRackSurround", "MODULES");
        Tools().OpenSurroundMasterRack(pi);
    } else if (Tools().IsRackShown(kRackShownMasteringSuite)) {
        Tools().CloseRack();
    } else {
        // Feature use is recorded on the opening paths only, so closing the suite does not count
        // as a use.
        vidcraft::RecordFeatureUse("OpenMasteringSuite", "MODULES");
        Tools().OpenMasterEffectRack(pi, kMasteringSuiteModules, kMasteringMode);
    }
}

void MasterRackModules(DocumentCommandContext& context) {
    if (!IsLoadedMovie(context.project)) return;
    const auto* command = std::find_if(std::begin(kMasterRacks), std::end(kMasterRacks),
                                       [&](const MasterCommand& c) { return c.id == context.id; });
    if (command == std::end(kMasterRacks)) return;
    Tools().OpenMasterEffectRack(context.project,
                                 std::span<const int>(command->modules.data(), static_cast<size_t>(command->count)), 0);
}

void UpdateMasterRack(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(IsLoadedMovie(context.project));
    // Asks the same question as ToggleMasterRack, so outside surround a checked button means that
    // the next use closes the rack. UpdateMasteringSuite pairs with MasteringSuite in the same
    // way.
    ui.SetCheck(Tools().IsRackShown(kRackShownMaster) ? 1 : 0);
}

void UpdateMasteringSuite(DocumentCommandContext& context, CCmdUI& ui) {
    ui.Enable(IsLoadedMovie(context.project));
    ui.SetCheck(Tools().IsRackShown(kRackShownMasteringSuite) ? 1 : 0);
}

// ---- object effect chains ----

void SaveAudioEffects(DocumentCommandContext& context) {
    PlayListEntry* ple = CurrentObject(context);
    if (ple == nullptr) return;
    // Counted before the tools are called, so an object without effects ends in a message and no
    // save is started.
    if (CountObjectEffects(ple) == 0) {
        ShowMessageID(kNoAudioEffects, 0);
        return;
    }
    Tools().SaveObjectAudioEffects(context.project, ple);
}

void LoadAudioEffects(DocumentCommandContext& context) {
    PlayListEntry* ple = CurrentObject(context);
    if (ple == nullptr) return;
    Tools().LoadObjectAudioEffects(context.project, ple);
}

void ResetAudioEffects(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    bool any = false;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        // The return leaves only the lambda: this object is skipped and the walk goes on. The
        // other walks here use it the same way.
        if (!IsSelectedObject(ple) || (MaterialOf(ple) & kMaterialVolumeSteps) == 0) return;
        ResetObjectAudioFX(ple, pi, false, true);
        any = true;
    });
    // One snapshot after the walk makes the reset of several objects a single undo step, and a
    // walk that reset nothing adds no step.
    if (any) CreateUndoSnapshot(pi);
}

// ---- tempo, pitch and analysis ----

void PitchStep(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    // 33325 steps up; any other id routed to this handler steps down.
    const int step = context.id == 33325 ? 1 : -1;
    // An open rack takes the step for itself, before the mouse mode or the selection is looked at,
    // and the objects are not walked.
    if (Tools().IsRackOpen()) {
        Tools().StepRackPitch(step);
        return;
    }
    if (!IsMouseModeActive(kMouseModeStretching, pi)) return;
    bool changed = false;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        if (!IsSelectedObject(ple)) return;
        double tempo = 1.0;
        double pitch = 0.0;
        GetPlayListEntryTSPSResParams(ple, &tempo, &pitch);
        // A step that would pass the limit lands on it: 11.5 plus 1 is 12.5 and becomes 12.
        const double wanted = std::clamp(pitch + step, double{-kPitchLimit}, double{kPitchLimit});
        // At the limit the clamp gives the old value back, as with 12 plus 1, so the object stays
        // unmarked. If this holds for all selected objects, no undo step is made.
        if (wanted == pitch) return;
        SetPlayListEntryTSPSResParams(ple, 1.0, wanted, kPitchStepFlags, pi);
        ple->ple_Flags |= PLE_NEEDS_REDRAW;
        changed = true;
    });
    if (!changed) return;
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    ObjectQueryServices().DrawInvalidatedTracks(pi);
}

void BpmFinder(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    // Playback is stopped only after the rule has passed, so a refused command leaves it running.
    // The beat assistant and the loop finder keep the same order.
    StopPlaybackIfRunning(context.project);
    Tools().OpenFindBpmDialog(context.project);
}

void BeatAssistant(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    StopPlaybackIfRunning(context.project);
    PlayListEntry* ple = CurrentObject(context);
    // The wizard is given two projects, the object's own and the document's, so an object without
    // a project of its own is refused here like one of the wrong material.
    if (ple == nullptr || ple->ple_Projekt == nullptr || (MaterialOf(ple) & kMaterialVolumeSteps) == 0) {
        ShowNoObjectSelected(kAudioObjectWord);
        return;
    }
    Tools().OpenBpmWizard(ple->ple_Projekt, context.project, 0);
}

// Differs from BeatAssistant in three ways: the object's material is not tested, a refusal shows
// another message, and the wizard is opened with mode 1.
void BeatAssistantSecondMode(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    StopPlaybackIfRunning(context.project);
    PlayListEntry* ple = CurrentObject(context);
    if (ple == nullptr || ple->ple_Projekt == nullptr) {
        ShowMessageID(kBeatAssistantNoMedia, 0);
        return;
    }
    Tools().OpenBpmWizard(ple->ple_Projekt, context.project, 1);
}

void LoopFinder(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    StopPlaybackIfRunning(context.project);
    Tools().OpenLoopFinder(context.project);
}

void ReduceVolume(DocumentCommandContext& context) {
    if (PlayListEntry* ple = CurrentObject(context)) Tools().OpenDuckingDialog(context.project, ple);
}

void AudioCleaning(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    Tools().OpenAudioCleaningDialog(context.project);
}

void UpdateAudioCleaning(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    // The command asks only the project rule; that there is an audio object, current or anywhere
    // in the project, is asked here alone.
    ui.Enable(IsLoadedMovie(pi) && (GetCurrentAudioObject(pi) != nullptr || FindFirstAudioObject(pi) != nullptr));
}

void SplitStereo(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    // SplitStereoCommand is handed the project and not this object, so the lookup only decides
    // whether it runs. UpdateSplitStereo uses the same lookup, which keeps the button in step with
    // the command.
    if (StereoSplitObject(context.project) == nullptr) return;
    SplitStereoCommand(context.project);
}

void UpdateSplitStereo(DocumentCommandContext& context, CCmdUI& ui) {
    EnableIfComputedStates(ui, StereoSplitObject(context.project) != nullptr);
}

void OpenSynthesizer(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    // The focus object is used, not the current one, and there is no fallback search as in
    // ObjectRack: if it is unselected or no synthesizer, nothing opens.
    PlayListEntry* ple = ObjectQueryServices().GetFocusObject(pi);
    if (ple == nullptr || !IsSelectedObject(ple) || (MaterialOf(ple) & kMaterialSynth) == 0) return;
    Tools().OpenSynthesizerEditor(pi, ple);
}

void AlignBySound(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    // Only a refusal is reported here; any other answer ends the command without a message from
    // this handler.
    if (Arranger().AlignAudioObjectsBySound(context.project) == ObjectToolAnswer::kRefused)
        ShowMessageID(kAlignNotPossible, 0);
}

void ToggleAudioObjectsMute(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    bool any = false;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        if (!IsSelectedObject(ple) || (MaterialOf(ple) & kMaterialVolumeSteps) == 0) return;
        // Each object flips its own flag, so a mixed selection stays mixed: one muted and one
        // audible object trade states.
        ple->ple_Flags ^= PLE_MUTED;
        ple->ple_Flags |= PLE_NEEDS_REDRAW;
        any = true;
    });
    if (!any) return;
    MarkProjektChanged(pi);
    ObjectQueryServices().DrawInvalidatedTracks(pi);
}

void UpdateToggleAudioObjectsMute(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    if (!IsLoadedMovie(pi)) {
        ui.Enable(FALSE);
        return;
    }
    // A selected audio object is preferred, so another kind of object earlier in the selection
    // does not decide the button. The first selected object of any kind is used only when there is
    // no audio one.
    PlayListEntry* ple = FindFirstSelectedAudioObject(pi);
    if (ple == nullptr) ple = FindFirstSelectedObject(pi, nullptr);
    ui.Enable((MaterialOf(ple) & (kMaterialAudioCore | kMaterialSynth | kMaterialTempoOnly)) != 0);
}

void ExtractChannels(DocumentCommandContext& context) {
    if (PlayListEntry* ple = CurrentObject(context)) ExtractSoundChannels(context.project, ple, nullptr);
}

void DisplaySoundChannels(DocumentCommandContext& context) {
    if (CheckFor(context, kRuleProject)) Arranger().ShowSoundChannels(context.project);
}

void CreateSubSamples(DocumentCommandContext& context) {
    if (CheckFor(context, kRuleProject)) Arranger().CreateWaveformOverviews(context.project);
}

// ---- curves ----

void ObjectEffectCurve(DocumentCommandContext& context) {
    const int32_t curve = ObjectCurveOf(context.id);
    // The id is tested first, so an unknown one ends before the availability rule is run.
    if (curve < 0 || !CheckFor(context, kRuleProject)) return;
    Arranger().ToggleObjectEffectCurve(context.project, curve);
}

void UpdateObjectEffectCurve(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* ple = nullptr;
    // The result is not used; the call is here for the ui entry it is given and for filling ple.
    // If ple stays null, the check below is cleared.
    CheckObjectCommand(&ui, kRuleCurveCheck, context.project, context.id, &ple);
    const int32_t curve = ObjectCurveOf(ui.m_nID);
    // The whole chain of conditions is what chooses between 1 and 0. The test of the curve keeps
    // the -1 of an unknown id from reaching the arranger.
    ui.SetCheck(ple != nullptr && curve >= 0 && Arranger().IsObjectCurveShown(context.project, ple, curve) ? 1 : 0);
}

void TrackVolumeCurve(DocumentCommandContext& context) {
    // The track is fetched only as a test; the arranger is given the track's number instead.
    if (ActiveTrack(context) == nullptr) return;
    Arranger().ToggleTrackVolumeCurve(context.project, GetActiveTrackNumber(context.project));
}

void TrackCurveDisplay(DocumentCommandContext& context) {
    if (ActiveTrack(context) == nullptr) return;
    Arranger().ToggleTrackCurveDisplay(context.project, GetActiveTrackNumber(context.project));
}

void ResetTrackCurve(DocumentCommandContext& context) {
    SampleInfo* track = ActiveTrack(context);
    if (track == nullptr) return;
    // 36776 stands for the balance curve and any other id for volume; UpdateTrackCurveReset
    // chooses the same way, so the two must agree.
    const int32_t curve = context.id == 36776 ? kBalanceCurve : kVolumeCurve;
    // A track whose flags lack the curve has nothing to reset. The button is enabled by this same
    // test.
    if (!track->si_EffectFlags.Intersects(CEffFlags::FromFlagNumber(curve))) return;
    // When no point was removed, neither a redraw nor an undo step follows.
    if (ClearTrackCurve(track, curve) > 0) {
        // The track is drawn again without the curve's points, and the reset is one undo step.
        InvalidateTrackView(track, -1);
        ObjectQueryServices().DrawInvalidatedTracks(context.project);
        CreateUndoSnapshot(context.project);
    }
}

void UpdateTrackCurveCheck(DocumentCommandContext& context, CCmdUI& ui) {
    const SampleInfo* track = ActiveTrack(context);
    const int32_t shown = GetEditedTrackCurve(track);
    ui.Enable(track != nullptr);
    // One check value tells three states apart: 2 for the balance curve, 1 for the volume curve, 0
    // for any other answer.
    ui.SetCheck(shown == kBalanceCurve ? 2 : shown == kVolumeCurve ? 1 : 0);
}

void UpdateTrackCurveReset(DocumentCommandContext& context, CCmdUI& ui) {
    const SampleInfo* track = ActiveTrack(context);
    const int32_t curve = ui.m_nID == 36776 ? kBalanceCurve : kVolumeCurve;
    ui.Enable(track != nullptr && track->si_EffectFlags.Intersects(CEffFlags::FromFlagNumber(curve)));
}

// ---- channel values and the master mute ----

void ChannelValues(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleChannelValues)) return;
    // odd tracks, even tracks (0-based indexes)
    struct Values {
        float odd, even;
    };
    constexpr Values kValues[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
    // The five rows belong to the ids 33296 to 33300. The subtraction is unsigned, so a smaller id
    // wraps round to a huge number (33295 gives 4294967295) and the single test below refuses both
    // sides.
    const UINT n = context.id - 33296;
    if (n >= std::size(kValues)) return;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t track) {
        if (!IsSelectedObject(ple) || ple->ple_Projekt == nullptr || (MaterialOf(ple) & kMaterialAudioCore) == 0)
            return;
        // Indexes count from 0, so the first track takes the even value. For 33298 the row is 0.0
        // and 0.5: tracks 0 and 2 get 0.5, track 1 gets 0.0.
        Arranger().SetObjectChannelValue(pi, ple, track % 2 == 1 ? kValues[n].odd : kValues[n].even);
    });
}

void MuteAudioPlayback(DocumentCommandContext&) {
    SampleBase* base = GetSampleBase();
    if (base == nullptr) return;
    // Walks every project in the list, not just the document's, and passes over those without a
    // master channel 0. Each is toggled by itself; no common state is set.
    for (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (GetMasterMixerChannel(pi, 0) != nullptr) Tools().ToggleMasterMute(pi);
}

void UpdateMuteAudioPlayback(DocumentCommandContext& context, CCmdUI& ui) {
    // Enabled even without a project, since the command works on the project list and does not use
    // its context.
    ui.Enable(TRUE);
    // The check shows the document's own project only, although the command reaches all listed
    // ones. Without a project it reads as not muted.
    const bool muted = context.project != nullptr && Tools().IsMasterMuted(context.project);
    // A skinned button shows a check of 1, a menu item one of 2.
    ui.SetCheck(muted ? (ui.m_hMenu != nullptr ? 2 : 1) : 0);
}

}  // namespace audio_object_commands
