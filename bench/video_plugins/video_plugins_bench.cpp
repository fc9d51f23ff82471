// One 1920x1080 frame through a plug-in instance with 20 animated
// parameters, and a neighbouring frame through the plug-in connector, each
// beside a memcpy of the frame (the peer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "engine/video/vfx_modules/vfx_plugin_objects.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/records/effect_parameter_table.h"
#include "platform/base/media_subtypes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The neighbour's frame is ready in memory: the connector's cost is the
// frame it hands out plus its own work.
class ReadyFrames : public IVfxFrameServices {
public:
    // Stands in for decoding: the object, position and flags are not looked at, and each request
    // gets a frame from the given pool filled with the stored picture. On success the caller owns
    // the frame and has to release it.
    HRESULT GetSourceFrame(PlayListEntry*, int32_t, int32_t, uint32_t, IQZVideoAllocator* pool,
                           IQZVideoFrame** out) override {
        const HRESULT hr = pool->AllocateFrame(out, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__);
        if (SUCCEEDED(hr)) {
            const BitmapInfoHeader* h = (*out)->GetBitmapInfoHeader();
            // The row size is rounded up to four bytes and a top-down height is turned positive:
            // 5760 x 1080 is 6220800 bytes.
            const size_t bytes = static_cast<size_t>((int64_t{h->biWidth} * h->biBitCount + 31) / 32 * 4) *
                                 static_cast<size_t>(h->biHeight < 0 ? -h->biHeight : h->biHeight);
            // Bounded by both buffers, so a pool frame larger than the stored picture is filled
            // only in part.
            std::memcpy((*out)->GetBits(), source.data(), std::min(bytes, source.size()));
        }
        return hr;
    }
    VideoFrameFormat format;
    std::vector<uint8_t> source;
};

// Builds the project in the order its parts depend on each other: plug-in file and folder, sample
// base, project, two objects on one track, frame source, plug-in instance, and last the curves,
// which need the ids the loaded plug-in reports.
struct Setup {
    Setup() {
        folder = (std::filesystem::temp_directory_path() / ("vidcraft-plugin-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder);
        // The plug-in is found beside the running program through /proc, so the benchmark can be
        // started from any directory on Linux.
        std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe").parent_path() / PASS_THROUGH_PLUGIN,
                                   folder + "/passthrough.so", std::filesystem::copy_options::overwrite_existing);
        SetVfxPluginFolders({folder});
        CreateSampleBase();
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Bench.VIP";
        p.pp_TrackCount = 1;
        movie = CreateProjekt(&p, 0);
        // With 48000 periods and 25 frames a second, one frame spans 1920 positions.
        movie->pi_Periods = 48000;
        movie->pi_FrameRate = 25.0;
        before = Add(0, 48000);
        // The object runs from 48000 to 528000, which is 480000 positions or 250 frames. It starts
        // exactly where the first object ends, so that it has a direct neighbour.
        object = Add(48000, 48000 * 11);
        frames.format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 16.0 / 9.0);
        frames.source.assign(static_cast<size_t>(kWidth) * 3 * kHeight, 0x5A);
        // The address of a member is registered, so this Setup must live as long as frames may be
        // requested.
        SetVfxFrameServices(&frames);
        instance = new VfxInstance(object);
        VfxPluginDescription d;
        d.PluginType = kVfxPluginSingleFx;
        d.Creation = kVfxCreationComDll;
        // The description says .dll while the file copied above is passthrough.so, so loading
        // depends on the host matching the two.
        std::snprintf(d.ComDll, sizeof d.ComDll, "passthrough.dll");
        loaded = instance->Load(d);
        // Every parameter animated over the object.
        CurveKey plugin;
        // Curve keys are raw bytes; the 16 bytes of the GUID are copied in unchanged.
        std::memcpy(plugin.data(), &instance->EffectId(), 16);
        for (const GUID& id : instance->GetParameterIds()) {
            CurveKey param;
            std::memcpy(param.data(), &id, 16);
            ObjectCurve* c = ORFXFindOrCreateCurve(object, FX_GENERAL_VFX_PLUGIN_EFFECT, plugin.data(), param.data());
            // Eleven points from 48000 to 528000 cover the object from end to end. The values rise
            // from -32768 at k = 0 to 60000 - 32768 = 27232 at k = 10, so the remainder does not
            // wrap for these points.
            for (int k = 0; k <= 10; ++k) SetCurvePointAt(c, 48000 + k * 48000, (k * 6000) % 65536 - 32768);
            SetPluginCurveActive(object, plugin, param, true);
        }
    }
    PlayListEntry* Add(int32_t start, int32_t end) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        // The times are filled in before the insert, since sorting the object into the track
        // relies on them.
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = end;
        ple->ple_TempEndZeit = end;
        InsertObjectSorted(ple, GetTrack(movie, 0), true);
        return ple;
    }
    std::string folder;
    ProjektInfo* movie = nullptr;
    PlayListEntry* before = nullptr;
    PlayListEntry* object = nullptr;
    ReadyFrames frames;
    VfxInstance* instance = nullptr;
    bool loaded = false;
};

// The first benchmark to ask builds the setup, before its own timed loop, and later ones share it.
// It is not deleted, so its objects do not depend on the order in which statics are destroyed at
// exit.
Setup& Shared() {
    static Setup* s = new Setup();  // lives for the run
    return *s;
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(kWidth) * 3 * kHeight, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_Memcpy);

void BM_InstanceRender(benchmark::State& state) {
    Setup& s = Shared();
    if (!s.loaded) {
        state.SkipWithError("the pass-through plug-in did not load");
        return;
    }
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    IQZVideoFrame* a = nullptr;
    IQZVideoFrame* out = nullptr;
    // Both frames are allocated once and reused, so the loop measures rendering without
    // allocation.
    pool->AllocateFrame(&a, &s.frames.format, 0, __FILE__, __LINE__);
    pool->AllocateFrame(&out, &s.frames.format, 0, __FILE__, __LINE__);
    int32_t frame = 0;
    for (auto _ : state) {
        // The number is set before Render so that each iteration lands on another point of the 20
        // curves and their values have to be worked out again.
        s.instance->SetFrameNumber(frame);
        // Wraps after 249, the last of the object's 250 frames.
        frame = (frame + 1) % 250;
        benchmark::DoNotOptimize(s.instance->Render(a, nullptr, out));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * a->GetSize());
    // The frames go back before the allocator they came from is released.
    a->Release();
    out->Release();
    pool->Release();
}
BENCHMARK(BM_InstanceRender);

void BM_ConnectorNeighbourFrame(benchmark::State& state) {
    Setup& s = Shared();
    auto* connector = new CVFXPluginConnector(s.object, kVfxConnectorTransition);
    // A quarter of the way; the connector is handed a pointer, so the value lives outside the
    // loop.
    const double position = 0.25;
    // Taken from the frames received, so it stays 0 if the first request already fails.
    int64_t bytes = 0;
    for (auto _ : state) {
        IQZVideoFrame* frame = nullptr;
        if (FAILED(connector->GetFrame(1, 0, &position, &frame))) {
            state.SkipWithError("no frame");
            break;
        }
        bytes = frame->GetSize();
        // Released within the loop so that the pool can hand the same memory out again; holding on
        // to the frames would make each iteration allocate a new one.
        frame->Release();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    connector->Release();
}
BENCHMARK(BM_ConnectorNeighbourFrame);

}  // namespace
