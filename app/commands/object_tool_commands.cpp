/*
 * Carries out the menu commands that act on the objects, tracks and transitions of a movie,
 * together with the update handlers that enable and check their menu entries. The usual path is a
 * check of the project or the current object, sometimes a dialog, then a call into the arranger or
 * tool services, which do the real work. Commands that come as a row of entries turn the id into
 * an index by subtracting the row's first id. Nothing is remembered here between calls: state
 * lives in the project, its objects and the services.
 */
#include "app/commands/object_tool_commands.h"

#include <cmath>
#include <vector>

#include "app/arranger/object_command_services.h"
#include "app/commands/command_availability.h"
#include "app/commands/command_objects.h"
#include "app/views/view_project_ops.h"
#include "app/views/view_services.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/config/program_folders_settings.h"
#include "core/dialogs/requester_questions.h"
#include "core/dialogs/small_dialogs.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/usage/feature_use.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/mixer/audio_tool_services.h"
#include "engine/video/beats/cuts_to_beats.h"
#include "engine/video/media/wave_info_dialog.h"
#include "engine/video/output/output_services.h"
#include "engine/video/samples/object_audio_streams.h"
#include "engine/video/transitions/transition_apply.h"
#include "engine/video/transitions/transition_commands.h"
#include "gui/controls/colour_dialog_ui.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_volume.h"
#include "model/effects/effect_transfer.h"
#include "model/markers/play_cursor.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/placement/target_track.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/undo/undo_history.h"

namespace object_tool_commands {

namespace {

using command_objects::CheckFor;
using command_objects::ForEachObject;
using command_objects::IsLoadedMovie;
using command_objects::MaterialOf;
using command_objects::StopPlaybackIfRunning;

// Kinds of the shared object rule these commands use.
constexpr int kRuleCurrentObject = 1;
constexpr int kRuleVolumeMaterial = 4;
constexpr int kRuleAudio = 5;
// Asked by MidiTranspose and, in BlockOperation, by the command 33155 alone.
constexpr int kRuleTempoOnly = 7;
constexpr int kRulePicture = 9;
constexpr int kRuleSnapInside = 14;
constexpr int kRuleHasSnapPoint = 15;
constexpr int kRuleProject = 0;  // no object test: a loaded movie is enough

// Messages.
constexpr long kSnapAtObjectStart = 5400;
constexpr long kNoVideoOrVfxObject = 1641;
constexpr long kNumberTitle = 5634;
constexpr long kResampleCaption = 187;
constexpr long kResampleHint = 365;
constexpr long kPitchCaption = 188;
constexpr long kPitchHint = 366;
constexpr long kTransposeCaption = 369;
constexpr long kTransposeHint = 368;

// Operations of the selected objects.
constexpr int kApplyObjectColour = 14;
constexpr int kApplySecondColour = 18;

// Snap mode and rounding of the grid positions at the play cursor.
constexpr int kSnapToViewGrid = 6;
constexpr double kRoundNearest = 2.0;

// The block operation normalize runs.
constexpr UINT kNormalizeOperation = 34600;

// Split mark of an object's state word; media whose effect settings belong to
// the object itself, and objects that keep theirs.
constexpr uint32_t kObjectSplitMark = 0x80000000u;
// Tested against the material bits from MaterialOf, while the next constant is tested against
// ple_Flags. The two belong to different words, so they can't be swapped or joined into one mask.
constexpr uint32_t kMediaOwnSettings = 0x4000;
constexpr uint32_t kObjectOwnSettings = 0x10000;

// The effect menu contexts: the audio effect menus and the transition menu.
constexpr int kTransitionMenuContext = 48;
// In these contexts TransitionMenu hands the id on unchanged as an audio effect command; only
// context 48 reads it as a transition number.
constexpr int kAudioEffectMenuContexts[] = {16, 17, 27, 28};
constexpr UINT kTransitionFirstId = 50000;

// A background object (object state bit), skipped as the left side of a cut.
constexpr uint32_t kBackgroundObject = 0x2000;

// The curve the rhythmic envelope is drawn on.
constexpr int32_t kEnvelopeCurve = 10;
// A curve command's id minus this is the curve number: 52040 is curve 0 and 52050 is curve 10, the
// one the rhythmic envelope uses.
constexpr UINT kTrackCurveFirstId = 52040;

// Per-command dB of the volume steps 32807..32815.
constexpr double kVolumeStepsDb[] = {20, 12, 6, 3, 0, -3, -6, -12, -20};
// The id minus this is the index into the table above: 32807 gives +20 dB, 32811 gives 0 dB and
// 32815 gives -20 dB. The order of the table is therefore tied to the order of the ids.
constexpr UINT kVolumeFirstId = 32807;

IObjectCommandServices& Arranger() { return ObjectCommandServices(); }
IAudioToolServices& Tools() { return AudioToolServices(); }

// The null test has to come first, because the type is read through the pointer and update
// handlers pass on whatever project the context holds.
bool IsMovie(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL && IsVirtualProjekt(pi); }

// The play cursor snapped to the grid of the active view.
int32_t SnappedPlayCursor(ProjektInfo* pi) {
    return ArrangerServices().SnapToGridInActiveView(pi, GetPlayCursorPosition(pi), kRoundNearest, kSnapToViewGrid);
}

// A movie without objects gives false, since only a selected object can set the result.
bool AnySelectedObject(ProjektInfo* pi) {
    bool any = false;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) { any = any || IsSelectedObject(ple); });
    return any;
}

