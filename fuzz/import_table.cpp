// The import module table's content checks: which row takes a file by its
// first bytes (projects, waves, CD tracks, MIDI, the picture signatures) under
// the names a user gives it, by content and by extension lists only, the
// search resumed after the accepting row, and the model's file kind query
// answered through the controller.

#include <unistd.h>

#include "engine/video/file_import_controller.h"
#include "fuzz/fuzz_target.h"
#include "model/media/file_kinds_services.h"
#include "platform/image/bmp.h"
#include "platform/image/png.h"

VIDCRAFT_FUZZ_TARGET(import_table)

static int FuzzOne(const uint8_t* data, size_t size) {
    // A new name each time: the checks keep the last head read by path, size and time.
    static unsigned counter = 0;
    FileImportController* controller = CreateFileImportController();
    for (const char* extension : {"", ".wav", ".cda", ".bmp", ".avi", ".mid", ".vpx"}) {
        const std::string path =
            fuzz::WriteTempFile("import-" + std::to_string(++counter % 4096) + extension, data, size);
        for (uint32_t mode : {0u, 1u}) {
            GUID id = GUID_NULL;
            if (controller->FindImportModule(path, &id, mode) > 0) (void)controller->FindImportModule(path, &id, 4);
        }
        GUID id = GUID_NULL;
        (void)ImportControllerFileKinds().QueryFileKind(path, &id, 0);
        unlink(path.c_str());
    }
    ReleaseFileImportController();
    return 0;
}

namespace {

std::string Riff(const char* form, const char* chunk, const std::string& body) {
    std::string out = "RIFF";
    fuzz::PutU32(out, static_cast<uint32_t>(4 + 8 + body.size()));
    out += form;
    out += chunk;
    fuzz::PutU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    using namespace std::string_literals;
    vidcraft::image::Picture picture;
    vidcraft::image::AllocatePicture(picture, 3, 2, vidcraft::image::Layout::Bgr24, 64);
    const std::vector<uint8_t> bmp = vidcraft::image::EncodeBmp(picture);
    std::vector<uint8_t> png;
    (void)vidcraft::image::EncodePng(picture, png);
    std::vector<std::string> seeds = {
        Riff("WAVE", "fmt ", fuzz::PcmFormat(2, 44100, 16)),
        Riff("CDDA", "fmt ", std::string(24, '\1')),
        Riff("KTRV", "SVIP", "abcd"),
        Riff("AUFX", "LIST", "abcd"),
        Riff("AVI ", "LIST", "hdrl"),
        "MThd\0\0\0\6\0\1\0\2\0\x60"s,
        "GIF89a\3\0\2\0"s,
        "II*\0\x08\0\0\0"s,
        std::string(bmp.begin(), bmp.end()),
    };
    if (!png.empty()) seeds.emplace_back(png.begin(), png.end());
    return seeds;
}
