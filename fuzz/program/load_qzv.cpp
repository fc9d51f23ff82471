// The program's QZV video files opened with its Load command after its
// start-up (the media probe, the reader and the project made of it). Seeds:
// three pictures, without and with sound, as the program's QZV export writes
// them.

#include <string>
#include <vector>

#include "engine/video/qzv/qzv_writer.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/program/program_entry.h"

namespace fuzz_load_qzv {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::LoadAsDocument("input.qzv", data, size);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureProgram();
    std::vector<std::string> seeds;
    for (int withSound = 0; withSound < 2; ++withSound) {
        qzv::QzvExportSettings s = qzv::DefaultExportSettings();
        s.width = 16;
        s.height = 16;
        s.quality = 50;
        s.audioMode = withSound;
        s.audioFormat = {1, 1, 8000, 8000, 1, 8, 0};
        qzv::CJpegVideoExport writer;
        if (writer.InitWriter(fuzz::TempFolder() + "/seed.qzv", s, 0) != S_OK) continue;
        std::vector<uint8_t> pixels(static_cast<size_t>(48 * 16));
        const vidcraft::image::MemJpegDibHeader header{40, 16, 16, 1, 24, 0, static_cast<uint32_t>(pixels.size()),
                                                      0, 0, 0, 0};
        const std::vector<uint8_t> samples(320, 0x80);
        for (int n = 0; n < 3; ++n) {
            for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * (n + 3));
            (void)writer.WriteVideoFrame(&header, pixels.data());
            (void)writer.WriteAudioBuffer(samples.data(), static_cast<uint32_t>(samples.size()));
        }
        if (writer.CloseWriter() == S_OK) seeds.push_back(fuzz::TakeSeedFile("seed.qzv"));
    }
    return seeds;
}

}  // namespace fuzz_load_qzv

VIDCRAFT_FUZZ_TARGET(load_qzv)
