#include "app/arranger/editing/arranger_editing_install.h"

#include "app/arranger/arranger_edit_services.h"
#include "app/arranger/curves/curve_commands.h"
#include "app/arranger/curves/track_curve_editing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/commercial_marker_copies.h"
#include "app/arranger/editing/dvd_audio_tracks.h"
#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/editing/object_joining.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/editing/object_snap_points.h"
#include "app/arranger/editing/object_split_commands.h"
#include "app/arranger/editing/range_clipboard_commands.h"
#include "app/arranger/editing/view_editing_install.h"
#include "app/arranger/multicam/audio_sync.h"
#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_install.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/object_command_services.h"
#include "app/arranger/scene_edit_services.h"
#include "app/dialogs/curves/rubber_dialogs.h"
#include "app/views/markers/marker_drawing.h"
#include "engine/audio/mixer/audio_tool_services.h"
#include "model/arrangement/group_numbers.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/envelope_generator.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_levels.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"
#include "platform/desktop/input.h"
#include "core/events/program_listener.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/object_copies.h"
#include "core/messages/message_box.h"
#include "model/editing/project_length.h"
#include "model/projects/clips/clip_projects.h"
#include "model/undo/undo_history.h"

namespace {

bool IsInstalledArrangement(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }

constexpr long kCutOutOfClipMessage = 1503;  // "Clip cannot be cut out of clip!"

BlockOperationRunner g_blockRunner = nullptr;
PoolVariantRunner g_poolVariantRunner = nullptr;

class ArrangerEditAnswers final : public IArrangerEditServices {
public:
    bool SelectAllUnlockedObjects(ProjektInfo* pi) override { return ::SelectAllUnlockedObjects(pi) > 0; }
    int32_t ApplyToTrackObjects(ProjektInfo* pi, int mode) override {
        if (pi == nullptr) return 0;
        switch (mode) {
        case kTrackObjectsToggleSelection: return ApplyToUnlockedTracks(pi, 0, 0, kOpToggleSelection);
        case kTrackObjectsLockSelected:
        case kTrackObjectsUnlockSelected: {
            int32_t left = 0, right = 0;
            GetSnappedRange(pi, &left, &right);
            const int op = mode == kTrackObjectsLockSelected ? kOpLockSelected : kOpUnlockSelected;
            return ApplyToUnlockedTracks(pi, left, right, op);
        }
        case kTrackObjectsDuplicateInPlace: return DuplicateSelectedInPlace(pi);
        default: return IArrangerEditServices::ApplyToTrackObjects(pi, mode);
        }
    }
    void MarkSelectionChangesForRedraw(ProjektInfo* pi) override { ::MarkSelectionChangesForRedraw(pi); }
    bool DeleteSelectedObjects(ProjektInfo* pi, int mode) override { return ::DeleteSelectedObjects(pi, mode); }
    void RenumberPastedGroups(ProjektInfo* pi) override { ::RenumberPastedGroups(pi); }
    bool BuildGroup(ProjektInfo* pi) override { return IsInstalledArrangement(pi) && (::BuildGroup(pi), true); }
    bool DissolveGroups(ProjektInfo* pi, int mode) override { return ::DissolveGroups(pi, mode); }
    int32_t FitLoopToPlayedPart(ProjektInfo* pi) override { return FitSelectedLoops(pi, kLoopFitFold); }
    // Splitting, duplicating and the object clipboard.
    int32_t SplitSelectedObjectsAt(ProjektInfo* pi, int32_t position) override {
        return SplitSelectedObjectsCommand(pi, position);
    }
    bool DuplicateSelectedObjects(ProjektInfo* pi) override { return ::DuplicateSelectedObjects(pi).made > 0; }
    bool CopySelectedObjects(ProjektInfo* pi) override { return CopySelectionToClip(pi); }
    // The selection goes into the clip, then out of the movie; the movie's
    // length follows and one undo step holds both. Nothing leaves the movie
    // when the clip could not take it.
    bool CutSelectedObjects(ProjektInfo* pi) override {
        if (pi != nullptr && pi == FindClipProjekt(kClipVirtual)) {
            ShowMessageID(kCutOutOfClipMessage, MB_OK);
            return false;
        }
        if (!CopySelectionToClip(pi) || !::DeleteSelectedObjects(pi, kDeleteSelectedNoRedraw)) return false;
        UpdateProjektSize(pi, true, true, true);
        RedrawArrangement(pi, 0);
        CreateUndoSnapshot(pi);
        return true;
    }
    bool PasteObjects(ProjektInfo* pi, int32_t position, int mode) override {
        // The clip goes in at the play cursor, snapped as the insert snaps it.
        if (mode != kPasteAtPlayCursor) return IArrangerEditServices::PasteObjects(pi, position, mode);
        return InsertClipAtPlayCursor(pi, kInsertClipUndoStep | kInsertClipRedraw);
    }
    int32_t ResetLoopToMedia(ProjektInfo* pi) override { return FitSelectedLoops(pi, kLoopFitReset); }
    // The range commands and their clip projects.
    bool CopyRangeToNewProject(ProjektInfo* pi) override { return ::CopyRangeToNewProject(pi) != 0; }
    bool CutRangeToClip(ProjektInfo* pi) override { return CutRange(pi) != nullptr; }
    bool DeleteRange(ProjektInfo* pi, long progressText) override { return ::DeleteRange(pi, progressText) != 0; }
    bool ExtractRange(ProjektInfo* pi) override { return ::ExtractRange(pi) != 0; }
    bool PasteRangeAtStartMarker(ProjektInfo* pi, UINT id) override {
        return PasteRange(pi, id, kPasteUndoStep | kPasteRedraw) != 0;
    }
    // The selected points of the track and object envelope curves.
    bool IsTrackCurvePointCurrent(ProjektInfo* pi) override { return AnyTrackPointSelected(pi); }
    int32_t DeleteSelectedTrackCurvePoints(ProjektInfo* pi, int32_t curves) override {
        return ::DeleteSelectedTrackCurvePoints(pi, curves);
    }
    int32_t DeleteSelectedObjectCurvePoints(ProjektInfo* pi) override { return ::DeleteSelectedObjectCurvePoints(pi); }
};

class ObjectCommandAnswers final : public IObjectCommandServices {
public:
    bool ApplyToSelectedObjects(ProjektInfo* pi, int operation, uint32_t value) override {
        if (operation != kOpSetColour && operation != kOpSetContentColour) return false;
        return ApplyValueToUnlockedTracks(pi, value, operation) > 0;
    }
    bool SetObjectHotspots(ProjektInfo* pi, int32_t position, bool) override {
        return SetGridPointAt(pi, position) > 0;
    }
    bool SetSnapPoint(ProjektInfo* pi, PlayListEntry* ple, int32_t position) override {
        return ::SetSnapPoint(pi, ple, position);
    }
    bool DeleteSnapPoint(ProjektInfo* pi, PlayListEntry* ple) override { return ::DeleteSnapPoint(pi, ple); }
    bool DeleteSnapPoints(ProjektInfo* pi, bool selectedOnly) override {
        return ::DeleteSnapPoints(pi, selectedOnly) > 0;
    }
    bool ProcessProjectBlock(ProjektInfo* pi, UINT operation, double parameter) override {
        if (g_blockRunner == nullptr) return IObjectCommandServices::ProcessProjectBlock(pi, operation, parameter);
        return g_blockRunner(pi, operation, parameter);
    }
    bool ReplaceWithPoolVariant(ProjektInfo* pi, PlayListEntry* ple, int number) override {
        if (g_poolVariantRunner == nullptr) return IObjectCommandServices::ReplaceWithPoolVariant(pi, ple, number);
        return g_poolVariantRunner(pi, ple, number);
    }
    // The track whose curves the curve commands act on, kept by the movie; a
    // track it no longer has counts as none.
    int32_t CurveTrack(ProjektInfo* pi) override {
        if (!IsInstalledArrangement(pi)) return -1;
        return GetTrack(pi, pi->pi_CurveTrack) != nullptr ? pi->pi_CurveTrack : -1;
    }
    void SetCurveTrack(ProjektInfo* pi, int32_t track) override {
        if (IsInstalledArrangement(pi)) pi->pi_CurveTrack = track >= 0 ? track : -1;
    }
    // The envelope curves of the selected objects and of a track.
    bool ToggleObjectEffectCurve(ProjektInfo* pi, int32_t id) override { return ::ToggleObjectEffectCurve(pi, id); }
    bool IsObjectCurveShown(ProjektInfo*, PlayListEntry* ple, int32_t id) override {
        return ::IsObjectCurveShown(ple, id);
    }
    bool ToggleTrackVolumeCurve(ProjektInfo* pi, int32_t n) override { return ::ToggleTrackVolumeCurve(pi, n); }
    bool ToggleTrackCurveDisplay(ProjektInfo* pi, int32_t n) override { return ::ToggleTrackCurveDisplay(pi, n); }
    // The generator fills the track's edited curve: with settings from the
    // dialog the caller ran, or else from its own dialog, whose change is
    // then its own undo step.
    bool GenerateCurveFromWave(ProjektInfo* pi, int32_t n, const EnvelopeSettings* settings) override {
        SampleInfo* track = IsInstalledArrangement(pi) ? GetTrack(pi, n) : nullptr;
        if (track == nullptr || GetEditedTrackCurve(track) < 0) return false;
        EnvelopeGeneratorSettings chosen;
        if (settings != nullptr)
            chosen = settings->generator;
        else if (!RunEnvelopeGeneratorDialog(AfxGetMainWnd(), true, &chosen))
            return false;
        const bool changed = chosen.source == CCreateRubberDialog::kScanEnvelope
                                 ? TellEnvelopeScanOutcome(ScanTrackEnvelope(pi, track, chosen.normalise))
                                 : GenerateTrackEnvelope(pi, track, chosen);
        if (!changed) return false;
        RedrawTrack(pi, track);
        if (settings == nullptr) CreateUndoSnapshot(pi);
        return true;
    }
    // Multicam mode and its tracks, and lining takes up by their sound.
    bool SwitchMulticamMode(ProjektInfo* pi, int mode) override { return ::SwitchMulticamMode(pi, mode != 0); }
    void LeaveMulticamMode(ProjektInfo* pi) override { ::LeaveMulticamMode(pi); }
    bool SelectMulticamSource(ProjektInfo* pi, int n) override { return ::SelectMulticamSource(pi, n); }
    bool ToggleMulticamSource(ProjektInfo* pi, int32_t track) override { return ::ToggleMulticamSource(pi, track); }
    bool ToggleMulticamMasterAudio(ProjektInfo* pi, int32_t track) override {
        return ToggleMasterAudioTrack(pi, track);
    }
    bool IsMulticamSource(ProjektInfo* pi, int32_t track) override { return ::IsMulticamSource(pi, track); }
    bool IsMulticamMasterAudio(ProjektInfo* pi, int32_t track) override { return ::IsMulticamMasterAudio(pi, track); }
    ObjectToolAnswer AlignAudioObjectsBySound(ProjektInfo* pi) override { return AlignTakesByAudio(pi); }
    // "Create sub-samples": the selected sound objects' missing overviews are
    // built from their media, and the objects of that media drawn again.
    bool CreateWaveformOverviews(ProjektInfo* pi) override {
        if (!IsInstalledArrangement(pi)) return false;
        RebuildSelectedOverviews(pi);
        return true;
    }
    // The track whose head menu was opened last, and the DVD audio tracks
    // its menu and the mute arrow's menu choose.
    int32_t CurrentTrack(ProjektInfo* pi) override {
        SampleInfo* current = IsInstalledArrangement(pi) ? FindCurrentTrack(pi) : nullptr;
        for (int32_t i = 0; current != nullptr && GetTrack(pi, i) != nullptr; ++i)
            if (GetTrack(pi, i) == current) return i;
        return -1;
    }
    bool AssignDvdAudioTrack(ProjektInfo* pi, int32_t track, int32_t dvdTrack) override {
        return AssignTrackToDvdAudioTrack(pi, IsInstalledArrangement(pi) ? GetTrack(pi, track) : nullptr, dvdTrack);
    }
    bool RenameDvdAudioTrack(ProjektInfo* pi, int32_t track) override {
        return SetDvdAudioTrackName(pi, IsInstalledArrangement(pi) ? GetTrack(pi, track) : nullptr);
    }
    bool ShowDvdAudioTrackMenu(ProjektInfo* pi) override {
        POINT at{};
        ::GetCursorPos(&at);
        return ShowDvdPlaybackTrackMenu(pi, at.x, at.y);
    }
    bool SelectDvdAudioTrackForPlayback(ProjektInfo* pi, int32_t dvdTrack) override {
        return SelectDvdPlaybackTrack(pi, dvdTrack);
    }
    // "All audio tracks" is always there; a stream's entry while a track uses it.
    bool DvdAudioTrackHasName(ProjektInfo* pi, int32_t dvdTrack) override {
        return dvdTrack == kDvdAudioTrackNone ? IsInstalledArrangement(pi) : IsDvdAudioTrackUsed(pi, dvdTrack);
    }
    bool InvertTrackCurves(ProjektInfo* pi, int32_t n) override {
        SampleInfo* track = IsInstalledArrangement(pi) ? GetTrack(pi, n) : nullptr;
        if (track == nullptr || ::InvertTrackCurves(track) == 0) return false;
        RedrawTrack(pi, track);
        return true;
    }
};

// The rhythmic envelope command's dialog is the curve generator's.
class EnvelopeDialogAnswers final : public IAudioToolServices {
public:
    bool RunEnvelopeDialog(ProjektInfo*, EnvelopeSettings& settings) override {
        return RunEnvelopeGeneratorDialog(AfxGetMainWnd(), true, &settings.generator);
    }
};

// The object dialogs, stepping from object to object, have the changed
// selections and the marked objects drawn.
class ObjectDialogAnswers final : public IObjectDialogArranger {
public:
    bool MarkSelectionChangesForRedraw(ProjektInfo* pi) override { return ::MarkSelectionChangesForRedraw(pi) > 0; }
    bool DrawInvalidatedTracks(ProjektInfo* pi) override { return ::DrawInvalidatedTracks(pi) > 0; }
};

// The scene commands: the removal of a scene, of its start and of its end
// and the join of a split object are answered here, the others by the
// services installed before (the stand-ins until they are built).
class SceneEditAnswers final : public ISceneEditServices {
public:
    void Keep(ISceneEditServices* before) { before_ = before; }
    bool CutObjectsAtPlayCursor(ProjektInfo* pi) override { return before_->CutObjectsAtPlayCursor(pi); }
    bool RemoveSceneStart(ProjektInfo* pi) override { return ::DeleteSceneStart(pi); }
    bool RemoveSceneEnd(ProjektInfo* pi) override { return ::DeleteSceneEnd(pi); }
    bool RemoveScene(ProjektInfo* pi) override { return ::RemoveScene(pi); }
    ProjektInfo* CreateMovieFromRange(ProjektInfo* pi, int32_t from, int32_t to, const std::string& name) override {
        return before_->CreateMovieFromRange(pi, from, to, name);
    }
    bool HasJoinableFollower(ProjektInfo*, PlayListEntry* o) override { return FindContinuation(o) != nullptr; }
    bool JoinSceneWithNext(ProjektInfo* pi, PlayListEntry* o) override { return JoinWithContinuation(pi, o); }

private:
    ISceneEditServices* before_ = nullptr;
};

// The marker drawing's renewal shows the ad markers of the selected video objects.
void RenewAdMarkerCopies(ProjektInfo* pi) {
    if (IsInstalledArrangement(pi) && IsShownProjekt(pi)) RefreshCommercialMarkers(pi, false);
}

ArrangerEditAnswers g_editAnswers;
SceneEditAnswers g_sceneAnswers;
ISceneEditServices* g_sceneBefore = nullptr;
ObjectCommandAnswers g_objectAnswers;
ObjectDialogAnswers g_dialogAnswers;
EnvelopeDialogAnswers g_envelopeDialog;
IAudioToolServices* g_toolsBefore = nullptr;

}  // namespace

