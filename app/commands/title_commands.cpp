/*
 * Finds the title object a command is meant for and hands it to the title editor, the 3D
 * conversion or the template files. Objects hang in nested lists, a project holding tracks and a
 * track holding objects, and the helpers walk these lists directly. The target comes from one of
 * three sources: the play cursor and selection for the editor, the object rule for the current
 * title, or the focus object. The template functions run their own dialog loops and report success
 * as a bool, which the handlers here drop. A successful load ends with an undo snapshot.
 */
#include "app/commands/title_commands.h"

#include <filesystem>
#include <string>

#include "app/commands/command_availability.h"
#include "app/commands/command_objects.h"
#include "app/frame/screen_modes.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/config/program_folders_settings.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "core/text/text_helpers.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_files.h"
#include "engine/video/title_editing/title_generated.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/partner_objects.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_files.h"
#include "model/undo/undo_history.h"

namespace {

// Dialog titles, filter and questions of the template files.
constexpr long kSaveTitlePresets = 144;
constexpr long kLoadTitlePresets = 145;
constexpr long kTitlePresetFilter = 146;
constexpr long kFileExists = 1642;
constexpr long kOverwriteButton = 1643;
constexpr long kTemplateCancelButton = 1583;
constexpr long kFileNotFound = 235;
constexpr long kRetryButton = 1581;
constexpr int32_t kIconExclamation = 0x30;
constexpr const char* kTitleExtension = ".tfx";
// The whole flags word of a title that is to become a 3D title.
constexpr uint32_t kConvertTo3DFlags = 0xC2000000;

// Tests one bit of the material mask, so an object that carries further material bits still counts
// as a title.
bool IsTitle(const PlayListEntry* ple) { return (command_objects::MaterialOf(ple) & kMaterialTitle) != 0; }

// Finds the track by comparing addresses; the object itself is not read, and one that is on no
// track of this project gives null. The project must not be null.
SampleInfo* TrackOf(ProjektInfo* pi, const PlayListEntry* object) {
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track))
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            if (ple == object) return track;
    return nullptr;
}

// Accepts null so that the result of TrackOf can be passed straight in. "First" means first in
// list order; start times are not compared.
PlayListEntry* FirstTitleOnTrack(SampleInfo* track) {
    if (track == nullptr) return nullptr;
    for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
        if (IsTitle(ple)) return ple;
    return nullptr;
}

// The title rule's object: the selected current object when it is a title;
// without one the rule names the missing title (and ends help mode).
PlayListEntry* CurrentTitle(DocumentCommandContext& context) {
    PlayListEntry* ple = nullptr;
    // The rule fills ple and returns 0 to refuse. A pass does not yet prove a title, so the
    // material is tested afterwards.
    if (CheckObjectCommand(nullptr, 3, context.project, context.id, &ple) == 0) return nullptr;
    return IsTitle(ple) ? ple : nullptr;
}

std::string TemplateFolder() { return GetTitleTemplateFolder(GetTitleDirectory()); }

// Adds the extension only where the path has none: "intro" becomes "intro.tfx", while "intro.bak"
// stays. A dot in the name counts as an extension too, so "v1.2" is left as it is.
std::string WithExtension(std::string path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty()) path += kTitleExtension;
    return path;
}

// The file question with the name put in as text (a '%' in it is no format).
bool AskOverwrite(const std::string& path) {
    std::string text = LoadStringLogged(kFileExists);
    const size_t at = text.find("%s");
    // Only the first placeholder is replaced, 2 being the length of "%s". A string without one is
    // shown unchanged, without the path.
    if (at != std::string::npos) text.replace(at, 2, path);
    // Only the answer 1 permits overwriting; any other result counts as a refusal.
    return AskTwoButtonsSecondDefault(text.c_str(), kOverwriteButton, kTemplateCancelButton, kIconExclamation) == 1;
}

