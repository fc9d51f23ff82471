/*
 * Tests the communicator between the program and the 3D effect manager, with a fake manager module
 * and a host that records every request. The fixture installs log receiver, host and link before
 * it creates the sample base, and takes them down after stopping the manager. Events are fired
 * from the fake's own thread and take effect once the test pumps its message queue, so the usual
 * order is fire, join, pump, check. Other tests cover a missing module, video mode switches, the
 * checks before export and playback, and the choice of communicator through the model's index.
 */
#include "engine/video/vfx_modules/vfx3d_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "core/memory/node_list.h"
#include "engine/video/pictures/picture_objects.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/model_services.h"
#include "platform/module/module.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "vfx_test_support.h"

namespace vfx3d_manager_test {

// Guards g_lines, so that a line may be logged from any thread; the tests take it as well before
// reading.
std::mutex g_linesLock;
std::vector<std::string> g_lines;
void Receive(const std::string& line) {
    std::lock_guard<std::mutex> hold(g_linesLock);
    g_lines.push_back(line);
}

// Everything the communicator asks of the program, with the thread it asked on.
class RecordingHost : public IVfxHostServices {
public:
    void ShowMessage(int32_t id) override {
        // Message and thread are added together, so the same index in both lists describes one
        // call.
        messages.push_back(id);
        threads.push_back(std::this_thread::get_id());
    }
    void SwitchReadersToProcessor() override { ++readerSwitches; }
    void ResetVideoMode(bool show) override { resets.push_back(show); }
    // Bits only add up; a test sees every bit set since the fixture was built.
    void SetVideoOptionBits(uint32_t bits) override { optionBits |= bits; }
    bool HasVideoMode() override { return true; }
    int32_t AskIgnoreOrCancel(int32_t id, const char* key) override {
        // The id and the key share an index, and a null key is stored as an empty string to keep
        // the lists in step.
        asked.push_back(id);
        keys.push_back(key != nullptr ? key : "");
        return answer;
    }
    void ShowNotice(int32_t id, const char*) override { notices.push_back(id); }
    void PrepareVideoModeChange() override { modeLog.push_back("prepare"); }
    // The test sets activates to false to send the communicator down the set-up path.
    bool ActivateVideoMode(int32_t mode) override {
        modeLog.push_back("activate " + std::to_string(mode));
        return activates;
    }
    void SetVideoModeThroughSetUp(int32_t mode, bool) override { modeLog.push_back("set-up " + std::to_string(mode)); }
    void StoreVideoMode(int32_t mode) override { modeLog.push_back("store " + std::to_string(mode)); }
    // One log for all four mode calls, because the tests check their order too.
    std::vector<std::string> modeLog;
    bool activates = true;
    std::vector<int32_t> asked;
    std::vector<std::string> keys;
    std::vector<int32_t> notices;
    int32_t answer = 0;
    bool VideoModeSupportsHardwareMixer() override { return mixer; }
    std::vector<int32_t> messages;
    std::vector<std::thread::id> threads;
    std::vector<bool> resets;
    int readerSwitches = 0;
    uint32_t optionBits = 0;
    bool mixer = true;
};

class Vfx3dManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            std::lock_guard<std::mutex> hold(g_linesLock);
            g_lines.clear();
        }
        // The receiver, host and link must be in place before the sample base exists, so that the
        // manager obtained below is the linked one.
        SetVfxLogReceiver(Receive);
        SetVfxHostServices(&host_);
        SetRoot3dManagerServices(&Vfx3dManagerLink());
        ASSERT_TRUE(CreateSampleBase());
        ASSERT_NE(Get3dManager(), nullptr);
    }
    void TearDown() override {
        // Stopped first, while host, link and log receiver are still installed for whatever the
        // shutdown asks of them.
        Stop3dManager();
        ReleaseSampleBase();
        SetRoot3dManagerServices(nullptr);
        SetVfxHostServices(nullptr);
        SetVfxLogReceiver(nullptr);
        RestartModulePool();
    }
    void InstallManager() {
        VfxTestFolders::Install(TEST_3D_MANAGER_MODULE, dir_.RegModule() + "/QZ3dVfx_Manager.so");
        // The probe loads the same file as the communicator, so both share one copy of the
        // module's globals. That lets calls_ count the communicator's calls and fire_ reach its
        // listener.
        ASSERT_TRUE(probe_.LoadFile(dir_.RegModule() + "/QZ3dVfx_Manager.so"));
        calls_ = probe_.Function<int32_t (*)(int32_t)>("FakeManagerCalls");
        fire_ = probe_.Function<void (*)(const int32_t*, int32_t, int32_t)>("FakeManagerFire");
        join_ = probe_.Function<void (*)()>("FakeManagerJoin");
    }
    // Handles the user-interface thread's messages until the condition holds
    // (at most five seconds).
    template <class F>
    bool PumpUntil(F done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            MSG msg;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            // Checked again right after the queue is drained, so a condition met by the last
            // message counts even when the time is up.
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::yield();
        }
        return true;
    }
    // Handles what is queued now and does not wait. After join_ the manager's thread has finished,
    // which lets a test show that nothing more happened.
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }

    VfxTestFolders dir_;
    RecordingHost host_;
    plat::Module probe_;
    // These three stay null until InstallManager has run.
    int32_t (*calls_)(int32_t) = nullptr;
    void (*fire_)(const int32_t*, int32_t, int32_t) = nullptr;
    void (*join_)() = nullptr;
};

