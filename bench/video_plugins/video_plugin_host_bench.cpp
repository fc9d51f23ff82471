// The VirtualDub filter host's cost per 1080p frame with a pass-through
// filter (copy to 32 bits, call, copy back) against a memcpy of the frame,
// an object's chain of three such filters, and the fault guard's cost per call.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/module/fault_guard.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 24-bit frame in plain memory with no alpha plane. Its reference counts are constants, so it
// belongs to the benchmark that declares it and must outlive whatever was handed its address.
class BenchFrame final : public IQZVideoFrame {
public:
    // 1920 pixels take 5760 bytes, a multiple of four, so the rows need no padding.
    BenchFrame() : pixels_(static_cast<size_t>(kWidth) * 3 * kHeight) {
        header_.biSize = sizeof header_;
        header_.biWidth = kWidth;
        // A positive height means the rows run bottom-up. The fields not set here stay zero from
        // the member's initializer, which makes the format uncompressed RGB.
        header_.biHeight = kHeight;
        header_.biPlanes = 1;
        header_.biBitCount = 24;
        header_.biSizeImage = static_cast<uint32_t>(pixels_.size());
        // Since 13 is odd, the bytes run through all 256 values before the pattern repeats.
        for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<uint8_t>(i * 13);
    }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    BitmapInfoHeader* GetBitmapInfoHeader() override { return &header_; }
    uint8_t* GetBits() override { return pixels_.data(); }
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override { return nullptr; }
    uint8_t* GetAlphaBits() override { return nullptr; }
    int64_t GetSize() override { return static_cast<int64_t>(pixels_.size()); }
    HRESULT GetFormat(VideoFrameFormat*) override { return E_NOTIMPL; }
    void GetDimensions(int32_t* wh) override {
        wh[0] = kWidth;
        wh[1] = kHeight;
    }
    double GetAspectRatio() override { return 16.0 / 9.0; }
    int32_t GetRowLength() override { return kWidth; }
    void GetValidRect(DibRect*) override {}
    uint32_t GetFlags() override { return 0; }
    HRESULT SetValidRect(const DibRect*) override { return E_NOTIMPL; }
    HRESULT SetFlags(uint32_t) override { return E_NOTIMPL; }
    std::vector<uint8_t>& Pixels() { return pixels_; }

private:
    BitmapInfoHeader header_{};
    std::vector<uint8_t> pixels_;
};

// An object whose chain holds `count` copies of the pass-through filter,
// each under its own name in a plug-in folder, rendered as the video engine
// renders an object's chain.
class Chain {
public:
    explicit Chain(int count) {
        // mkdtemp needs the six X at the end and writes the chosen name over them, hence a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
        SetVideoPluginSearchSettings({folder_}, true, false);
        // The connection was already built with the address of object_, as members are made before
        // this body runs. The object's list has to be set up before the first AddPlugin puts
        // something in it.
        ListInit(&object_.ple_VideoPlugins, &object_.ple_VideoPluginCount);
        for (int i = 0; i < count; ++i) {
            const std::string name = "pass" + std::to_string(i) + ".vdf";
            std::filesystem::copy_file(BENCH_FILTER_FILE, folder_ + "/" + name);
            void* data = nullptr;
            int32_t size = 0;
            // The call stands before ok_ in the condition, so a later filter is still added after
            // an earlier one failed, while ok_ stays false once it has become false.
            ok_ = connection_.AddPlugin(name, folder_ + "/" + name, kVideoPluginVirtualDub, &data, &size, nullptr, 1) !=
                      nullptr &&
                  ok_;
        }
    }
    ~Chain() {
        // The chain is emptied while the filter files still exist and while the manager and the
        // object are alive.
        connection_.ResetChain(nullptr, true);
        std::error_code ec;
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    bool Run(BenchFrame& frame, int32_t number) {
        // Positions advance by 1764 for each frame, so frame 3 is asked for at 5292. Failure is
        // read from the manager below and not from this call.
        connection_.RenderChain(&frame, nullptr, number * 1764, kStageSource);
        // A failing filter is made inactive.
        for (VideoPluginChainEntry* e : connection_.GetChainEntries()) {
            if (!manager_.IsPluginActive(e->name)) return false;
        }
        return true;
    }
    bool Ok() const { return ok_; }

private:
    std::string folder_;
    VideoPluginManager manager_;
    PlayListEntry object_{};
    // Declared after manager_ and object_ because it is given their addresses: it is then built
    // after them and destroyed before them.
    VideoPluginTuvoConnection connection_{&object_, &manager_};
    bool ok_ = true;
};

void BM_FrameMemcpy(benchmark::State& state) {
    BenchFrame source, target;
    for (auto _ : state) {
        std::memcpy(target.Pixels().data(), source.Pixels().data(), source.Pixels().size());
        // Together with the clobber this makes the compiler treat the copied bytes as used;
        // otherwise it could drop the memcpy.
        benchmark::DoNotOptimize(target.Pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.Pixels().size()));
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

void BM_PassThroughChain(benchmark::State& state) {
    BenchFrame frame;
    // Loading the filters happens here, outside the timed loop. The chain is declared after the
    // frame, so it is taken down while the frame still exists.
    Chain chain(static_cast<int>(state.range(0)));
    if (!chain.Ok()) {
        state.SkipWithError("the pass-through filter did not load");
        return;
    }
    int32_t number = 0;
    for (auto _ : state) {
        // The same frame goes through again and again with a rising number, so each run asks for a
        // new position.
        if (!chain.Run(frame, number++)) {
            state.SkipWithError("a run failed");
            // SkipWithError does not leave the loop by itself, so it has to be left here.
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.Pixels().size()));
}
// Running one filter and three lets the cost of an added filter be told apart from the fixed cost
// of the chain.
BENCHMARK(BM_PassThroughChain)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

int g_counter = 0;
// The counter is made visible to the compiler as used, so the increment stays and both call
// benchmarks run the same small body.
void Increment(void*) { benchmark::DoNotOptimize(++g_counter); }

void BM_DirectCall(benchmark::State& state) {
    // A volatile pointer is read anew for each call, which keeps the compiler from inlining
    // Increment. The result is a real indirect call to set beside the guarded one.
    void (*volatile procedure)(void*) = Increment;
    for (auto _ : state) procedure(nullptr);
}
BENCHMARK(BM_DirectCall);

void BM_GuardedCall(benchmark::State& state) {
    // One record serves all iterations, so constructing it is not counted as part of the guard's
    // cost.
    plat::FaultInfo fault;
    for (auto _ : state) plat::CallGuarded(Increment, nullptr, &fault);
}
BENCHMARK(BM_GuardedCall);

}  // namespace
