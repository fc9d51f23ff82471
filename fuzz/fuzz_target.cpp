#include "fuzz/fuzz_target.h"

#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/byte_order.h"

namespace fuzz {

std::vector<Target>& Targets() {
    static std::vector<Target> targets;
    return targets;
}

void WriteSeedsIfAsked(const char* name, Seeds seeds) {
    const char* folder = std::getenv("VIDCRAFT_FUZZ_SEEDS");
    if (folder == nullptr || folder[0] == '\0') return;
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const std::string& seed : seeds()) {
        std::ofstream out(std::string(folder) + "/" + name + "-" + std::to_string(++n),
                          std::ios::binary | std::ios::trunc);
        out << seed;
    }
    std::exit(0);
}

namespace {
// Made once, never freed: the sweep at process end reads it.
const std::string* g_tempFolder = nullptr;

// An ELF destructor of the program runs after every exit handler and static
// destructor, some of which (the program's settings writing back at exit)
// still make lock files below the folder; an exit handler would run before them.
__attribute__((destructor)) void RemoveTempFolder() {
    if (g_tempFolder == nullptr) return;
    std::error_code ec;
    std::filesystem::remove_all(*g_tempFolder, ec);
}

// The folder's base: /dev/shm where that is a memory file system, else the temporary
// folder. The readers' saves sync every file they write (the atomic writer's fdatasync and
// folder fsync); a fuzz run checks what a reader makes of the bytes, no durability, and in
// memory each sync returns at once instead of waiting behind a shared disk.
std::filesystem::path TempBase() {
    struct statfs fs {};
    if (::statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}
}  // namespace

ScopedDataFolder::ScopedDataFolder(const std::string& folder) {
    const char* before = std::getenv("VIDCRAFT_DATA_DIR");
    if (before != nullptr) previous_ = before;
    hadPrevious_ = before != nullptr;
    ::setenv("VIDCRAFT_DATA_DIR", folder.c_str(), 1);
}

ScopedDataFolder::~ScopedDataFolder() {
    if (hadPrevious_)
        ::setenv("VIDCRAFT_DATA_DIR", previous_.c_str(), 1);
    else
        ::unsetenv("VIDCRAFT_DATA_DIR");
}

const std::string& TempFolder() {
    static const std::string* folder = [] {
        std::string templ = (TempBase() / "vidcraft-fuzz-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        g_tempFolder = new std::string(templ);
        return g_tempFolder;
    }();
    return *folder;
}

std::string WriteTempFile(const std::string& name, std::string_view bytes) {
    const std::string path = TempFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string WriteTempFile(const std::string& name, const uint8_t* data, size_t size) {
    return WriteTempFile(name, std::string_view(reinterpret_cast<const char*>(data), size));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string PcmFormat(uint32_t channels, uint32_t rate, uint32_t bits) {
    const uint32_t block = channels * ((bits + 7) / 8);
    std::string out;
    plat::AppendLe16(out, 1);
    plat::AppendLe16(out, channels);
    plat::AppendLe32(out, rate);
    plat::AppendLe32(out, rate * block);
    plat::AppendLe16(out, block);
    plat::AppendLe16(out, bits);
    return out;
}

}  // namespace fuzz
