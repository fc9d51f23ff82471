/*
 * Runs one input, or one seed, against a started program and clears up after it. Both openers go
 * the same way: start the program, build a small movie, write the bytes to a file, hand over its
 * path, then remove the file and all projects. The movie being worked on is shared through
 * g_current, which is registered as the project services while it lives. Seed makers use the same
 * movie and must call DropAllProjects themselves.
 */
#include "fuzz/program/program_entry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "app/startup.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/insert/open_file_by_type.h"
#include "model/loading/project_loader.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"

namespace fuzz {

namespace {

// The current movie of an input while it lives.
CurrentMovie g_current;

}  // namespace

void EnsureProgram() {
    // The initialiser of a function-local static runs once, so later calls return at once.
    static const bool started = [] {
        const std::string root = TempFolder() + "/program";
        ::mkdir(root.c_str(), 0700);
        // Set before StartProgram, so that folders looked up through these variables fall inside
        // the private tree and not in the real home.
        for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            const std::string folder = root + "/" + var;
            ::mkdir(folder.c_str(), 0700);
            ::setenv(var, folder.c_str(), 1);
        }
        ::unsetenv("DISPLAY");
        // A root that a target without the program made (the replay runs every target in one process).
        DeleteAllProjects();
        if (GetSampleBase() != nullptr) ReleaseSampleBase();
        std::ostringstream err;
        if (!vidcraft::StartProgram(err)) std::abort();
        ProgramSettingsAccess settings;
        settings->ssb_HDDirectory = TempFolder() + "/";
        settings->ssb_ImportDirectory0 = TempFolder() + "/";
        return true;
    }();
    (void)started;
}

// The seed movie's result is ignored, so the load is tried even if no movie could be made;
// OpenIntoMovie skips the input in that case.
void LoadAsDocument(const std::string& name, const uint8_t* data, size_t size) {
    EnsureProgram();
    (void)SeedMovieWithMedia();
    const std::string path = WriteTempFile(name, data, size);
    (void)LoadProject(path.c_str(), kLoadModeDocument, nullptr, 0, kLoad2NoQuestions, -1, 120.0f, nullptr);
    ::unlink(path.c_str());
    DropAllProjects();
}

void OpenIntoMovie(const std::string& name, const uint8_t* data, size_t size) {
    EnsureProgram();
    if (SeedMovieWithMedia() != nullptr) {
        const std::string path = WriteTempFile(name, data, size);
        OpenFileByType(path.c_str(), 1, 0);
        ::unlink(path.c_str());
    }
    DropAllProjects();
}

// The services and the current pointer are cleared before the deletion, so nothing can reach a
// deleted movie through g_current.
void DropAllProjects() {
    SetProjectServices(nullptr);
    g_current.current = nullptr;
    DeleteAllProjects();
}

ProjektInfo* SeedMovieWithMedia() {
    // Written once per process and read again by every later movie, so it must stay in the folder
    // between inputs.
    static const std::string wave = WriteTempFile("program_media.wav", StereoWave(8000, 4000, '\x21'));
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Movie.ZUZ";
    const std::string folder = TempFolder();
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* movie = CreateProjekt(&p, 0);
    if (movie == nullptr) return nullptr;
    g_current.current = movie;
    SetProjectServices(&g_current);
    ProjektInfo* media = LoadProject(wave.c_str(), kLoadModeNamed, movie, 0, 0, -1, 120.0f, nullptr);
    // From here a failure still gives a usable movie, only without its object; FirstObject then
    // returns null.
    if (media == nullptr) return movie;
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return movie;
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
    ple->ple_Projekt = media;
    ple->ple_StartZeit = 1000;
    // The object runs from 1000 to 4000, so its sample range ends at 4000 - 1000 = 3000.
    ple->ple_EndZeit = ple->ple_TempEndZeit = 4000;
    ple->ple_EndSample = ple->ple_OrigEndSample = 3000;
    ple->ple_StartOffset = 100;
    ple->ple_EndOffset = 200;
    ple->ple_Flags |= PLE_SELECTED;
    InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList), true);
    return movie;
}

// Accepts a null movie, so SeedMovieWithMedia's result can be passed straight in.
PlayListEntry* FirstObject(ProjektInfo* movie) {
    SampleInfo* track = movie != nullptr ? ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList) : nullptr;
    return track != nullptr ? ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList) : nullptr;
}

std::string TakeSeedFile(const std::string& name) {
    const std::string path = TempFolder() + "/" + name;
    std::string bytes = ReadWholeFile(path);
    ::unlink(path.c_str());
    return bytes;
}

}  // namespace fuzz
