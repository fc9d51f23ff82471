// A 10-minute audio track copied from a BIN/CUE image into a wave file with
// its peak file (the copier in normal mode, reading through libcdio, into
// CFormatSave) against the floor of the same work: pread of the same bytes
// from the BIN file in the same chunk size and a plain write of them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/cd/cd_copy_engine.h"
#include "engine/video/export/audio_save_formats.h"
#include "platform/cd/drive_map.h"

namespace {

// Copies a synthetic ten-minute audio disc into a wave file and times that against pread and write
// of the same bytes. TheImage() writes the BIN and CUE files once and makes device detection
// report the CUE path, so it has to run before a CMapDrive is built. Both benchmarks move 10 * 60
// * 75 = 45000 sectors a pass and report the same byte count, which makes their rates directly
// comparable.
constexpr long kSectors = 10 * 60 * 75;
constexpr long kChunk = kDefaultSectorsPerCycle;

struct Image {
    Image() {
        folder = (std::filesystem::temp_directory_path() / ("media-cd-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        bin = folder + "/disc.bin";
        cue = folder + "/disc.cue";
        std::ofstream out(bin, std::ios::binary);
        std::vector<int16_t> sector(kCdSectorBytes / 2);
        for (long s = 0; s < kSectors; ++s) {
            // Both channels of a frame get the same value because i / 2 is the frame number within
            // the sector. Adding s * 588 carries the phase over sector borders: sector 1 starts at
            // frame 588. The step of 0.0627 radians gives about 440 Hz at 44.1 kHz.
            for (size_t i = 0; i < sector.size(); ++i)
                sector[i] = static_cast<int16_t>(12000 * std::sin(0.0627 * static_cast<double>(s * 588 + static_cast<long>(i / 2))));
            out.write(reinterpret_cast<const char*>(sector.data()), kCdSectorBytes);
        }
        // Closing writes out what the stream still buffers, so the image is complete before a
        // reader opens it.
        out.close();
        std::ofstream(cue) << "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
        const std::string path = cue;
        // The lambda holds its own copy of the path, so it does not depend on this object's
        // members.
        SetCdDeviceDetector([path] { return std::vector<std::string>{path}; });
    }
    ~Image() {
        // The detector is cleared first, so that it no longer reports an image whose files are
        // being deleted.
        SetCdDeviceDetector(nullptr);
        std::filesystem::remove_all(folder);
    }
    std::string folder, bin, cue;
};

Image& TheImage() {
    static Image image;
    return image;
}

void CopyTrackToWaveWithPeaks(benchmark::State& state) {
    Image& image = TheImage();
    CMapDrive map(1);
    // This is a copy of the drive's entry, so setting the copy mode leaves the map unchanged.
    TDriveInfo info = *map.GetInfo(0);
    info.copyMode = kCopyModeNormal;
    CSCSICD cd(info);
    const std::string path = image.folder + "/copy.wav";
    for (auto _ : state) {
        CFormatSave sink(nullptr, 0, path, true);
        CMyDAC dac(&cd, &sink, 0, kSectors, 1, nullptr);
        dac.Copy();
        // Close() is called inside the loop so that finishing the files is timed and its result
        // checked.
        if (dac.Lasterror() != 0 || sink.Close() != S_OK) state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * kSectors * kCdSectorBytes);
}
BENCHMARK(CopyTrackToWaveWithPeaks)->Unit(benchmark::kMillisecond)->UseRealTime();

void PreadAndPlainWrite(benchmark::State& state) {
    Image& image = TheImage();
    const std::string path = image.folder + "/plain.raw";
    std::vector<char> buffer(static_cast<size_t>(kChunk) * kCdSectorBytes);
    for (auto _ : state) {
        const int in = ::open(image.bin.c_str(), O_RDONLY);
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        for (long s = 0; s < kSectors; s += kChunk) {
            // The last chunk shrinks when the sector count is not a multiple of the chunk size, so
            // the read stays within the track.
            const long n = std::min(kChunk, kSectors - s);
            const ssize_t bytes = n * kCdSectorBytes;
            if (::pread(in, buffer.data(), static_cast<size_t>(bytes), static_cast<off_t>(s) * kCdSectorBytes) != bytes ||
                ::write(out, buffer.data(), static_cast<size_t>(bytes)) != bytes)
                state.SkipWithError("io failed");
        }
        ::close(out);
        ::close(in);
    }
    state.SetBytesProcessed(state.iterations() * kSectors * kCdSectorBytes);
}
BENCHMARK(PreadAndPlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
