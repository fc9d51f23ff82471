// "Save as" and "Export movie file...": a file is chosen in the program's file
// dialog, given the extension of the project's kind and checked before
// anything is written.

#include <cstring>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_event_services.h"
#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_files.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"

namespace {

constexpr uint32_t kCreateMidi = 0x8;
constexpr uint32_t kVideoProjectFolderFeature = 0x1000;

// A chosen file split into what the project's fields take.
struct SaveTarget {
    std::string path;
    std::string folder;  // ends with '/'
    std::string name;
};

// The chosen path with the extension (null: as chosen); a path without folder
// lies in the offered folder. False when it names no file or a part does not
// fit the project's 260-character fields (a name is never cut).
bool MakeSaveTarget(const std::string& chosen, const std::string& offeredFolder,
                    const char* extension, SaveTarget& target) {
    std::string path = ToForwardSlashes(chosen);
    if (GetFolderOfPath(path.c_str()).empty() && !offeredFolder.empty())
        path = JoinPathStr(offeredFolder.c_str(), path.c_str());
    if (extension != nullptr) path = ChangeExtensionStr(path, extension);
    target.path = path;
    target.folder = GetFolderOfPath(path.c_str());
    target.name = GetFileNameOfPath(path.c_str());
    const bool fits = target.folder.size() < static_cast<size_t>(kProjektPathSize) &&
                      target.name.size() < static_cast<size_t>(kProjektPathSize);
    if (target.name.empty() || !fits) {
        TraceLevel(4, "SaveProjektAs: unusable target %s\n", path.c_str());
        return false;
    }
    return true;
}

// A loaded movie other than pi, not the disc maker's, whose file is the target.
bool IsOtherOpenMovie(const ProjektInfo* pi, const SaveTarget& target) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr;
         p = ListNextAs(p)) {
        if (p == pi || IsDiscMakerProjekt(p) != 0) continue;
        if (ComparePaths(p->pi_FileName, p->pi_DirName, target.name.c_str(),
                         target.folder.c_str()) == 0)
            return true;
    }
    return false;
}

// "New name" (true) or "Cancel".
bool AskForOtherMovieName(const SaveTarget& target) {
    const std::string text =
        FormatRuntimeArgs(LoadMessageText(kStringMovieAlreadyOpen).c_str(), target.name);
    return AskTwoButtons(text.c_str(), kStringNewName, kStringCancel, MB_ICONEXCLAMATION) == 1;
}

// How the choice of a file to write ended.
enum class TargetChoice { kChosen, kCancelled, kRefused };

// Shows the file dialog (title and filter by string id, starting in the folder
// with the name) until a usable file is chosen. When the file is a movie's
// (guardOpenMovies), an existing file of another open movie is never the
// target: writing over it would lose whichever is saved last, so the user
// picks another name ("New name" shows the dialog again in the refused file's
// folder) or gives up. Last, a CD/DVD target or an existing file the user does
// not overwrite is refused.
TargetChoice ChooseSaveTarget(const ProjektInfo* pi, long titleId, std::string folder,
                              std::string name, long filterId, const char* extension,
                              bool guardOpenMovies, SaveTarget& target) {
    IProjektSaveServices& services = ProjektSaveServices();
    for (;;) {
        std::string chosen;
        const int answer =
            services.ShowFileDialogById(chosen, titleId, folder, name, filterId, kFileDialogSave);
        if (answer != 1) return TargetChoice::kCancelled;
        if (!MakeSaveTarget(chosen, folder, extension, target)) return TargetChoice::kRefused;
        if (guardOpenMovies && ProjektFileExists(target.path.c_str()) &&
            IsOtherOpenMovie(pi, target)) {
            if (!AskForOtherMovieName(target)) return TargetChoice::kRefused;
            folder = target.folder;
            name = target.name;
            continue;
        }
        break;
    }
    if (CheckWriteTarget(target.path.c_str())) return TargetChoice::kRefused;
    return TargetChoice::kChosen;
}

void StoreField(char (&field)[kProjektPathSize], const std::string& text) {
    std::memcpy(field, text.c_str(), text.size() + 1);
}

}  // namespace

