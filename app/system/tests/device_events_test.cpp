/*
 * Checks how device broadcasts, AutoPlay actions and blank discs turn into calls on the main
 * frame. The fixture builds a temporary tree whose folders act as drive roots, and RecordingFrame
 * both answers the handlers' questions from its fields and records what they ask it to do.
 * DeviceEvents keeps state between calls: a broadcast sets it and the next AutoPlay action uses it
 * up, so the order of calls within a test decides what is expected.
 */
#include "app/system/device_events.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/files/file_system_limits.h"

namespace fs = std::filesystem;

namespace {

// The main frame as the handlers see it, recording what they do.
class RecordingFrame : public IDeviceEventServices {
public:
    void ExplorerDeviceChanged(unsigned event, const std::string&) override { explorerEvents.push_back(event); }
    std::string ExplorerLocation() override { return location; }
    void SetExplorerLocation(const std::string& l) override { moved.push_back(l); }
    void OpenExplorerLocation(const std::string& l) override { opened.push_back(l); }
    std::string FallbackExplorerFolder() override { return "/home/user/Videos/"; }
    bool ProgramInFront() override { return inFront; }
    bool ActiveApplication() override { return active; }
    // Posting only records the state and the mount point. Nothing passes them on to OnBlankDisc,
    // which has a test of its own.
    void PostBlankDiscAction(int state, const std::string& mount) override { posted.push_back({state, mount}); }
    bool DiscMakerVisible() override { return discMaker; }
    bool CaptureOrDeviceExportRunning() override { return capturing; }
    bool CtrlKeyDown() override { return ctrl; }
    void SwitchToEditingScreen() override { ++editingScreen; }
    void TraceLine(const std::string& line) override { trace.push_back(line); }
    bool OnBurningScreen() override { return burningScreen; }
    void StopPlaybackAndHidePreview() override { ++stopped; }
    void OpenDiscMaker() override { ++discMakerOpened; }
    bool AskBurnProject() override {
        ++asked;
        return burn;
    }
    // Changes what OnBurningScreen reports, so a second blank disc in the same test meets the
    // burning screen.
    void SwitchToBurningScreen() override { burningScreen = true; }
    bool RealtimeDvPlayout() override { return dvPlayout; }
    void StartDvLiveOutput() override { ++liveOutput; }
    void PostDvCapture() override { ++dvCapture; }

    std::string location;
    // The defaults describe a program in front with nothing running, so a test sets only the
    // conditions it is about.
    bool inFront = true, active = true, discMaker = false, capturing = false, ctrl = false;
    bool burningScreen = false, burn = true, dvPlayout = false;
    std::vector<unsigned> explorerEvents;
    std::vector<std::string> moved, opened, trace;
    std::vector<std::pair<int, std::string>> posted;
    int editingScreen = 0, stopped = 0, discMakerOpened = 0, asked = 0, liveOutput = 0, dvCapture = 0;
};

class DeviceEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("device_events_" + std::to_string(::getpid()));
        fs::remove_all(base_);
        // "stick" stays empty and serves as the drive without a video medium.
        for (const char* d : {"dvd", "stick", "bd", "card", "mixed"}) fs::create_directories(base_ / d);
        fs::create_directories(base_ / "dvd/VIDEO_TS");
        std::ofstream(base_ / "dvd/VIDEO_TS/VTS_01_1.VOB") << "x";
        // Lower-case names test that case does not matter, and the extra text file is what
        // separates this medium from the plain video DVD.
        fs::create_directories(base_ / "mixed/video_ts");
        std::ofstream(base_ / "mixed/video_ts/vts_01_1.vob") << "x";
        std::ofstream(base_ / "mixed/notes.txt") << "x";
        // No file is put in here: the folders alone have to be enough for the medium to be
        // recognised.
        fs::create_directories(base_ / "bd/BDMV/STREAM");
        fs::create_directories(base_ / "card/BPAV");
        std::ofstream(base_ / "card/BPAV/MEDIAPRO.XML") << "<x/>";
        // "/" is a prefix of every path below, so the lookup of a mount point has to prefer the
        // longer root over it.
        SetDriveRootsOverride({"/", Root("dvd"), Root("stick"), Root("bd"), Root("card"), Root("mixed")});
    }
    void TearDown() override {
        // The override is set through a free function and would outlive the fixture, so it is
        // emptied before the folders it names are removed.
        SetDriveRootsOverride({});
        fs::remove_all(base_);
    }
    std::string Root(const char* name) const { return (base_ / name).string() + "/"; }

    fs::path base_;
    // Has to be declared before `events_`, which is constructed with a reference to it.
    RecordingFrame frame_;
    DeviceEvents events_{frame_};
};