// Selects every object of the group.
void SelectGroupOf(ProjektInfo* pi, int32_t group) {
    // Adds to the selection and clears nothing. TransitionMenu takes group 0 as "no group" and
    // tests for it before the call; with 0 this would select every ungrouped object.
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        if (ple->ple_GroupNumber == group) ple->ple_Flags |= PLE_SELECTED;
    });
}

std::vector<PlayListEntry*> SelectedPictures(ProjektInfo* pi) {
    // Holds plain pointers to the project's own objects, in the order of the walk. They are good
    // only as long as those objects stay in the project.
    std::vector<PlayListEntry*> pictures;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        if (IsSelectedObject(ple) && (MaterialOf(ple) & kMaterialPicture) != 0) pictures.push_back(ple);
    });
    return pictures;
}

void AskColour(DocumentCommandContext& context, int operation) {
    if (!CheckMovieProject(context.project)) return;
    const int64_t colour = GetColourDialogUi().ChooseColour(nullptr, 0, CC_FULLOPEN);
    // The answer is 64 bits wide, so a negative value can mean "no colour" while every 32-bit
    // colour stays usable. The cast below relies on negative answers being gone by then.
    if (colour < 0) return;
    Arranger().ApplyToSelectedObjects(context.project, operation, static_cast<uint32_t>(colour));
}

// The check mark is set whether or not the entry is enabled, so a greyed entry can still show one.
// As pi may be null, callers work out the state behind their own null test.
void SetCheckFor(CCmdUI& ui, ProjektInfo* pi, bool on) {
    ui.Enable(pi != nullptr && IsVirtualProjekt(pi));
    ui.SetCheck(on ? 1 : 0);
}

bool IsVisual(const PlayListEntry* ple) { return (MaterialOf(ple) & kMaterialVisual) != 0; }

// The object of the marked transition, else the current one.
PlayListEntry* TransitionObject(DocumentCommandContext& context) {
    PlayListEntry* marked = Arranger().GetMarkedTransitionObject(context.project);
    if (marked != nullptr) return marked;
    PlayListEntry* ple = nullptr;
    // Reached only without a marked transition. The answer of CheckFor isn't used: ple starts as
    // null, and the callers test the returned pointer before they go on.
    CheckFor(context, kRuleCurrentObject, &ple);
    return ple;
}

// One number from the number dialog; false on cancel.
bool AskValue(float* value, long caption, long hint, float minimum, float maximum) {
    return AskNumber(value, caption, kNumberTitle, hint, minimum, maximum);
}

}  // namespace

// 1.0594 is the twelfth root of 2, rounded, so one semitone multiplies the frequency by it. 0
// gives exactly 1, 12 gives about 1.9986 instead of 2, and -12 about 0.5004.
double PitchShiftFactor(int semitones) { return std::pow(1.0594, semitones); }

// ---- object tools ----

void ObjectProperties(DocumentCommandContext& context) {
    if (!CheckMovieProject(context.project)) return;
    Arranger().OpenObjectProperties(context.project, GetCurrentObject(context.project));
}

void NewObjectColour(DocumentCommandContext& context) { AskColour(context, kApplyObjectColour); }
void NewSecondObjectColour(DocumentCommandContext& context) { AskColour(context, kApplySecondColour); }

