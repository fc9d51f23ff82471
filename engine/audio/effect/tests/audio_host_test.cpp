// The host object DSP plug-ins talk to: its directory, the answers of its
// services, and the "not available" boxes of what the program does not offer.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/config/program_folders.h"
#include "core/messages/tests/message_box_test_support.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "platform/ui/window_tree.h"

namespace audio_host_test {

using audio_test::FakeAudioEffect;

// Slot 0 is the program-wide flag object; every other slot but the unused 8
// and 12 holds the host's own object, kept for later requests.
TEST(AudioHost, DirectorySlots) {
    CAudioHost host;
    EXPECT_EQ(host.GetInterface(kHostSlotGlobalSsb), GetGlobalSsbInterface());
    for (int32_t index : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
        EXPECT_NE(host.GetInterface(index), nullptr) << index;
        EXPECT_EQ(host.GetInterface(index), host.GetInterface(index)) << index;
    }
    for (int32_t index : {-1, 8, 12, 13, 1 << 30}) {
        EXPECT_EQ(host.GetInterface(index), nullptr) << index;
    }
    EXPECT_NE(host.GetInterface(2), CAudioHost().GetInterface(2));  // each host its own
    EXPECT_EQ(host.GetInterface(0), host.GetInterface(0));  // kept, not made again
    EXPECT_EQ(GetGlobalAudioHost(), GetGlobalAudioHost());
    EXPECT_EQ(GetGlobalAudioHost()->GetInterface(0), GetGlobalSsbInterface());
}

// The first request may come from any thread: two threads asking at once both
// see the finished directory.
TEST(AudioHost, FirstRequestFromTwoThreads) {
    for (int round = 0; round < 50; ++round) {
        CAudioHost host;
        void* seen[2] = {nullptr, nullptr};
        std::thread a([&] { seen[0] = host.GetInterface(0); });
        std::thread b([&] { seen[1] = host.GetInterface(0); });
        a.join();
        b.join();
        ASSERT_EQ(seen[0], GetGlobalSsbInterface());
        ASSERT_EQ(seen[1], GetGlobalSsbInterface());
    }
}

TEST(AudioHost, GlobalFlagIsOneOptionBit) {
    CGlobalSsbInterface flags;
    struct Case {
        int32_t group, bit;
        bool reaches;
    };
    for (const Case& c : {Case{6, 2048, true}, Case{6, 1024, false}, Case{5, 2048, false}, Case{0, 0, false}}) {
        flags.SetGlobalFlag(c.group, c.bit, true);
        EXPECT_EQ(flags.GetGlobalFlag(c.group, c.bit), c.reaches ? 1 : 0) << c.group << "/" << c.bit;
        EXPECT_EQ(flags.OptionBits(), c.reaches ? 0x400u : 0u);
        flags.SetGlobalFlag(6, 2048, false);
    }
    EXPECT_EQ(flags.GetGlobalFlag(6, 2048), 0);
}

TEST(AudioHost, FeatureCapabilityAndLanguageTables) {
    for (int32_t f = -1; f <= 10; ++f) {
        const bool expected = f == 0 || f == 4 || f == 5 || f == 6 || f == 8 || f == 9;
        EXPECT_EQ(CAudioHost::IsHostFeature(f), expected) << f;
    }
    // 6 and 7 need the engine's output mode, which no one reports yet.
    for (int32_t c = -1; c <= 8; ++c) {
        const bool expected = c == 0 || c == 1 || c == 4 || c == 5;
        EXPECT_EQ(CAudioHost::IsHostCapability(c), expected) << c;
    }
    const std::pair<int32_t, int32_t> codes[] = {{1031, 1}, {1036, 2}, {1040, 3}, {1034, 4}, {3082, 4}, {1041, 5},
                                                 {1043, 6}, {1053, 7}, {1033, 8}, {1045, 9}, {2057, 0}, {0, 0}};
    for (const auto& [id, code] : codes) EXPECT_EQ(CAudioHost::LanguageCodeOf(id), code) << id;
    EXPECT_EQ(CAudioHost::GetLanguageCode(), 8);  // the program speaks English
    EXPECT_EQ(CAudioHost::ReportStatus(-7), -7);
}

TEST(AudioHost, SwitchesOutsideZeroToThreeAreIgnored) {
    CAudioHost host;
    host.SetHostSwitch(3, int64_t{1} << 40);  // only the high half set: still on
    host.SetHostSwitch(4, 1);
    host.SetHostSwitch(-1, 1);
    EXPECT_EQ(host.GetHostSwitch(3), 1);
    EXPECT_EQ(host.GetHostSwitch(0), 0);
    EXPECT_EQ(host.GetHostSwitch(4), 0);
    EXPECT_EQ(host.GetHostSwitch(-1), 0);
    host.SetHostSwitch(3, 0);
    EXPECT_EQ(host.GetHostSwitch(3), 0);
}

// The preset folder sits in the content folder; without one there is none (an
// empty text and false), never a relative "fx-preset/" the plug-in would
// write into the working folder.
TEST(AudioHost, PresetAndPlugInFolders) {
    char buffer[260];
    std::string content = GetContentPath("", 0);
    if (!content.empty() && content.back() != '/') content += '/';
    const struct {
        const char* sub;
        const char* tail;
    } cases[] = {{"\\Reverb", "fx-preset/Reverb/"}, {"/EQ/", "fx-preset/EQ/"}, {"", "fx-preset/"}, {nullptr, "fx-preset/"}};
    for (const auto& c : cases) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(CAudioHost::GetPresetFolder(buffer, c.sub), !content.empty());
        EXPECT_EQ(std::string(buffer), content.empty() ? "" : content + c.tail);
    }
    EXPECT_FALSE(CAudioHost::GetPresetFolder(nullptr, "Reverb"));

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(CAudioHost::GetDspDllFolder(buffer, 1), 0);
    EXPECT_EQ(buffer[0], 'x');  // other kinds leave the buffer alone
    EXPECT_EQ(CAudioHost::GetDspDllFolder(nullptr, 0), 0);
    const int32_t length = CAudioHost::GetDspDllFolder(buffer, 0);
    ASSERT_GT(length, 0);
    const std::string folder(buffer, static_cast<size_t>(length));
    EXPECT_EQ(folder.size(), std::strlen(buffer));
    EXPECT_EQ(folder.substr(folder.size() - 7), "DspDll/");
}