TEST_F(DeviceEventsTest, MediaAreClassifiedByTheirFolders) {
    EXPECT_EQ(ClassifyVideoMedium(Root("dvd")), VideoMediumKind::VideoDvd);
    EXPECT_EQ(ClassifyVideoMedium(Root("mixed")), VideoMediumKind::VideoDvdWithData);
    EXPECT_EQ(ClassifyVideoMedium(Root("bd")), VideoMediumKind::HighDefinition);
    EXPECT_EQ(ClassifyVideoMedium(Root("card")), VideoMediumKind::CameraCard);
    EXPECT_EQ(ClassifyVideoMedium(Root("stick")), VideoMediumKind::None);
    // A folder that does not exist gives None, the same answer as an empty drive.
    EXPECT_EQ(ClassifyVideoMedium(Root("gone")), VideoMediumKind::None);
    // The file x.vob was not created; the mount point follows from the path alone.
    EXPECT_EQ(MountPointOfPath(Root("dvd") + "VIDEO_TS/x.vob"), Root("dvd"));
}

TEST_F(DeviceEventsTest, BroadcastsSetTheStateAndTheExplorerHearsThemFirst) {
    // A null trace means that no line is expected.
    struct Case {
        unsigned event;
        int state;
        const char* trace;
    } cases[] = {
        {kDbtDevNodesChanged, kDeviceNodesChanged, "DBT_DEVNODES_CHANGED  \n"},
        {kDbtDeviceArrival, kDeviceArrived, "DBT_DEVICEARRIVAL  \n"},
        {kDbtDeviceRemoveComplete, kDeviceIdle, "Media removed /  Device disconnected\n"},
        {0x0018, kDeviceIdle, nullptr},  // other broadcasts change nothing
    };
    // The rows share one DeviceEvents, so their order matters: the last row expects kDeviceIdle
    // because the removal before it left that state. The trace is cleared for each row, while the
    // explorer's events pile up, which is why only the last one is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        frame_.trace.clear();
        events_.OnDeviceChange(c.event, Root("stick"));
        EXPECT_EQ(events_.State(), c.state);
        EXPECT_EQ(frame_.trace, c.trace ? std::vector<std::string>{c.trace} : std::vector<std::string>{});
        EXPECT_EQ(frame_.explorerEvents.back(), c.event);
    }
    events_.OnDeviceChange(kDbtDeviceArrival, Root("dvd"));
    EXPECT_EQ(events_.ArrivalMountPoint(), Root("dvd"));
}

TEST_F(DeviceEventsTest, RemovingTheExplorersDriveMovesItAndRemovingAnotherDoesNot) {
    // The explorer is two folders below the drive's root, so the handler has to compare drives and
    // not whole paths.
    frame_.location = Root("card") + "BPAV/CLPR";
    events_.OnDeviceChange(kDbtDeviceRemoveComplete, Root("stick"));
    EXPECT_TRUE(frame_.moved.empty());
    events_.OnDeviceChange(kDbtDeviceRemoveComplete, Root("card"));
    EXPECT_EQ(frame_.moved, std::vector<std::string>{"/home/user/Videos/"});
}

TEST_F(DeviceEventsTest, WhileBlockedOnlyTheExplorerSeesDeviceEvents) {
    events_.Block();
    events_.OnDeviceChange(kDbtDeviceArrival, Root("dvd"));
    // The action is passed by pointer, where null means that there is none, so the constant needs
    // a variable.
    const int dvd = kAutoPlayPlayDvdMovie;
    EXPECT_EQ(events_.OnAutoPlayAction(&dvd, Root("dvd")), 0);
    EXPECT_EQ(events_.State(), kDeviceEventsBlocked);
    EXPECT_TRUE(frame_.trace.empty());
    EXPECT_TRUE(frame_.opened.empty());
    // The one event comes from the broadcast; the AutoPlay action does not reach the explorer.
    EXPECT_EQ(frame_.explorerEvents.size(), 1u);
    events_.Unblock();
    // The arrival that came in while blocked is not made up for: the state is idle, not
    // kDeviceArrived.
    EXPECT_EQ(events_.State(), kDeviceIdle);
}