void SetGridPoint(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckMovieProject(pi)) return;
    vidcraft::RecordFeatureUse("UseObjectsHotspot", "MODULES");
    // The arranger counts the objects there and tells an object alone at its
    // own start why it takes no grid point.
    const int32_t at = SnappedPlayCursor(pi);
    // The last argument is true when at least one selected object is counted at the position. Both
    // calls get the same snapped position, so the count belongs to the place that is changed.
    Arranger().SetObjectHotspots(pi, at, CountSelectedObjectsAt(pi, at, 0) > 0);
}

void SetSnapPoint(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleSnapInside, &ple) || ple == nullptr) return;
    const int32_t at = SnappedPlayCursor(context.project);
    // A snap point must lie inside the object, after its start and before its end. With a start of
    // 1000 and an end of 5000, 1000 brings the message, 1001 to 4999 are accepted, and 999 or 5000
    // end the command silently.
    if (at == ple->ple_StartZeit) {
        ShowMessageID(kSnapAtObjectStart, 0);
        return;
    }
    if (at < ple->ple_StartZeit || at >= ple->ple_EndZeit) return;
    Arranger().SetSnapPoint(context.project, ple, at);
}

void DeleteSnapPoint(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    // An offset of 0 or less counts as no snap point. This agrees with SetSnapPoint, which doesn't
    // accept the object's start.
    if (!CheckFor(context, kRuleHasSnapPoint, &ple) || ple == nullptr || ple->ple_HotOffset <= 0) return;
    Arranger().DeleteSnapPoint(context.project, ple);
}

void DeleteSelectedSnapPoints(DocumentCommandContext& context) {
    if (!CheckMovieProject(context.project)) return;
    Arranger().DeleteSnapPoints(context.project, true);
}

void DeleteAllSnapPoints(DocumentCommandContext& context) {
    if (!CheckMovieProject(context.project)) return;
    Arranger().DeleteSnapPoints(context.project, false);
}

void AddDateAsTitle(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleCurrentObject, &ple) || ple == nullptr) return;
    Arranger().AddDateTitle(context.project, ple);
}

void MusicalCutAdjustment(DocumentCommandContext& context) {
    // An answer of 1 ends the command here, before the project is even checked, so the cuts stay
    // as they are.
    if (LeaveContextHelpMode() == 1) return;
    if (!CheckMovieProject(context.project)) return;
    CutsToBeats(context.project);
}

void ShowObjectInformation(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || !IsVirtualProjekt(pi)) return;
    // Works on the first selected object, not on the current one as ObjectProperties does. Without
    // a selection, or for an object without media, nothing is shown.
    PlayListEntry* ple = FindFirstSelectedObject(pi, nullptr);
    if (ple == nullptr || ple->ple_Projekt == nullptr) return;
    const ProjektInfo* media = ple->ple_Projekt;
    std::string path = media->pi_DirName;
    // The slash is added only when the folder lacks one. An empty folder gets none, as the bare
    // file name would otherwise turn into a path at the root.
    if (!path.empty() && path.back() != '/') path += '/';
    path += media->pi_FileName;
    ShowWaveInfo(pi, path.c_str(), 0, 0);
}

void EffectSettings(DocumentCommandContext& context) {
    PlayListEntry* ple = TransitionObject(context);
    if (ple == nullptr) return;
    // A marked object loses its mark for good, and the search moves to the object before it. If
    // there is none, the object itself is kept.
    if ((ple->ple_Flags & kObjectSplitMark) != 0) {
        ple->ple_Flags &= ~kObjectSplitMark;
        auto* before = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(ple)));
        if (before != nullptr) ple = before;
    }
    // This tests the object reached so far, which may be the previous one. If neither its media
    // nor the object holds settings, the next object is taken. With A before a marked B, the step
    // above leads to A, and an A without settings leads back to B.
    if ((MaterialOf(ple) & kMediaOwnSettings) == 0 && (ple->ple_Flags & kObjectOwnSettings) == 0) {
        PlayListEntry* next = ListNextAs(ple);
        if (next != nullptr) ple = next;
    }
    Arranger().OpenVideoPluginSettings(context.project, ple);
}

void CutTrimmer(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    Arranger().OpenTrimmer(context.project, GetCurrentObject(context.project), context.id);
}

