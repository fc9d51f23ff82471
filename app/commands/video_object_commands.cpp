/*
 * Runs the menu commands that act on the video and picture objects of a movie, and sets the
 * enabled state and check mark of their menu items. A command takes its project from the context,
 * finds its object through SelectedCurrent, SelectedCurrentOf or FocusObject, or walks the
 * selection with VisitSelected, and hands the work to VideoToolServices or to model functions.
 * Fields and effects changed directly here are marked with PLE_NEEDS_REDRAW first and drawn
 * afterwards, while zoom, camera and group effect changes are reported once for the selection.
 * Where a command id carries a number, the command and its update function have to subtract the
 * same base.
 */
#include "app/commands/video_object_commands.h"

#include <atomic>
#include <string>

#include "app/commands/command_availability.h"
#include "app/commands/command_objects.h"
#include "app/dialogs/objects/background_dialog.h"
#include "app/dialogs/objects/background_operations.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/absent_note.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "engine/video/title_editing/title_3d.h"
#include "engine/video/vfx_chains/object_effect_commands.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "fx/effect_pages_services.h"
#include "fx/video_tools_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/effect_transfer.h"
#include "model/effects/upright_format.h"
#include "model/markers/play_cursor.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/placement/target_track.h"
#include "model/projects/movie_format.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"

namespace {

// Messages and the words put into the "no object selected" message.
constexpr long kNoVisualForController = 1946;
constexpr long kNoVisualForCleaning = 2023;
constexpr long kVideoObjectWord = 1899;
constexpr long kPictureWord = 7578;
constexpr long kZoomNeedsVisual = 6413;
constexpr long kMoveNeedsVisual = 6414;
constexpr long kNoObjectForEffectFile = 7191;
constexpr long kPanoramaNeedsTwo = 8107;
constexpr long kCancelText = 1583;
constexpr long kCtrlText = 4350;
constexpr long kContinueButton = 1633;
// The same text id as kCancelText, so the word put into the panorama question matches the label of
// the button it speaks of.
constexpr long kPanoramaCancelButton = 1583;

// Effects switched by the single commands.
constexpr int32_t kEffectAntiFlicker = 77;
constexpr int32_t kEffectTvBorders = 84;
constexpr int32_t kEffectLetterbox = 86;

// The explorer command that shows its effect pages, and two of its sub pages.
constexpr unsigned kExplorerShowEffectPages = 1394;
constexpr const char* kBrightnessPage = "IDC_BUTTON_SM_BRIGHTNESS_SUB_PAGE";
constexpr const char* k3DPositionPage = "IDC_BUTTON_SM_3DDIST_SUB_PAGE";

// Master cleaning dialog modes.
constexpr int kFilmEffectSettings = 0;
constexpr int kFilmEffectMode3 = 3;
constexpr uint32_t kStopBeforeCleaning = 1;

// The display option of the markers: bit 0x40 of the second byte of the option word.
constexpr int32_t kMarkerDisplayOption = 0x4000;


// The current object, counted only while it is selected.
PlayListEntry* SelectedCurrent(ProjektInfo* pi) {
    // The project is checked before it is asked for its current object, so callers may pass a
    // project that is null or not a loaded movie wherever IsLoadedMovie turns it down, and need
    // only test the result for null.
    if (!command_objects::IsLoadedMovie(pi)) return nullptr;
    PlayListEntry* ple = GetCurrentObject(pi);
    return ple != nullptr && (ple->ple_Flags & PLE_SELECTED) != 0 ? ple : nullptr;
}

// Narrows SelectedCurrent to objects with at least one material bit of the mask. MaterialOf is
// also reached with a null object and has to accept it; the result is null then whatever bits it
// returns.
PlayListEntry* SelectedCurrentOf(ProjektInfo* pi, uint32_t mask) {
    PlayListEntry* ple = SelectedCurrent(pi);
    return (command_objects::MaterialOf(ple) & mask) != 0 ? ple : nullptr;
}

// Unlike SelectedCurrent this does not look at PLE_SELECTED; which object has the focus is left to
// the query service.
PlayListEntry* FocusObject(ProjektInfo* pi) {
    return command_objects::IsLoadedMovie(pi) ? ObjectQueryServices().GetFocusObject(pi) : nullptr;
}

// Calls visit(track, object) for every selected object of the material on
// every track, skipping a background object standing for another one; the
// number of objects visit changed.
template <class Visit>
int VisitSelected(ProjektInfo* pi, uint32_t mask, Visit visit) {
    if (!command_objects::IsLoadedMovie(pi)) return 0;
    int changed = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;) {
            // The successor is read before visit runs, so visit may unlink or move the object it
            // is given. It must not remove the object after that one, because the walk continues
            // from there.
            PlayListEntry* next = ListNextAs(ple);
            // The tests run from left to right and visit comes last, so it sees only objects that
            // passed the others. An object for which visit returns false is not counted.
            if ((ple->ple_Flags & PLE_SELECTED) != 0 && (command_objects::MaterialOf(ple) & mask) != 0 && !IsSameObjectPresent(pi, ple) &&
                visit(track, ple))
                ++changed;
            ple = next;
        }
    }
    return changed;
}

