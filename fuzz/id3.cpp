// ID3 tags of MP3 files: the version 2 tag read whole (frames, texts in every
// encoding, the audio search behind it), the version 1 trailer, and the check
// and silent repair, which may rewrite the file.

#include <string>
#include <vector>

#include "engine/video/readers/audio/id3_tags.h"
#include "engine/video/readers/audio/tests/id3_test_files.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_id3 {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("input.mp3", data, size);
    const ID3V2Tags tags(path);
    for (const auto& [key, frame] : tags.Tag().frames)
        if (const auto* text = dynamic_cast<const TextFrame*>(frame.get())) (void)text->Text();
    Id3v1Fields fields;
    ReadID3v1(path.c_str(), &fields);
    CheckAndRepair(path.c_str(), true);
    return 0;
}

// Tags of versions 2.2, 2.3 (with an extended header) and 2.4 before MPEG-1
// Layer III frames, a tag declared short of its audio, and a version 1 trailer.
static std::vector<std::string> FuzzSeeds() {
    using namespace id3_test_files;
    const std::string audio = Mp3Frames(3);
    std::vector<std::string> seeds;
    TagLayout v2;
    v2.version = 2;
    v2.frames = {{"TT2", Latin1("Title")}, {"TP1", Latin1("Artist")}};
    seeds.push_back(Tag(v2) + audio);
    TagLayout v3;
    v3.extendedHeader = true;
    v3.frames = {{"TIT2", std::string("\x01\xFF\xFEO\0K\0", 7)}, {"COMM", std::string("\0eng\0c", 6)},
                 {"TYER", Latin1("2001")}, {"XTST", "x"}};
    v3.padding = 16;
    seeds.push_back(Tag(v3) + audio);
    TagLayout v4;
    v4.version = 4;
    v4.extendedHeader = true;
    v4.frames = {{"TIT2", std::string("\x03T\xC3\xADtulo", 8)}, {"TXXX", std::string(200, 'x')}};
    seeds.push_back(Tag(v4) + audio);
    TagLayout gap = v3;
    gap.declaredSize = 20;
    seeds.push_back(Tag(gap) + audio);
    seeds.push_back(audio + Id3v1("Title", "Artist", "Album"));
    return seeds;
}

}  // namespace fuzz_id3

VIDCRAFT_FUZZ_TARGET(id3)