void EditTitleOrTheTitleOfItsTrack(ProjektInfo* pi, PlayListEntry* ple) {
    if (ple == nullptr) return;
    // ChooseTitleForEditor can fall back to an object that is not a title. The first title on that
    // object's track then takes its place, and when the track has none nothing opens.
    if (!IsTitle(ple)) ple = FirstTitleOnTrack(TrackOf(pi, ple));
    if (ple != nullptr) EditTitleAt(ple, pi);
}

}  // namespace

PlayListEntry* ChooseTitleForEditor(ProjektInfo* pi) {
    if (!command_objects::IsLoadedMovie(pi)) return nullptr;
    PlayListEntry* atCursor = FindObjectAtPositionOfKind(pi, GetPlayCursorPosition(pi), kMaterialTitle);
    PlayListEntry* firstSelected = FindFirstSelectedObjectOfKind(pi, kMaterialTitle);
    // With title A at the cursor and title B the first selected one, A wins only if it is selected
    // itself; otherwise B is returned below. With no title selected, A wins in either case.
    if (atCursor != nullptr && (firstSelected == nullptr || (atCursor->ple_Flags & PLE_SELECTED) != 0)) return atCursor;
    if (firstSelected != nullptr) return firstSelected;
    // This last resort may return an object of another material, so a caller must test it before
    // treating it as a title.
    return FindFirstSelectedObject(pi, nullptr);
}

PlayListEntry* FindMovieTitleObject(ProjektInfo* pi) {
    if (!command_objects::IsLoadedMovie(pi) || pi->pi_SampleInfoCount < 1) return nullptr;
    SampleInfo* firstTrack = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    PlayListEntry* first = firstTrack != nullptr ? ListFirstAs<PlayListEntry>(&firstTrack->si_PlayListEntryList) : nullptr;
    // When the first track opens with an object at 0, the result of this lookup is final: if it is
    // null, the scan over all tracks below is not run.
    if (first != nullptr && first->ple_StartZeit == 0) return FindCoveredObjectBelow(first, firstTrack, kMaterialTitle, 0);
    PlayListEntry* earliest = nullptr;
    for (auto* track = firstTrack; track != nullptr; track = ListNextAs(track))
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            if (IsTitle(ple) && (earliest == nullptr || ple->ple_StartZeit < earliest->ple_StartZeit)) earliest = ple;
    return earliest;
}

void OpenMovieTitle(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!command_objects::IsLoadedMovie(pi)) return;
    if (PlayListEntry* title = FindMovieTitleObject(pi)) {
        // A cancelled editor may restore the objects from the undo history: the title is then gone.
        RunTitleEditor(title, pi);
        // The pointer was not null on entering this block, so the test matters only because
        // RunTitleEditor can clear it. Do not use a copy taken before that call.
        if (title != nullptr) EditTitleObject(title, pi, false);
        return;
    }
    // Reached only when no title was found, so the command creates one for a movie that has none.
    AddDefaultTitleObject(pi, 0);
}

void OpenTitleEditor(DocumentCommandContext& context) {
    if (GetMainScreenMode() == kMainScreenImport) {
        OpenMovieTitle(context);
        return;
    }
    // For a project that is not a loaded movie the choice is null, and the helper returns before
    // it touches the project.
    EditTitleOrTheTitleOfItsTrack(context.project, ChooseTitleForEditor(context.project));
}