void ObjectTrimmer(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    // The same call as in CutTrimmer, told apart by the command's id. Only this command reports a
    // refusal; CutTrimmer drops the answer.
    if (Arranger().OpenTrimmer(context.project, GetCurrentObject(context.project), context.id) ==
        ObjectToolAnswer::kRefused)
        ShowMessageID(kNoVideoOrVfxObject, 0);
}

void SetObjectLength(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRulePicture, &ple) || ple == nullptr) return;
    Arranger().EditObjectLength(context.project, ple);
}

void MixerOnOff(DocumentCommandContext&) {
    // While the disc maker window is visible the mixer isn't toggled, and no message is shown.
    if (OutputWindowServices().IsDiscMakerWindowVisible()) return;
    Tools().ToggleMixerWindow();
}

void ApplyGeometry(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    Arranger().ApplyObjectGeometry(context.project, 0);
}

void ResetLinkedGroup(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleCurrentObject, &ple) || ple == nullptr) return;
    // UpdateResetLinkedGroup asks the same two questions to enable the entry, so a change to the
    // condition belongs in both places.
    if (!IsVisual(ple) || !Arranger().IsInLinkedGroup(context.project, ple)) return;
    Arranger().ResetLinkedGroup(context.project, ple);
}

void SavePhotosWithEffects(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    const std::vector<PlayListEntry*> pictures = SelectedPictures(context.project);
    // With no selected picture the command ends without a message and the arranger isn't called.
    if (!pictures.empty()) Arranger().SavePhotosWithEffects(context.project, pictures);
}

void SelectAudioStream(DocumentCommandContext& context, UINT id) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleCurrentObject, &ple) || ple == nullptr) return;
    vidcraft::RecordFeatureUse("multi_audio_called", "AUDIO");
    // Entry ids start at 52590, so 52590 picks stream 0 and 52592 picks stream 2.
    SelectObjectAudioStream(context.project, ple, nullptr, static_cast<int32_t>(id - 52590), true);
}

void PoolVariant(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    // Variant numbers count from 0 at id 34188, so 34190 asks for variant 2.
    const int number = static_cast<int>(id) - 34188;
    bool changed = false;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        // The selection is tested first, so an unselected object is never replaced. One successful
        // replacement is enough to set the flag.
        if (IsSelectedObject(ple) && Arranger().ReplaceWithPoolVariant(pi, ple, number)) changed = true;
    });
    // All replaced objects share one undo snapshot, taken after the walk. If nothing was replaced,
    // the project isn't marked as changed.
    if (!changed) return;
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
}

void UpdateLoadedMovie(DocumentCommandContext& context, CCmdUI& ui) { ui.Enable(IsMovie(context.project)); }

void UpdateMovieOption(DocumentCommandContext& context, CCmdUI& ui) { EnableIfComputedStates(ui, IsMovie(context.project)); }

void UpdateSetGridPoint(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    EnableIfComputedStates(ui, IsMovie(pi) && CountObjectsAtPosition(pi, GetPlayCursorPosition(pi)) > 0);
}

void UpdateSelectedObjectExists(DocumentCommandContext& context, CCmdUI& ui) {
    EnableIfComputedStates(ui, IsMovie(context.project) && AnySelectedObject(context.project));
}

void UpdateCutTrimmer(DocumentCommandContext& context, CCmdUI& ui) {
    ui.SetCheck(context.project != nullptr && Arranger().IsTrimmerOpen(context.project) ? 1 : 0);
}

void UpdateMixer(DocumentCommandContext&, CCmdUI& ui) {
    ui.Enable(TRUE);
    ui.SetCheck(Tools().IsMixerShown() ? 1 : 0);
}

void UpdateApplyGeometry(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* ple = nullptr;
    const bool loaded = CheckObjectCommand(nullptr, kRuleCurrentObject, context.project, context.id, &ple) != 0;
    // The order matters: ple is looked at only after the rule has passed, and the arranger is
    // asked only about a visual object.
    ui.Enable(loaded && IsVisual(ple) && Arranger().HasObjectGeometry(context.project, ple));
}

void UpdateResetLinkedGroup(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* ple = nullptr;
    const bool loaded = CheckObjectCommand(nullptr, kRuleCurrentObject, context.project, context.id, &ple) != 0;
    ui.Enable(loaded && IsVisual(ple) && Arranger().IsInLinkedGroup(context.project, ple));
}

