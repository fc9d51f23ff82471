// Wave files found under the name an extraction wants: whether they are a
// finished extraction of the media, read only within the file's length.

#include <string>
#include <vector>

#include "engine/video/extraction/extracted_wave_file.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_extracted_wave {

namespace {

extraction::MediaIdentity SeedMedia() {
    extraction::MediaIdentity media;
    media.path = "/media/holiday clip.m4a";
    media.size = 123456;
    media.modifiedNs = 1700000000123456789;
    return media;
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("input.wav", data, size);
    extraction::IsFinishedExtractionOf(path, SeedMedia());
    return 0;
}

// A finished extraction of the seed media (stereo, four frames) and the
// extensible form of six channels.
static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    for (const int channels : {2, 6}) {
        const uint64_t bytes = uint64_t{4} * channels * 2;
        const std::vector<uint8_t> head = extraction::MakeExtractedWaveHeader(channels, 44100, SeedMedia(), bytes);
        std::string seed(head.begin(), head.end());
        seed.append(bytes, '\x11');
        seeds.push_back(seed);
    }
    return seeds;
}

}  // namespace fuzz_extracted_wave

VIDCRAFT_FUZZ_TARGET(extracted_wave)
