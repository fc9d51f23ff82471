// The counter tree: permanent counters, the dialog's "All" and "Dynamic
// Add", the one-frame bracket that sums each counter's intervals into one
// sample, and the time stamp of exported frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/counters/performance_counters.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/tests/test_video_stream.h"
#include "engine/video/render/video_engine.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

// Exercises a process-wide tree of timers that callers reach through handles, which stay empty
// until a counter is registered. The counter tests register, start, stop and remove counters, then
// read back the tree, the handles and the sample counts. Because that state is global, the counter
// tests begin and end with a release. Further down, real frames are rendered to check that output
// opens the one-frame bracket by itself, and export stamps are checked as text and as pixels. This
// helper flattens the tree recursively, a parent before its children and siblings in link order.
std::vector<std::string> Names(PerformanceCounterNode* first) {
    std::vector<std::string> names;
    for (PerformanceCounterNode* n = first; n != nullptr; n = n->next.load()) {
        names.push_back(n->timer.Name());
        for (const std::string& below : Names(n->firstChild.load())) names.push_back(below);
    }
    return names;
}

// Gives the table's handle, not the timer: load() on it is null until the counter is registered
// and again after it is removed. `occurrence` counts from 0 among rows that share a name.
PerformanceCounterHandle* Row(const char* name, int occurrence = 0) {
    return PerformanceCounterTableHandle(PerformanceCounterRow(name, occurrence));
}

class PerformanceCounters : public ::testing::Test {
protected:
    void SetUp() override { ReleasePerformanceCounters(); }
    void TearDown() override {
        // The window passed to the dialog is a local of the test body and is gone by now, so it is
        // detached before the counters are released.
        SetPerformanceDialog(nullptr, nullptr);
        ReleasePerformanceCounters();
    }
};

TEST_F(PerformanceCounters, TableTreeAndTheDialogChoices) {
    // Each row must name a parent with a smaller index, so one pass in table order meets a parent
    // before its children. Row 0 can only pass with a negative parentRow.
    int parentsFirst = 0;
    for (int row = 0; row < kPerformanceCounterRows; ++row)
        if (kPerformanceCounterTable[row].parentRow < row) ++parentsFirst;
    EXPECT_EQ(parentsFirst, kPerformanceCounterRows);

    RegisterPermanentPerformanceCounters();
    std::vector<std::string> names = Names(FirstPerformanceCounterNode());
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(names.front(), "One Frame");
    // An on-demand row: registering the permanent counters leaves its handle empty.
    EXPECT_EQ(Row("YUY2toRGB")->load(), nullptr);

    RegisterAllPerformanceCounters();
    // 14 permanent counters plus 100 on-demand ones; the removal further down takes it back to 14.
    EXPECT_EQ(Names(FirstPerformanceCounterNode()).size(), 114u);
    EXPECT_EQ(GetPerformanceDisplayMode(), 0);
    // Two rows of one name are two counters under their own parents.
    ProfileTimer* outCreate = Row("BitmapCreate", 0)->load();
    ProfileTimer* inCreate = Row("BitmapCreate", 1)->load();
    ASSERT_NE(outCreate, nullptr);
    EXPECT_NE(outCreate, inCreate);
    EXPECT_EQ(FindPerformanceCounterNode(FirstPerformanceCounterNode(), outCreate)->parent->timer.Name(), "OutCache");
    EXPECT_EQ(FindPerformanceCounterNode(FirstPerformanceCounterNode(), inCreate)->parent->timer.Name(), "InCache");
    // The timer keeps 20 characters of a name.
    EXPECT_EQ(Row("DV Realtime Transmit Frame")->load()->Name(), "DV Realtime Transmit");
    // Only the timer's own name is cut; the lookup still needs the full name from the table.
    EXPECT_EQ(Row("Commercial Frame Analysis")->load()->Name(), "Commercial Frame Ana");
    EXPECT_EQ(Row("MTP: Wait for free Link")->load()->Name(), "MTP: Wait for free L");
    EXPECT_EQ(Row("QzVideoMode ColorConv")->load()->Name(), "QzVideoMode ColorCon");

    // "Dynamic Add" leaves exactly the permanent counters, in their order of registration.
    RemoveOnDemandPerformanceCounters();
    EXPECT_EQ(GetPerformanceDisplayMode(), 1);
    names = Names(FirstPerformanceCounterNode());
    // Names() goes down into children before moving to the next sibling, so this order depends on
    // the nesting as well as on the registration order.
    std::vector<std::string> depthFirst = {"One Frame", "DrawBMP/AVI", "PrepareGBuff", "GetVideoFrame",
                                           "FrameRead", "Decompress", "YUY2 Restore", "Source Deinterlace",
                                           "MoveZoomRot", "DoSingleFX", "Mix", "PaintVideo",
                                           "PaintVideo Prepare", "PaintVideo Direct"};
    EXPECT_EQ(names, depthFirst);
    // Removal also empties the table handle, which is what lets the next start create the counter
    // anew.
    EXPECT_EQ(Row("BitmapCreate", 0)->load(), nullptr);
    // An on-demand counter comes back on its next use.
    StartPerformanceCounter(Row("YUY2toRGB"), true, false);
    // The second argument of the start allows creation, so this pair adds one node: 14 + 1 = 15.
    StopPerformanceCounter(Row("YUY2toRGB"), false);
    EXPECT_EQ(Names(FirstPerformanceCounterNode()).size(), 15u);

    ReleasePerformanceCounters();
    EXPECT_EQ(FirstPerformanceCounterNode(), nullptr);
    EXPECT_EQ(Row("One Frame")->load(), nullptr);
}