void UpdateSavePhotos(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    // Asked at every idle update: a walk that stops at the first picture and allocates nothing.
    bool any = false;
    if (IsLoadedMovie(pi))
        ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
            // The same test as in SelectedPictures, which gathers the objects for the command
            // itself; the two have to stay in step.
            any = any || (IsSelectedObject(ple) && (MaterialOf(ple) & kMaterialPicture) != 0);
        });
    ui.Enable(any);
}

// ---- multicam and DVD audio tracks ----

void MulticamMode(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    // The flag decides the direction. Leaving the mode goes straight on to the snapshot, while a
    // failed switch into it returns first, so it leaves neither an undo step nor a changed mark.
    if ((pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0)
        Arranger().LeaveMulticamMode(pi);
    else if (!Arranger().SwitchMulticamMode(pi, 1))
        return;
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
}

void MulticamSourceTrack(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    const int32_t track = Arranger().CurrentTrack(context.project);
    // A negative number means that there is no current track, and the command then does nothing.
    // The commands for the master audio track and for assigning and renaming DVD audio tracks keep
    // the same rule.
    if (track >= 0) Arranger().ToggleMulticamSource(context.project, track);
}

void MulticamMasterAudioTrack(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    const int32_t track = Arranger().CurrentTrack(context.project);
    if (track >= 0) Arranger().ToggleMulticamMasterAudio(context.project, track);
}

void AssignDvdAudioTrack(DocumentCommandContext& context, UINT id) {
    if (!CheckFor(context, kRuleProject)) return;
    const int32_t track = Arranger().CurrentTrack(context.project);
    // Ids start at 52451 here, so 52453 assigns DVD audio track number 2. The playback commands
    // below count from a different first id.
    if (track >= 0) Arranger().AssignDvdAudioTrack(context.project, track, static_cast<int32_t>(id - 52451));
}

void RenameDvdAudioTrack(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    const int32_t track = Arranger().CurrentTrack(context.project);
    if (track >= 0) Arranger().RenameDvdAudioTrack(context.project, track);
}

void PlayDvdAudioTrack(DocumentCommandContext& context, UINT id) {
    if (!CheckFor(context, kRuleProject)) return;
    // Entry 0 has id 52460. UpdatePlayDvdAudioTrack subtracts the same number and must change
    // along with this one.
    Arranger().SelectDvdAudioTrackForPlayback(context.project, static_cast<int32_t>(id - 52460));
}

void SelectDvdAudioTrack(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    Arranger().ShowDvdAudioTrackMenu(context.project);
}

void UpdateMulticamMode(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    SetCheckFor(ui, pi, pi != nullptr && (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0);
}

void UpdateMulticamSource(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    // Without a project the track is -1, which also keeps the arranger from being asked about a
    // null project in the next line.
    const int32_t track = pi != nullptr ? Arranger().CurrentTrack(pi) : -1;
    SetCheckFor(ui, pi, track >= 0 && Arranger().IsMulticamSource(pi, track));
}

void UpdateMulticamMasterAudio(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    const int32_t track = pi != nullptr ? Arranger().CurrentTrack(pi) : -1;
    SetCheckFor(ui, pi, track >= 0 && Arranger().IsMulticamMasterAudio(pi, track));
}

void UpdatePlayDvdAudioTrack(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    const auto entry = static_cast<int32_t>(ui.m_nID) - 52460;
    // An entry can be chosen only while its audio track has a name, so unnamed tracks stay greyed.
    ui.Enable(pi != nullptr && IsVirtualProjekt(pi) && Arranger().DvdAudioTrackHasName(pi, entry));
}

// ---- destructive audio operations ----

void VolumeStep(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleVolumeMaterial)) return;
    // The subtraction is unsigned: an id below 32807 wraps to a huge value and fails this test as
    // well, so one comparison guards both ends of the table.
    if (id - kVolumeFirstId >= std::size(kVolumeStepsDb)) {
        ShowMessage("Not yet implemented.");
        return;
    }
    const double db = kVolumeStepsDb[id - kVolumeFirstId];
    bool changed = false;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t) {
        if (!IsSelectedObject(ple) || (MaterialOf(ple) & kMaterialVolumeSteps) == 0) return;
        // Whether something changed is told from the stored volume and not from the call. A step
        // that leaves the volume of every object as it was therefore makes no undo step and no
        // redraw.
        const int32_t before = ple->ple_Volume;
        SetObjectVolumeDb(ple, db, 0, 0);
        changed = changed || ple->ple_Volume != before;
    });
    if (!changed) return;
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    ObjectQueryServices().DrawInvalidatedTracks(pi);
}

