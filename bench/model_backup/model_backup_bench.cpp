// Backups move media files as they are: the copy with progress of a 1 GiB
// file next to `cp` and to a bare copy_file_range loop with the same data
// sync our copy does before its rename; and packing and unpacking a backup
// folder of media (stored, not compressed) next to the zip and unzip
// programs on the same folder. All on a warm page cache; outputs are removed
// between runs outside the timing.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "model/media/file_copy_progress.h"
#include "platform/zip/zip_archive.h"

// Times copying, packing and unpacking of media files against command-line programs and a bare
// system-call loop. TheScratch() builds the inputs on first use: a 1 GiB file, a folder of ten
// clips and a finished archive of that folder. The benchmarks write into its output folder and
// empty it with the timer stopped, so a pass does not meet the results of the one before. Run()
// starts the outside programs and hands them this environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int64_t kCopyBytes = int64_t{1} << 30;
constexpr int kMediaFiles = 10;
constexpr int64_t kMediaBytes = int64_t{50} << 20;  // 10 x 50 MiB: a 500 MiB backup

void WriteFile(const std::string& path, int64_t size, uint32_t seed) {
    std::ofstream out(path, std::ios::binary);
    // 2^18 words of 4 bytes make a 1 MiB block.
    std::vector<uint32_t> block(1 << 18);
    for (int64_t done = 0; done < size; done += static_cast<int64_t>(block.size() * 4)) {
        // The arithmetic is unsigned and simply wraps around. The seed shifts every word, so the
        // clips, with seeds 0 to 9, differ from one another.
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint32_t>(done + i) * 2654435761u + seed;
        // The minimum cuts the last block when the size is not a multiple of 1 MiB. The sizes used
        // here, 1024 and 50 blocks, come out even.
        out.write(reinterpret_cast<const char*>(block.data()),
                  static_cast<std::streamsize>(std::min<int64_t>(size - done, block.size() * 4)));
    }
}

// Owns the temporary folder and everything below it. A failure to make the folder or the archive
// aborts the process, since the benchmarks would have no input to measure.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "backup-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder = templ;
        out = folder + "/out";
        media = folder + "/Backup";
        fs::create_directories(out);
        fs::create_directories(media);
        big = folder + "/big.mpg";
        WriteFile(big, kCopyBytes, 1);
        for (int i = 0; i < kMediaFiles; ++i)
            WriteFile(media + "/clip" + std::to_string(i) + ".mpg", kMediaBytes, static_cast<uint32_t>(i));
        // The archive lies beside the output folder, not in it, so ClearOutputs() leaves it for
        // both unzip benchmarks.
        archive = folder + "/Backup.zip";
        if (!plat::ZipFolder(media, archive, {})) std::abort();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void ClearOutputs() const {
        std::error_code ec;
        // Removes the folder with its contents and makes it again, because the next pass expects
        // it to exist.
        fs::remove_all(out, ec);
        fs::create_directories(out, ec);
    }
    std::string folder, out, media, big, archive;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// Runs a program, waits for it, and returns true for exit status 0. It changes its own copy of the
// arguments. With a folder given, the command goes through a shell: {"zip", "-q"} in /tmp/x
// becomes cd '/tmp/x' && exec 'zip' '-q'. Folder and arguments must therefore contain no single
// quote.
bool Run(std::vector<std::string> args, const std::string& dir = std::string()) {
    std::vector<char*> argv;
    std::string line;
    if (!dir.empty()) {
        // exec replaces the shell with the program, so the status waited for is the program's own.
        // If cd fails, the shell's non-zero status is returned.
        line = "cd '" + dir + "' && exec";
        for (const std::string& a : args) line += " '" + a + "'";
        args = {"sh", "-c", line};
    }
    // The pointers refer to the strings in args, which must not change from here until the spawn.
    // The list has to end with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH and returns an error number rather than -1, hence the comparison
    // with zero.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_CopyFileRangeWithProgress(benchmark::State& state) {
    Scratch& s = TheScratch();
    InMemoryAppServices().Reset();
    const std::string target = s.out + "/copy.mpg";
    for (auto _ : state) {
        if (CopyFileRangeWithProgress(target.c_str(), s.big.c_str(), kCopySequentialRead, 0) != 1) {
            state.SkipWithError("copy failed");
            break;
        }
        // Deleting a 1 GiB file takes time of its own, which would otherwise be added to the copy.
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CopyFileRangeWithProgress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyWithCp(benchmark::State& state) {
    Scratch& s = TheScratch();
    for (auto _ : state) {
        // Starting the process and waiting for it is part of the time measured for cp.
        if (!Run({"cp", s.big, s.out + "/copy.mpg"})) {
            state.SkipWithError("cp failed");
            break;
        }
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// copy_file_range and fdatasync, as our copy does before it renames.
void BM_CopyFileRangeAndSync(benchmark::State& state) {
    Scratch& s = TheScratch();
    const std::string target = s.out + "/copy.mpg";
    for (auto _ : state) {
        const int in = ::open(s.big.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int64_t left = kCopyBytes;
        while (left > 0) {
            // A call may copy less than asked for, so the remainder is requested again until
            // nothing is left.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
            if (n <= 0) break;
            left -= n;
        }
        ::fdatasync(out);
        ::close(in);
        ::close(out);
        // Tested after both files are closed, so an incomplete copy leaves no descriptor open.
        if (left != 0) {
            state.SkipWithError("copy_file_range failed");
            break;
        }
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kCopyBytes);
}
BENCHMARK(BM_CopyFileRangeAndSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ZipFolderStored(benchmark::State& state) {
    Scratch& s = TheScratch();
    for (auto _ : state) {
        // The new archive is written outside the folder being packed, so it cannot become one of
        // its own entries.
        if (!plat::ZipFolder(s.media, s.out + "/Backup.zip", {})) {
            state.SkipWithError("zip failed");
            break;
        }
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    // Counts the media that went in, 10 * 52,428,800 = 524,288,000 bytes, not the size of the
    // archive.
    state.SetBytesProcessed(state.iterations() * kMediaFiles * kMediaBytes);
}
BENCHMARK(BM_ZipFolderStored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ZipProgramStored(benchmark::State& state) {
    Scratch& s = TheScratch();
    for (auto _ : state) {
        // -0 stores without compressing and -r takes in the whole folder. Running inside the media
        // folder with "." keeps the entry names relative to it.
        if (!Run({"zip", "-q", "-0", "-r", s.out + "/Backup.zip", "."}, s.media)) {
            state.SkipWithError("zip program failed");
            break;
        }
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kMediaFiles * kMediaBytes);
}
BENCHMARK(BM_ZipProgramStored)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UnzipArchive(benchmark::State& state) {
    Scratch& s = TheScratch();
    for (auto _ : state) {
        // Reads the archive made during set-up, the same one the unzip program gets.
        if (!plat::UnzipArchive(s.archive, s.out + "/Backup00", nullptr)) {
            state.SkipWithError("unzip failed");
            break;
        }
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kMediaFiles * kMediaBytes);
}
BENCHMARK(BM_UnzipArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_UnzipProgram(benchmark::State& state) {
    Scratch& s = TheScratch();
    for (auto _ : state) {
        // unzip asks before it replaces an existing file, so this depends on the output folder
        // having been emptied after the pass before.
        if (!Run({"unzip", "-qq", s.archive, "-d", s.out + "/Backup00"})) {
            state.SkipWithError("unzip program failed");
            break;
        }
        state.PauseTiming();
        s.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kMediaFiles * kMediaBytes);
}
BENCHMARK(BM_UnzipProgram)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
