// The program widgets' costs against peers doing the same work in the same run:
// - a 2-second job that moves the progress dialog 1,000 times a second (each
//   SetPos pumps the thread's messages and updates the texts), against the
//   same job without progress;
// - the transition partner search over 50 tracks of 200 objects each, against
//   one bare walk over the same objects;
// - the requester's layout arithmetic (balancing, wrapping, sizing and placing
//   every control) for 1,000 texts, against measuring the same texts alone.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/transitions/transition_partners.h"
#include "app/widgets/progress/progress_dialog.h"
#include "core/dialogs/requester_layout.h"
#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace {

// Both jobs make this many updates, and it is also the end of the dialog's range, so changing it
// keeps the two comparable.
constexpr int kUpdates = 2000;  // 2 seconds at 1,000 updates a second

// About a millisecond of the caller's own work per update: a fixed amount,
// so that both jobs do the same.
uint64_t Work(uint64_t seed) {
    uint64_t v = seed;
    // Each step needs the previous value, so the chain can't be skipped or run in parallel.
    // Feeding one call's result in as the next seed carries it through the whole job: 2,000 calls
    // of 600,000 steps.
    for (int i = 0; i < 600'000; ++i) v = v * 6364136223846793005ULL + 1442695040888963407ULL + (v >> 29);
    return v;
}

// Answers at once with IDOK, so a message box raised during the job can't halt the run waiting for
// a click.
class QuietBoxes : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
    int ShowSkinnedMessageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
};

void JobWithProgress(benchmark::State& state) {
    InitGuiLibraryObject();
    QuietBoxes boxes;
    SetMessageBoxUi(&boxes);
    for (auto _ : state) {
        // Built inside the loop, so creating, starting and destroying the dialog count towards the
        // time along with the 2,000 updates.
        CProgressDlg1 dialog(0);
        dialog.Begin("Export progress", 0, kUpdates);
        uint64_t v = 1;
        for (int i = 0; i < kUpdates; ++i) {
            v = Work(v);
            // Positions run from 0 to 1,999, one short of the end given to Begin.
            dialog.SetProgress(i);
            // A zero ends the job early; that iteration would then have done less work than the
            // peer and not be comparable.
            if (dialog.Continue() == 0) break;
        }
        benchmark::DoNotOptimize(v);
    }
    // The registered pointer refers to a local object, so it is cleared before that object goes
    // out of scope.
    SetMessageBoxUi(nullptr);
    ShutdownGuiLibraryObject();
}
BENCHMARK(JobWithProgress)->Unit(benchmark::kMillisecond)->Iterations(3);

void JobWithoutProgress(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t v = 1;
        for (int i = 0; i < kUpdates; ++i) v = Work(v);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(JobWithoutProgress)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kTracks = 50;
constexpr int kObjects = 200;
constexpr int32_t kObjectLength = 1000;

// A movie of 50 tracks, each with 200 video objects end to end.
class Arrangement {
public:
    // Builds a one-track video project first, then the movie, because each movie object points to
    // that single track as its media.
    Arrangement() {
        CreateSampleBase();
        // The process id keeps the folders of runs at the same time apart, since the destructor
        // removes the folder with all its contents.
        folder_ = (std::filesystem::temp_directory_path() / ("vidcraft-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(folder_);
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        w.pp_FileName = "video";
        // Only the pointer is handed over; the member string owns the characters and must not
        // change while they are in use.
        w.pp_DirName = folder_.c_str();
        w.pp_TrackCount = 1;
        w.sp_Flags = SI_FLAG_VIDEO;
        // 200 objects of 1,000 samples, so the media is 200,000 samples long.
        w.sp_Size = kObjects * kObjectLength;
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Movie";
        p.pp_TrackCount = kTracks;
        movie = CreateProjekt(&p, 0);
        int32_t track = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++track)
            for (int i = 0; i < kObjects; ++i) {
                PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
                ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList));
                ple->ple_Projekt = media_;
                // Each track is shifted one sample further than the one before, so edges on
                // different tracks don't coincide. Object 3 on track 25 runs from 3,025 to 4,025.
                ple->ple_StartZeit = i * kObjectLength + track;
                ple->ple_EndZeit = ple->ple_TempEndZeit = (i + 1) * kObjectLength + track;
                ple->ple_EndSample = ple->ple_OrigEndSample = kObjectLength;
                // Starts rise with i, so each object belongs behind those already on its track.
                InsertObjectSorted(ple, si, true);
            }
    }
    ~Arrangement() {
        // The movie goes first because its objects refer to the media project; the sample base
        // goes after both.
        DeleteProjekt(movie);
        DeleteProjekt(media_);
        ReleaseSampleBase();
        std::error_code ec;
        // The error code overload reports a failed removal there instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(folder_, ec);
    }
    ProjektInfo* movie = nullptr;

private:
    ProjektInfo* media_ = nullptr;
    std::string folder_;
};

