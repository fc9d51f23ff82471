#pragma once
// What backing up and restoring movies ask of the parts around the model: the
// disc project and the disc-authoring module, the folder chooser, the wait
// cursor and the usage statistics. The owners install their implementation at
// start-up. The defaults answer as this build does without them: the disc
// project is the one the project services name, saved as a movie file, and
// a restored movie file's arrangements are loaded on their own; the disc-authoring module is absent (its
// page refresh and notifications do nothing), the folder chooser is
// cancelled, nothing is counted.

#include <cstdint>
#include <string>

struct ProjektInfo;

// Options of loading a disc project.
inline constexpr int32_t kDiscLoadRestored = 16;
inline constexpr int32_t kDiscLoadOnDisc = 20;
inline constexpr int32_t kDiscLoadAppend = 24;

class IBackupServices {
public:
    virtual ~IBackupServices() = default;

    virtual ProjektInfo* GetDiscProject();
    // Saves the disc project under its own name; false on failure.
    virtual bool SaveDiscProject(ProjektInfo* disc);
    // Loads a disc project (movie) file; null on failure.
    virtual ProjektInfo* LoadDiscProject(const std::string& path, int32_t options);
    // Offers the open documents and the disc project for saving before the
    // disc project is replaced; false when the user refuses. Nothing to save
    // without a user to ask.
    virtual bool PrepareDiscProjectChange() { return true; }
    // Offers to remove unused files from the project folder before a backup;
    // false ends the backup. Nothing is offered without a user to ask.
    virtual bool AskRemoveUnusedProjectFiles() { return true; }

    // The disc-authoring module: refreshes its edit page after a backup save,
    // and is told when a restore ended. Absent: nothing happens.
    virtual void RefreshDiscEditPage() {}
    virtual void NotifyRestoreDone(int /*result*/) {}
    // An OnDisc restore asks whether the movies of the former disc project
    // are appended (string 3821, "Yes"/"No"); the default asks through the
    // program's questions.
    virtual bool AskAppendFormerMovies();

    // The disc-authoring side's option word of a movie and its OnDisc mark
    // (a movie edited from a burnt disc). Without disc authoring there is
    // neither: 0 and false, and setting the option does nothing.
    virtual int32_t GetMovieDiscOption(ProjektInfo* /*movie*/) { return 0; }
    virtual void SetMovieDiscOption(ProjektInfo* /*movie*/, int32_t /*option*/) {}
    virtual bool IsOnDiscMovie(ProjektInfo* /*movie*/) { return false; }
    // Marks a movie as edited from the disc and keeps the size of its title
    // set's menu file (-1 when it cannot be read). Nothing is kept without
    // disc authoring.
    virtual void MarkOnDiscMovie(ProjektInfo* /*movie*/, int64_t /*menuSize*/) {}
    // The path of the current disc project's file; empty without one.
    virtual std::string DiscProjectPath();

    // The folder chooser with its title string; false when cancelled.
    virtual bool ChooseFolder(long /*titleId*/, std::string& /*folder*/) { return false; }
    virtual void RecordFeatureUse(const char* /*group*/, const char* /*key*/) {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
};

IBackupServices& BackupServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetBackupServices(IBackupServices* services);
