// Sample memory: walking a 10-minute 44.1 kHz stereo disk sample element by
// element through a virtual pointer (16-bit and 24-bit), next to pread and
// pwrite of the same bytes in 32768-byte steps doing the same per-element
// work. Goals: the pointer within 1.5x of pread/pwrite for 16-bit data and
// within 2x for 24-bit data; a write walk that keeps overview level 1 current
// within 1.3x of one that does not. Also the cost of a page miss: a clean
// page reused, a dirty page written back first, and a hit for comparison.
// Every run reads a warm page cache.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kFrames = 44100LL * 60 * 10;
constexpr int64_t kElements = kFrames * 2;
constexpr int64_t kStep = 32768;

// Raw channel data files of both depths in a scratch folder, removed at exit.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "pages-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder = templ;
        Write(Path(16), 2);
        Write(Path(24), 3);
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ListInit(&pi.pi_CursorList, &pi.pi_CursorCount);
    }
    ~Scratch() {
        for (SampleInfo* si : {sample16, sample24}) {
            if (si != nullptr && si->si_Overview != nullptr) DeleteSample(&pi, si->si_Overview);
            if (si != nullptr) DeleteSample(&pi, si);
        }
        ReleaseSampleBase();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string Path(int bits) const { return folder + "/take" + std::to_string(bits) + ".raw"; }

    // The disk sample over the file (kept for the whole run).
    SampleInfo* Sample(int bits) {
        SampleInfo*& si = bits == 16 ? sample16 : sample24;
        if (si == nullptr) {
            SampleParams p;
            p.Init();
            p.sp_Size = static_cast<int32_t>(kFrames);
            p.sp_Bits = bits;
            p.sp_Flags = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_STEREO;
            si = CreateSample(&pi, &p, Path(bits).c_str(), 0);
            if (si == nullptr) std::abort();
        }
        return si;
    }
    // The 16-bit sample with a disk overview sample attached.
    SampleInfo* SampleWithOverview() {
        SampleInfo* si = Sample(16);
        if (si->si_Overview == nullptr) {
            SampleParams p;
            p.Init();
            p.sp_Size = static_cast<int32_t>(kFrames / kOverviewReduction);
            p.sp_Bits = 16;
            p.sp_Flags = SI_FLAG_DISK | SI_FLAG_STEREO;
            si->si_Overview = CreateSample(&pi, &p, (folder + "/take16.H0").c_str(), 0);
            if (si->si_Overview == nullptr) std::abort();
        }
        return si;
    }

    ProjektInfo pi{};
    std::string folder;

private:
    static void Write(const std::string& path, int bytes) {
        std::ofstream file(path, std::ios::binary);
        std::vector<uint8_t> block(static_cast<size_t>(kStep / 4 * 3 * 4));
        const int64_t total = kElements * bytes;
        for (int64_t done = 0; done < total; done += static_cast<int64_t>(block.size())) {
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((done + i) * 37 >> 3);
            const int64_t n = std::min<int64_t>(static_cast<int64_t>(block.size()), total - done);
            file.write(reinterpret_cast<const char*>(block.data()), n);
        }
    }

    SampleInfo* sample16 = nullptr;
    SampleInfo* sample24 = nullptr;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

int64_t FileBytes(int bits) { return kElements * (bits == 16 ? 2 : 3); }

// --- Reading -------------------------------------------------------------

// A read walk over the whole sample summing its elements (T: int16_t for
// 16-bit, float for 24-bit), element by element with the bounds check per
// element, or a window at a time: the loop over a window has no check per
// element and vectorises like the pread loop.
template <class T, class Sum>
void PointerRead(benchmark::State& state, int bits, bool windows) {
    SampleInfo* si = TheScratch().Sample(bits);
    for (auto _ : state) {
        Sum sum = 0;
        VPointer* vp = CreateVPointer(si, 0, VP_READ, sizeof(T));
        if (windows) {
            do {
                const auto* p = reinterpret_cast<const T*>(vp->vp_Cur);
                const int64_t n = VPointerWindowElements(vp);
                for (int64_t i = 0; i < n; ++i) sum += p[i];
                vp->vp_Cur = vp->vp_End;
            } while (NextPage(vp));
        } else {
            for (;;) {
                sum += *reinterpret_cast<const T*>(vp->vp_Cur);
                vp->vp_Cur += sizeof(T);
                if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) break;
            }
        }
        FreeVPointer(vp);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes(bits));
}

