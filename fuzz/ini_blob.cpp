// Binary values of INI files (Base64 text): the entry read with the exact
// size, with a null buffer for its size, and with wrong sizes; the export
// settings readers over the same bytes, as a settings file and as a RIFF
// file whose chunk holds the blob's text.

#include <unistd.h>

#include <vector>

#include "core/config/ini_file_binary.h"
#include "engine/video/export/export_settings_storage.h"
#include "platform/riff/mmio.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_ini_blob {

static constexpr FOURCC kSettingsForm = MAKEFOURCC('V', 'X', 'S', 'T');
static constexpr FOURCC kSettingsChunk = MAKEFOURCC('E', 'X', 'S', 'T');

// A RIFF file of the settings form holding one chunk of `text` (its end included when `terminated`).
static std::string RiffSeed(const std::string& text, bool terminated, bool asBlob) {
    const std::string path = fuzz::TempFolder() + "/seed-blob.riff";
    unlink(path.c_str());
    HMMIO f = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
    if (f == nullptr) return {};
    MMCKINFO form{};
    form.fccType = kSettingsForm;
    mmioCreateChunk(f, &form, MMIO_CREATERIFF);
    if (asBlob) {
        WriteBase64BlobChunk(f, kSettingsChunk, text.data(), int(text.size()));
    } else {
        MMCKINFO ck{};
        ck.ckid = kSettingsChunk;
        mmioCreateChunk(f, &ck, 0);
        mmioWrite(f, text.c_str(), LONG(text.size() + (terminated ? 1 : 0)));
        mmioAscend(f, &ck, 0);
    }
    mmioAscend(f, &form, 0);
    mmioClose(f);
    std::string seed = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return seed;
}

static int FuzzOne(const uint8_t* data, size_t size) {
    static unsigned counter = 0;
    const std::string path =
        fuzz::WriteTempFile("blob-" + std::to_string(++counter % 4096) + ".ini", data, size);
    for (const char* key : {"Blob", "Other"}) {
        int length = 1;
        if (ReadIniBinary(path.c_str(), "Export", key, nullptr, &length) == S_OK && length > 0 &&
            length <= (1 << 20)) {
            std::vector<uint8_t> buffer(static_cast<size_t>(length));
            (void)ReadIniBinary(path.c_str(), "Export", key, buffer.data(), &length);
        }
        for (int wrong : {1, 3, 64}) {
            std::vector<uint8_t> buffer(static_cast<size_t>(wrong));
            int want = wrong;
            (void)ReadIniBinary(path.c_str(), "Export", key, buffer.data(), &want);
        }
    }
    // The export settings reader of settings files, sized first then exactly.
    int length = 64;
    if (ReadBase64BlobFromIni(path.c_str(), "Export", "Blob", nullptr, &length) == S_OK && length > 0) {
        std::vector<uint8_t> buffer(static_cast<size_t>(length));
        (void)ReadBase64BlobFromIni(path.c_str(), "Export", "Blob", buffer.data(), &length);
    }
    // The same bytes as a RIFF file with the settings chunk.
    if (HMMIO f = mmioOpen(path.c_str(), MMIO_READ)) {
        MMCKINFO form{};
        form.fccType = kSettingsForm;
        if (mmioDescend(f, &form, nullptr, MMIO_FINDRIFF) == 0) {
            for (int size : {20, 7, 1}) {
                std::vector<uint8_t> buffer(static_cast<size_t>(size));
                int want = size;
                (void)ReadBase64BlobChunk(f, &form, kSettingsChunk, buffer.data(), &want);
                mmioSeek(f, int64_t(form.dwDataOffset) + 4, SEEK_SET);
            }
        }
        mmioClose(f);
    }
    unlink(path.c_str());
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::TempFolder() + "/seed-blob.ini";
    unlink(path.c_str());
    const unsigned char settings[] = {1, 2, 3, 0, 0xFF, 0x80, 7};
    WriteIniBinary(path.c_str(), "Export", "Blob", settings, sizeof settings);
    WriteIniBinary(path.c_str(), "Export", "Other", "x", 1);
    std::string seed = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    // The RIFF form: a valid 20-byte blob, its text cut short, and one far too long.
    return {seed, RiffSeed("twenty bytes of blob", true, true), RiffSeed("dHdlbnR5IGJ5dGVz", false, false),
            RiffSeed(std::string(300, 'A'), true, false)};
}

}  // namespace fuzz_ini_blob

VIDCRAFT_FUZZ_TARGET(ini_blob)