void SetCheck(CCmdUI& ui, bool on) { ui.SetCheck(on ? 1 : 0); }

// The object rule of picture commands with the check mark of an effect.
void UpdatePictureEffect(DocumentCommandContext& context, CCmdUI& ui, int32_t effect) {
    PlayListEntry* ple = nullptr;
    // One call applies the object rule to the menu item and also hands back the object for the
    // check mark. If it leaves ple null, the item is unchecked.
    CheckObjectCommand(&ui, 9, context.project, context.id, &ple);
    SetCheck(ui, ple != nullptr && SFXIsActive(ple, effect));
}

void ToggleEffect(PlayListEntry* ple, int32_t effect) {
    if (SFXIsActive(ple, effect))
        SFXSetPassive(ple, effect);
    else
        SFXSetActive(ple, effect);
    // Only marks the object. The caller has to follow with RedrawObjectChange, or the switched
    // effect does not show yet.
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

// Redraws the marked tracks and the preview frame at the play cursor.
void RedrawObjectChange(ProjektInfo* pi) {
    // The tracks are drawn before the preview frame, and both rely on the object having been
    // changed and marked already.
    IArrangerServices& arranger = ArrangerServices();
    arranger.RedrawArrangement(pi, 0);
    arranger.DrawPreviewFrame(pi, GetPlayCursorPosition(pi), false);
}

void MovePlayCursorIntoObject(ProjektInfo* pi, const PlayListEntry* ple) {
    const int32_t cursor = GetPlayCursorPosition(pi);
    // The end position does not belong to the object. For an object from 1000 to 2000, a cursor at
    // 1000 or 1999 stays where it is, while one at 999 or 2000 goes to the hot point.
    if (cursor < ple->ple_StartZeit || cursor >= ple->ple_EndZeit)
        SetPlayCursorPosition(pi, GetObjectHotPointPosition(ple), -1, 0);
}

// Shared by the two film effect commands, which differ only in the mode they pass. The dialog
// works on the first master object, so the selection plays no part.
void OpenMasterCleaning(ProjektInfo* pi, int mode) {
    if (!command_objects::IsLoadedMovie(pi)) return;
    PlayListEntry* master = GetFirstMasterObject(pi);
    if (master == nullptr) return;
    // Playback is stopped only after a master object was found, so a command that has nothing to
    // open does not interrupt it.
    if (IsPlaying(nullptr, 0)) StopPlayback(kStopBeforeCleaning);
    // A false result from the dialog skips the redraw.
    if (VideoToolServices().OpenMasterCleaningDialog(pi, master, mode)) RedrawObjectChange(pi);
}

// Each call searches from the start of the text, so repeated calls with the same placeholder fill
// its occurrences from left to right. This holds as long as the inserted text does not contain the
// placeholder itself. A text without the placeholder comes back unchanged.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// Decides whether there is something for RemoveAllEffects to reset; one hit is enough. The
// object's own fields are tested first, and the background, portrait and zoom queries run only if
// those are all empty. Zoom preset 4 is the one ApplyZoomStep reaches with id 33506. The object
// must not be null.
bool HasAnyVideoEffect(ProjektInfo* pi, const PlayListEntry* ple) {
    return ple->ple_ActiveFXFlags.IsAnySet() || ple->ple_CurveFXFlags.IsAnySet() || ple->ple_pEffectData != nullptr ||
           HasBackground(pi, ple) || HasPortraitEffect(ple) || VideoToolServices().IsZoomPreset(ple, 4);
}

}  // namespace

