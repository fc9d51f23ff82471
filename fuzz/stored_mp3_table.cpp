// Stored MP3 frame tables ("mp3t" chunks) of any bytes against a real MP3
// file: parsed, read through a chunk of the given and of a larger size, and a
// table that passes handed to the MP3 reader, which reads with it.

#include <cmath>
#include <vector>

#include "engine/video/readers/audio/mp3_frame_table_chunk.h"
#include "engine/video/readers/mp3_reader.h"
#include "fuzz/fuzz_target.h"
#include "platform/media/audio_writer.h"

VIDCRAFT_FUZZ_TARGET(stored_mp3_table)

namespace {

// A short MP3 file the tables are checked against, made once.
const std::string& Mp3File() {
    static const std::string path = [] {
        const std::string p = fuzz::TempFolder() + "/table.mp3";
        std::vector<float> samples(2 * 8000);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * static_cast<float>(std::sin(0.05 * double(i)));
        plat::media::AudioWriter writer;
        plat::media::AudioWriteOptions options;
        options.codec = "libmp3lame";
        options.sampleRate = 22050;
        options.channels = 1;
        if (!writer.Open(p, options) && !writer.Write(samples.data(), 16000)) (void)writer.Finish();
        return p;
    }();
    return path;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string& mp3 = Mp3File();
    const std::vector<uint32_t> table = ParseMp3FrameTableChunk(data, size, mp3.c_str());
    const std::string chunk = fuzz::WriteTempFile("chunk.bin", data, size);
    for (uint32_t chunkSize : {static_cast<uint32_t>(size), static_cast<uint32_t>(size) + 64, 0xFFFFFFFFu}) {
        if (HMMIO file = mmioOpen(chunk.c_str(), MMIO_READ)) {
            (void)ReadStoredMp3FrameTable(file, chunkSize, mp3.c_str());
            mmioClose(file);
        }
    }
    if (!table.empty()) {
        IQZBasicAudioReader* reader = CreateMP3Reader();
        const AudioOpenParams stored{1, static_cast<uint32_t>(table.size() * 4), table.data()};
        if (reader->Open(mp3.c_str(), &stored, 0, nullptr) == S_OK) {
            std::vector<uint8_t> buffer(8192);
            for (uint32_t at : {0u, 5000u, 15000u}) (void)reader->Read(at, 0, buffer.data(), 8192, 0);
        }
        reader->Release();
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    IQZBasicAudioReader* reader = CreateMP3Reader();
    std::vector<std::string> seeds;
    if (reader->Open(Mp3File().c_str(), nullptr, 0, nullptr) == S_OK) {
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        if (reader->GetInfo(&info, 0) == S_OK && info.extraData != nullptr) {
            const std::vector<uint8_t> body = MakeMp3FrameTableChunk(
                Mp3File().c_str(), static_cast<const uint32_t*>(info.extraData), info.extraDataBytes / 4);
            seeds.emplace_back(body.begin(), body.end());
        }
    }
    reader->Release();
    return seeds;
}