// Kept at file scope because the callback is a plain function without captures; the test sets it
// back to 0 before use.
std::atomic<int> g_noticeCount{0};
void CountNotice(void*, PerformanceCounterNode*) { ++g_noticeCount; }

TEST_F(PerformanceCounters, RegistrationKeepsTheFirstNameAndParent) {
    int window = 0;
    g_noticeCount = 0;
    SetPerformanceDialog(&window, CountNotice);
    EXPECT_TRUE(IsPerformanceDialogOpen());
    PerformanceCounterHandle mine{nullptr};
    // A parent that does not exist yet: the counter goes to the top and stays there.
    ProfileTimer orphanParent;
    // `orphanParent` is a timer outside the tree. Registration still returns 0 and puts the new
    // node at the top level.
    EXPECT_EQ(RegisterPerformanceCounter(&orphanParent, &mine, "Mine", 1), 0);
    EXPECT_EQ(g_noticeCount, 1);
    // The handle is already filled, so this call also returns 0 but changes nothing: the name
    // stays "Mine" and no second notice is sent.
    EXPECT_EQ(RegisterPerformanceCounter(nullptr, &mine, "Other", 0), 0);
    EXPECT_EQ(g_noticeCount, 1);
    EXPECT_EQ(mine.load()->Name(), "Mine");
    EXPECT_EQ(FirstPerformanceCounterNode()->timer.Name(), "Mine");
    RegisterPermanentPerformanceCounters();
    EXPECT_EQ(FindPerformanceCounterNode(FirstPerformanceCounterNode(), mine.load())->parent, nullptr);
    // One notice for "Mine" and one for each of the 14 permanent counters.
    EXPECT_EQ(g_noticeCount, 15);

    // Starting empty handles: without create nothing, with create only for table rows.
    PerformanceCounterHandle stranger{nullptr};
    StartPerformanceCounter(&stranger, false, false);
    StartPerformanceCounter(&stranger, true, false);
    EXPECT_EQ(stranger.load(), nullptr);
    EXPECT_EQ(StopPerformanceCounter(&stranger, false), 0);
    // A null handle is accepted even with both flags set.
    StartPerformanceCounter(nullptr, true, true);
    // The exit closes the dialog before the counters go.
    ReleasePerformanceCounters();
    EXPECT_FALSE(IsPerformanceDialogOpen());
    // The release empties handles owned by callers too, not just those in the table. A registered
    // handle must therefore stay alive until its counter is released.
    EXPECT_EQ(mine.load(), nullptr);
}