// ---- effect pages and dialogs ----

void OpenVideoController(DocumentCommandContext& context) {
    if (SelectedCurrentOf(context.project, kMaterialVisual) == nullptr) {
        ShowMessageID(kNoVisualForController, 0);
        return;
    }
    vidcraft::RecordFeatureUse("OpenVideoEffectPage", "MODULES");
}

void OpenVideoCleaning(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVisual);
    if (ple == nullptr) {
        ShowMessageID(kNoVisualForCleaning, 0);
        return;
    }
    // The service gets an object that is known to be selected and visual; the two failing cases
    // have already ended in the message above.
    VideoToolServices().OpenVideoCleaningDialog(context.project, ple);
}

void UpdateSelectedVisualObject(DocumentCommandContext& context, CCmdUI& ui) {
    // The same condition that OpenVideoCleaning and OpenVideoPlugins test before they act, so
    // changing it in one place means changing it in the others.
    EnableIfComputedStates(ui, SelectedCurrentOf(context.project, kMaterialVisual) != nullptr);
}

void OpenFilmEffectSettings(DocumentCommandContext& context) { OpenMasterCleaning(context.project, kFilmEffectSettings); }
void OpenFilmEffectSettingsMode3(DocumentCommandContext& context) {
    OpenMasterCleaning(context.project, kFilmEffectMode3);
}

void LookUpMasterObject(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) (void)GetFirstMasterObject(context.project);
}

void ImageSizeAndPosition(DocumentCommandContext& context) {
    if (SelectedCurrentOf(context.project, kMaterialVisual) == nullptr) ShowNoObjectSelected(kVideoObjectWord);
}

void OpenVideoPlugins(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVisual);
    if (ple == nullptr) {
        ShowNoObjectSelected(kVideoObjectWord);
        return;
    }
    OpenVideoPluginManager(ple);
}

void FreezeImageAtCursor(DocumentCommandContext& context) {
    // No material filter applies here, so the service receives the selected current object
    // whatever its kind.
    if (PlayListEntry* ple = SelectedCurrent(context.project))
        VideoToolServices().CreateStillFrame(context.project, ple);
}

void OpenBrightnessContrastPage(DocumentCommandContext&) {
    IEffectPagesServices& pages = EffectPagesServices();
    // The effect pages are brought up first because the sub page opened next is one of theirs.
    // Open3DPositioningPage keeps the same order.
    pages.ExplorerHandleCommand(kExplorerShowEffectPages);
    pages.OpenEffectSubPage(kBrightnessPage);
}

void Open3DPositioningPage(DocumentCommandContext&) {
    IEffectPagesServices& pages = EffectPagesServices();
    pages.ExplorerHandleCommand(kExplorerShowEffectPages);
    pages.OpenEffectSubPage(k3DPositionPage);
}

void RunEffectPageButtonCommand(DocumentCommandContext&, UINT id) { EffectPagesServices().RunEffectPageButton(id); }

void OpenKeyFrameAnimationWindow(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    // There is no menu item to update here, so null is passed for it and the call serves only as
    // the rule check and object lookup. Both a zero result and a missing object end the command.
    if (CheckObjectCommand(nullptr, 1, context.project, context.id, &ple) == 0 || ple == nullptr) return;
    VideoToolServices().OpenKeyFrameAnimation(context.project, ple);
}

void EditObjectSettings(DocumentCommandContext& context) {
    if (PlayListEntry* ple = SelectedCurrent(context.project)) EditX3dObject(ple);
}

void UpdateEditObjectSettings(DocumentCommandContext& context, CCmdUI& ui) {
    const bool any = command_objects::IsLoadedMovie(context.project) && FindFirstSelectedObject(context.project, nullptr) != nullptr;
    EnableIfComputedStates(ui, any);
}

void OpenSceneDetectionDialog(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    if (ple == nullptr) {
        ShowNoObjectSelected(kVideoObjectWord);
        return;
    }
    VideoToolServices().OpenSceneDetection(context.project, ple);
}

