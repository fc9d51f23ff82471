// The ad detection's black-frame mode over 15,000 frames (10 minutes at 25
// frames per second), without decoding: the frames are drawn once and
// handed out by reference. The peer makes one pass over the same frames,
// computing the same statistics and summing the black ones, so the
// difference is the detector's own walk: objects, positions, runs, spans,
// candidates and markers.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "app/dialogs/commercials/analysis_frame_source.h"
#include "app/dialogs/commercials/cut_commercial.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/scenes/image_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/commercial_markers.h"
#include "platform/base/media_subtypes.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kSamplesPerFrame = 1920;
constexpr int32_t kFrames = 15000;
// A short black run every 400 frames: a block every few runs, as breaks between ads give.
bool IsBlack(int32_t frame) { return frame % 400 < 4; }

IQZVideoFrame* MakeFrame(uint32_t colour) {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, 720, 576, -1.0);
    IQZVideoFrame* frame = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
    if (frame == nullptr) std::abort();
    FillVideoFrame(frame, colour);
    return frame;
}

class Frames : public IAnalysisFrameSource {
public:
    Frames() : ad_(MakeFrame(0x80A0C0)), black_(MakeFrame(0)) {}
    ~Frames() override {
        ad_->Release();
        black_->Release();
    }
    IQZVideoFrame* Frame(int32_t index) { return IsBlack(index) ? black_ : ad_; }
    IQZVideoFrame* GetAnalysisFrame(ProjektInfo*, int32_t mediaPosition, ProjektInfo*) override {
        IQZVideoFrame* f = Frame(mediaPosition / kSamplesPerFrame);
        f->AddRef();
        return f;
    }
    bool HasVideoReader(ProjektInfo*) override { return true; }
    bool GetFrameRate(ProjektInfo*, double* fps) override {
        *fps = 25.0;
        return true;
    }
    void RedrawMarkers(ProjektInfo*) override {}

private:
    IQZVideoFrame* ad_;
    IQZVideoFrame* black_;
};

struct Movie {
    Movie() {
        if (!CreateSampleBase()) std::abort();
        ProjektParams v;
        v.Init();
        v.pp_FileName = "Movie.VIP";
        v.pp_Rate = kRate;
        arrangement = CreateProjekt(&v, 0);
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        w.pp_FileName = "recording.mpg";
        w.pp_DirName = "";
        w.pp_TrackCount = 1;
        w.sp_Flags = SI_FLAG_VIDEO;
        w.sp_Size = kRate;
        w.pp_Rate = kRate;
        media = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
        if (arrangement == nullptr || media == nullptr) std::abort();
        arrangement->pi_Periods = kRate;
        arrangement->pi_FrameRate = 25.0;
        // The working range drops a second at each end: 602 s give 15,000 frames.
        const int32_t length = (kFrames + 50) * kSamplesPerFrame;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = 0;
        ple->ple_EndZeit = ple->ple_TempEndZeit = length;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = length;
        InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&arrangement->pi_SampleInfoList), true);
    }
    ~Movie() { ReleaseSampleBase(); }
    ProjektInfo* arrangement = nullptr;
    ProjektInfo* media = nullptr;
};

void BM_BlackFrameDetection(benchmark::State& state) {
    Frames frames;
    SetAnalysisFrameSource(&frames);
    Movie movie;
    int blocks = 0;
    for (auto _ : state) {
        CCutCommercial cut;
        cut.InitSearch(movie.arrangement, nullptr, true, false, 35.0f);
        blocks = cut.Run();
        benchmark::DoNotOptimize(blocks);
        state.PauseTiming();
        DeleteCommercialMarkers(movie.media, true);
        state.ResumeTiming();
    }
    state.counters["blocks"] = blocks;
    state.counters["runs"] = BlackFrameRuns(movie.media)->sl_Count;
    state.SetItemsProcessed(state.iterations() * kFrames);
    SetAnalysisFrameSource(nullptr);
}

// The peer: the same frames, the same statistics (black-frame test against
// the previous frame), summed in one pass.
void BM_SumFrameStatistics(benchmark::State& state) {
    Frames frames;
    int black = 0;
    for (auto _ : state) {
        CImageInfo current, previous;
        current.darkThreshold = 35.0f;
        black = 0;
        for (int32_t i = 25; i < 25 + kFrames; ++i) {  // the frames of the working range
            IQZVideoFrame* f = frames.GetAnalysisFrame(nullptr, i * kSamplesPerFrame, nullptr);
            current.AnalyzeFrame(f->GetBitmapInfoHeader(), f->GetBits(), &previous, IMAGEINFO_BLACK_FRAME);
            black += (current.flags & IMAGEINFO_BLACK_FRAME) != 0;
            f->Release();
            previous.CopyFrom(current);
            current.Reset();
        }
        benchmark::DoNotOptimize(black);
    }
    state.counters["black"] = black;
    state.SetItemsProcessed(state.iterations() * kFrames);
}

}  // namespace

BENCHMARK(BM_BlackFrameDetection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumFrameStatistics)->Unit(benchmark::kMillisecond);
