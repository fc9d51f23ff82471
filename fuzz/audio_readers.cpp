// The program's own audio readers on a file of any bytes: the wave reader
// (every coding it decodes), the Ogg Vorbis reader and the MP3 reader with
// its frame walk, a stored frame table taken from the bytes and reads that
// follow each other (the Ogg reader's own page layer under FFmpeg's decoder:
// pages cut across packets, a chained stream, a stream of one page); the media
// reader of any container with its chosen audio
// stream; the drop's decoding of compressed wave and MP3 files into wave
// projects.

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/video/import/compressed_audio_import.h"
#include "engine/video/readers/audio/acm_reader.h"
#include "engine/video/readers/audio/media_audio_reader.h"
#include "engine/video/readers/audio/mp3_info_frame.h"
#include "engine/video/readers/audio/mp3_reader.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "engine/video/readers/audio/tests/vorbis_test_files.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_lookup_services.h"
#include "platform/media/audio_writer.h"

namespace fuzz_audio_readers {

namespace {

void Exercise(IQZBasicAudioReader* reader, const std::string& path, const AudioOpenParams* params) {
    if (reader == nullptr) return;
    (void)reader->Probe(path.c_str());
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    (void)reader->GetInfo(&info, 0);
    if (reader->Open(path.c_str(), params, 0, nullptr) == S_OK) {
        (void)reader->GetInfo(&info, 0);
        WaveFileInfoRecord file{};
        file.cbSize = sizeof file;
        (void)reader->GetFileInfo(&file);
        std::vector<uint8_t> buffer(8192);
        for (int64_t at : {int64_t(0), int64_t(1000), int64_t(3000), info.lengthFrames - 10, int64_t(1) << 33}) {
            if (at < 0) continue;
            (void)reader->Read(static_cast<uint32_t>(at), static_cast<uint32_t>(at >> 32), buffer.data(),
                               static_cast<uint32_t>(buffer.size()), 0);
        }
        // Reads that follow on, overlap and skip a little (the MP3 reader's running decoder).
        for (int64_t at : {int64_t(500), int64_t(1524), int64_t(2548), int64_t(2600), int64_t(4000), int64_t(9000)})
            (void)reader->Read(static_cast<uint32_t>(at), 0, buffer.data(), 4096, 0);
        // Lengths that end inside a frame and follow on, and one longer than the wave
        // reader's read-ahead (read straight into the buffer), at an odd address.
        int64_t at = 700;
        for (uint32_t bytes : {4095u, 3u, 1u, 4097u}) {
            (void)reader->Read(static_cast<uint32_t>(at), 0, buffer.data() + 1, bytes, 0);
            at += bytes / 4;
        }
        std::vector<uint8_t> large(70001);
        (void)reader->Read(static_cast<uint32_t>(at), 0, large.data() + 1, 70000, 0);
    }
    reader->Close();
    reader->Release();
}

// The drop's routes: a compressed wave file and an MP3 file decoded into wave
// projects in the audio working folder (the MP3's information frame read for
// its delay and padding); what they wrote is removed again.
void Import(const std::string& wav, const std::string& mp3, const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    (void)ParseMp3InfoFrame(data, size);
    if (IsCompressedWaveFile(wav)) (void)ImportCompressedWaveFile(wav, 1);
    (void)ImportMp3AsWave(mp3, 1);
    fuzz::DeleteAllProjects();
    const std::string folder = ProjectLookupServices().GetFolderByType(6, nullptr);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().filename().string().starts_with("audio")) std::filesystem::remove(entry.path(), ec);
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string wav = fuzz::WriteTempFile("audio.wav", data, size);
    Exercise(CreateACMReader(), wav, nullptr);
    const std::string ogg = fuzz::WriteTempFile("audio.ogg", data, size);
    Exercise(CreateOGGReader(), ogg, nullptr);
    const std::string mp3 = fuzz::WriteTempFile("audio.mp3", data, size);
    Exercise(CreateMP3Reader(), mp3, nullptr);
    Import(wav, mp3, data, size);
    // The first bytes as a stored frame table of the same file.
    const AudioOpenParams stored{1, static_cast<uint32_t>(std::min<size_t>(size, 256)), data};
    Exercise(CreateMP3Reader(), mp3, &stored);
    // Any container through FFmpeg, its second audio stream where it has one.
    const std::string media = fuzz::WriteTempFile("audio.mka", data, size);
    IQZBasicAudioReader* reader = CreateMediaAudioReader();
    IQZStreamParameters* parameters = nullptr;
    if (reader != nullptr && reader->Probe(media.c_str()) == S_OK &&
        reader->QueryInterface(IID_IQZStreamParameters, reinterpret_cast<void**>(&parameters)) == S_OK) {
        const int32_t second = 1;
        (void)parameters->SetParameter(kAudioStreamParameters, kSelectedAudioStreamParameter, &second, 4);
        parameters->Release();
    }
    Exercise(reader, media, nullptr);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    struct Coding {
        const char* name;
        const char* codec;
        int rate;
        int channels;
    } codings[] = {
        {"pcm.wav", "pcm_s16le", 8000, 1},       {"ima.wav", "adpcm_ima_wav", 8000, 2},
        {"ms.wav", "adpcm_ms", 8000, 1},         {"alaw.wav", "pcm_alaw", 8000, 1},
        {"tone.ogg", "libvorbis", 22050, 1},     {"tone.mp3", "libmp3lame", 22050, 1},
        {"gsm.wav", "libgsm_ms", 8000, 1},       {"mulaw.wav", "pcm_mulaw", 8000, 2},
    };
    std::vector<float> samples(2 * 4000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * static_cast<float>(std::sin(0.05 * double(i / 2)));
    for (const Coding& c : codings) {
        const std::string path = fuzz::TempFolder() + "/seed-" + c.name;
        plat::media::AudioWriter writer;
        plat::media::AudioWriteOptions options;
        options.codec = c.codec;
        options.sampleRate = c.rate;
        options.channels = c.channels;
        if (writer.Open(path, options) || writer.Write(samples.data(), 4000) || writer.Finish()) continue;
        seeds.push_back(fuzz::ReadWholeFile(path));
    }
    // For the Ogg reader's page layer (libvorbisenc's streams): small pages that packets
    // span, a stream of one page, and two sections chained.
    vorbis_test_files::VorbisFileOptions small;
    small.pageBytes = 400;
    seeds.push_back(vorbis_test_files::EncodeWithLibrary(22050, 2, 6000, small));
    seeds.push_back(vorbis_test_files::EncodeWithLibrary(8000, 1, 1200));
    vorbis_test_files::VorbisFileOptions second;
    second.serial = 9;
    seeds.push_back(vorbis_test_files::EncodeWithLibrary(11025, 1, 3000) +
                    vorbis_test_files::EncodeWithLibrary(11025, 1, 2000, second));
    return seeds;
}

}  // namespace fuzz_audio_readers

VIDCRAFT_FUZZ_TARGET(audio_readers)