std::vector<std::string>* g_logLines = nullptr;
void CollectLogLine(const std::string& line) { g_logLines->push_back(line); }

TEST(AudioHost, UnavailableOperationsSaySoAndLogReachesTheEngineLog) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    boxes.ui.answer = IDCANCEL;
    EXPECT_EQ(CAudioHost::AddEffectDialogSystemMenu(), 0);
    EXPECT_EQ(CAudioHost::HandleEffectDialogSystemMenu(), 0);
    EXPECT_EQ(CAudioHost::OpenDestructEffectOptions(), IDCANCEL);
    EXPECT_FALSE(CAudioHost::ControlLimiterFromAudioFXMultibandDialog());
    const char* expected[] = {"'AddEffectDialogSystemMenu' not available!",
                              "'HandleEffectDialogSystemMenu' not available!",
                              "'OpenDestructEffectOptions' not available!",
                              "'ControlLimiterFromAudioFXMultibandDialog' not available!"};
    ASSERT_EQ(boxes.ui.shown.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes.ui.shown[i].text, expected[i]);
        EXPECT_EQ(boxes.ui.shown[i].type & MB_TYPEMASK, MB_OK);
    }

    std::vector<std::string> lines;
    g_logLines = &lines;
    AudioTraceWatcher previous = SetAudioTraceWatcher(&CollectLogLine);
    CAudioHost::WriteLog("plug-in says\nhello");
    CAudioHost::WriteLog(nullptr);
    SetAudioTraceWatcher(previous);
    g_logLines = nullptr;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "plug-in says\r\nhello");
}

// A plug-in sizing its window gets the screen without the panel at the bottom.
TEST(AudioHost, DesktopRectLeavesThePanelOut) {
    const RECT work{0, 0, 1920, 1040};
    plat::ui::SetVirtualScreen(1920, 1080, &work);
    RECT got{-1, -1, -1, -1};
    EXPECT_EQ(CAudioHost::GetDesktopRect(&got), &got);
    EXPECT_EQ(got.right, 1920);
    EXPECT_EQ(got.bottom, 1040);
    plat::ui::SetVirtualScreen(1024, 768);
    EXPECT_EQ(CAudioHost::GetDesktopRect(nullptr), nullptr);
}

