// Multi-track (".WX") descriptions: the channel files, the track list with
// its chapters and the rates, imported into a movie of eight tracks. The
// text "@/" of an input stands for the fuzz folder, which holds a small
// stereo wave file "ch.wav" that channels can name.

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/import/multitrack_import.h"
#include "model/records/project_services.h"
#include "platform/config/profile.h"

namespace fuzz_wx {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    static fuzz::CurrentMovie services;
    static const std::string channel = fuzz::WriteTempFile("ch.wav", fuzz::StereoWave(48000, 480, '\x11'));
    (void)channel;
    const std::string text = fuzz::WithFuzzFolder(std::string(reinterpret_cast<const char*>(data), size));
    static unsigned counter = 0;
    const std::string name = "take-" + std::to_string(++counter % 4096);
    const std::string description = fuzz::WriteTempFile(name + ".WX", text);

    ProjektParams params;
    params.Init();
    params.pp_FileName = "Fuzz.VIP";
    params.pp_TrackCount = 8;
    services.current = CreateProjekt(&params, 0);
    SetProjectServices(&services);
    (void)ImportMultiTrackDescription((fuzz::TempFolder() + "/" + name + ".wav").c_str(), 0);
    SetProjectServices(nullptr);
    services.current = nullptr;
    fuzz::DeleteAllProjects();
    unlink(description.c_str());
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::TempFolder() + "/seed.WX";
    unlink(path.c_str());
    auto put = [&](const char* section, const char* key, const char* value) {
        WritePrivateProfileStringA(section, key, value, path.c_str());
    };
    put("Files", "LeftRight", "@/ch.wav");
    put("Files", "Center", "@/ch.wav");
    put("Files", "Subwoofer", "@/missing.wav");
    put("Files", "SampleRate", "48000");
    put("CD", "Tracks", "2");
    put("Track1", "StartSample", "0");
    put("Track1", "EndSample", "240");
    put("Track1", "Title", "Opening\\nscene");
    put("Track2", "StartSample", "240");
    put("Track2", "EndSample", "480");
    std::string seed = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return {seed};
}

}  // namespace fuzz_wx

VIDCRAFT_FUZZ_TARGET(wx)