// Between the frame's start and stop, counters add up their intervals; the frame's stop turns each
// total into one sample, including for counters that never ran. The order of the steps matters,
// because later counts build on earlier ones.
TEST_F(PerformanceCounters, OneFrameBracketGivesOneSamplePerCounter) {
    StartFramePerformanceCounter();  // nothing registered: nothing happens
    StopFramePerformanceCounter();
    RegisterPermanentPerformanceCounters();
    ProfileTimer* mix = Row("Mix")->load();
    ProfileTimer* paint = Row("PaintVideo")->load();
    ASSERT_NE(mix, nullptr);

    StartFramePerformanceCounter();
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        StartPerformanceCounter(Row("Mix"), true, false);
        // Stopped on the timer itself because Stop() returns the interval just measured, and the
        // three intervals must add up to the single sample checked below.
        sum += mix->Stop();
    }
    // A counter made while its parent runs joins the frame.
    StartPerformanceCounter(Row("DrawBMP/AVI"), true, false);
    // "VBI Wait" is on demand and is first created here, while "DrawBMP/AVI" is running. It has to
    // take over the accumulating state at creation, or its stop would count as a sample of its
    // own.
    StartPerformanceCounter(Row("VBI Wait"), true, false);
    EXPECT_TRUE(Row("VBI Wait")->load()->IsAccumulating());
    StopPerformanceCounter(Row("VBI Wait"), false);
    StopPerformanceCounter(Row("DrawBMP/AVI"), false);
    StopFramePerformanceCounter();

    EXPECT_EQ(mix->GetSampleCount(), 1);
    EXPECT_DOUBLE_EQ(mix->GetLastMilliseconds(), sum);
    EXPECT_EQ(paint->GetSampleCount(), 1);  // did not run: a sample of 0
    EXPECT_EQ(paint->GetLastMilliseconds(), 0.0);
    EXPECT_EQ(Row("VBI Wait")->load()->GetSampleCount(), 1);
    EXPECT_EQ(Row("One Frame")->load()->GetSampleCount(), 1);

    // Outside the bracket every stop is a sample; disabled counters record nothing.
    StartPerformanceCounter(Row("Mix"), true, false);
    StopPerformanceCounter(Row("Mix"), false);
    EXPECT_EQ(mix->GetSampleCount(), 2);
    // While disabled, a start and stop pair leaves the count at 2. The counters stay registered,
    // so `mix` remains valid.
    EnableAllPerformanceCounters(false);
    StartPerformanceCounter(Row("Mix"), true, false);
    StopPerformanceCounter(Row("Mix"), false);
    EXPECT_EQ(mix->GetSampleCount(), 2);
    EnableAllPerformanceCounters(true);
    ResetAllPerformanceCounters();
    EXPECT_EQ(mix->GetSampleCount(), 0);

    // A counter's own bracket over its children.
    StartPerformanceCounter(Row("PaintVideo"), true, true);
    StopPerformanceCounter(Row("PaintVideo"), true);
    EXPECT_EQ(Row("PaintVideo Direct")->load()->GetSampleCount(), 1);
}

// One thread keeps creating and using an on-demand counter while the other adds and removes the
// whole on-demand set 200 times. Handles are looked up afresh for each call, since a timer pointer
// kept across a removal could be stale.
TEST_F(PerformanceCounters, ConcurrencyMeasuringWhileTheDialogTakesCountersAway) {
    RegisterPermanentPerformanceCounters();
    std::atomic<bool> stop{false};
    std::thread measuring([&] {
        while (!stop.load()) {
            StartFramePerformanceCounter();
            StartPerformanceCounter(Row("YUY2toRGB"), true, false);
            StopPerformanceCounter(Row("YUY2toRGB"), false);
            StopFramePerformanceCounter();
        }
    });
    for (int i = 0; i < 200; ++i) {
        RegisterAllPerformanceCounters();
        RemoveOnDemandPerformanceCounters();
    }
    stop = true;
    measuring.join();
    // The measuring thread may have recreated "YUY2toRGB" after the last removal, so both 14 and
    // 15 are valid results. It is joined first so that the tree no longer changes during the walk.
    EXPECT_EQ(Names(FirstPerformanceCounterNode()).size() >= 14u, true);
}

class CountersOfShownFrames : public query_test::QueryFixture {
protected:
    void TearDown() override {
        ReleasePerformanceCounters();
        // The test attached this record by hand, so it is deleted here before the base fixture
        // takes the media down. The delete call only gets the address of a local copy, hence the
        // separate clearing of pi_MediaInfo.
        ProjektInfo* video = Media(SI_FLAG_VIDEO);
        auto* record = static_cast<MediaInfoRecord*>(video->pi_MediaInfo);
        DeleteMediaInfoRecord(&record);
        video->pi_MediaInfo = nullptr;
        QueryFixture::TearDown();
    }
};