void UpdateSceneDetection(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    // Only stream state 0 enables the item. The null test comes first, so the service is not asked
    // about a missing object.
    EnableIfComputedStates(ui, ple != nullptr && VideoToolServices().GetVideoStreamState(ple) == 0);
}

void OpenStabilizer(DocumentCommandContext& context) {
    PlayListEntry* ple = FocusObject(context.project);
    // UpdateStabilizer looks at the stream state and not at the material, so the command itself
    // makes sure that the object is a video file.
    if (ple != nullptr && (command_objects::MaterialOf(ple) & kMaterialVideoFile) != 0)
        VideoToolServices().OpenImageStabilizer(context.project, ple);
}

void UpdateStabilizer(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* ple = FocusObject(context.project);
    EnableIfComputedStates(ui, ple != nullptr && VideoToolServices().GetVideoStreamState(ple) == 0);
}

void AttachToPictureRange(DocumentCommandContext& context) {
    PlayListEntry* ple = FocusObject(context.project);
    // The update function asks only for a focus object; the material is tested here, and an object
    // that is not visual is passed over without a message.
    if (ple != nullptr && (command_objects::MaterialOf(ple) & kMaterialVisual) != 0)
        VideoToolServices().AttachToPicturePosition(context.project, ple);
}

void UpdateAttachToPictureRange(DocumentCommandContext& context, CCmdUI& ui) {
    EnableIfComputedStates(ui, FocusObject(context.project) != nullptr);
}

void CreateFrameTables(DocumentCommandContext& context) {
    // The result of BuildFrameTable only feeds the count, which is not used here: one object
    // without a table does not stop the rest, and no change is reported.
    VisitSelected(context.project, kMaterialVideoFile,
                  [](SampleInfo*, PlayListEntry* ple) { return VideoToolServices().BuildFrameTable(ple); });
}

void CreatePanorama(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!command_objects::IsLoadedMovie(pi)) return;
    // Counting stops at two in both loops, since only none, one and more than one lead to
    // different paths. The tool gets the project and not the pictures counted here.
    int pictures = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr && pictures < 2;
         track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr && pictures < 2;
             ple = ListNextAs(ple))
            if ((ple->ple_Flags & PLE_SELECTED) != 0 && (command_objects::MaterialOf(ple) & kMaterialPicture) != 0) ++pictures;
    }
    if (pictures == 0) {
        ShowNoObjectSelected(kPictureWord);
        return;
    }
    if (pictures == 1) {
        // The order of the replacements matters: both words use %s, so the cancel text takes the
        // first place and the Ctrl text the second.
        std::string text = ReplaceFirst(LoadStringTemp(kPanoramaNeedsTwo), "%d", "2");
        text = ReplaceFirst(text, "%s", LoadStringTemp(kCancelText));
        text = ReplaceFirst(text, "%s", LoadStringTemp(kCtrlText));
        // With a single picture the user may still go on, but only the answer 1 does so; any other
        // result leaves without running the tool.
        if (AskTwoButtons(text.c_str(), kContinueButton, kPanoramaCancelButton, 0) != 1) return;
    }
    VideoToolServices().RunPanoramaTool(pi);
}

void UpdateCreatePanorama(DocumentCommandContext& context, CCmdUI& ui) {
    const bool any =
        command_objects::IsLoadedMovie(context.project) && FindFirstSelectedObjectOfKind(context.project, kMaterialPicture) != nullptr;
    EnableIfComputedStates(ui, any);
}

// ---- effect switches and camera ----

namespace {

using GroupPick = bool (*)(PlayListEntry*, ProjektInfo*, int32_t);

// One effect of an exclusive group picked on every visited object.
void PickInGroupOfSelection(ProjektInfo* pi, UINT id, GroupPick pick) {
    // The handler receives the full command id, not an effect number, and works out the effect
    // itself. CheckGroupEffect, in contrast, does the subtraction here.
    const int changed = VisitSelected(pi, kMaterialVisual, [pi, id, pick](SampleInfo*, PlayListEntry* ple) {
        return pick(ple, pi, static_cast<int32_t>(id));
    });
    // One notice after the whole walk replaces one per object, and none is sent when no handler
    // changed anything.
    if (changed > 0) NotifyObjectChanged(nullptr, pi);
}

// The check mark of a group's command: the current object has its effect on.
void CheckGroupEffect(DocumentCommandContext& context, CCmdUI& ui, int32_t firstEffect) {
    const PlayListEntry* ple = SelectedCurrent(context.project);
    SetCheck(ui, ple != nullptr && SFXIsActive(ple, static_cast<int32_t>(context.id) - firstEffect));
}

}  // namespace