void BlockOperation(DocumentCommandContext& context) {
    // The command id is also the operation that is run. Only 33155 is checked by the tempo rule;
    // every other id that arrives here needs the audio rule.
    if (!CheckFor(context, context.id == 33155 ? kRuleTempoOnly : kRuleAudio)) return;
    Arranger().ProcessProjectBlock(context.project, context.id, 0.0);
}

void Normalize(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleAudio)) return;
    vidcraft::RecordFeatureUse("UseNormalize", "MODULES");
    // Runs a fixed operation instead of context.id, so the result doesn't depend on which command
    // id led here.
    Arranger().ProcessProjectBlock(context.project, kNormalizeOperation, 0.0);
}

void Resample(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleAudio)) return;
    float percent = 100.0f;
    // The test for 0 or less protects the division below, whatever the dialog returns.
    if (!AskValue(&percent, kResampleCaption, kResampleHint, 50.0f, 200.0f) || percent <= 0.0f) return;
    // The operation takes the inverse of the percentage as its factor: 50 percent gives 2.0, 100
    // gives 1.0 and 200 gives 0.5.
    Arranger().ProcessProjectBlock(context.project, context.id, 100.0 / percent);
}

void PitchShift(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleAudio)) return;
    float semitones = 0.0f;
    if (!AskValue(&semitones, kPitchCaption, kPitchHint, -12.0f, 12.0f)) return;
    // The dialog yields a fraction, but only whole semitones are used: 2.6 is rounded to 3, which
    // gives a factor of about 1.189.
    Arranger().ProcessProjectBlock(context.project, context.id,
                                   PitchShiftFactor(static_cast<int>(std::lround(semitones))));
}

void MidiTranspose(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleTempoOnly)) return;
    vidcraft::RecordFeatureUse("MidiTransposeDlg", "MODULES");
    const PlayListEntry* midi = FindSelectedMidiObject(context.project);
    // The dialog opens with the transposition of the selected MIDI object, or with 0 when none is
    // found.
    float halfTones = midi != nullptr ? static_cast<float>(midi->ple_Transpose) : 0.0f;
    if (!AskValue(&halfTones, kTransposeCaption, kTransposeHint, -36.0f, 36.0f)) return;
    vidcraft::RecordFeatureUse("MidiTransposeDlgOK", "MODULES");
    // Unlike PitchShift, this passes the rounded number of half tones itself and not a frequency
    // factor: 7 goes on as 7.0.
    Arranger().ProcessProjectBlock(context.project, context.id, static_cast<double>(std::lround(halfTones)));
}

void Gater(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleAudio, &ple)) return;
    // Synth objects are turned away before playback is stopped and the dialog opens. Without an
    // object from the rule this test is skipped.
    if (ple != nullptr && (MaterialOf(ple) & kMaterialSynth) != 0) {
        ShowFunctionNotAvailable(ple);
        return;
    }
    StopPlaybackIfRunning(context.project);
    const bool ok = Tools().RunGaterDialog(context.project);
    // Playback may have been started while the dialog was open, so it is stopped again, after a
    // cancel too, and before the block is processed.
    StopPlaybackIfRunning(context.project);
    if (ok) Arranger().ProcessProjectBlock(context.project, context.id, 0.0);
}

void OfflinePluginEdit(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleAudio)) return;
    // The right side runs only when the dialog returns true; a cancelled dialog leaves the audio
    // as it was.
    if (Tools().RunOfflinePluginDialog(context.project)) Arranger().ProcessProjectBlock(context.project, context.id, 0.0);
}

void FreehandFilter(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleAudio)) return;
    if (Tools().RunFreehandFilterDialog(context.project))
        Arranger().ProcessProjectBlock(context.project, context.id, 0.0);
}

// ---- curves of the curve track ----

namespace {
// Gives the track whose curves are edited, or null when the check fails or no curve track is set.
// The index is written once the check has passed, even if it is negative, so callers must test the
// pointer before they use the index.
SampleInfo* CurveTrackOf(DocumentCommandContext& context, int32_t* index = nullptr) {
    if (!CheckFor(context, kRuleProject)) return nullptr;
    const int32_t n = Arranger().CurveTrack(context.project);
    if (index != nullptr) *index = n;
    return n >= 0 ? GetTrack(context.project, n) : nullptr;
}
}  // namespace

