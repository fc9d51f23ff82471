// A stored MP3 frame table ("mp3t" chunk of a project file) of any bytes,
// read back onto a wave project whose sample is a real MP3 file: the header
// and table are checked against the file and the reader opens with the table
// or scans the file again.

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/video/readers/audio/mp3_reader.h"
#include "engine/video/samples/sample_readers.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/wave_data_file.h"
#include "platform/media/audio_writer.h"

namespace fuzz_mp3_frame_table {

namespace {

// One short MP3 file for every input.
const std::string& Mp3File() {
    // Encoded on the first call only. The path comes back even when encoding failed, so callers
    // have to cope with a file that does not open.
    static const std::string path = [] {
        const std::string file = fuzz::TempFolder() + "/table-source.mp3";
        std::vector<float> samples(2 * 4000);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * static_cast<float>(std::sin(0.05 * double(i / 2)));
        plat::media::AudioWriter writer;
        plat::media::AudioWriteOptions options;
        options.codec = "libmp3lame";
        options.sampleRate = 22050;
        options.channels = 1;
        // The writer's calls give a true value on failure, hence the negations: Finish runs only
        // after both Open and Write succeeded.
        if (!writer.Open(file, options) && !writer.Write(samples.data(), 4000)) writer.Finish();
        return file;
    }();
    return path;
}

// Makes a wave project whose sample is served by an external reader, and names the MP3 file in the
// sample's extension record. Returns null if the project could not be made; without a sample or an
// extension it returns the project with no file named.
ProjektInfo* ReaderProject() {
    ProjektParams w;
    w.Init();
    w.pp_Type = PI_TYPE_WAVE;
    w.pp_FileName = "mp3table";
    w.pp_DirName = fuzz::TempFolder().c_str();
    w.pp_TrackCount = 1;
    w.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXTERNAL_READER;
    w.sp_Size = 100;
    ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    if (pi == nullptr) return nullptr;
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (si == nullptr || si->si_Extension == nullptr) return pi;
    // A path longer than the field is cut, and the text stays terminated.
    std::snprintf(si->si_Extension->fsi_Name, sizeof si->si_Extension->fsi_Name, "%s", Mp3File().c_str());
    return pi;
}

}  // namespace

// Wraps the input in a RIFF file of its own, then reads the chunk back through the same mmio calls
// a caller of the table reader uses. The header fields and the table are therefore both under the
// input's control, while the RIFF frame around them stays well formed.
static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    // Static because the model keeps using the installed pointer until it is set back to null
    // below.
    static ISampleInfoServices plain;
    static SampleReaderInfoServices services(plain);
    SetSampleInfoServices(&services);
    ReadingModeWord = 8;
    const std::string riff = fuzz::TempFolder() + "/table.riff";
    {
        HMMIO out = mmioOpen(riff.c_str(), MMIO_CREATE | MMIO_READWRITE);
        if (out == nullptr) return 0;
        MMCKINFO form{};
        form.fccType = mmioFOURCC('T', 'E', 'S', 'T');
        mmioCreateChunk(out, &form, MMIO_CREATERIFF);
        (void)out->WriteChunk(mmioFOURCC('m', 'p', '3', 't'), data, static_cast<int64_t>(size));
        // Leaving the form writes its final size into the RIFF header; the file is then closed
        // before it is opened again for reading.
        mmioAscend(out, &form, 0);
        mmioClose(out);
    }
    if (ProjektInfo* pi = ReaderProject()) {
        HMMIO in = mmioOpen(riff.c_str(), MMIO_READ);
        MMCKINFO parent{}, chunk{};
        parent.fccType = mmioFOURCC('T', 'E', 'S', 'T');
        chunk.ckid = mmioFOURCC('m', 'p', '3', 't');
        if (in != nullptr && mmioDescend(in, &parent, nullptr, MMIO_FINDRIFF) == 0 &&
            mmioDescend(in, &chunk, &parent, MMIO_FINDCHUNK) == 0) {
            // The table has to be read before the sample's reader is asked for, since the reader
            // opens with what this call left on the project.
            ReadMp3FrameTableChunk(pi, in, chunk.cksize, riff);
            auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
            std::vector<uint8_t> buffer(4096);
            ReadSampleAudio(GetSampleReader(si), buffer.data(), 1000, static_cast<uint32_t>(buffer.size()));
        }
        if (in != nullptr) mmioClose(in);
    }
    // Projects go while the reader services are still installed; only then are the services and
    // the mode word reset.
    fuzz::DeleteAllProjects();
    SetSampleInfoServices(nullptr);
    ReadingModeWord = 0;
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    // The table the MP3 reader builds for the file, stored as a project stores it.
    std::vector<std::string> seeds;
    IQZBasicAudioReader* reader = CreateMP3Reader();
    if (reader == nullptr) return seeds;
    if (reader->Open(Mp3File().c_str(), nullptr, 0, nullptr) == S_OK) {
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        // Without extra data there is no table to store, and the seed list stays empty.
        if (reader->GetInfo(&info, 0) == S_OK && info.extraData != nullptr) {
            Mp3FrameTableHeader header{};
            header.kind = 1;
            header.tableBytes = info.extraDataBytes;
            // Stamps the header with the size and time of the MP3 file, so the first seed matches
            // the file it is checked against.
            Mp3FileStamp(Mp3File(), &header.fileSize, &header.fileTime);
            std::string seed(reinterpret_cast<const char*>(&header), sizeof header);
            // The table is copied out before the reader that supplied it is closed.
            seed.append(static_cast<const char*>(info.extraData), info.extraDataBytes);
            seeds.push_back(seed);
            // The second seed keeps the table but has a zero stamp, which cannot match the real
            // file.
            header.fileSize = header.fileTime = 0;
            seeds.push_back(std::string(reinterpret_cast<const char*>(&header), sizeof header) +
                            seed.substr(sizeof header));
        }
        reader->Close();
    }
    reader->Release();
    return seeds;
}

}  // namespace fuzz_mp3_frame_table

VIDCRAFT_FUZZ_TARGET(mp3_frame_table)