void PickMirrorEffect(DocumentCommandContext& context, UINT id) {
    PickInGroupOfSelection(context.project, id, &OnMirrorSymmetryCommand);
}
void UpdateMirrorEffect(DocumentCommandContext& context, CCmdUI& ui) { CheckGroupEffect(context, ui, 33402); }
void PickFalseColourEffect(DocumentCommandContext& context, UINT id) {
    PickInGroupOfSelection(context.project, id, &OnFalseColorCommand);
}
void UpdateFalseColourEffect(DocumentCommandContext& context, CCmdUI& ui) { CheckGroupEffect(context, ui, 33416); }

void ApplyZoomStep(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    // The preset is the distance from the first id, so 33502 gives 0 and 33506 gives 4.
    // UpdateZoomStep must use the same base, or the check mark would sit on another preset.
    const int preset = static_cast<int>(id - 33502);
    const int changed = VisitSelected(pi, kMaterialVideoOrPicture, [pi, preset](SampleInfo*, PlayListEntry* ple) {
        if (!VideoToolServices().ApplyZoomPreset(pi, ple, preset)) return false;
        // Runs for each changed object in turn, so with several objects the last one changed
        // decides where the cursor ends up.
        MovePlayCursorIntoObject(pi, ple);
        return true;
    });
    // Zero covers two cases: no selected video or picture object, and a service that refused the
    // preset for each of them. Both show the same message.
    if (changed == 0) {
        ShowMessageID(kZoomNeedsVisual, 0);
        return;
    }
    NotifyObjectChanged(nullptr, pi);
}

void UpdateZoomStep(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrent(context.project);
    SetCheck(ui, ple != nullptr && VideoToolServices().IsZoomPreset(ple, static_cast<int>(context.id - 33502)));
}

void ApplyCameraMove(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    const int n = static_cast<int>(id - 33517);
    // Asked once before the walk, because the mode belongs to the project and not to an object.
    // The loaded movie test guards the mode query.
    const bool storyboard = command_objects::IsLoadedMovie(pi) && IsSlotDrawMode(pi);
    const int changed = VisitSelected(pi, kMaterialVisual, [pi, n, storyboard](SampleInfo*, PlayListEntry* ple) {
        if (!VideoToolServices().ApplyMotionEffect(pi, ple, n)) return false;
        // In this mode the cursor goes to the hot point even if it is already inside the object,
        // unlike the zoom command, which moves it only from outside.
        if (storyboard) SetPlayCursorPosition(pi, GetObjectHotPointPosition(ple), -1, 0);
        return true;
    });
    if (changed == 0) {
        ShowMessageID(kMoveNeedsVisual, 0);
        return;
    }
    NotifyObjectChanged(nullptr, pi);
}

void RotatePictures(DocumentCommandContext& context, UINT id) {
    ProjektInfo* pi = context.project;
    // Id 33584 gives one turn and 33585 gives three; any other id routed here gives two.
    const int32_t turns = id == 33584 ? 1 : id == 33585 ? 3 : 2;
    // Each turn redraws the object, marks the project changed and records its undo step.
    VisitSelected(pi, kMaterialVideoOrPicture,
                  [pi, turns](SampleInfo*, PlayListEntry* ple) { return RotatePictureObject(ple, pi, turns); });
}

void RemoveAllEffects(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!command_objects::IsLoadedMovie(pi)) return;
    // The reset takes its undo step first and redraws every track it changed.
    if (ResetSelectedObjectsEffects(pi, false)) {
        NotifyObjectChanged(nullptr, pi);
        return;
    }
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Object effect reset", "RemoveAllEffects");
}

void UpdateRemoveAllEffects(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVisual);
    // The object is tested for null before HasAnyVideoEffect, which reads its fields directly.
    EnableIfComputedStates(ui, ple != nullptr && HasAnyVideoEffect(context.project, ple));
}

