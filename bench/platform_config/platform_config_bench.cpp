// INI lookups once a file is in memory: one key of a 2,000-key file.
// The counters show that no lookup read the file again ("disk_reads" stays 0
// per run); run under `strace -c -e trace=%file,read` to see that only one
// stat() per lookup reaches the kernel.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/tests/test_folder.h"

namespace {

// 20 sections of 100 keys each.
std::string MakeIni(const std::string& folder) {
  const std::string file = folder + "/big.ini";
  std::ofstream out(file);
  for (int s = 0; s < 20; ++s) {
    out << "; section " << s << "\n[Section" << s << "]\n";
    for (int k = 0; k < 100; ++k) out << "Key" << k << " = value of " << s << "/" << k << "\n";
  }
  return file;
}

void BM_IniLookupAfterFirstLoad(benchmark::State& state) {
  TestFolder dir;
  const std::string file = MakeIni(dir.Path());
  char buf[256];
  GetPrivateProfileStringA("Section12", "Key57", "", buf, sizeof buf, file.c_str());  // first load
  const uint64_t reads = plat::ProfileDiskReads();
  for (auto _ : state) {
    const DWORD n = GetPrivateProfileStringA("section12", "KEY57", "", buf, sizeof buf, file.c_str());
    benchmark::DoNotOptimize(n);
  }
  state.counters["disk_reads"] = static_cast<double>(plat::ProfileDiskReads() - reads);
  if (std::string(buf) != "value of 12/57") state.SkipWithError("wrong value");
}
BENCHMARK(BM_IniLookupAfterFirstLoad);

void BM_IniIntLookupAfterFirstLoad(benchmark::State& state) {
  TestFolder dir;
  const std::string file = MakeIni(dir.Path());
  GetPrivateProfileIntA("Section3", "Key99", 0, file.c_str());
  const uint64_t reads = plat::ProfileDiskReads();
  for (auto _ : state) benchmark::DoNotOptimize(GetPrivateProfileIntA("Section3", "Key99", 0, file.c_str()));
  state.counters["disk_reads"] = static_cast<double>(plat::ProfileDiskReads() - reads);
}
BENCHMARK(BM_IniIntLookupAfterFirstLoad);

// For comparison: the one stat() that validates the in-memory copy.
void BM_StatOfTheFileAlone(benchmark::State& state) {
  TestFolder dir;
  const std::string file = MakeIni(dir.Path());
  struct stat st {};
  for (auto _ : state) benchmark::DoNotOptimize(::stat(file.c_str(), &st));
}
BENCHMARK(BM_StatOfTheFileAlone);

// The first load itself: read and index the 2,000-key file.
void BM_IniFirstLoad(benchmark::State& state) {
  TestFolder dir;
  const std::string file = MakeIni(dir.Path());
  char buf[256];
  for (auto _ : state) {
    state.PauseTiming();
    // A new inode makes the in-memory copy stale.
    std::filesystem::copy_file(file, file + ".new", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(file + ".new", file);
    state.ResumeTiming();
    benchmark::DoNotOptimize(GetPrivateProfileStringA("Section12", "Key57", "", buf, sizeof buf, file.c_str()));
  }
}
BENCHMARK(BM_IniFirstLoad);

void BM_RegistryDwordRead(benchmark::State& state) {
  TestFolder dir;
  plat::SetRegistryRootForTests(dir.Path());
  auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, "Software\\Tovek\\vidcraft\\Logging", true);
  if (!key || !key->SetDword("Trace logging", 3)) {
    state.SkipWithError("registry not writable");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(key->GetDword("Trace logging"));
  plat::SetRegistryRootForTests("");
}
BENCHMARK(BM_RegistryDwordRead);

}  // namespace