void GenerateCurveFromWave(DocumentCommandContext& context) {
    int32_t n = -1;
    if (CurveTrackOf(context, &n) != nullptr) Arranger().GenerateCurveFromWave(context.project, n, nullptr);
}

void InvertEffectCurve(DocumentCommandContext& context) {
    int32_t n = -1;
    if (CurveTrackOf(context, &n) != nullptr) Arranger().InvertTrackCurves(context.project, n);
}

void EraseCurvePoints(DocumentCommandContext& context) {
    SampleInfo* track = CurveTrackOf(context);
    if (track == nullptr) return;
    // The call returns how many points it removed; a curve that was already empty causes no
    // notification.
    if (ClearTrackCurve(track, 0) > 0) NotifyObjectChanged(nullptr, context.project);
}

void ToggleTrackCurve(DocumentCommandContext& context, UINT id) {
    SampleInfo* track = CurveTrackOf(context);
    if (track == nullptr) return;
    const auto curve = static_cast<int32_t>(id - kTrackCurveFirstId);
    // Choosing the curve that is already being edited switches editing off with -1; any other
    // choice replaces it. With curve 3 active, id 52043 gives -1 and id 52045 gives 5.
    SetEditedTrackCurve(track, GetEditedTrackCurve(track) == curve ? -1 : curve);
    ProjectServices().RedrawArrangement(context.project, 0);
}

void RhythmicEnvelope(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    EnvelopeSettings settings;
    if (!Tools().RunEnvelopeDialog(pi, settings)) return;
    // Set after the dialog, so nothing the dialog leaves in the settings can lead to another
    // curve.
    settings.curve = kEnvelopeCurve;
    bool any = false;
    int32_t last = -1;
    ForEachObject(pi, [&](PlayListEntry* ple, int32_t track) {
        // A track is handled once, at its first selected object. Only the previous track number is
        // remembered, so this relies on the walk delivering the objects of one track together.
        if (!IsSelectedObject(ple) || track == last) return;
        last = track;
        Arranger().SetCurveTrack(pi, track);
        // The envelope is shown, which switches the track's curves on: a track
        // whose curves were off would otherwise take no points.
        if (SampleInfo* t = GetTrack(pi, track)) {
            SetEditedTrackCurve(t, kEnvelopeCurve);
            t->si_TrackFlags |= kTrackEffectsOn;
        }
        // The call stands to the left of the "or" so that it runs for each track. The other way
        // round, the first success would keep the later tracks from getting their envelope.
        any = Arranger().GenerateCurveFromWave(pi, track, &settings) || any;
    });
    // All tracks share one snapshot, so a single undo takes back the whole envelope.
    if (any) CreateUndoSnapshot(pi);
}

void UpdateToggleTrackCurve(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    // Looks the track up by plain tests instead of CurveTrackOf, because this is a state query and
    // not a command. Without a movie or a curve track the entry is simply unchecked.
    const int32_t n = pi != nullptr && IsVirtualProjekt(pi) ? Arranger().CurveTrack(pi) : -1;
    const SampleInfo* track = n >= 0 ? GetTrack(pi, n) : nullptr;
    ui.SetCheck(track != nullptr &&
                        GetEditedTrackCurve(track) == static_cast<int32_t>(ui.m_nID - kTrackCurveFirstId)
                    ? 1
                    : 0);
}

// ---- transitions ----