TEST_F(CountersOfShownFrames, EachShownFrameIsOneSampleOfItsSteps) {
    ReleasePerformanceCounters();
    RegisterPermanentPerformanceCounters();
    ProjektInfo* video = Media(SI_FLAG_VIDEO);
    video->pi_Periods = 44100;
    movie_->pi_Periods = 44100;
    auto* stream = new vstream_test::RecordStream;
    stream->info.flags = kStreamInfoValidRect | kStreamInfoFrameRate;
    stream->info.validRect = {0, 0, 16, 8};
    stream->info.width = 16;
    stream->info.height = 8;
    stream->info.frameRate = 25;
    stream->info.durationMs = 100000;
    auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
    // Accounts for the pointer the record is about to hold; the test goes on using `stream` to
    // read frameCalls.
    stream->AddRef();
    record->reader = static_cast<IQZVideoStream*>(stream);
    video->pi_MediaInfo = record;
    Add(0, 0, 44100, SI_FLAG_VIDEO);

    VideoFrameFormat format;
    format.Set(MEDIASUBTYPE_RGB24, 16, 8, 2.0);
    IQZVideoAllocator* pool = CreateVideoAllocator("shown frames");
    for (int i = 0; i < 2; ++i) {
        // At 44100 periods a second, position 4410 is 100 ms. Both rounds ask for the same
        // position, yet the reader is called twice, so the second picture is not served from the
        // first.
        IQZVideoFrame* frame = GetFrameForOutput(movie_, 4410, &format, 0, pool, nullptr);
        ASSERT_NE(frame, nullptr);  // black: this reader gives no pictures
        frame->Release();
    }
    pool->Release();
    EXPECT_EQ(stream->frameCalls, 2);
    // The test opens no bracket itself: GetFrameForOutput does so, giving every counter checked
    // here one sample per call.
    EXPECT_EQ(Row("One Frame")->load()->GetSampleCount(), 2);
    EXPECT_EQ(Row("GetVideoFrame")->load()->GetSampleCount(), 2);
    EXPECT_EQ(Row("Mix")->load()->GetSampleCount(), 2);  // did not run: samples of 0
    EXPECT_EQ(Row("Mix")->load()->GetMaxMilliseconds(), 0.0);
}

class CurrentProject : public IProjectServices {
public:
    ProjektInfo* GetCurrentPI() override { return current; }
    ProjektInfo* current = nullptr;
};

TEST(ExportFrameStamp, TextAndDrawing) {
    // The frame number is padded with zeros to six digits.
    EXPECT_EQ(FormatExportStamp(7, 0, 0, 44100).substr(0, 7), "000007-");
    // Frame 25 is one second at any project rate.
    const std::string at44 = FormatExportStamp(25, 2500, 40.3, 44100);
    EXPECT_EQ(at44, FormatExportStamp(25, 2500, 40.3, 48000));
    EXPECT_EQ(at44, "000025-0:00:01.00  0:00:02.50   40.3");
    // A project rate of 0 gives an empty text.
    EXPECT_EQ(FormatExportStamp(1, 0, 0, 0), "");

    // A grey 24-bit picture of 280 x 56: the stamp writes 2 rows of text, black on white.
    const int32_t w = 280, h = 56;
    // A 40-byte header followed by 56 rows of 280 * 3 = 840 bytes. 840 is a multiple of 4, so the
    // rows need no padding. The fill 0x80 is neither black nor white, so drawn text stands out.
    std::vector<uint8_t> block(40 + size_t(w) * 3 * h, 0x80);
    auto* header = reinterpret_cast<BitmapInfoHeader*>(block.data());
    *header = BitmapInfoHeader{40, w, h, 1, 24, 0, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> before = block;
    StampExportFrame(header, 7, 0, 0);  // no current project
    EXPECT_EQ(block, before);

    CurrentProject services;
    static ProjektInfo project{};
    project.pi_Periods = 44100;
    services.current = &project;
    SetProjectServices(&services);
    StampExportFrame(header, 7, 1000, 40);
    // `services` is a local, so it is unregistered before it goes out of scope.
    SetProjectServices(nullptr);
    // Something white was drawn into memory rows 0..1, nothing below them.
    bool white = false;
    // Two rows are 1680 bytes after the header. With a positive height, memory row 0 is the bottom
    // line of the picture.
    for (size_t i = 40; i < 40 + size_t(w) * 3 * 2; ++i) white = white || block[i] == 0xFF;
    EXPECT_TRUE(white);
    EXPECT_TRUE(std::equal(block.begin() + 40 + w * 3 * 2, block.end(), before.begin() + 40 + w * 3 * 2));
}

}  // namespace