// A plug-in may still hold an effect the program released: the answer comes
// from the live-effect registry, so asking after the release is safe (ASan
// would flag any call through the freed pointer).
TEST(AudioHost, IsEffectAliveAfterTheLastRelease) {
    EXPECT_TRUE(CAudioHost::IsEffectAlive(nullptr));
    auto* first = new FakeAudioEffect();
    auto* second = new FakeAudioEffect();
    EXPECT_TRUE(CAudioHost::IsEffectAlive(first));
    EXPECT_TRUE(CAudioHost::IsEffectAlive(second));
    const IAudioEffect* gone = first;
    first->Release(true);
    EXPECT_FALSE(CAudioHost::IsEffectAlive(gone));
    EXPECT_TRUE(CAudioHost::IsEffectAlive(second));
    second->Release(true);
    int notAnEffect = 0;
    EXPECT_FALSE(CAudioHost::IsEffectAlive(reinterpret_cast<const IAudioEffect*>(&notAnEffect)));
}

// The registry through growth and removals in every order: after each
// step exactly the entered addresses are alive (addresses only, never
// called through), so a removal that broke a probing run shows.
TEST(AudioHost, LiveRegistryAnswersExactlyThroughGrowthAndRemovals) {
    static char arena[16 * 5000];
    auto address = [](size_t k) { return reinterpret_cast<const IAudioEffect*>(arena + 16 * k); };
    std::vector<size_t> live;
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    auto expectExact = [&](size_t upTo) {
        std::vector<bool> in(upTo, false);
        for (size_t k : live) in[k] = true;
        for (size_t k = 0; k < upTo; ++k) ASSERT_EQ(CAudioHost::IsEffectAlive(address(k)), in[k]) << k;
    };
    for (size_t k = 0; k < 5000; ++k) {
        RegisterLiveEffect(address(k));
        live.push_back(k);
        if (next() % 3 == 0) {  // one in three steps also leaves a random one
            const size_t at = next() % live.size();
            UnregisterLiveEffect(address(live[at]));
            live[at] = live.back();
            live.pop_back();
        }
        if (k % 997 == 0) expectExact(5000);
    }
    RegisterLiveEffect(address(live.front()));  // entering twice keeps one entry
    UnregisterLiveEffect(address(live.front()));
    live.erase(live.begin());
    static char elsewhere[16];
    UnregisterLiveEffect(reinterpret_cast<const IAudioEffect*>(elsewhere));  // never entered: nothing changes
    expectExact(5000);
    while (!live.empty()) {
        const size_t at = next() % live.size();
        UnregisterLiveEffect(address(live[at]));
        live[at] = live.back();
        live.pop_back();
        if (live.size() % 701 == 0) expectExact(5000);
    }
    expectExact(5000);
}

// Threads entering and leaving their own effects at once: each finds
// exactly its own live ones throughout, and none is left at the end.
TEST(AudioHost, LiveRegistryFromSeveralThreadsAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 3000;
    static char arena[kThreads][16 * kEach];
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            auto address = [t](int k) { return reinterpret_cast<const IAudioEffect*>(arena[t] + 16 * k); };
            for (int k = 0; k < kEach; ++k) {
                RegisterLiveEffect(address(k));
                if (!CAudioHost::IsEffectAlive(address(k))) ++wrong;
                if (k % 2 == 1) {  // every other one leaves again at once
                    UnregisterLiveEffect(address(k - 1));
                    if (CAudioHost::IsEffectAlive(address(k - 1))) ++wrong;
                }
            }
            for (int k = 1; k < kEach; k += 2) {
                if (!CAudioHost::IsEffectAlive(address(k))) ++wrong;
                UnregisterLiveEffect(address(k));
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kEach; ++k)
            ASSERT_FALSE(CAudioHost::IsEffectAlive(reinterpret_cast<const IAudioEffect*>(arena[t] + 16 * k)));
}

}  // namespace audio_host_test