void TransitionMenu(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    if (!CheckFor(context, kRuleProject)) return;
    // The same ids serve several menus, and the context tells which one was open. Audio contexts
    // are passed on whole, 48 continues below, and any other context does nothing.
    const int menuContext = Tools().EffectMenuContext();
    for (int audio : kAudioEffectMenuContexts) {
        if (menuContext == audio) {
            Tools().ApplyEffectMenuCommand(pi, id);
            return;
        }
    }
    if (menuContext != kTransitionMenuContext) return;
    // Opens a bracket that EndTransitionChange closes. No return may be put between the two; even
    // without a selected object the code runs on to the end call.
    Arranger().BeginTransitionChange(pi);
    PlayListEntry* ple = FindFirstSelectedObject(pi, nullptr);
    if (ple != nullptr) {
        // A transition for one member of a group applies to the whole group, so the selection is
        // widened before CreateTransitionForSelection works on it.
        if (ple->ple_GroupNumber != 0) SelectGroupOf(pi, ple->ple_GroupNumber);
        PlayListEntry* target = ple;
        int32_t relation = 0;
        PlayListEntry* left = nullptr;
        PlayListEntry* right = nullptr;
        PlayListEntry* transition = nullptr;
        // A transition belongs to a cut, and the object left of the cut is its target. In slot
        // draw mode, or when the trim editor supplies a transition, the selected object itself
        // stays the target.
        if (!IsSlotDrawMode(pi) &&
            !TransitionCommandServices().GetTrimEditorTransition(&relation, &left, &right, &transition)) {
            PlayListEntry* before = PrevObjectSkipLinked(ple);
            // Without a left neighbour, or when it is a background object, the selected object
            // remains the target.
            if (before != nullptr && (before->ple_Flags & kBackgroundObject) == 0) target = before;
        }
        // Transition numbers count from 0 at id 50000, so 50003 asks for number 3.
        CreateTransitionForSelection(pi, target, static_cast<int32_t>(id - kTransitionFirstId), true);
    }
    Arranger().EndTransitionChange(pi);
}

void CopyTransitionToAll(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    // The last argument is the only difference from CopyTransitionToFollowing: 0 here, 1 there.
    if (PlayListEntry* ple = TransitionObject(context)) ApplyTransitionToAll(context.project, ple, 0);
}

void CopyTransitionToFollowing(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    if (PlayListEntry* ple = TransitionObject(context)) ApplyTransitionToAll(context.project, ple, 1);
}

void RandomTransitions(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleCurrentObject, &ple) || ple == nullptr) return;
    ApplyRandomTransitions(context.project, ple);
}

void SetTransitionLength(DocumentCommandContext& context) {
    if (!CheckFor(context, kRuleProject)) return;
    if (PlayListEntry* ple = TransitionObject(context)) Arranger().EditTransitionLength(context.project, ple);
}

void SaveTransitionTemplate(DocumentCommandContext& context) {
    constexpr long kTitle = 3334;
    constexpr long kFilter = 3335;
    constexpr long kOverwriteQuestion = 1642;
    constexpr long kOverwrite = 1643;
    constexpr long kCancel = 1583;
    constexpr int kShownPathLength = 40;
    PlayListEntry* ple = nullptr;
    if (!CheckFor(context, kRuleCurrentObject, &ple) || ple == nullptr) return;
    // Folder, name and path are declared outside the loop, so a further round of the dialog starts
    // from what the previous one left in them.
    std::string folder = GetFolderSetting(FolderSetting::Slide);
    std::string name = "MyTransition.TRP";
    std::string path;
    for (;;) {
        // Any answer but 1 ends the command before the transition change has begun, so there is
        // nothing to close.
        if (ShowFileDialogById(path, kTitle, &folder, &name, kFilter, 0) != 1) return;
        // A name without an extension gets the template's.
        const size_t slash = path.find_last_of('/');
        // Only a dot after the last slash counts as an extension: "/my.set/fade" becomes
        // "/my.set/fade.TRP", while "/set/fade.trp" stays as it is.
        if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) path += ".TRP";
        // The extension must be in place before this test, or an existing "fade.TRP" would be
        // missed when only "fade" was typed.
        if (!FileExists(path.c_str())) break;
        // Cancel asks for another name; closing the question never overwrites.
        const std::string question =
            FormatText(LoadStringLogged(kOverwriteQuestion).c_str(), ShortenPath(path, kShownPathLength, false).c_str());
        if (AskTwoButtonsSecondDefault(question.c_str(), kOverwrite, kCancel, 0) == 1) break;
    }
    Arranger().BeginTransitionChange(context.project);
    std::string error;
    // The leading :: selects the global function that writes the file, as this command has the
    // same name. A failure goes to the log only, and the change that was begun is still closed
    // below.
    if (!::SaveTransitionTemplate(context.project, ple, path.c_str(), &error))
        TraceLine("The transition template %s was not written: %s\n", path.c_str(), error.c_str());
    Arranger().EndTransitionChange(context.project);
}

// Depends on the arranger's option alone; neither the project nor the selection is looked at.
void UpdateTransitionLength(DocumentCommandContext&, CCmdUI& ui) { ui.Enable(Arranger().IsTransitionLengthOptionOn()); }

}  // namespace object_tool_commands