void ToggleInterlaceInterpolation(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    if (ple == nullptr) return;
    // The current mode is read and its opposite set, so running the command twice restores the
    // deinterlace state.
    SetObjectDeinterlace(ple, (GetObjectInterlaceMode(ple) & kInterlaceDeinterlace) == 0);
    // RedrawObjectChange draws only what is marked, so the flag has to be set before that call.
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    RedrawObjectChange(context.project);
}

void UpdateInterlaceInterpolation(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* ple = nullptr;
    CheckObjectCommand(&ui, 9, context.project, context.id, &ple);
    SetCheck(ui, ple != nullptr && (GetObjectInterlaceMode(ple) & kInterlaceDeinterlace) != 0);
}

void ToggleAntiFlicker(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    if (ple == nullptr) return;
    // ToggleEffect sets the redraw mark, so only the drawing is left to do here. ToggleTvBorders
    // follows the same two steps.
    ToggleEffect(ple, kEffectAntiFlicker);
    RedrawObjectChange(context.project);
}

void UpdateAntiFlicker(DocumentCommandContext& context, CCmdUI& ui) {
    UpdatePictureEffect(context, ui, kEffectAntiFlicker);
}

void ToggleTvBorders(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    if (ple == nullptr) return;
    ToggleEffect(ple, kEffectTvBorders);
    RedrawObjectChange(context.project);
}

void UpdateTvBorders(DocumentCommandContext& context, CCmdUI& ui) { UpdatePictureEffect(context, ui, kEffectTvBorders); }

void ToggleWidescreen(DocumentCommandContext& context) {
    // Only a video file qualifies. Here the object itself is passed on as the changed one, whereas
    // the commands for a whole selection pass null.
    PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVideoFile);
    if (ple != nullptr && VideoToolServices().Toggle16to9(context.project, ple))
        NotifyObjectChanged(ple, context.project);
}

void UpdateWidescreen(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVideoFile);
    SetCheck(ui, ple != nullptr && VideoToolServices().Is16to9(ple));
}

void ToggleLetterboxSection(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVideoFile);
    if (ple != nullptr && VideoToolServices().ToggleLetterbox(context.project, ple))
        NotifyObjectChanged(ple, context.project);
}

void UpdateLetterboxSection(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVideoFile);
    // The mark is read from the effect state of the object, while the switching goes through the
    // service, so the service has to keep effect 86 in step.
    SetCheck(ui, ple != nullptr && SFXIsActive(ple, kEffectLetterbox));
}

void ToggleBeatOffsets(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    if (ple == nullptr) return;
    // Only when both offsets are zero are they set to one beat; otherwise both are cleared. With a
    // beat of 22050 samples, 0 and 0 become 22050 and 22050, while 500 and 0 become 0 and 0. This
    // matches UpdateBeatOffsets, where one offset is enough for the check mark, so a checked item
    // is switched off by the next call.
    const bool none = ple->ple_StartOffset == 0 && ple->ple_EndOffset == 0;
    const int32_t beat = none ? static_cast<int32_t>(GetBeatLengthSamples(context.project, 0)) : 0;
    ple->ple_StartOffset = ple->ple_EndOffset = beat;
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    // Only the arrangement is redrawn; the preview frame is left alone, unlike after the effect
    // switches.
    ArrangerServices().RedrawArrangement(context.project, 0);
}

void UpdateBeatOffsets(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrent(context.project);
    EnableIfComputedStates(ui, ple != nullptr);
    SetCheck(ui, ple != nullptr && (ple->ple_StartOffset != 0 || ple->ple_EndOffset != 0));
}

void ToggleMarkerDisplayOption(DocumentCommandContext& context) {
    {
        // The inner block ends the access to the settings before the markers are drawn, so the
        // drawing does not run while it is held.
        ProgramSettingsAccess settings;
        // Flips this one bit and keeps the other options: 0x4001 becomes 0x0001 and then 0x4001
        // again.
        settings->Flags ^= kMarkerDisplayOption;
    }
    // The option belongs to the program and not to a movie, so it is switched even without a
    // project; only the drawing needs one.
    if (context.project != nullptr) ArrangerServices().DrawMarkers(context.project);
}

