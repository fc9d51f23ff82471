/*
 * Tests the track list dialog and its preview playback on a disc image, by calling the handlers
 * and reading the dialog's public fields. The Dialog helper opens the list on the first detected
 * drive, so the environment and the image must exist before it. For the preview, PreviewEngine
 * replaces the playback unit: OnPlay installs a fill function there, and the tests call it through
 * FillOne to pull the audio the dialog reads from the disc. Positions and marks are sector
 * numbers, 75 to a second.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/video/cd/tests/cd_test_support.h"
#include "model/records/sample_memory_playback.h"

namespace cd_track_list_test {

// The members are built in the order of their declaration, and this order matters: the record is
// copied out of the map, and the dialog then gets pointers to both.
struct Dialog {
    Dialog() : map(1), record(*map.GetInfo(0)), dialog(&record, &map, nullptr) { dialog.OnInitDialog(); }
    CMapDrive map;
    TDriveInfo record;
    TrackListDlg dialog;
};

TEST(CdTrackList, RowsShowTracksTimesAndKinds) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    Dialog d;
    ASSERT_EQ(d.dialog.rows.size(), 4u);
    // Track 1 has 375 sectors, hence five seconds. The last two texts are the read marks, empty as
    // long as none is set.
    const std::array<std::string, 7> first = {"01", "00:00:00", "00:05:00", "Audio", "Yes", "", ""};
    EXPECT_EQ(d.dialog.rows[0].texts, first);
    EXPECT_EQ(d.dialog.rows[1].texts[1], "00:05:00");
    EXPECT_EQ(d.dialog.rows[1].texts[2], "00:03:00");
    EXPECT_EQ(d.dialog.rows[1].texts[4], "No");  // its copy permission is set
    EXPECT_EQ(d.dialog.rows[2].texts[2], "00:02:00");
    EXPECT_EQ(d.dialog.rows[3].texts[0], "04");
    EXPECT_EQ(d.dialog.rows[3].texts[3], "Data");
    EXPECT_EQ(d.dialog.statusText, "CD inserted");
    EXPECT_EQ(d.dialog.driveLabel, "Image disc.cue");
    ASSERT_EQ(d.dialog.speeds.size(), 1u);
    EXPECT_EQ(d.dialog.speeds[0].text, "Default");
    EXPECT_EQ(d.dialog.infoLines[0], "CD Name:\t---");
}

TEST(CdTrackList, CdTextLinesWhenTheDriveShowsThem) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    CMapDrive map(1);
    TDriveInfo record = *map.GetInfo(0);
    // The same image gives "---" for its name in the test above; this flag in the record is what
    // brings the CD text into the lines.
    record.showCdText = 1;
    TrackListDlg dialog(&record, &map, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.infoLines[0], "CD Name:\tTest Disc");
    EXPECT_EQ(dialog.infoLines[1], "CD Artist:\t\tTest Artist");
}

TEST(CdTrackList, SummaryAddsTheSelectedRangesWithMarks) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    Dialog d;
    // Track 2 starts at sector 375, so the marks select its second number one, 75 of its 225
    // sectors.
    d.dialog.readStart[1] = 375 + 75;
    d.dialog.readEnd[1] = 375 + 150;
    d.dialog.OnRowSelected(0, true);
    d.dialog.OnRowSelected(1, true);
    d.dialog.OnRowSelected(3, true);  // data tracks count nothing
    // 375 + 75 sectors = 6 s: 6 × 176400 = 1058400, plus 1/128 of it.
    EXPECT_EQ(d.dialog.UpdateSelectionInfo(1), 1058400 + 8268);
    EXPECT_EQ(d.dialog.summaryText, "Selected CD tracks: 2\nTotal Time:  0:06\nRequired memory: 1.066.668 Bytes");
    // Selecting all passes over the data track in row 3, which cannot be copied as audio.
    d.dialog.OnCommand(cdlist::kSelectAll);
    EXPECT_FALSE(d.dialog.rows[3].selected);
    EXPECT_TRUE(d.dialog.rows[2].selected);
    d.dialog.OnCommand(cdlist::kSelectNone);
    EXPECT_EQ(d.dialog.UpdateSelectionInfo(1), 0);
}

TEST(CdTrackList, StoredColumnWidthsOutOfRangeFallBack) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    // 1500 and -1 are out of range and give way to the default widths, while 120 is kept. The key
    // numbers are not the array indexes throughout: ColumnWidth9 arrives in columnWidths[5].
    AppServices().WriteIniInt("CDTrackList", "ColumnWidth1", 1500, nullptr);
    AppServices().WriteIniInt("CDTrackList", "ColumnWidth7", -1, nullptr);
    AppServices().WriteIniInt("CDTrackList", "ColumnWidth9", 120, nullptr);
    Dialog d;
    EXPECT_EQ(d.dialog.columnWidths[0], 32);
    EXPECT_EQ(d.dialog.columnWidths[1], 60);
    EXPECT_EQ(d.dialog.columnWidths[2], 58);
    EXPECT_EQ(d.dialog.columnWidths[4], 100);
    EXPECT_EQ(d.dialog.columnWidths[5], 120);
    d.dialog.columnWidths[2] = 77;
    EXPECT_EQ(d.dialog.OnClose(IDOK), IDOK);
    EXPECT_EQ(AppServices().GetIniInt("CDTrackList", "ColumnWidth2", 0), 77);
    // With its controls disabled the dialog refuses to close and returns 0, even for Cancel.
    d.dialog.EnableControls(0);
    EXPECT_EQ(d.dialog.OnClose(IDCANCEL), 0);
    d.dialog.EnableControls(1);
}

TEST(CdTrackList, TimerFollowsTheDiscOutAndIn) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    Dialog d;
    image.Remove();
    // No real timer runs here. The list notices a disc change only in this call, so each Remove or
    // Insert is followed by one.
    d.dialog.OnTimer();
    EXPECT_TRUE(d.dialog.rows.empty());
    EXPECT_EQ(d.dialog.statusText, "No CD in drive");
    image.Insert();
    d.dialog.OnTimer();
    EXPECT_EQ(d.dialog.rows.size(), 4u);
    EXPECT_EQ(d.dialog.statusText, "CD inserted");
    d.dialog.busy = 1;
    image.Remove();
    d.dialog.OnTimer();
    EXPECT_EQ(d.dialog.rows.size(), 4u);  // paused while busy
    d.dialog.busy = 0;
}

TEST(CdTrackList, ReadMarksAtThePreviewPosition) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    Dialog d;
    // Sector 400 lies in track 2, 375 to 599, so the mark goes to index 1. As a time it is 5
    // seconds and 25 sectors, since 5 × 75 = 375.
    d.dialog.readPosition = 400;
    d.dialog.OnCommand(cdlist::kReadEnd);
    EXPECT_EQ(d.dialog.readEnd[1], 400);
    EXPECT_EQ(d.dialog.rows[1].texts[6], "00:05:25");
    d.dialog.readPosition = 500;
    d.dialog.OnCommand(cdlist::kReadStart);
    EXPECT_EQ(d.dialog.readStart[1], 500);
    EXPECT_EQ(d.dialog.readEnd[1], -1);  // an end before the new start goes
    EXPECT_EQ(d.dialog.currentTrack, 2);
    // The slider spans a track with 1000 steps: 125 × 1000 / 225 gives 555. With no end mark left,
    // the selection reaches to 1000.
    EXPECT_EQ(d.dialog.sliderSelStart, (500 - 375) * 1000 / 225);
    EXPECT_EQ(d.dialog.sliderSelEnd, 1000);
    // The time counts from the start of the track: 125 sectors are one full second and a part that
    // is cut off.
    EXPECT_EQ(d.dialog.positionText, "00:01");
    EXPECT_EQ(d.dialog.trackText, "2");
}

TEST(CdTrackList, SpeedAndCopyModeGoIntoTheMap) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    Dialog d;
    EXPECT_EQ(d.dialog.copyModeSelection, 1);
    d.dialog.OnCopyModeSelected(2);
    EXPECT_EQ(d.map.GetInfo(0)->copyMode, kCopyModeSectorSync);
    EXPECT_EQ(d.map.GetInfo(0)->useC2, 1);
    // With this setting stored, the next choice of a mode leaves useC2 at 0.
    AppServices().WriteIniInt("Setup", "CDImport_C2ErrorOff", 1, nullptr);
    d.dialog.OnCopyModeSelected(0);
    EXPECT_EQ(d.map.GetInfo(0)->copyMode, kCopyModeBurst);
    EXPECT_EQ(d.map.GetInfo(0)->useC2, 0);
    // The drive that is already open must follow the choice too, not just the record in the map.
    EXPECT_EQ(d.dialog.Drive().DriveInfo().copyMode, kCopyModeBurst);
    d.dialog.OnSpeedSelected(0);
    EXPECT_EQ(d.map.GetInfo(0)->readSpeed, 0);
    d.dialog.OnApplyMarkers(true);
    EXPECT_EQ(ProgramOptionFlags.load() & kOptionApplyCdTrackMarkers, kOptionApplyCdTrackMarkers);
}

TEST(CdTrackPreview, VolumeSliderPositions) {
    const struct {
        int position;
        double db;
    } cases[] = {{90, 0.0}, {110, 6.0}, {70, -6.0}, {62, -8.0}, {0, -70.0}, {63, -8.1}};
    for (const auto& c : cases) {
        const double db = 20.0 * std::log10(static_cast<double>(TrackListDlg::VolumeFactorOfPosition(c.position)));
        EXPECT_NEAR(db, c.db, 0.001) << c.position;
    }
    EXPECT_EQ(TrackListDlg::VolumePositionOfFactor(1.0f), 90);
    // Going to a factor and back must return the same position on both scales, or the slider would
    // move by itself when it is set from a stored factor.
    for (int p : {0, 30, 59, 75, 90, 100, 110})
        EXPECT_EQ(TrackListDlg::VolumePositionOfFactor(TrackListDlg::VolumeFactorOfPosition(p)), p) << p;
}

TEST(CdTrackPreview, PreviousAndNextTrack) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image({150, 450, 150});  // track 2: sectors 150..599
    Dialog d;
    // Four seconds are 300 sectors. At an offset of 299 the command still goes to the track
    // before, and from 300 on it returns to the start of the current one.
    d.dialog.readPosition = 150 + 299;  // within the first 4 s of track 2
    d.dialog.OnPrevious();
    EXPECT_EQ(d.dialog.readPosition, 0);
    EXPECT_TRUE(d.dialog.rows[0].selected);
    d.dialog.readPosition = 150 + 300;  // later: the same track again
    d.dialog.OnPrevious();
    EXPECT_EQ(d.dialog.readPosition, 150);
    EXPECT_TRUE(d.dialog.rows[1].selected);
    d.dialog.OnNext();
    EXPECT_EQ(d.dialog.readPosition, 600);
    EXPECT_TRUE(d.dialog.rows[2].selected);
    EXPECT_FALSE(d.dialog.rows[1].selected);
    d.dialog.OnNext();
    d.dialog.OnNext();
    // 150 + 450 + 150 is 750, where the last track begins. The second of the two calls finds no
    // further track and stays there.
    EXPECT_EQ(d.dialog.readPosition, 750);  // the last track at most
    // In the first track there is nothing before it, so the command goes to its start.
    d.dialog.readPosition = 10;
    d.dialog.OnPrevious();
    EXPECT_EQ(d.dialog.readPosition, 0);
}

// Play unit 0 as the preview sees it: it installs the fill and starts.
class PreviewEngine final : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return false; }
    void StopPlayback(uint32_t) override {}
    void AbortPlayback() override { ++aborts; }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    // Each attempt is noted, even a refused one. It succeeds only if a fill was installed before,
    // so the dialog must call SetPreviewFill first.
    bool StartPreviewPlayback(const PreviewStart& start, std::string&) override {
        started.push_back(start);
        return fill != nullptr;
    }
    void SetPreviewFill(int32_t kind, PreviewFill f) override {
        if (kind == kCdPreviewKind) fill = f;
    }
    std::vector<PreviewStart> started;
    PreviewFill fill = nullptr;
    int aborts = 0;
};

// Declare it after the engine and before the dialog. The dialog then ends while the services are
// still installed, and the global pointer is cleared before the engine goes.
struct EngineScope {
    explicit EngineScope(IPlaybackServices* e) { SetPlaybackServices(e); }
    ~EngineScope() { SetPlaybackServices(nullptr); }
};

// Asks for one buffer as a playback unit would. The vector holds single 16-bit samples: 16384 of
// them are 32768 bytes or 8192 stereo frames. The result is false when playback should end.
bool FillOne(PreviewFill fill, std::vector<int16_t>& out) {
    PreviewFillRequest request;
    request.buffer = out.data();
    request.bytes = static_cast<uint32_t>(out.size() * 2);
    request.frames = static_cast<uint32_t>(out.size() / 2);
    request.channels = 2;
    request.bits = 16;
    request.kind = kCdPreviewKind;
    return fill(request);
}

TEST(CdTrackPreview, PlaysTheSectorsScaledByTheVolume) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    PreviewEngine engine;
    EngineScope scope(&engine);
    Dialog d;
    d.dialog.readPosition = 375;
    d.dialog.OnVolume(70);  // −6 dB
    d.dialog.OnPlay();
    ASSERT_TRUE(d.dialog.previewRunning);
    ASSERT_EQ(engine.started.size(), 1u);
    EXPECT_EQ(engine.started[0].kind, kCdPreviewKind);
    EXPECT_EQ(engine.started[0].rate, 44100);
    EXPECT_EQ(GetCdPreviewOwner(), &d.dialog);
    std::vector<int16_t> out(8192 * 2);
    ASSERT_TRUE(FillOne(engine.fill, out));
    // 8192 frames at 588 to a sector are 13.9 sectors, so 14 cover the whole buffer.
    const std::string source = image.BinBytes(375, 14);
    const float gain = TrackListDlg::VolumeFactorOfPosition(70);
    // The step is odd, so the samples compared alternate between the left and the right channel.
    for (size_t i = 0; i < out.size(); i += 997) {
        int16_t s;
        std::memcpy(&s, source.data() + i * 2, 2);
        // The product is cut, not rounded, and the expected value is calculated in the same way so
        // that the comparison can be exact.
        EXPECT_EQ(out[i], static_cast<int16_t>(static_cast<float>(s) * gain)) << i;
    }
    EXPECT_EQ(d.dialog.currentTrack, 2);
    d.dialog.StopPreview();
    EXPECT_EQ(GetCdPreviewOwner(), nullptr);
    EXPECT_FALSE(d.dialog.previewRunning);
    EXPECT_FALSE(FillOne(engine.fill, out));  // no owner: the playback ends
}

TEST(CdTrackPreview, WithoutAnEngineThePreviewDoesNotRun) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    Dialog d;
    // No playback services are installed, so the start must fail and leave neither a running
    // state, a pressed button nor an owner behind.
    d.dialog.OnPlay();
    EXPECT_FALSE(d.dialog.previewRunning);
    EXPECT_FALSE(d.dialog.playChecked);
    EXPECT_EQ(GetCdPreviewOwner(), nullptr);
}

TEST(CdTrackPreview, StopWaitsForARunningFillConcurrency) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    PreviewEngine engine;
    EngineScope scope(&engine);
    Dialog d;
    for (int round = 0; round < 20; ++round) {
        d.dialog.readPosition = 0;
        d.dialog.OnPlay();
        // This fatal check stands before the thread starts. Returning from the test between start
        // and join would destroy a joinable thread and end the program.
        ASSERT_TRUE(d.dialog.previewRunning);
        std::atomic<bool> stop{false};
        std::atomic<int> fills{0};
        // Plays the part of the audio thread, asking for buffers without pause so that StopPreview
        // is likely to meet a fill in progress.
        std::thread pump([&] {
            std::vector<int16_t> out(8192 * 2);
            while (!stop.load()) {
                FillOne(engine.fill, out);
                fills.fetch_add(1);
            }
        });
        while (fills.load() < 1 + round % 3) std::this_thread::yield();
        d.dialog.StopPreview();  // frees the ring while the pump keeps calling
        stop = true;
        // The pump uses locals of this round, so it has to be joined before they end.
        pump.join();
        EXPECT_EQ(GetCdPreviewOwner(), nullptr);
    }
}

TEST(CdTrackPreview, AMarkedTrackStopsAtItsEnd) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    PreviewEngine engine;
    EngineScope scope(&engine);
    // Collects the commands the preview posts, since the fill asks for the stop through the view.
    // It is declared before the dialog and so outlives it.
    struct Posts final : ITrackListView {
        void PostCommand(int id) override { posted.push_back(id); }
        std::vector<int> posted;
    } view;
    Dialog d;
    d.dialog.SetView(&view);
    // Track 3 begins at 375 + 225 = 600 and ends with sector 749. The mark at its start makes it a
    // marked track, which stops at its end.
    d.dialog.readStart[2] = 600;
    d.dialog.readPosition = 700;  // 50 sectors before the end of track 3
    d.dialog.OnPlay();
    std::vector<int16_t> out(8192 * 2);
    // One fill takes about 14 sectors, so the 50 left are used up after four. The limit of six
    // keeps the test from hanging if no stop is posted.
    for (int i = 0; i < 6 && view.posted.empty(); ++i) FillOne(engine.fill, out);
    ASSERT_FALSE(view.posted.empty());
    EXPECT_EQ(view.posted[0], cdlist::kStop);
    EXPECT_EQ(d.dialog.readPosition, 749);
    d.dialog.StopPreview();
    d.dialog.SetView(nullptr);
}

}  // namespace cd_track_list_test
