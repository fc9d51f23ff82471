// Ogg Vorbis files of any bytes brought into a project: converted into a wave
// file with their comments, the result opened as a wave project and the
// comments' markers and music information restored into it; the comment
// getters and the sample count beside.

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/video/readers/audio/ogg_import.h"
#include "engine/video/readers/audio/tests/vorbis_test_files.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/media/media_tag_services.h"
#include "model/media/wave_file_open.h"
#include "platform/media/audio_writer.h"

namespace fuzz_ogg_import {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::string ogg = fuzz::WriteTempFile("input.ogg", data, size);
    (void)GetOggTitle(ogg.c_str());
    (void)GetOggCommentText(ogg.c_str(), "Marker", 8);
    uint32_t rate = 0;
    (void)GetOggSampleCount(ogg.c_str(), &rate);
    MediaTags tags;
    (void)OggTagServices().ReadOggTags(ogg.c_str(), &tags);
    const std::string wav = fuzz::TempFolder() + "/converted.wav";
    if (ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress) == S_OK) {
        if (ProjektInfo* pi = OpenWaveFileAsProjekt(wav)) (void)RestoreOggCommentInfo(pi, ogg.c_str());
        fuzz::DeleteAllProjects();
        std::error_code ec;
        std::filesystem::remove(wav, ec);
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    const std::map<std::string, std::string> comments[] = {
        {{"TITLE", "t"}, {"Tempo", "128.5"}, {"_MarkerListVersion", "2"}, {"Marker1", "441 Intro $0004"},
         {"_QZTUVO_BPMInt", "120"}, {"_QZTUVO_Harmony", "Am"}},
        {{"Marker1", "441 BAR"}, {"Marker2", "882 QUARTER"}, {"DESCRIPTION", "d"}},
    };
    std::vector<float> samples(2000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * static_cast<float>(std::sin(0.05 * double(i)));
    int n = 0;
    for (const auto& tags : comments) {
        const std::string path = fuzz::TempFolder() + "/seed-" + std::to_string(n++) + ".ogg";
        plat::media::AudioWriter writer;
        plat::media::AudioWriteOptions options;
        options.codec = "libvorbis";
        options.sampleRate = 8000;
        options.channels = 1;
        options.tags = tags;
        if (writer.Open(path, options) || writer.Write(samples.data(), 2000) || writer.Finish()) continue;
        seeds.push_back(fuzz::ReadWholeFile(path));
    }
    // Streams the conversion decodes over its own page layer: pages smaller than a packet,
    // and two sections with comments of their own (the first one is converted).
    vorbis_test_files::VorbisFileOptions small;
    small.pageBytes = 200;
    small.comments = {"TITLE=small", "Tempo=90"};
    seeds.push_back(vorbis_test_files::EncodeWithLibrary(11025, 2, 5000, small));
    vorbis_test_files::VorbisFileOptions first, second;
    first.comments = {"TITLE=first", "_MarkerListVersion=2", "Marker1=100 A $0004"};
    second.serial = 8;
    second.comments = {"TITLE=second"};
    seeds.push_back(vorbis_test_files::EncodeWithLibrary(8000, 1, 2500, first) +
                    vorbis_test_files::EncodeWithLibrary(8000, 1, 1500, second));
    return seeds;
}

}  // namespace fuzz_ogg_import

VIDCRAFT_FUZZ_TARGET(ogg_import)
