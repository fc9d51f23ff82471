// Cuts to beats over a first track of 1,000, 10,000 and 50,000 pictures with
// music carrying 100,000 beats (150 BPM, a bar every fourth): one pass over
// the track and a search in the sorted beats per cut, so linear in the cuts.
// Each iteration starts from the same arrangement (the cuts off the beats).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/beats/cuts_to_beats.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"

namespace {

namespace fs = std::filesystem;

// Times CutsToBeats on an arrangement of two tracks, whose music medium carries the beats as
// markers. Build fills both tracks and notes the start and end of each picture, and Restore writes
// those times back before each pass, outside the timing. The sample base has to exist before Build
// creates its first project. It is released after the loop, and the folder used for the media is
// removed last.
constexpr int32_t kBeats = 100000;

// The path is fixed on first use, so Media and the final removal agree on it, and the process id
// keeps simultaneous runs apart. The folder itself is created in Media.
fs::path BenchFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("video-beats-bench-" + std::to_string(getpid()));
    return folder;
}

ProjektInfo* Media(uint32_t flags, const char* name) {
    ProjektParams w;
    w.Init();
    w.pp_Type = PI_TYPE_WAVE;
    w.pp_FileName = name;
    const std::string folder = BenchFolder().string();
    fs::create_directories(folder);
    // Only the pointer is stored here, so the local string has to live until CreateProjekt
    // returns.
    w.pp_DirName = folder.c_str();
    w.pp_TrackCount = 1;
    w.sp_Flags = flags;
    w.sp_Size = 1000;
    return CreateProjekt(&w, CPO_NO_OVERVIEWS);
}

PlayListEntry* Add(SampleInfo* track, ProjektInfo* media, int32_t start, int32_t end) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    if (ple == nullptr) return nullptr;
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
    ple->ple_Projekt = media;
    ple->ple_StartZeit = start;
    ple->ple_EndZeit = ple->ple_TempEndZeit = end;
    // The sample length is the distance on the track, not the size of the medium: a picture from
    // 30870 to 61740 gets 30870, though Media declares only 1000 samples.
    ple->ple_EndSample = ple->ple_OrigEndSample = end - start;
    ple->ple_Flags &= ~PLE_SELECTED;
    InsertObjectSorted(ple, track, true);
    return ple;
}

struct Arrangement {
    ProjektInfo* pi = nullptr;
    std::vector<PlayListEntry*> pictures;
    std::vector<std::pair<int32_t, int32_t>> layout;
    // Writes the noted times straight into the entries without inserting them again, so it relies
    // on the track keeping its order and its entries. ple_OrigEndSample is not reset, since layout
    // holds only start and end.
    void Restore() {
        for (size_t i = 0; i < pictures.size(); ++i) {
            pictures[i]->ple_StartZeit = layout[i].first;
            pictures[i]->ple_EndZeit = pictures[i]->ple_TempEndZeit = layout[i].second;
            pictures[i]->ple_EndSample = layout[i].second - layout[i].first;
        }
    }
};

// Pictures of 0.7 s on the first track (cuts off the beats), the music below
// them with the beats in its media; all within 32-bit positions.
bool Build(Arrangement& a, int64_t cuts) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Bench";
    p.pp_TrackCount = 2;
    a.pi = CreateProjekt(&p, 0);
    ProjektInfo* pictures = Media(SI_FLAG_PICTURE, "pictures");
    ProjektInfo* music = Media(SI_FLAG_RAM, "music");
    if (a.pi == nullptr || pictures == nullptr || music == nullptr) return false;
    a.pi->pi_FrameRate = 25.0;
    const int32_t rate = a.pi->pi_Periods;
    const int32_t beat = rate * 2 / 5;
    // Computed in 64 bits, but cast to 32 below. At a rate of 44100 a beat is 17640 samples and
    // the music ends at 1,764,000,000, under the limit of 2,147,483,647; a rate above about 53,600
    // would pass it.
    const int64_t musicEnd = static_cast<int64_t>(kBeats) * beat;
    for (int32_t i = 0; i < kBeats; ++i) {
        DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
        if (m == nullptr) return false;
        m->dme_Position = static_cast<uint32_t>(i) * static_cast<uint32_t>(beat);
        m->dme_KindBits = i % 4 == 0 ? 0x21u : 0x1u;
        InsertDspMarkerSorted(music, m);
    }
    if (Add(GetTrack(a.pi, 1), music, 0, static_cast<int32_t>(musicEnd)) == nullptr) return false;
    const int32_t length = rate * 7 / 10;
    // One picture more than cuts, because a cut lies between two neighbours. At 44100 the first
    // cut, 30870, falls between the beats at 17640 and 35280. With 50,000 cuts the last picture
    // ends at 1,543,530,870, still within the music.
    for (int64_t i = 0; i <= cuts; ++i) {
        const auto start = static_cast<int32_t>(i * length);
        PlayListEntry* o = Add(GetTrack(a.pi, 0), pictures, start, start + length);
        if (o == nullptr) return false;
        a.pictures.push_back(o);
        a.layout.push_back({start, start + length});
    }
    a.pi->pi_Size = static_cast<int32_t>(musicEnd);
    SetCursorEntry(a.pi, GetCursorKindDefaultName(MARKER_START), MARKER_START, 0, 0);
    SetCursorEntry(a.pi, GetCursorKindDefaultName(MARKER_END), MARKER_END, static_cast<int32_t>(musicEnd), 0);
    return true;
}

void BM_CutsToBeats(benchmark::State& state) {
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    Arrangement a;
    if (!Build(a, state.range(0))) {
        state.SkipWithError("arrangement not built");
    } else {
        for (auto _ : state) {
            // Without the reset, later passes would start from cuts that an earlier pass had
            // already moved.
            state.PauseTiming();
            a.Restore();
            state.ResumeTiming();
            benchmark::DoNotOptimize(CutsToBeats(a.pi));
        }
        state.SetComplexityN(state.range(0));
    }
    // Reached after a failed Build too, so the next size starts with a new sample base and folder.
    // The pointers left in the arrangement are not used after this.
    ReleaseSampleBase();
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
}
BENCHMARK(BM_CutsToBeats)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
