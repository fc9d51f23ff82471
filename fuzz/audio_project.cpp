// Audio projects (".HDP", ".RAP") and video description files: the header,
// fingerprint and recorded-audio chunks, the match against a media file, the
// data check, the recorded-audio name, loading the project, and deleting it
// with the channel files its header counts.

#include <unistd.h>

#include <string>

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/loading/audio_project_match.h"
#include "model/media/audio_project_load.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/audio_project_file.h"
#include "model/projects/wave/audio_project_files.h"
#include "model/arrangement/project_info.h"
#include "platform/riff/mmio_file.h"

namespace fuzz_audio_project {

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)ParseAudioProjectChunks(bytes);
    const std::string media = fuzz::WriteTempFile("Clip.wav", "media bytes");
    const std::string path = fuzz::WriteTempFile("Clip.HDP", data, size);
    (void)ReadAudioProjectChunks(path);
    (void)AudioProjectMatchesMedia(path, media);
    std::string dataPath, name;
    (void)CheckAudioProjectData(path, media, 0, &dataPath, &name);
    (void)CheckAudioProjectData(path, "", 1, &dataPath, &name);
    (void)ReadAudioProjectDataName(path, &dataPath, &name);
    (void)HdpHasParentVideo(path);
    if (ProjektInfo* pi = LoadAudioProjectFile(path)) DeleteProjekt(pi);
    // The channel and data files are named from the project's own path, so
    // only files of the temporary folder can go.
    for (const char* channel : {"Clip.H0", "Clip.H1", "Clip.S0\xC2\xB0"}) (void)fuzz::WriteTempFile(channel, "x");
    (void)DeleteAudioProjectFiles(path, true, nullptr);
    for (const char* file : {"Clip.HDP", "Clip.H0", "Clip.H1", "Clip.S0\xC2\xB0", "Clip.wav"})
        unlink((fuzz::TempFolder() + "/" + file).c_str());
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    // Written with the RIFF writer: an audio project naming its media, with
    // fingerprints, and a description file with its recorded-audio record.
    std::vector<std::string> seeds;
    for (const bool project : {true, false}) {
        const std::string path = fuzz::TempFolder() + "/seed.HDP";
        {
            std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READWRITE | MMIO_CREATE);
            if (file == nullptr) continue;
            MMCKINFO form{};
            form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
            file->CreateChunk(&form, MMIO_CREATERIFF);
            if (!project) {
                // An ".RAP" of two mono channels of three 16-bit samples each.
                std::string header(kAudioProjectHeaderBytes, '\0');
                header[kHeaderLengthAt] = 3;
                header[kHeaderChannelsAt] = 2;
                header[kHeaderOldBitsAt] = 16;
                header[kHeaderElementAt] = 2;
                header[kHeaderRateAt] = 0x44;
                header[kHeaderRateAt + 1] = 0xAC;
                header[kHeaderFlagsAt] = 1;
                header[kHeaderBitsAt] = 16;
                file->WriteChunk(mmioFOURCC('S', 'R', 'A', 'P'), header.data(), static_cast<int64_t>(header.size()));
                const std::string samples(12, '\x11');
                file->WriteChunk(mmioFOURCC('d', 'a', 't', 'a'), samples.data(), 12);
                // One range and one marker in their lists.
                for (const char* kind : {"brcs", "crss"}) {
                    MMCKINFO list{};
                    list.fccType = mmioFOURCC(kind[0], kind[1], kind[2], kind[3]);
                    file->CreateChunk(&list, MMIO_CREATELIST);
                    std::string record(kind[0] == 'b' ? 292 : 128, '\0');
                    record[0] = 1;
                    record[4] = 2;
                    record.replace(kind[0] == 'b' ? 24 : 12, 4, "Mark");
                    file->WriteChunk(kind[0] == 'b' ? mmioFOURCC('b', 'r', 'c', 'h') : mmioFOURCC('c', 'r', 's', 'r'),
                                     record.data(), static_cast<int64_t>(record.size()));
                    file->Ascend(&list, 0);
                }
            }
            if (project) {
                std::string header(kAudioProjectHeaderBytes, '\0');
                header[kHeaderChannelsAt] = 2;
                header[kHeaderFlagsAt] = 0x20;
                header.replace(kHeaderSourceNameAt, 13, "/tmp/Clip.wav");
                header.replace(kHeaderOriginalNameAt, 13, "/tmp/Clip.wav");
                file->WriteChunk(mmioFOURCC('S', 'H', 'D', 'P'), header.data(), static_cast<int64_t>(header.size()));
            }
            const std::string digest(kKeptFingerprintBytes, '\x5A');
            file->WriteChunk(mmioFOURCC('m', 'c', 's', 'o'), digest.data(), 16);
            file->WriteChunk(mmioFOURCC('m', 'c', 'a', 'o'), digest.data(), 16);
            std::string recorded(kRecordedAudioInfoBytes, '\0');
            recorded.replace(0, 14, "/tmp/Voice.wav");
            file->WriteChunk(mmioFOURCC('H', 'O', 'A', 'N'), recorded.data(), static_cast<int64_t>(recorded.size()));
            file->Ascend(&form, 0);
            file->Close();
        }
        seeds.push_back(fuzz::ReadWholeFile(path));
        unlink(path.c_str());
    }
    return seeds;
}

}  // namespace fuzz_audio_project

VIDCRAFT_FUZZ_TARGET(audio_project)
