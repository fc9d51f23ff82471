/*
 * Checks the in-memory store through the same AppServices() call that the program uses, and the
 * switch to installed services and back. The store is shared by the whole process, so the fixture
 * resets it around each test and no test depends on what another one wrote. Controls outside the
 * interface, such as HasIniKey and LastHintText, are reached through InMemoryAppServices().
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"

namespace {

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override { InMemoryAppServices().Reset(); }
    // Removes installed services before the reset, so that later tests talk to the store again.
    void TearDown() override {
        SetAppServices(nullptr);
        InMemoryAppServices().Reset();
    }
};

TEST_F(AppServicesTest, MissingSettingsGiveTheDefault) {
    EXPECT_EQ(AppServices().GetIniInt("Special", "MemCpyIndex", -1), -1);
    EXPECT_EQ(AppServices().GetIniText("Paths", "VipDirectory", "dflt"), "dflt");
    EXPECT_FALSE(AppServices().HasApplication());
    EXPECT_FALSE(AppServices().HasMainFrame());
    EXPECT_EQ(AppServices().GetProgramTextShort(), "vidcraft");
}

TEST_F(AppServicesTest, WrittenValuesReadBackWithoutCaseInNames) {
    IAppServices& app = AppServices();
    EXPECT_TRUE(app.WriteIniInt("Hidden Dialogs", "Key", 10, nullptr));
    EXPECT_EQ(app.GetIniInt("hidden dialogs", "KEY", 0), 10);
    EXPECT_TRUE(app.WriteIniText("Paths", "VipDirectory", "/home/u/Movies/", nullptr));
    EXPECT_EQ(app.GetIniText("PATHS", "vipdirectory", ""), "/home/u/Movies/");
    // Text keys read as integers the way profile functions read them.
    app.WriteIniText("S", "a", " -42xyz", nullptr);
    app.WriteIniText("S", "b", "abc", nullptr);
    // " -42xyz" gives -42, as the leading blank and the trailing letters are ignored. "abc" gives
    // 0 and not the default 7, because the key exists.
    EXPECT_EQ(app.GetIniInt("S", "a", 7), -42);
    EXPECT_EQ(app.GetIniInt("S", "b", 7), 0);
}

// HasIniKey tells a skipped write from a real one, since both return true. The last write passes
// old value 5 with new value 6, so it goes through although 5 was never stored: only the two
// arguments are compared.
TEST_F(AppServicesTest, AnEqualOldValueWritesNothing) {
    const int old = 5;
    EXPECT_TRUE(AppServices().WriteIniInt("S", "k", 5, &old));
    EXPECT_FALSE(InMemoryAppServices().HasIniKey("S", "k"));
    const std::string oldText = "t";
    EXPECT_TRUE(AppServices().WriteIniText("S", "t", "t", &oldText));
    EXPECT_FALSE(InMemoryAppServices().HasIniKey("S", "t"));
    EXPECT_TRUE(AppServices().WriteIniInt("S", "k", 6, &old));
    EXPECT_EQ(AppServices().GetIniInt("S", "k", 0), 6);
}

TEST_F(AppServicesTest, LongTextsAreReadAtMost2048Bytes) {
    // Each 'x' is one byte, so the cut falls exactly on the limit; a text with longer characters
    // could come out shorter.
    AppServices().WriteIniText("S", "long", std::string(3000, 'x'), nullptr);
    EXPECT_EQ(AppServices().GetIniText("S", "long", "").size(), 2048u);
}

TEST_F(AppServicesTest, HasApplicationIsASettableFlag) {
    InMemoryAppServices().SetHasApplication(true);
    EXPECT_TRUE(AppServices().HasApplication());
    InMemoryAppServices().Reset();
    EXPECT_FALSE(AppServices().HasApplication());
}

// The answers differ from those of a freshly reset store (99 for a missing key, true for
// HasApplication), so each check shows which object replied.
TEST_F(AppServicesTest, InstalledServicesAnswerUntilRemoved) {
    class Fixed : public IAppServices {
    public:
        int GetIniInt(const std::string&, const std::string&, int) override { return 99; }
        bool WriteIniInt(const std::string&, const std::string&, int, const int*) override { return false; }
        std::string GetIniText(const std::string&, const std::string&, const std::string&) override { return "x"; }
        bool WriteIniText(const std::string&, const std::string&, const std::string&, const std::string*) override {
            return false;
        }
        bool HasApplication() const override { return true; }
        std::string GetProgramTextShort() override { return "App"; }
        std::string GetDefaultProjectName() override { return "Movie"; }
        bool HasMainFrame() override { return true; }
        void FocusMainFrame() override {}
        void SetMainFrameHintText(const std::string&) override {}
    } fixed;
    SetAppServices(&fixed);
    EXPECT_EQ(AppServices().GetIniInt("a", "b", 0), 99);
    EXPECT_TRUE(AppServices().HasApplication());
    // Must come before the end of the body, since the installed object is a local. Reading 0
    // afterwards, the default passed in, shows that the store answers again and that 99 was never
    // written to it.
    SetAppServices(nullptr);
    EXPECT_EQ(AppServices().GetIniInt("a", "b", 0), 0);
}

// Four threads write 2000 values each to their own key of one section, so they change the same
// inner map, while all of them read "k0" as it is being written.
TEST_F(AppServicesTest, ConcurrentWritersAndReaders) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            const std::string key = "k" + std::to_string(t);
            for (int i = 0; i < 2000; ++i) {
                AppServices().WriteIniInt("Threads", key, i, nullptr);
                AppServices().GetIniInt("Threads", "k0", 0);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    // With one writer per key, the last value must be the final loop count, 1999; any other value
    // would mean a lost write. The default -1 would show a missing key.
    for (int t = 0; t < 4; ++t) EXPECT_EQ(AppServices().GetIniInt("Threads", "k" + std::to_string(t), -1), 1999);
}

// The store has no main window to show the hint in; it keeps the text so that a test can read it
// back.
TEST_F(AppServicesTest, HintTextIsKept) {
    AppServices().SetMainFrameHintText("Katastrophe: Kein Speicher");
    EXPECT_EQ(InMemoryAppServices().LastHintText(), "Katastrophe: Kein Speicher");
}

}  // namespace
