// Frames from readers: VideoReader_GetFrameRGB24 on full-HD RGBA pictures of
// an in-memory reader (the 32-bit split and the caller's copy) against one
// memcpy of the 32-bit picture, the same through a pooled reader wrapper, and
// the cost of a steal with its replay. Heap allocations per frame are counted.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"

namespace {

std::atomic<int64_t> g_allocations{0};

// {B9C7DA5C-0ADE-459A-87FB-61438A8F6726}: the pooled AVI reader module.
constexpr GUID kPooledModule = {0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}};

int g_width = 1920;
int g_height = 1080;

// Hands out the same RGBA picture at every position, as a reader with its own buffer does.
class MemoryReader final : public IQZVideoStream, public IQZStatus {
public:
    MemoryReader() : picture_(sizeof(BitmapInfoHeader) + size_t(g_width) * size_t(g_height) * 4, 0x5A) {
        auto* head = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        *head = BitmapInfoHeader{40, g_width, g_height, 1, 32, 0, 0, 0, 0, 0, 0};
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream)
            *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZStatus)
            *out = static_cast<IQZStatus*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT OpenStream(const char*, GUID, uint32_t) override { return S_OK; }
    HRESULT CloseStream() override { return S_OK; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        std::memset(info, 0, sizeof *info);
        info->cbSize = sizeof *info;
        info->validRect = {0, 0, g_width, g_height};
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t*, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        return S_OK;
    }
    HRESULT GetStatus(void* block, int64_t* size, uint32_t) override {
        if (block != nullptr) std::memset(block, 1, size_t(*size));
        *size = 64;
        return S_OK;
    }
    HRESULT SetStatus(const void*, int64_t, uint32_t) override { return S_OK; }

private:
    ~MemoryReader() = default;
    std::atomic<int> refs_{1};
    std::vector<uint8_t> picture_;
};

IUnknown* MakeMemoryReader() { return static_cast<IQZVideoStream*>(new MemoryReader); }

void FrameLoop(benchmark::State& state, IUnknown* reader) {
    int64_t position = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = g_allocations.load(std::memory_order_relaxed);
        IQZVideoFrame* frame = nullptr;
        position += 40;
        if (FAILED(VideoReader_GetFrameRGB24(reader, &position, &frame, 0, __FILE__, __LINE__))) {
            state.SkipWithError("no frame");
            break;
        }
        benchmark::DoNotOptimize(frame->GetBits());
        frame->Release();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocations/frame"] = benchmark::Counter(double(allocations) / double(state.iterations()));
    state.SetBytesProcessed(state.iterations() * int64_t{g_width} * g_height * 4);
}

void BM_Memcpy32(benchmark::State& state) {
    std::vector<uint8_t> from(size_t(g_width) * size_t(g_height) * 4, 0x5A), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(from.size()));
}
BENCHMARK(BM_Memcpy32)->Unit(benchmark::kMillisecond);

void BM_GetFrameRGB24_BareReader(benchmark::State& state) {
    IUnknown* reader = MakeMemoryReader();
    FrameLoop(state, reader);
    reader->Release();
}
BENCHMARK(BM_GetFrameRGB24_BareReader)->Unit(benchmark::kMillisecond);

void BM_GetFrameRGB24_PooledWrapper(benchmark::State& state) {
    IUnknown* wrapper = CreateReaderWrapper(MakeMemoryReader, kPooledModule, 2);
    IQZVideoStream* stream = nullptr;
    wrapper->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream));
    stream->OpenStream("bench", MEDIASUBTYPE_RGB24, 0);
    FrameLoop(state, wrapper);
    stream->Release();
    wrapper->Release();
    ReleaseAllReaders();
}
BENCHMARK(BM_GetFrameRGB24_PooledWrapper)->Unit(benchmark::kMillisecond);

// Two wrappers of one module at the pool's limit of one reader: every
// request takes the reader from the other wrapper (save its status blob,
// close it) and replays blob and open before reading. Small pictures, so
// the steal is what is measured.
void BM_StealWithReplay(benchmark::State& state) {
    const int width = g_width, height = g_height;
    g_width = 8;
    g_height = 8;
    IUnknown* wrappers[2] = {CreateReaderWrapper(MakeMemoryReader, kPooledModule, 2),
                             CreateReaderWrapper(MakeMemoryReader, kPooledModule, 2)};
    for (IUnknown* w : wrappers) {
        IQZVideoStream* stream = nullptr;
        w->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream));
        stream->OpenStream("bench", MEDIASUBTYPE_RGB24, 0);
        stream->Release();
    }
    int64_t position = 0;
    int turn = 0;
    for (auto _ : state) {
        IQZVideoFrame* frame = nullptr;
        if (FAILED(VideoReader_GetFrameRGB24(wrappers[turn ^= 1], &position, &frame, 0, __FILE__, __LINE__))) {
            state.SkipWithError("no frame");
            break;
        }
        frame->Release();
    }
    state.counters["readers"] = GetPoolReaderCount();
    for (IUnknown* w : wrappers) w->Release();
    ReleaseAllReaders();
    g_width = width;
    g_height = height;
}
BENCHMARK(BM_StealWithReplay)->Unit(benchmark::kMicrosecond);

}  // namespace

// Counting replacements of the global allocation functions; the compiler
// sees free() of what its own operator new would have returned and warns.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