void FitPicturesToScreen(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) TogglePictureFitForSelection(context.project);
}

void UpdateFitPicturesToScreen(DocumentCommandContext& context, CCmdUI& ui) {
    // The object is not needed here, so null is passed for it: the check mark comes from a query
    // on the project, which is made only for a loaded movie.
    CheckObjectCommand(&ui, 19, context.project, context.id, nullptr);
    SetCheck(ui, command_objects::IsLoadedMovie(context.project) && IsCurrentPictureFitted(context.project));
}

// ---- backgrounds and upright pictures ----

void OpenBackgroundDesign(DocumentCommandContext& context) {
    if (SelectedCurrent(context.project) != nullptr) OpenBackgroundDialog(context.project);
}

void UpdateBackgroundDesign(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVisual);
    // An object that is itself a background is excluded, so the design item is offered only for
    // the objects in front.
    EnableIfComputedStates(ui, ple != nullptr && !IsBackgroundObject(ple));
}

void ResetBackgrounds(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) RemoveBackgroundsOfSelection(context.project);
}

void UpdateResetBackgrounds(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVisual);
    // Adds to the condition of UpdateBackgroundDesign that a background is present, since
    // otherwise there would be nothing to reset.
    EnableIfComputedStates(ui, ple != nullptr && !IsBackgroundObject(ple) && HasBackground(context.project, ple));
}

void SetAsBackground(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) ToggleBackgroundFlagOfSelection(context.project);
}

void UpdateSetAsBackground(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVisual);
    EnableIfComputedStates(ui, ple != nullptr);
    // The item stays enabled for a background object, because the command toggles: choosing it
    // while checked takes the flag away again.
    SetCheck(ui, ple != nullptr && IsBackgroundObject(ple));
}

void ApplyUprightEffectToAll(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) ApplyPortraitEffectToTrack(context.project);
}

void ResetUprightEffects(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) ResetSelectedPortraitEffects(context.project);
}

void UpdateUprightEffects(DocumentCommandContext& context, CCmdUI& ui) {
    const PlayListEntry* ple = SelectedCurrent(context.project);
    // The mark of an upright effect is enough; the material is not tested in addition.
    EnableIfComputedStates(ui, ple != nullptr && HasPortraitEffect(ple));
}

void ApplyPortraitEffectFile(DocumentCommandContext& context, UINT id) {
    // The handler gets the distance from 52240 and not the id, so 52243 becomes 3.
    if (command_objects::IsLoadedMovie(context.project)) OnPortraitEffectCommand(context.project, static_cast<int32_t>(id - 52240));
}

// ---- effect copy and files ----

void CopyObjectVideoEffects(DocumentCommandContext& context) {
    // Copying reads one object, the selected current one. Without a suitable object nothing is
    // called, so what was copied before is not replaced from here.
    if (PlayListEntry* ple = SelectedCurrentOf(context.project, kMaterialVideoOrPicture)) CopyVideoEffects(ple);
}

void PasteObjectVideoEffects(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) PasteVideoEffects(context.project);
}

void UpdatePasteVideoEffects(DocumentCommandContext&, CCmdUI& ui) {
    // Depends only on whether something was copied, not on the project or its selection;
    // PasteVideoEffects gets the project and finds its targets itself.
    EnableIfComputedStates(ui, GetCopiedVideoEffects() != nullptr);
}

void ApplyVideoEffectsToAllObjects(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) ApplyVideoEffectsToAll(context.project);
}

void CopyVideoEffectsToFollowingObjects(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) ApplyVideoEffectsToFollowing(context.project);
}

void SaveVideoEffectsFile(DocumentCommandContext& context) {
    PlayListEntry* ple = SelectedCurrent(context.project);
    // Saving tells the user when no object is selected, while LoadVideoEffectsFile returns without
    // a message in the same case.
    if (ple == nullptr) {
        ShowMessageID(kNoObjectForEffectFile, 0);
        return;
    }
    VideoToolServices().SaveObjectVideoEffects(context.project, ple);
}

void LoadVideoEffectsFile(DocumentCommandContext& context) {
    if (PlayListEntry* ple = SelectedCurrent(context.project))
        VideoToolServices().LoadObjectVideoEffects(context.project, ple);
}
