// Wave files opened as projects: the format and data chunks of RIFF and
// RF64 files, the importers' checks and description of them, the
// multichannel split into stereo pair projects, and the blocks of every
// channel the open made.

#include <unistd.h>

#include <filesystem>

#include "core/memory/node_list.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/loading/file_kind_queries.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_split.h"
#include "platform/base/byte_order.h"
#include "platform/riff/mmio_file.h"

namespace fuzz_wav {

namespace {

// Walks every channel's block list as a reader of its pages does.
void VisitBlocks(ProjektInfo* pi) {
    if (pi == nullptr) return;
    int64_t values = 0;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be))
            values += be->be_EndSample - be->be_FirstSample;
    }
    (void)values;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::string path = fuzz::WriteTempFile("input.wav", data, size);
    WaveFileInfo info;
    (void)GetWaveFileInfo(path.c_str(), &info);
    if (auto file = plat::MmioFile::Open(path, MMIO_READ)) {
        // A reader goes on from where the check leaves the file.
        if (CheckWaveFile(file.get(), path.c_str()) != 0) {
            char samples[64];
            (void)file->Read(samples, sizeof samples);
        }
    }
    VisitBlocks(OpenWaveFileAsProjekt(path));
    fuzz::DeleteAllProjects();

    const std::string pairs = fuzz::TempFolder() + "/pairs";
    std::filesystem::create_directories(pairs);
    ProjektInfo* first = nullptr;
    int32_t count = 0;
    if (SplitMultichannelWav(&first, &count, 0, path.c_str(), pairs.c_str()) != 0) VisitBlocks(first);
    fuzz::DeleteAllProjects();
    std::error_code ec;
    std::filesystem::remove_all(pairs, ec);
    return 0;
}

namespace {

// A wave file made with the chunk writer: the format record, then the data.
std::string Wave(uint16_t tag, uint16_t channels, uint16_t bits, uint32_t frames, bool extensible) {
    const std::string path = fuzz::TempFolder() + "/seed.wav";
    {
        auto f = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_WRITE);
        if (!f) return {};
        MMCKINFO riff;
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        f->CreateChunk(&riff, MMIO_CREATERIFF);
        std::string format;
        const uint32_t block = channels * ((bits + 7) / 8);
        plat::AppendLe16(format, extensible ? 0xFFFE : tag);
        plat::AppendLe16(format, channels);
        plat::AppendLe32(format, 48000);
        plat::AppendLe32(format, 48000 * block);
        plat::AppendLe16(format, block);
        plat::AppendLe16(format, bits);
        if (extensible) {
            plat::AppendLe16(format, 22);
            plat::AppendLe16(format, bits);
            plat::AppendLe32(format, channels == 6 ? 0x3F : 0x3);
            plat::AppendLe16(format, tag);
            format += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
        }
        MMCKINFO ck;
        ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
        f->CreateChunk(&ck, 0);
        f->Write(format.data(), static_cast<int64_t>(format.size()));
        f->Ascend(&ck, 0);
        ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
        f->CreateChunk(&ck, 0);
        std::string samples(static_cast<size_t>(frames) * block, '\0');
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 131 + 3);
        f->Write(samples.data(), static_cast<int64_t>(samples.size()));
        f->Ascend(&ck, 0);
        f->Ascend(&riff, 0);
        f->Close();
    }
    std::string bytes = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return bytes;
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    return {Wave(1, 2, 16, 64, false), Wave(1, 1, 8, 33, false), Wave(1, 2, 24, 20, false),
            Wave(3, 1, 32, 16, false), Wave(1, 6, 16, 16, true), Wave(1, 4, 24, 9, true)};
}

}  // namespace fuzz_wav

VIDCRAFT_FUZZ_TARGET(wav)