TEST_F(DeviceEventsTest, AutoPlayActionsByKindFrontAndActiveApplication) {
    // Answer and effects are listed apart because they do not go together. With another
    // application active the blank disc is still posted and the DVD still opened, yet the answer
    // is 0. With a dialog in front the blank disc is not posted, yet the answer is 1, while a
    // camera in the same situation gives 0.
    struct Case {
        int kind;
        const char* drive;
        bool inFront, active;
        int result;
        size_t posted, opened, captures;
    } cases[] = {
        {kAutoPlayBurnBlankDisc, "stick", true, true, 1, 1, 0, 0},
        {kAutoPlayBurnBlankDisc, "stick", false, true, 1, 0, 0, 0},  // a dialog in front: not posted, handled
        {kAutoPlayBurnBlankDisc, "stick", true, false, 0, 1, 0, 0},  // another application: 0
        {kAutoPlayPlayDvdMovie, "dvd", true, true, 1, 0, 1, 0},
        {kAutoPlayPlayDvdMovie, "dvd", true, false, 0, 0, 1, 0},
        {kAutoPlayPlayDvdMovie, "stick", true, true, 0, 0, 0, 0},
        {kAutoPlayPlayDvdMovie, "mixed", true, true, 0, 0, 0, 0},  // data as well: only with Ctrl
        {kAutoPlayStillImageDevice, "card", true, true, 1, 0, 0, 1},
        {kAutoPlayStillImageDevice, "card", false, true, 0, 0, 0, 0},
        {kAutoPlayShowPictures, "card", true, true, 0, 0, 0, 0},
        {kAutoPlayMixedContent, "dvd", true, true, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.drive << " " << c.inFront << c.active);
        // A new frame and a new DeviceEvents for each row keep the counts to that row and make
        // sure that no earlier broadcast has left a state behind.
        RecordingFrame frame;
        frame.inFront = c.inFront;
        frame.active = c.active;
        DeviceEvents events(frame);
        // No broadcast came first: the drive comes from the event's path.
        EXPECT_EQ(events.OnAutoPlayAction(&c.kind, Root(c.drive)), c.result);
        // The state is idle afterwards even in the rows where the action had no effect.
        EXPECT_EQ(events.State(), kDeviceIdle);
        EXPECT_EQ(frame.posted.size(), c.posted);
        if (c.posted) {
            // The posted state is an arrival although no broadcast was sent, because an action
            // that finds the state idle is treated as one.
            EXPECT_EQ(frame.posted[0], std::make_pair(kDeviceArrived, Root(c.drive)));
        }
        EXPECT_EQ(frame.opened.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(frame.opened[0], "vb::\n" + Root(c.drive));
        }
        EXPECT_EQ(static_cast<size_t>(frame.dvCapture), c.captures);
    }
}

TEST_F(DeviceEventsTest, TracesNameTheStateTheActionCameIn) {
    const int burn = kAutoPlayBurnBlankDisc;
    // This state serves one action. The first burn is traced as "ND Dev connected" and resets it,
    // so the second is traced as "ID Media ch.", just like the third, which follows a real
    // arrival.
    events_.OnDeviceChange(kDbtDevNodesChanged, "");
    events_.OnAutoPlayAction(&burn, Root("stick"));
    events_.OnAutoPlayAction(&burn, Root("stick"));
    events_.OnDeviceChange(kDbtDeviceArrival, Root("stick"));
    events_.OnAutoPlayAction(&burn, Root("stick"));
    // Two broadcasts give one line each and three actions give two each, 2 + 3 * 2 = 8 lines.
    const std::vector<std::string> expected = {
        "DBT_DEVNODES_CHANGED  \n", "ND Dev connected   . HANDLE_CD_BURNING  \n", "Active APP",
        "ID Media ch. HANDLE_CD_BURNING  \n", "Active APP",  // no broadcast before: an arrival
        "DBT_DEVICEARRIVAL  \n", "ID Media ch. HANDLE_CD_BURNING  \n", "Active APP"};
    EXPECT_EQ(frame_.trace, expected);
}

TEST_F(DeviceEventsTest, TheBlankDiscOpensTheDiscMakerOrAsksToSwitch) {
    // A mere change of device nodes is not a disc: the answer is 0 and the user is not asked.
    EXPECT_EQ(events_.OnBlankDisc(kDeviceNodesChanged, Root("stick")), 0);
    EXPECT_EQ(frame_.asked, 0);
    EXPECT_EQ(events_.OnBlankDisc(kDeviceArrived, Root("stick")), 1);
    EXPECT_EQ(frame_.asked, 1);
    EXPECT_TRUE(frame_.burningScreen);  // "Burn project" switched to the burning screen
    EXPECT_EQ(frame_.discMakerOpened, 0);
    // The frame is now on the burning screen, so the same call stops the playback and opens the
    // disc maker.
    EXPECT_EQ(events_.OnBlankDisc(kDeviceArrived, Root("stick")), 1);
    EXPECT_EQ(frame_.stopped, 1);
    EXPECT_EQ(frame_.discMakerOpened, 1);
}

TEST_F(DeviceEventsTest, ACameraIsOnlyAcknowledgedWhileACaptureRunsAndStartsLiveOutputWhenSet) {
    const int camera = kAutoPlayStillImageDevice;
    frame_.capturing = true;
    EXPECT_EQ(events_.OnAutoPlayAction(&camera, Root("card")), 1);
    // The sum is zero only when neither counter moved, so the answer 1 came without a capture or
    // live output being started.
    EXPECT_EQ(frame_.dvCapture + frame_.liveOutput, 0);
    frame_.capturing = false;
    // This flag sends the camera action to live output; in the table above, where it is off, the
    // same action posts a DV capture.
    frame_.dvPlayout = true;
    EXPECT_EQ(events_.OnAutoPlayAction(&camera, Root("card")), 1);
    EXPECT_EQ(frame_.liveOutput, 1);
    // A dropped file without an action opens a video medium, and answers 0.
    EXPECT_EQ(events_.OnAutoPlayAction(nullptr, Root("dvd") + "VIDEO_TS/VTS_01_1.VOB"), 0);
    // The path of the dropped file is reduced to the root of its drive before the explorer opens
    // it.
    EXPECT_EQ(frame_.opened, std::vector<std::string>{"vb::\n" + Root("dvd")});
}

}  // namespace
