// Audio projects (".HDP" naming their wave file, ".RAP" holding the samples)
// opened with the program's Load command after its start-up. Seeds: both
// kinds as the program saves them for a wave project; the wave file the
// ".HDP" names is made once per process beside the input.

#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "fuzz/program/program_entry.h"
#include "model/loading/project_loader.h"
#include "model/projects/wave/audio_project_file.h"

namespace fuzz_load_audio_project {

namespace {

// The wave file the seeds' projects read, and the project files saved for it.
std::vector<std::string> SaveAudioProjects() {
    std::vector<std::string> files;
    const std::string wave = fuzz::WriteTempFile("audio.wav", fuzz::StereoWave(8000, 2000, '\x31'));
    ProjektInfo* pi = LoadProject(wave.c_str(), kLoadModeNamed, nullptr, 0, 0, -1, 120.0f, nullptr);
    if (pi != nullptr) {
        if (SaveHdpProject(pi, fuzz::TempFolder() + "/audio.HDP", true)) files.push_back(fuzz::ReadWholeFile(fuzz::TempFolder() + "/audio.HDP"));
        if (SaveRapProject(pi, fuzz::TempFolder() + "/audio.RAP")) files.push_back(fuzz::ReadWholeFile(fuzz::TempFolder() + "/audio.RAP"));
    }
    fuzz::DropAllProjects();
    return files;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureProgram();
    static const std::vector<std::string> made = SaveAudioProjects();  // the wave file an ".HDP" names
    (void)made;
    fuzz::LoadAsDocument((size & 1) != 0 ? "audio.RAP" : "audio.HDP", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    return SaveAudioProjects();
}

}  // namespace fuzz_load_audio_project

VIDCRAFT_FUZZ_TARGET(load_audio_project)