void SetBlockOperationRunner(BlockOperationRunner runner) { g_blockRunner = runner; }
void SetPoolVariantRunner(PoolVariantRunner runner) { g_poolVariantRunner = runner; }

void InstallArrangerEditing() {
    SetArrangerEditServices(&g_editAnswers);
    g_sceneBefore = &SceneEditServices();
    if (g_sceneBefore != &g_sceneAnswers) {
        g_sceneAnswers.Keep(g_sceneBefore);
        SetSceneEditServices(&g_sceneAnswers);
    }
    SetObjectCommandServices(&g_objectAnswers);
    SetObjectDialogArranger(&g_dialogAnswers);
    // Only the envelope dialog is answered here; the other audio tools keep
    // the answers of a program without them until they install their own.
    g_toolsBefore = &AudioToolServices();
    if (g_toolsBefore != &g_envelopeDialog) SetAudioToolServices(&g_envelopeDialog);
    InstallCutScene();
    InstallViewEditing();
    InstallMulticam();
    SetMarkerRenewal(&RenewAdMarkerCopies);
    // Playback starting mutes the DVD audio tracks not heard; stopping gives the mutes back.
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_ListenerAccu != nullptr)
        root->sb_ListenerAccu->AddPlayStateListener(&DvdStreamMuteListener());
}

void UninstallArrangerEditing() {
    if (SampleBase* root = GetSampleBase(); root != nullptr && root->sb_ListenerAccu != nullptr)
        root->sb_ListenerAccu->RemovePlayStateListener(&DvdStreamMuteListener());
    UninstallMulticam();
    SetMarkerRenewal(nullptr);
    UninstallViewEditing();
    UninstallCutScene();
    if (&AudioToolServices() == &g_envelopeDialog)
        SetAudioToolServices(g_toolsBefore == &g_envelopeDialog ? nullptr : g_toolsBefore);
    SetObjectDialogArranger(nullptr);
    SetObjectCommandServices(nullptr);
    if (&SceneEditServices() == &g_sceneAnswers) SetSceneEditServices(g_sceneBefore == &g_sceneAnswers ? nullptr : g_sceneBefore);
    SetArrangerEditServices(nullptr);
}