// Element by element (arg 0) or a window at a time (arg 1).
void BM_PointerRead16(benchmark::State& state) { PointerRead<int16_t, int64_t>(state, 16, state.range(0) != 0); }
BENCHMARK(BM_PointerRead16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PointerRead24(benchmark::State& state) { PointerRead<float, double>(state, 24, state.range(0) != 0); }
BENCHMARK(BM_PointerRead24)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same walk through the element functions (a switch on the width per element).
void BM_PointerReadAsShort16(benchmark::State& state) {
    SampleInfo* si = TheScratch().Sample(16);
    for (auto _ : state) {
        int64_t sum = 0;
        VPointer* vp = CreateShortVPointer(si, 0, VP_READ);
        for (int64_t i = 0; i < kElements; ++i) sum += ReadSampleAsShort(vp);
        FreeVPointer(vp);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes(16));
}
BENCHMARK(BM_PointerReadAsShort16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PreadRead16(benchmark::State& state) {
    const int fd = ::open(TheScratch().Path(16).c_str(), O_RDONLY);
    std::vector<int16_t> buffer(kStep / 2);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int64_t at = 0; at < FileBytes(16); at += kStep) {
            const ssize_t n = ::pread(fd, buffer.data(), kStep, at);
            for (ssize_t i = 0; i < n / 2; ++i) sum += buffer[static_cast<size_t>(i)];
        }
        benchmark::DoNotOptimize(sum);
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * FileBytes(16));
}
BENCHMARK(BM_PreadRead16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// pread of the three-byte values, each widened to a float as the pointer shows it.
void BM_PreadRead24(benchmark::State& state) {
    const int fd = ::open(TheScratch().Path(24).c_str(), O_RDONLY);
    constexpr int64_t kStep24 = kStep / 4 * 3;
    std::vector<uint8_t> buffer(kStep24);
    for (auto _ : state) {
        double sum = 0;
        for (int64_t at = 0; at < FileBytes(24); at += kStep24) {
            const ssize_t n = ::pread(fd, buffer.data(), kStep24, at);
            for (ssize_t i = 0; i + 2 < n; i += 3) {
                const int32_t v = static_cast<int32_t>((buffer[i] << 8) | (buffer[i + 1] << 16) |
                                                       (static_cast<uint32_t>(buffer[i + 2]) << 24));
                sum += static_cast<float>(v) / 2147483392.0f;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * FileBytes(24));
}
BENCHMARK(BM_PreadRead24)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// --- Writing -------------------------------------------------------------

// A write walk over the whole sample, then the write-back. fresh: the range
// is marked unread first (new data: nothing is read), else every page is read
// before it is overwritten.
void PointerWrite(benchmark::State& state, SampleInfo* si, int32_t mode, bool fresh, bool windows) {
    const int32_t width = si->si_MemBytesPerSample;
    for (auto _ : state) {
        if (fresh) MarkBlocksUnread(si, 0, si->si_Size);
        VPointer* vp = CreateVPointer(si, 0, mode, width);
        int32_t value = 0;
        if (windows) {
            do {
                const int64_t n = VPointerWindowElements(vp);
                if (width == 2) {
                    auto* p = reinterpret_cast<int16_t*>(vp->vp_Cur);
                    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) p[i] = static_cast<int16_t>(value + i);
                } else {
                    auto* p = reinterpret_cast<float*>(vp->vp_Cur);
                    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i)
                        p[i] = static_cast<float>((value + i) & 0xFFFF) / 65536.0f;
                }
                value += static_cast<int32_t>(n);
                vp->vp_Cur = vp->vp_End;
            } while (NextPage(vp));
        } else if (width == 2) {
            for (;;) {
                *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(value++);
                vp->vp_Cur += 2;
                if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) break;
            }
        } else {
            for (;;) {
                *reinterpret_cast<float*>(vp->vp_Cur) = static_cast<float>(value++ & 0xFFFF) / 65536.0f;
                vp->vp_Cur += 4;
                if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) break;
            }
        }
        FreeVPointer(vp);
        if (!WriteAllPagesForSI(&TheScratch().pi, si) ||
            (si->si_Overview != nullptr && !WriteAllPagesForSI(&TheScratch().pi, si->si_Overview))) {
            state.SkipWithError("write-back failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * si->si_Size * si->si_FileBytesPerSample);
}

// Element by element (arg 0) or a window at a time (arg 1).
void BM_PointerWrite16(benchmark::State& state) {
    PointerWrite(state, TheScratch().Sample(16), VP_WRITE, true, state.range(0) != 0);
}
BENCHMARK(BM_PointerWrite16)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Over existing data: every page is read before it is overwritten.
void BM_PointerOverwrite16(benchmark::State& state) {
    PointerWrite(state, TheScratch().Sample(16), VP_WRITE, false, true);
}
BENCHMARK(BM_PointerOverwrite16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PointerWrite24(benchmark::State& state) {
    PointerWrite(state, TheScratch().Sample(24), VP_WRITE, true, state.range(0) != 0);
}
BENCHMARK(BM_PointerWrite24)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The overview pair: the same sample with an overview attached, with and
// without the bit (window walks).
void BM_PointerWriteOverviewOff16(benchmark::State& state) {
    PointerWrite(state, TheScratch().SampleWithOverview(), VP_WRITE, true, true);
}
BENCHMARK(BM_PointerWriteOverviewOff16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PointerWriteOverviewOn16(benchmark::State& state) {
    PointerWrite(state, TheScratch().SampleWithOverview(), VP_WRITE_OVERVIEW, true, true);
}
BENCHMARK(BM_PointerWriteOverviewOn16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void PwriteBaseline(benchmark::State& state, int bits) {
    const int fd = ::open(TheScratch().Path(bits).c_str(), O_WRONLY);
    const int64_t step = bits == 16 ? kStep : kStep / 4 * 3;
    std::vector<uint8_t> buffer(static_cast<size_t>(step));
    for (auto _ : state) {
        int32_t value = 0;
        for (int64_t at = 0; at < FileBytes(bits); at += step) {
            if (bits == 16) {
                auto* out = reinterpret_cast<int16_t*>(buffer.data());
                for (int64_t i = 0; i < step / 2; ++i) out[i] = static_cast<int16_t>(value++);
            } else {
                for (int64_t i = 0; i < step; i += 3) {
                    const auto v = static_cast<int32_t>(static_cast<float>(value++ & 0xFFFF) / 65536.0f * 8388607.0f);
                    buffer[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
                    buffer[static_cast<size_t>(i + 1)] = static_cast<uint8_t>(v >> 8);
                    buffer[static_cast<size_t>(i + 2)] = static_cast<uint8_t>(v >> 16);
                }
            }
            if (::pwrite(fd, buffer.data(), static_cast<size_t>(step), at) != step) {
                state.SkipWithError("pwrite failed");
                break;
            }
        }
    }
    ::close(fd);
    state.SetBytesProcessed(state.iterations() * FileBytes(bits));
}

void BM_PwriteWrite16(benchmark::State& state) { PwriteBaseline(state, 16); }
BENCHMARK(BM_PwriteWrite16)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PwriteWrite24(benchmark::State& state) { PwriteBaseline(state, 24); }
BENCHMARK(BM_PwriteWrite24)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// --- Page misses ---------------------------------------------------------

// One pointer created and released per iteration, on blocks taken in turn
// from a set of `blocks` blocks: with 1 block every call is a hit; with 16
// blocks every call is a miss that reuses the least recent of the 8 pages
// (clean for reads; written back first, with its run, for writes).
void PageCycle(benchmark::State& state, int32_t mode) {
    SampleInfo* si = TheScratch().Sample(16);
    const int64_t blocks = state.range(0);
    int64_t n = 0;
    for (auto _ : state) {
        VPointer* vp = CreateShortVPointer(si, (n++ % blocks) * (kStep / 2), mode);
        if (vp == nullptr) {
            state.SkipWithError("no pointer");
            break;
        }
        FreeVPointer(vp);
    }
    WriteAllPagesForSI(&TheScratch().pi, si);
}

void BM_PageMissRead(benchmark::State& state) { PageCycle(state, VP_READ); }
BENCHMARK(BM_PageMissRead)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PageMissWrite(benchmark::State& state) { PageCycle(state, VP_WRITE); }
BENCHMARK(BM_PageMissWrite)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