// The numbers index the counters inside the fake manager, so the order must match the enum there.
enum { kCheck, kClose, kLogOn, kCloseForcing, kHardware, kResources, kCriticalSection, kHostOffer };

TEST_F(Vfx3dManagerTest, WithoutTheModuleEveryCheckSaysNotAvailable) {
    Vfx3dManagerCommunicator* manager = Get3dManager();
    // A missing module does not make the start fail: the message window exists, while IsLoaded
    // stays false.
    ASSERT_TRUE(Start3dManager());
    EXPECT_FALSE(manager->IsLoaded());
    EXPECT_NE(manager->MessageWindow(), nullptr);
    // The log gives the module's .dll name, although InstallManager puts a .so file in the folder.
    const std::string line = "Error - Library <" + dir_.RegModule() + "/QZ3dVfx_Manager.dll> not found\n";
    {
        std::lock_guard<std::mutex> hold(g_linesLock);
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0], line);
    }
    EXPECT_EQ(manager->CheckInitialisation(1920, 1080), kVfx3dNotAvailable);
    EXPECT_FALSE(manager->QueryVideoHardwareInformation(nullptr));
    EXPECT_EQ(manager->QueryUsedResources(3), 0);
    char name[8] = {};
    // Four letters and the terminating zero make 5.
    EXPECT_EQ(manager->GetHostName(name, sizeof name), 5);
    EXPECT_STREQ(name, "tuvo");
    // A second Unload also succeeds, and the message window is gone afterwards.
    EXPECT_TRUE(manager->Unload());
    EXPECT_TRUE(manager->Unload());
    EXPECT_EQ(manager->MessageWindow(), nullptr);
    EXPECT_TRUE(host_.messages.empty());
}

