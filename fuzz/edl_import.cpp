// Edit decision lists imported into a movie of four tracks: sources loaded
// through the media loader, entries placed, curves, markers and the final
// track count. The text "@/" of an input stands for the fuzz folder, which
// holds a small stereo wave file "src.wav" that source rows can name.

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/edl/edl_project.h"
#include "model/records/project_services.h"

namespace fuzz_edl_import {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    static fuzz::CurrentMovie services;
    static const std::string source = fuzz::WriteTempFile("src.wav", fuzz::StereoWave(44100, 4410, '\x21'));
    (void)source;
    const std::string text = fuzz::WithFuzzFolder(std::string(reinterpret_cast<const char*>(data), size));
    ProjektParams params;
    params.Init();
    params.pp_FileName = "Fuzz.VIP";
    params.pp_TrackCount = 4;
    services.current = CreateProjekt(&params, 0);
    SetProjectServices(&services);
    (void)ImportEdlTextFrom(text, "fuzz.EDL", false, false);
    SetProjectServices(nullptr);
    services.current = nullptr;
    fuzz::DeleteAllProjects();
    return 0;
}

// A list as the writer makes it (with the two kinds of curve, markers and
// a surround track name), an old version with quoted blanks, and a cut one.
static std::vector<std::string> FuzzSeeds() {
    const std::string rule =
        "#Source Track Play-In     Play-Out    Record-In   Record-Out  Vol(dB)  MT LK FadeIn       %     CurveType\r\n";
    const std::string entry =
        "      1     1        1000        5410           0        4410    -6.02  0  1          100    50 "
        "\"*default2\"                                 100   -20 \"*default\"                          \"a b\"\r\n";
    const std::string full =
        "Ostrand EDL File Format Version 1.7 \r\nTitle: \"seed\" \r\nSample Rate: 44100 \r\nOutput Channels: 2 \r\n"
        "\r\nSource Table Entries: 2 \r\n   1 \"@/src.wav\" AUDIO\r\n   2 \"@/missing.avi\" VIDEO\r\n\r\n"
        "Track 1: \"FL###FL\" Solo: 0 Mute: 1 \r\n" + rule + entry +
        "\r\nTrack 2: \"Track:\" Solo: 1 Mute: 0 \r\n" + rule + entry +
        "\r\n\r\n#Volume/Pan curves\r\n\r\nVolume for Track 1:\r\n           0    -0.000\r\n        2000    -6.021\r\n"
        "        9000    -0.000\r\nPan for Track 2:\r\n           0   1.00000\r\n\r\nMarkerlist:\r\n"
        "         700     116                      \"play\"\r\n         900     106                      \"Ch\"\r\n"
        "        1000       1  0  0 \"DEABC1234567\" \"CD\"\r\n        8000     102                      \"E\"\r\n";
    std::string old = full;
    old.replace(old.find("1.7"), 3, "1.2");
    return {full, old, full.substr(0, full.size() / 2)};
}

}  // namespace fuzz_edl_import

VIDCRAFT_FUZZ_TARGET(edl_import)
