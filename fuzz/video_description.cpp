// Video description files (".AVD"): the reader over a description beside a
// media file whose checksum the seeds were made with.

#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/projects/companions/video_description_file.h"
#include "model/records/file_fields.h"

namespace fuzz_video_description {

namespace {

// Runs the description reader on arbitrary bytes stored beside a media file, ignoring whether it
// accepts them. Inputs and seeds both take their media from here, the same 3000 bytes each time,
// so a checksum saved in a seed still matches when FuzzOne reads it. The seeds come from the real
// writer, one without the analysis list and one with it.
std::string MediaFile() { return fuzz::WriteTempFile("described.mpg", std::string(3000, 'm')); }

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::string media = MediaFile();
    const std::string path = fuzz::WriteTempFile("fuzzed.AVD", data, size);
    VideoDescription d;
    (void)ReadVideoDescriptionFile(path, media, d);
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    fuzz::EnsureModel();
    const std::string media = MediaFile();
    std::vector<std::string> seeds;
    VideoDescription d;
    d.hasRecord = true;
    // The first 8 bytes keep their initial values; byte 9 holds 9, and from index 256 the values
    // wrap to 0.
    for (size_t i = 8; i < d.record.size(); ++i) d.record[i] = static_cast<uint8_t>(i);
    d.block.assign(40, 7);
    // Stored after the fill, so the pattern cannot overwrite the size, 40 here.
    file_fields::PutU64(d.record.data() + kDescribedBlockSizeOffset, d.block.size());
    d.hasRecordedAudio = true;
    d.recordedAudioPath = "voice.wav";
    if (SaveVideoDescriptionFile(nullptr, media, d))
        seeds.push_back(fuzz::ReadWholeFile(MakeVideoDescriptionFileName(media, 1)));
    // With the commercial detection's analysis list.
    d.hasAnalysis = true;
    d.analysisPairs = {{3, 4}};
    d.blackFrameRuns = {{10, 14, 0}, {10, 12, 2}, {300, 320, 0}};
    if (SaveVideoDescriptionFile(nullptr, media, d))
        seeds.push_back(fuzz::ReadWholeFile(MakeVideoDescriptionFileName(media, 1)));
    return seeds;
}

}  // namespace fuzz_video_description

VIDCRAFT_FUZZ_TARGET(video_description)
