// The search for a moved media file over a folder tree of 1k, 10k and 50k
// files: found by its folder tail (a few direct tests, whatever the tree
// holds), and not found at all with the walk of the file's own folder (every
// folder listed once), against a plain recursive listing of the same tree.
// The walk must stay linear in the number of files and near the listing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/loading/project_finder.h"

namespace {

namespace fs = std::filesystem;

// root/tree/f<k>/g<j>.wav in folders of 100 files, and root/tree/f0/clip.wav.
std::string MakeTree(int files) {
    const std::string root = (fs::is_directory("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                             "/finder-bench-" + std::to_string(getpid()) + "-" + std::to_string(files) + "/";
    if (fs::exists(root + "tree/f0/clip.wav")) return root;
    for (int i = 0; i < files; ++i) {
        const std::string folder = root + "tree/f" + std::to_string(i / 100) + "/";
        if (i % 100 == 0) fs::create_directories(folder);
        std::FILE* f = std::fopen((folder + "g" + std::to_string(i) + ".wav").c_str(), "wb");
        if (f != nullptr) std::fclose(f);
    }
    std::FILE* f = std::fopen((root + "tree/f0/clip.wav").c_str(), "wb");
    if (f != nullptr) std::fclose(f);
    return root;
}

void BM_FoundByFolderTail(benchmark::State& state) {
    const std::string root = MakeTree(static_cast<int>(state.range(0)));
    const std::vector<std::string> drives = {root};
    SetFinderDrives(&drives);
    const CProjectFinder finder("/gone/old/tree/f0/clip.wav", root + "Movie.ZUZ");
    std::string found;
    for (auto _ : state) {
        uint32_t flags = 0;
        benchmark::DoNotOptimize(finder.FindMissingFile(&found, &flags, 0, nullptr));
    }
    SetFinderDrives(nullptr);
}

void BM_WalkOfTheOwnFolder(benchmark::State& state) {
    const std::string root = MakeTree(static_cast<int>(state.range(0)));
    const std::vector<std::string> drives = {root};
    SetFinderDrives(&drives);
    const CProjectFinder finder(root + "tree/absent.wav");
    std::string found;
    for (auto _ : state) {
        uint32_t flags = kFindWholeOwnFolder;
        benchmark::DoNotOptimize(finder.FindMissingFile(&found, &flags, 0, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    SetFinderDrives(nullptr);
}

void BM_PlainRecursiveListing(benchmark::State& state) {
    const std::string root = MakeTree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(root + "tree")) n += e.is_regular_file() ? 1 : 0;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FoundByFolderTail)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_WalkOfTheOwnFolder)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_PlainRecursiveListing)->Arg(1000)->Arg(10000)->Arg(50000);

}  // namespace