TEST_F(Vfx3dManagerTest, EventsFromTheManagerThreadAreHandledOnceOnTheInterfaceThread) {
    InstallManager();
    Vfx3dManagerCommunicator* manager = Get3dManager();
    ASSERT_TRUE(Start3dManager());
    ASSERT_TRUE(manager->IsLoaded());
    EXPECT_EQ(calls_(kLogOn), 1);
    EXPECT_EQ(calls_(kHostOffer), 1);
    EXPECT_EQ(manager->CheckInitialisation(1280, 720), 0);
    EXPECT_EQ(calls_(kCheck), 1);
    // The fake answers 0 until told otherwise; the 3 shows that the module's own answer is passed
    // on unchanged.
    probe_.Function<void (*)(int32_t)>("FakeManagerSetCheckAnswer")(3);
    EXPECT_EQ(manager->CheckInitialisation(1280, 720), 3);
    // The fake returns twice its argument.
    EXPECT_EQ(manager->QueryUsedResources(21), 42);
    ASSERT_EQ(manager->CheckInitialisation(1, 1), 3);
    manager->RestartManager();  // the last check closed the log-on: log on again
    EXPECT_EQ(calls_(kCloseForcing), 1);

    // Two "not enough graphics memory" events: one message, shown here.
    const int32_t memory[] = {13, 13};
    fire_(memory, 2, 0);
    join_();
    ASSERT_TRUE(PumpUntil([&] { return host_.messages.size() == 1; }));
    // The wait above ends at the first message; draining the rest would bring up a second one if
    // both events were handled.
    Pump();
    ASSERT_EQ(host_.messages.size(), 1u);
    EXPECT_EQ(host_.messages[0], 7586);
    // The events came from the manager's thread, but the message must be shown on the thread that
    // pumps.
    EXPECT_EQ(host_.threads[0], std::this_thread::get_id());
    EXPECT_EQ(host_.readerSwitches, 1);

    // Until a video mode change clears the report, nothing more comes.
    const int32_t old[] = {6};
    fire_(old, 1, 0);
    join_();
    // Only a drain, since nothing is expected: the memory report still stands, so the reader count
    // stays at 1.
    Pump();
    EXPECT_EQ(host_.readerSwitches, 1);
    // An old graphics interface outside the settings dialog: readers moved
    // to the processor and the mode reset, no message.
    manager->ResetManagerReport();
    fire_(old, 1, 0);
    join_();
    ASSERT_TRUE(PumpUntil([&] { return host_.readerSwitches == 2; }));
    EXPECT_EQ(host_.messages.size(), 1u);
    ASSERT_FALSE(host_.resets.empty());
    EXPECT_TRUE(host_.resets.back());

    // A video mode without hardware mixing ignores the event.
    host_.mixer = false;
    manager->ResetManagerReport();
    const int32_t mpeg[] = {19};
    fire_(mpeg, 1, 0);
    join_();
    Pump();
    EXPECT_EQ(host_.readerSwitches, 2);
    host_.mixer = true;
    fire_(mpeg, 1, 0);  // the ignored event left no report behind
    join_();
    ASSERT_TRUE(PumpUntil([&] { return host_.messages.size() == 2; }));
    EXPECT_EQ(host_.messages[1], 7394);
    EXPECT_EQ(host_.optionBits & 0x80u, 0x80u);

    // Unloading twice closes the module once and never calls it again.
    const int32_t closes = calls_(kClose);
    // The probe still holds the module, so its counters can be read after the communicator has let
    // go of it.
    EXPECT_TRUE(manager->Unload());
    EXPECT_TRUE(manager->Unload());
    EXPECT_EQ(calls_(kClose), closes + 1);
    EXPECT_FALSE(manager->QueryVideoHardwareInformation(nullptr));
}

TEST_F(Vfx3dManagerTest, InstancesComeAndGoWhileTheManagerReleasesResources) {
    InstallManager();
    ASSERT_TRUE(Start3dManager());
    const size_t before = RegisteredVfxInstanceCount();
    const int32_t none[] = {0};
    // Sends no events, just 2000 rounds of release and restore. The array has one element only
    // because C++ does not allow an empty one.
    fire_(none, 0, 2000);
    // Creates and destroys 1000 instances while the other thread walks through its rounds, so
    // registering and releasing overlap.
    for (int i = 0; i < 500; ++i) {
        VfxInstance a(nullptr);
        VfxInstance b(nullptr);
        // An instance without a plug-in has nothing to release and answers false.
        EXPECT_FALSE(a.SetDeviceResources(1));
    }
    join_();
    // Each instance must have left the register again, whatever the other thread was doing
    // meanwhile.
    EXPECT_EQ(RegisteredVfxInstanceCount(), before);
}

TEST_F(Vfx3dManagerTest, VideoModeSwitchesGoThroughTheMessageWindow) {
    Vfx3dManagerCommunicator* manager = Get3dManager();
    EXPECT_FALSE(manager->Switch3dVideoModeOn());  // no window yet
    ASSERT_TRUE(Start3dManager());
    ASSERT_TRUE(manager->Switch3dVideoModeOn());
    // The next two switches run with activation failing, yet both still return true.
    host_.activates = false;
    ASSERT_TRUE(manager->Switch3dVideoModeOn());
    ASSERT_TRUE(manager->Switch3dVideoModeOff());
    // First switch: activation works and mode 6 is stored. Second: activation fails, so mode 6
    // goes through the set-up and is not stored here. Off: mode 0 is tried, and its failure leads
    // to no set-up.
    const std::vector<std::string> expected = {"prepare", "activate 6", "store 6", "prepare", "activate 6",
                                               "set-up 6", "prepare", "activate 0"};
    EXPECT_EQ(host_.modeLog, expected);
}

