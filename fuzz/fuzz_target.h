#pragma once
// One fuzz target per reader of outside bytes. A target file holds its code in
// a namespace named after the target and names the target after it:
//
//   namespace fuzz_<name> {
//   static int FuzzOne(const uint8_t* data, size_t size) { ... }
//   static std::vector<std::string> FuzzSeeds() { ... }
//   }  // namespace fuzz_<name>
//
//   VIDCRAFT_FUZZ_TARGET(<name>)
//
// FuzzOne hands the bytes to the reader's real entry points and frees what
// they made; FuzzSeeds makes the seed inputs with the project's own writers.
// Built for libFuzzer (VIDCRAFT_LIBFUZZER) the file is the fuzzer's entry
// point; built into the test program it registers itself for the replay of
// its seeds and of fuzz/regressions/<name>/. The namespace keeps each file's
// own names (its anonymous namespace, its FuzzOne) apart from every other
// target's, so the replay program compiles the targets in batches.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using OneInput = int (*)(const uint8_t* data, size_t size);
using Seeds = std::vector<std::string> (*)();

struct Target {
    const char* name;
    OneInput one;
    Seeds seeds;
};

// Every target linked into this program (the replay test).
std::vector<Target>& Targets();
struct Registrar {
    explicit Registrar(Target target) { Targets().push_back(target); }
};

// libFuzzer start-up: with VIDCRAFT_FUZZ_SEEDS=<folder> set, the seeds are
// written there as files and the program ends.
void WriteSeedsIfAsked(const char* name, Seeds seeds);

// A folder of this process for the files a path-taking reader is given
// (removed at exit), and a file in it holding the bytes.
const std::string& TempFolder();
std::string WriteTempFile(const std::string& name, const uint8_t* data, size_t size);
std::string WriteTempFile(const std::string& name, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);

// VIDCRAFT_DATA_DIR (the program's data folder) set to `folder` while the
// object lives, then put back as it was.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(const std::string& folder);
    ~ScopedDataFolder();
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

// The 16-byte "fmt " record of an integer PCM wave format.
std::string PcmFormat(uint32_t channels, uint32_t rate, uint32_t bits);

}  // namespace fuzz

#ifdef VIDCRAFT_LIBFUZZER
#define VIDCRAFT_FUZZ_TARGET(name)                                                      \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {           \
        return fuzz_##name::FuzzOne(data, size);                                        \
    }                                                                                   \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                \
        fuzz::WriteSeedsIfAsked(#name, fuzz_##name::FuzzSeeds);                         \
        return 0;                                                                       \
    }
#else
#define VIDCRAFT_FUZZ_TARGET(name)                                            \
    static const fuzz::Registrar fuzzRegistrar_##name{                       \
        fuzz::Target{#name, fuzz_##name::FuzzOne, fuzz_##name::FuzzSeeds}};
#endif