int SaveProjektAs(ProjektInfo* pi, int32_t option, const char* name, bool* cancelled, void* data) {
    if (cancelled != nullptr) *cancelled = false;
    if (pi == nullptr) return 0;
    const bool wave = pi->pi_Type == PI_TYPE_WAVE;
    const bool movie = pi->pi_Type == PI_TYPE_VIRTUAL;
    if (!wave && !movie) return 0;
    const bool disk = wave && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0;
    const bool midi = wave && !disk && (pi->pi_CreateFlags & kCreateMidi) != 0;

    IProjektSaveServices& services = ProjektSaveServices();
    std::string offeredName = name != nullptr ? name : pi->pi_FileName;
    std::string offeredFolder = pi->pi_DirName;
    long filter = kStringRamProjectFilter;
    const char* extension = ".RAP";
    if (movie) {
        services.PrepareNewMovieName(pi, offeredName, offeredFolder);
        filter = kStringMovieFilter;
        extension = ".ZUZ";
    } else if (disk) {
        filter = kStringHdProjectFilter;
        extension = ".HDP";
    } else if (midi) {
        filter = kStringMidiProjectFilter;
        extension = nullptr;
    }

    SaveTarget target;
    const TargetChoice choice = ChooseSaveTarget(pi, kStringSaveMovieAs, offeredFolder, offeredName,
                                                 filter, extension, movie, target);
    if (choice != TargetChoice::kChosen) {
        if (cancelled != nullptr) *cancelled = choice == TargetChoice::kCancelled;
        return 0;
    }

    if (midi) return services.SaveMidiWaveProjekt(target.path, pi, pi->pi_BPM, 1);
    if (disk) {
        SetProjectSavedFlag(pi, 1);
        return services.SaveDiskProjektAs(pi, target.path, data);
    }
    // The files named after the movie follow it first, so that the file
    // written names them as they are then called.
    if (movie && services.RenameProjectFiles(pi, target.path) == 0)
        TraceLevel(4, "SaveProjektAs: the files beside %s keep their names\n", pi->pi_FileName);
    // Put back when the write fails: the project must not take the name of a
    // file that was never written and claim to have been saved there.
    const std::string oldName = pi->pi_FileName;
    const std::string oldFolder = pi->pi_DirName;
    const int32_t oldWritten = pi->pi_Saved;
    if (movie) {
        if (!IsProjectSaved(pi) && (pi->pi_VideoFlags & kVideoProjectFolderFeature) != 0)
            ProgramEventFollowUps().RecordFeatureUse("MODULES", "ProjektOrdner", 1, 1, 6);
        SetProjectSavedFlag(pi, 1);
        services.RenameDocument(pi, target.name);
        ArrangerServices().RedrawArrangement(pi, 0);
    }
    SetProjectSavedFlag(pi, 1);
    SetProjektFileName(pi, target.name.c_str());
    StoreField(pi->pi_DirName, target.folder);

    bool saved = false;
    if (movie && services.GetMainScreenMode() == 1 &&
        (pi->pi_VideoFlags & PI_VIDEO_KEEP_CHANGE_COUNT) == 0) {
        services.DiscMakerBeforeSave(pi);
        saved = SaveProjekt(pi, option);
        services.DiscMakerAfterSave(pi);
    } else {
        saved = SaveProjekt(pi, option);
    }
    if (!saved) {
        SetProjektFileName(pi, oldName.c_str());
        StoreField(pi->pi_DirName, oldFolder);
        SetProjectSavedFlag(pi, oldWritten);
        if (movie) {
            services.RenameDocument(pi, oldName);
            ArrangerServices().RedrawArrangement(pi, 0);
        }
        services.UpdateProjectCaption(pi);
        return 0;
    }
    services.RedrawProjektsUsingSource(pi, true);
    services.UpdateProjectCaption(pi);
    services.NotifyTransferOfRename(target.folder, target.name);
    return 1;
}

void SaveProjektCopyAs(ProjektInfo* pi) {
    if (!IsShownProjekt(pi)) return;
    IProjektSaveServices& services = ProjektSaveServices();
    if (services.RefuseInMulticamMode(pi)) return;

    const int32_t changes = pi->pi_ChangeCount;
    const int32_t written = pi->pi_Saved;
    // The copy is a movie file: it must not replace another open movie's file
    // any more than "save as" may.
    SaveTarget target;
    if (ChooseSaveTarget(pi, kStringExportMovieFile, pi->pi_DirName, pi->pi_FileName,
                         kStringMovieFilter, ".ZUZ", true, target) != TargetChoice::kChosen)
        return;

    // The copy is written under the chosen name; the project keeps its own.
    char oldName[kProjektPathSize];
    char oldFolder[kProjektPathSize];
    std::memcpy(oldName, pi->pi_FileName, sizeof oldName);
    std::memcpy(oldFolder, pi->pi_DirName, sizeof oldFolder);
    StoreField(pi->pi_FileName, target.name);
    StoreField(pi->pi_DirName, target.folder);
    SaveProjekt(pi, 0);
    std::memcpy(pi->pi_FileName, oldName, sizeof oldName);
    std::memcpy(pi->pi_DirName, oldFolder, sizeof oldFolder);
    SetChangeCount(pi, changes);
    SetProjectSavedFlag(pi, written);
}