void FindPartnersOn50By200(benchmark::State& state) {
    Arrangement a;
    TransitionPartners found;
    int32_t at = 0;
    for (auto _ : state) {
        // 7919 shares no factor with 200,000, so the position visits every sample once before
        // repeating. Near zero the window's start can be negative: position 5 gives -5 to 15.
        at = (at + 7919) % (kObjects * kObjectLength);
        benchmark::DoNotOptimize(FindTransitionPartners(a.movie, 25, at - 10, at + 10, false, &found));
    }
    // Counts 10,000 objects per search, the same as the peer, so the two item rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kTracks * kObjects);
}
BENCHMARK(FindPartnersOn50By200);

// The peer: the same walk, from the last track and object back, testing each
// object's window overlap and nothing else.
void OneWalkOver50By200(benchmark::State& state) {
    Arrangement a;
    int32_t at = 0;
    for (auto _ : state) {
        // Same start and stride as the search, so both see the same sequence of windows.
        at = (at + 7919) % (kObjects * kObjectLength);
        int overlapping = 0;
        for (auto* si = reinterpret_cast<SampleInfo*>(ListLast(&a.movie->pi_SampleInfoList)); si != nullptr;
             si = reinterpret_cast<SampleInfo*>(ListPrev(reinterpret_cast<ListNode*>(si))))
            for (auto* o = reinterpret_cast<PlayListEntry*>(ListLast(&si->si_PlayListEntryList)); o != nullptr;
                 o = reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(o))))
                overlapping += o->ple_StartZeit < at + 10 && o->ple_TempEndZeit > at - 10;
        benchmark::DoNotOptimize(overlapping);
    }
    state.SetItemsProcessed(state.iterations() * kTracks * kObjects);
}
BENCHMARK(OneWalkOver50By200);

// Every character 7 pixels wide, lines 13 tall: the arithmetic alone, no font.
class FixedWidthFont final : public ITextMetrics {
public:
    bool MeasureLine(std::string_view line, bool, int& width, int& height) const override {
        // The flag is ignored, so ten characters measure 70 wide in either style.
        width = static_cast<int>(line.size()) * 7;
        height = 13;
        return true;
    }
};

// 1,000 messages from one line to a long paragraph with line breaks.
std::vector<std::string> RequesterTexts() {
    std::vector<std::string> texts;
    const std::string words = "The file could not be written to the folder, please choose another one; ";
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        // Text i holds i % 12 + 1 copies, with a break after every fourth. Text 4 has five copies
        // and one break; text 11 has twelve and ends in a break.
        for (int n = 0; n <= i % 12; ++n) text += words + (n % 4 == 3 ? "\n" : "");
        texts.push_back(text);
    }
    return texts;
}

void RequesterLayoutFor1000Texts(benchmark::State& state) {
    const std::vector<std::string> texts = RequesterTexts();
    const FixedWidthFont font;
    const std::array<std::string, 4> buttons{"Yes", "No", "Cancel", ""};
    ReqTextGeometry geometry;
    geometry.textControl = {60, 40, 120, 53};
    geometry.textClientWidth = 60;
    geometry.textClientHeight = 13;
    for (int i = 0; i < 3; ++i) geometry.buttons[static_cast<size_t>(i)] = {true, 60, 60};
    ReqControls controls;
    controls.background = {0, 0, 300, 120};
    controls.buttonRow = {1, 90, 299, 119};
    controls.separator = {5, 20, 295, 21};
    controls.closeButton = {280, 3, 295, 18};
    // Gives 10 to 70, 80 to 140 and 150 to 210: 60 wide like the geometry's buttons, with gaps of
    // 10.
    for (int i = 0; i < 3; ++i) controls.buttons[static_cast<size_t>(i)] = {10 + 70 * i, 95, 70 + 70 * i, 115};
    const uint32_t parts = kReqPartIcon | kReqPartText | kReqPartButton1 | kReqPartButton2 | kReqPartButton3;
    for (auto _ : state) {
        int total = 0;
        for (const std::string& text : texts) {
            const ReqTextLayout layout = LayoutRequesterText(0, text, "", buttons, geometry, font, font, font);
            // A fresh copy for each text, so the starting rectangles stay the same for the next
            // one.
            ReqControls placed = controls;
            placed.text = layout.textControl;
            // Summing the widths makes every result count, so no layout can be dropped as unused.
            total += ArrangeRequesterControls(placed, parts, 32, 32, ReqSpacing{}, 300, 120).width;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(RequesterLayoutFor1000Texts);

void MeasuringThe1000TextsAlone(benchmark::State& state) {
    const std::vector<std::string> texts = RequesterTexts();
    const FixedWidthFont font;
    for (auto _ : state) {
        int total = 0;
        for (const std::string& text : texts) {
            int width = 0, height = 0;
            // Splitting into lines is part of the measured time here.
            MeasureTextBlock(SplitRequesterLines(text), font, true, width, height);
            total += width + height;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(MeasuringThe1000TextsAlone);

}  // namespace