TEST_F(Vfx3dManagerTest, ExportsAndPlaybackCheckThe3dTransitions) {
    // Without the manager the check fails: Ignore goes on, Cancel stops,
    // a requester that cannot be shown fails.
    const std::pair<int32_t, HRESULT> answers[] = {{0, S_OK}, {1, E_ABORT}, {-1, E_FAIL}};
    // The answer is what the recording host returns to the question, so each pair maps the user's
    // choice to the result of the check.
    for (const auto& [answer, result] : answers) {
        host_.answer = answer;
        EXPECT_EQ(Check3dForExport(1, 1920, 1080), result) << answer;
    }
    EXPECT_EQ(host_.asked, (std::vector<int32_t>{5271, 5271, 5271}));
    // A graphics card that passes still gets the note for export kind 2.
    InstallManager();
    // Drops the three earlier questions so that only the note is compared below.
    host_.asked.clear();
    host_.answer = 0;
    EXPECT_EQ(Check3dForExport(2, 1280, 720), S_OK);
    ASSERT_EQ(host_.asked, (std::vector<int32_t>{5273}));
    EXPECT_EQ(host_.keys.back(), "TEXT_DONT_SHOW_MSGBOX_QUICKTIME_AND_3DVFX_PROBLEM");
    host_.answer = 1;
    EXPECT_EQ(Check3dForExport(2, 1280, 720), E_ABORT);

    // Playback: a loaded movie with a 3D transition while 3D is not running.
    EXPECT_TRUE(Check3dEffectsAllowed());
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Movie.VIP";
    p.pp_TrackCount = 1;
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ASSERT_NE(movie, nullptr);
    ProjektInfo* cube = CreateMediaProjektRecord("/tmp", "cube.T3D", 48000, 48000, PI_TYPE_WAVE, SI_FLAG_3D_EFFECT);
    ASSERT_NE(cube, nullptr);
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&cube->pi_SampleInfoList));
    ple->ple_Projekt = cube;
    // The object needs a length to lie in the movie; both end fields get the same value, as in a
    // finished entry.
    ple->ple_EndZeit = ple->ple_TempEndZeit = 48000;
    InsertObjectSorted(ple, GetTrack(movie, 0), true);
    EXPECT_TRUE(ProjectHas3dEffectObjects(movie));
    EXPECT_FALSE(Check3dEffectsAllowed());
    // Exactly one notice: the first check, made before any movie existed, was allowed without one.
    EXPECT_EQ(host_.notices, (std::vector<int32_t>{6555}));
    Set3dRunning(true);
    EXPECT_TRUE(Check3dEffectsAllowed());
    // Set back because the running state is not part of the fixture and would carry over to the
    // next test.
    Set3dRunning(false);
    // The movie goes first, since its entry still points to the cube's project and sample.
    DeleteProjekt(movie);
    DeleteProjekt(cube);
}

// The root makes its communicator through the model's index: the effect hosts'
// link while installed, the empty communicator again after an empty record.
TEST(Vfx3dManagerLink, TheModelIndexInstallsItAndAnEmptyRecordRestoresTheDefault) {
    ModelServices model;
    model.root3dManagerServices = &Vfx3dManagerLink();
    InstallModelServices(model);
    // The caller owns the new communicator, hence the unique_ptr.
    const std::unique_ptr<QZ3dManagerCommunicator> linked(NewRoot3dManager());
    EXPECT_NE(dynamic_cast<Vfx3dManagerCommunicator*>(linked.get()), nullptr);

    // Also leaves the default installed for the tests that follow.
    InstallModelServices({});
    const std::unique_ptr<QZ3dManagerCommunicator> empty(NewRoot3dManager());
    // The default is a real object of the base kind, not a null pointer, so callers need no
    // special case.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(dynamic_cast<Vfx3dManagerCommunicator*>(empty.get()), nullptr);
}

}  // namespace vfx3d_manager_test
