#pragma once
// What saving and renaming projects ask of the subsystems around the model:
// the project file writers and readers, the music part's MIDI writer, the
// arranger's copy of a disk project, the program's file dialog, the
// application's movie names and document, the disc authoring part, the
// device transfer part and the multicam mode.
//
// The owners install their implementation at start-up. Until then, and in
// tests, the defaults answer as a program without those parts would: no
// writer exists, so nothing is written and every save reports failure; the
// file dialog is cancelled; nothing is redrawn or told.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fs/file.h"

struct ProjektInfo;

// The option of ShowFileDialogById that asks for a file to write.
inline constexpr int kFileDialogSave = 1;

class IProjektSaveServices {
public:
    virtual ~IProjektSaveServices() = default;

    // Project files. The wave project writer (the program installs
    // WaveProjectSaveServices, model/projects/wave: WAVE files; ".HDP" and
    // ".RAP" are not written yet; the default refuses everything) and
    // the project file writer (".ZUZ"); true on success. The default of
    // WriteProjectFile writes the project to its folder and name through
    // SaveProjectFile (project_file.h) and shows the text of a failure.
    virtual bool SaveWaveProjekt(ProjektInfo* /*pi*/) { return false; }
    virtual bool WriteProjectFile(ProjektInfo* pi, int32_t option);
    // Redraws every virtual project that uses the wave project (marking it
    // changed with the flag).
    virtual void RedrawProjektsUsingSource(ProjektInfo* /*pi*/, bool /*mark*/) {}
    // 1 when the open object file holds a "PROI" record with flag bit
    // 0x2000000 and an "SHDP" chunk, both before an "HOVN" chunk naming an
    // existing file; else 0.
    virtual int HasHoverLinkChunk(const std::string& /*path*/, plat::File& /*file*/) { return 0; }

    // The music part writes a wave project of MIDI material; its result.
    virtual int SaveMidiWaveProjekt(const std::string& /*path*/, ProjektInfo* /*pi*/, double /*tempo*/,
                                    int /*flag*/) {
        return 0;
    }

    // The arranger's copy of a disk wave project under a new path with its
    // channel files; its result.
    virtual int SaveDiskProjektAs(ProjektInfo* /*pi*/, const std::string& /*path*/, void* /*data*/) { return 0; }
    // Rebuilds the project's caption text.
    virtual void UpdateProjectCaption(ProjektInfo* /*pi*/) {}

    // The program's file dialog: title and filter by string id, starting in
    // the folder with the name. 1 when a file was chosen (its full path then
    // in `path`); anything else when cancelled.
    virtual int ShowFileDialogById(std::string& /*path*/, long /*titleId*/, const std::string& /*folder*/,
                                   const std::string& /*name*/, long /*filterId*/, int /*option*/) {
        return 0;
    }
    // An open dialog for several files: every chosen path appended in the
    // dialog's order, 1 when confirmed. Without the program's own, the
    // single-file dialog chooses one.
    virtual int ShowMultiFileDialogById(std::vector<std::string>& paths, long titleId, const std::string& folder,
                                        long filterId) {
        std::string path;
        if (ShowFileDialogById(path, titleId, folder, "", filterId, 0) != 1) return 0;
        paths.push_back(path);
        return 1;
    }

    // The application. Main screen mode 1 lets the disc authoring part take
    // part in saving.
    virtual int GetMainScreenMode() { return 0; }
    // Name and folder offered for a movie that is saved for the first time.
    virtual void PrepareNewMovieName(ProjektInfo* /*pi*/, std::string& /*name*/, std::string& /*folder*/) {}
    // The project's document takes the new name.
    virtual void RenameDocument(ProjektInfo* /*pi*/, const std::string& /*name*/) {}
    // Whether a loaded virtual project has that name: the title of its file
    // name (without extension), compared without regard to case.
    virtual bool IsMovieNameInUse(const std::string& name);
    // A generated name that no loaded virtual project has: the name with
    // " (2)", " (3)" ... behind it.
    virtual std::string MakeAlternativeMovieName(const std::string& name);

    // Multicam mode: shows message 8994 and answers true while the project
    // is in multicam mode.
    virtual bool RefuseInMulticamMode(ProjektInfo* pi);

    // Disc authoring, around saving a movie in main screen mode 1.
    virtual void DiscMakerBeforeSave(ProjektInfo* /*pi*/) {}
    virtual void DiscMakerAfterSave(ProjektInfo* /*pi*/) {}

    // Before a movie is written under a new full path, the files it keeps
    // beside it (the wave projects a new movie named after itself) take the
    // new name; 1 when every file was renamed. The default belongs to a
    // program without the application's renames: nothing is renamed, 0.
    virtual int RenameProjectFiles(ProjektInfo* /*pi*/, const std::string& /*newPath*/) { return 0; }

    // The device transfer part learns the folder and name a project was saved under.
    virtual void NotifyTransferOfRename(const std::string& /*folder*/, const std::string& /*name*/) {}
};

// The installed services, or the process-wide defaults.
IProjektSaveServices& ProjektSaveServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjektSaveServices(IProjektSaveServices* services);
