// File-kind detection by content: RIFF forms and their first known chunk,
// wave formats and the signatures of files whose name says nothing.

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "platform/base/byte_order.h"

namespace fuzz_file_kind {

static int FuzzOne(const uint8_t* data, size_t size) {
    // A new name each time: the last answer is kept by path, size and time.
    static unsigned counter = 0;
    const std::string path = fuzz::WriteTempFile("kind-" + std::to_string(++counter % 4096), data, size);
    (void)RecognizeFileKind(path);
    (void)GetFileKind(path.c_str());
    unlink(path.c_str());
    return 0;
}

namespace {

std::string Form(const char* form, const char* chunk) {
    std::string out = "RIFF";
    plat::AppendLe32(out, 4 + 8 + 4);
    out += form;
    out += chunk;
    plat::AppendLe32(out, 4);
    return out + "abcd";
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    using namespace std::string_literals;
    std::string wave = "RIFF";
    plat::AppendLe32(wave, 4 + 8 + 16);
    wave += "WAVEfmt ";
    plat::AppendLe32(wave, 16);
    wave += fuzz::PcmFormat(6, 48000, 16);
    return {wave, Form("KTRV", "SVIP"), Form("KTRV", "MVPH"), Form("AVI ", "LIST"),
            "MThd\0\0\0\6"s, "OggS", "\xFF\xD8\xFF\xE0", "ID3\3"};
}

}  // namespace fuzz_file_kind

VIDCRAFT_FUZZ_TARGET(file_kind)
