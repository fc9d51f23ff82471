// Binary values of INI files (Base64 text): the entry read with the exact
// size, with a null buffer for its size, and with wrong sizes.

#include <unistd.h>

#include <vector>

#include "core/config/ini_file_binary.h"
#include "fuzz/fuzz_target.h"

namespace fuzz_ini_blob {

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
    return {seed};
}

}  // namespace fuzz_ini_blob

VIDCRAFT_FUZZ_TARGET(ini_blob)