bool SaveTitleTemplate(PlayListEntry* title, ProjektInfo* pi) {
    if (title == nullptr || pi == nullptr) return false;
    SampleInfo* track = TrackOf(pi, title);
    // Folder and name live outside the loop, so a repeated dialog gets the same two strings again,
    // while path starts empty on each turn.
    std::string folder = TemplateFolder();
    std::string name = std::string(title->ple_Name) + kTitleExtension;
    for (;;) {
        std::string path;
        if (ShowFileDialogById(path, kSaveTitlePresets, &folder, &name, kTitlePresetFilter, 0) != 1 || path.empty())
            return false;
        // The extension must be added before the existence test. Otherwise typing "intro" would
        // test "intro", yet the file written would be "intro.tfx", with no question asked about an
        // existing one.
        path = WithExtension(path);
        if (std::filesystem::exists(path) && !AskOverwrite(path)) continue;
        std::string error;
        // A failed write is reported only in the log and ends the loop; the dialog is not shown
        // again.
        if (!WriteObjectEffectsFileAt(pi, track, title, path, kTitlePresetHeaderId, 0, nullptr, &error)) {
            TraceLine("Title template %s not written: %s\n", path.c_str(), error.c_str());
            return false;
        }
        return true;
    }
}

bool LoadTitleTemplate(PlayListEntry* title, ProjektInfo* pi) {
    if (title == nullptr || pi == nullptr) return false;
    std::string folder = TemplateFolder();
    for (;;) {
        std::string path;
        std::string name;
        if (ShowFileDialogById(path, kLoadTitlePresets, &folder, &name, kTitlePresetFilter, 0) != 1 || path.empty())
            return false;
        path = WithExtension(path);
        // Tests for a regular file, so a folder of that name is treated as not found as well.
        if (!std::filesystem::is_regular_file(path)) {
            if (AskTwoButtonsByIDs(kFileNotFound, kRetryButton, kTemplateCancelButton) == 1) continue;
            return false;
        }
        std::string error;
        if (!LoadEffectFileIntoObject(title, path, true, &error)) {
            TraceLine("Title template %s not loaded: %s\n", path.c_str(), error.c_str());
            return false;
        }
        // Taken after the effects are in the title, and only on success: a cancelled or failed
        // load returns earlier and adds no undo step.
        CreateUndoSnapshot(pi);
        return true;
    }
}

void SaveFocusTitleTemplate(DocumentCommandContext& context) {
    if (!command_objects::IsLoadedMovie(context.project)) return;
    PlayListEntry* focus = ObjectQueryServices().GetFocusObject(context.project);
    // Uses the focus object instead of the current-title rule; if it is not a title, the command
    // ends without a message.
    if (IsTitle(focus)) SaveTitleTemplate(focus, context.project);
}

void SaveCurrentTitleTemplate(DocumentCommandContext& context) {
    if (PlayListEntry* title = CurrentTitle(context)) SaveTitleTemplate(title, context.project);
}

void LoadCurrentTitleTemplate(DocumentCommandContext& context) {
    if (PlayListEntry* title = CurrentTitle(context)) LoadTitleTemplate(title, context.project);
}

void SaveObjectsAsTitlePreset(DocumentCommandContext& context) {
    if (!command_objects::IsLoadedMovie(context.project)) return;
    // Shares header id, extension, filter and start folder with SaveTitleTemplate, but works on
    // the selection instead of a single title.
    SaveSelectedObjectsAsEffectFile(context.project, kTitlePresetHeaderId, kTitleExtension, kTitlePresetFilter, nullptr,
                                    TemplateFolder());
}

void ConvertTo3DTitle(DocumentCommandContext& context) {
    PlayListEntry* title = CurrentTitle(context);
    if (title == nullptr) return;
    // Assigned, not combined: flag bits the title had before are lost. This comes before the
    // editor call so that the editor starts from the new flags. A title without data skips it and
    // is still opened.
    if (TitleData* data = GetTitleData(title)) data->td_Flags = kConvertTo3DFlags;
    EditTitleObject(title, context.project, true);
}

void CreateSlideshowSubtitleForPicture(DocumentCommandContext& context) {
    if (command_objects::IsLoadedMovie(context.project)) CreateSlideshowSubtitle(context.project);
}

void UpdateTitleObject(DocumentCommandContext& context, CCmdUI& ui) {
    // Uses the same rule number 3 as CurrentTitle, so menu state and command follow one rule.
    // Change both together.
    CheckObjectCommand(&ui, 3, context.project, context.id, nullptr);
}
