// Title files (".tfx" "KTRV" forms): whatever reads writes back to bytes that
// read to the same record and text, and those bytes are stable.

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/video/titles/title_data.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_title_file {

// Reads the input as a title file, writes the result, reads that again and writes it once more.
// The first writing may differ from the input, so stability is judged between the two writings. A
// refused input must leave a reason and no data behind.
static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TitleFile file;
    std::string error;
    if (!ReadTitleFileBytes(bytes, file, &error)) {
        if (error.empty() || file.data != nullptr) std::abort();
        return 0;
    }
    // The text comes out of the input, so a length above the input's size cannot be genuine.
    if (file.data == nullptr || file.data->td_TextLength < 0 ||
        static_cast<size_t>(file.data->td_TextLength) > size)
        std::abort();
    const std::string written = TitleFileBytes(*file.data, file.objectCount);
    TitleFile back;
    if (!ReadTitleFileBytes(written, back, &error)) std::abort();
    if (back.data->Text() != file.data->Text() || back.objectCount != file.objectCount) std::abort();
    if (TitleFileBytes(*back.data, back.objectCount) != written) std::abort();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    // One record serves for three seeds and is changed between them; it must be released with
    // DeleteTitleData after the last writing.
    TitleData* d = NewTitleData();
    d->td_Flags = kTitleShadow | kTitleBorder | kTitleDepth | kTitleHighResolutionAnswered;
    d->td_ShadowX = -5;
    d->td_ShadowY = 3;
    d->td_BorderWidth = 2;
    d->td_DepthX = 4;
    SetTitleRtf(*d, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green255\\blue0;}\\f0\\cf1\\fs48 Title\\par line}");
    seeds.push_back(TitleFileBytes(*d));
    seeds.push_back(TitleFileBytes(*d, 2));
    // Empties the rich text but keeps the flags and sizes, for a title without text.
    SetTitleRtf(*d, "");
    seeds.push_back(TitleFileBytes(*d));
    DeleteTitleData(d);
    return seeds;
}

}  // namespace fuzz_title_file

VIDCRAFT_FUZZ_TARGET(title_file)
