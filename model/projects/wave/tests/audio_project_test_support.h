/*
 * Builds RIFF files as byte strings from the inside out: a header record goes into a chunk, and
 * joined chunks go into a form. Nothing is checked on the way, so a test can also produce damaged
 * files.
 */
#pragma once
// Building audio project files ("KTRV" forms with an "SHDP" header) for tests.

#include <cstdint>
#include <string>

#include "model/projects/wave/audio_project_chunks.h"
#include "platform/base/byte_order.h"

namespace audio_project_test {

// A `declared` of 0 or more replaces the true size. Data of 5 bytes gives 14: id, size 5, the data
// and a zero that keeps the next chunk at an even offset and is not counted in the size.
inline std::string Chunk(const char* id, const std::string& data, int64_t declared = -1) {
    std::string c(id, 4);
    plat::AppendLe32(c, static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(data.size()) : declared));
    c += data;
    if (data.size() % 2 == 1) c.push_back('\0');
    return c;
}

// The 4 is the type code, which the form's size includes.
inline std::string Form(const std::string& body, const char* type = "KTRV") {
    std::string f("RIFF");
    plat::AppendLe32(f, static_cast<uint32_t>(4 + body.size()));
    return f + type + body;
}

// An "SHDP" record of 824 bytes: channels, flags and the three names.
inline std::string Header(uint32_t channels, uint32_t flags, const std::string& firstData = "",
                   const std::string& original = "", const std::string& source = "") {
    std::string h(kAudioProjectHeaderBytes, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>(v >> (8 * i));
    };
    put(kHeaderChannelsAt, channels);
    put(kHeaderFlagsAt, flags);
    h.replace(kHeaderFirstDataFileAt, firstData.size(), firstData);
    h.replace(kHeaderOriginalNameAt, original.size(), original);
    h.replace(kHeaderSourceNameAt, source.size(), source);
    return h;
}

}  // namespace audio_project_test
