/*
 * Creates a small disc image in a temporary folder and makes it the one detected CD drive. Build
 * lays out the tracks, writes their samples to the BIN file, describes them in the CUE sheet and
 * then installs a detector that returns the sheet's path. The detector is global, so two images
 * alive at once would replace each other's. Remove and Insert imitate a disc change by renaming
 * only the sheet.
 */
#include "platform/cd/tests/cd_image_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cd/drive_map.h"

namespace cd_fixture {

namespace {

constexpr int kSectorBytes = 2352;

std::string Msf(long sector) {
    char text[64];
    // There are 75 sectors in a second and 4500 in a minute, so sector 383 becomes 00:05:08.
    // Positions count from the start of the BIN file, without a lead-in offset.
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", sector / 4500, sector / 75 % 60, sector % 75);
    return text;
}

}  // namespace

CdImage::CdImage() { Build({375, 225, 150}); }
CdImage::CdImage(const std::vector<long>& audioLengths) { Build(audioLengths); }

void CdImage::Build(const std::vector<long>& audioLengths) {
    char pattern[] = "/tmp/vidcraft-cd-XXXXXX";
    const char* made = mkdtemp(pattern);
    folder_ = made != nullptr ? made : "/tmp";
    cue_ = folder_ + "/disc.cue";
    bin_ = folder_ + "/disc.bin";
    const double freqs[] = {440.0, 1000.0, 2000.0, 3000.0, 500.0};
    // Tracks follow each other without gaps: the default disc starts them at 0, 375 and 600, with
    // data from 750 to 1049.
    long sector = 0;
    for (size_t i = 0; i < audioLengths.size(); ++i) {
        TrackLayout t;
        t.start = sector;
        t.length = audioLengths[i];
        t.frequency = freqs[i % 5];
        t.title = "Tone " + std::to_string(static_cast<int>(t.frequency));
        tracks_.push_back(t);
        sector += t.length;
    }
    TrackLayout data;
    data.start = sector;
    data.length = 300;
    data.data = true;
    tracks_.push_back(data);

    std::ofstream bin(bin_, std::ios::binary);
    std::string buffer(kSectorBytes, '\0');
    for (const TrackLayout& t : tracks_) {
        for (long s = 0; s < t.length; ++s) {
            for (int f = 0; f < kSectorBytes / 4; ++f) {
                int16_t left = 0;
                int16_t right = 0;
                if (!t.data) {
                    // A sector holds 588 stereo frames. Time counts from the track's own start, so
                    // each tone begins at phase zero.
                    const double time = static_cast<double>(s * (kSectorBytes / 4) + f) / 44100.0;
                    left = static_cast<int16_t>(std::lround(16000.0 * std::sin(2 * M_PI * t.frequency * time)));
                    right = static_cast<int16_t>(left / 2);
                } else {
                    // The start value moves by 7 per sector, so neighbouring data sectors differ.
                    // The largest value, 299 × 7 + 587 = 2680, fits 16 bits.
                    left = static_cast<int16_t>(s * 7 + f);
                    right = static_cast<int16_t>(-left);
                }
                buffer[static_cast<size_t>(f) * 4] = static_cast<char>(left & 0xFF);
                buffer[static_cast<size_t>(f) * 4 + 1] = static_cast<char>((left >> 8) & 0xFF);
                buffer[static_cast<size_t>(f) * 4 + 2] = static_cast<char>(right & 0xFF);
                buffer[static_cast<size_t>(f) * 4 + 3] = static_cast<char>((right >> 8) & 0xFF);
            }
            bin.write(buffer.data(), kSectorBytes);
        }
    }
    bin.close();

    std::ofstream cue(cue_);
    cue << "PERFORMER \"Test Artist\"\nTITLE \"Test Disc\"\nFILE \"disc.bin\" BINARY\n";
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const TrackLayout& t = tracks_[i];
        char number[32];
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        cue << "  TRACK " << number << (t.data ? " MODE1/2352\n" : " AUDIO\n");
        if (!t.data) {
            // Only the second track, if it is audio, permits copying, so the default disc shows
            // both states of the flag.
            if (i == 1) cue << "    FLAGS DCP\n";
            cue << "    TITLE \"" << t.title << "\"\n    PERFORMER \"Artist " << (i + 1) << "\"\n";
        }
        cue << "    INDEX 01 " << Msf(t.start) << "\n";
    }
    cue.close();
    const std::string cuePath = cue_;
    // The path is captured by value, so the detector does not depend on this object staying alive.
    SetCdDeviceDetector([cuePath] { return std::vector<std::string>{cuePath}; });
}

CdImage::~CdImage() {
    SetCdDeviceDetector(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string CdImage::BinBytes(long start, long count) const {
    std::ifstream in(bin_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start) * kSectorBytes);
    std::string bytes(static_cast<size_t>(count) * kSectorBytes, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A range past the end comes back shorter: on the default disc, 20 sectors from 1040 give only
    // 10.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

// Renaming keeps size and modification time, so the sheet has its old stamp again after Insert. A
// test must call HasMediumChanged between the two to see the change.
void CdImage::Remove() {
    std::error_code ec;
    std::filesystem::rename(cue_, cue_ + ".out", ec);
}

void CdImage::Insert() {
    std::error_code ec;
    std::filesystem::rename(cue_ + ".out", cue_, ec);
}

}  // namespace cd_fixture
