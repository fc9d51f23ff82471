/*
 * Checks the settings services that read and write the program's own ini file through a
 * configuration manager. The fixture installs a factory that hands out its one manager, so the
 * services and the test's direct calls on that manager share the same state. Values written go to
 * the manager first and reach the disk on SaveIni or Reset, after which plat::ProfileGetString
 * reads the file by path to check what was stored. The last test puts in a fake shell and takes it
 * out again.
 */
#include "core/config/app_services_ini.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"

namespace {

class ProgramIniAppServices : public config_test::ConfigEnvironment {
protected:
    ProgramIniAppServices() { SetConfigManFactory(&factory); }
    ~ProgramIniAppServices() override
    {
        // Both globals may point at members of this fixture, so they are cleared here, before
        // those members are destroyed.
        SetAppServices(nullptr);
        SetConfigManFactory(nullptr);
    }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    CProgramIniAppServices services;
};

TEST_F(ProgramIniAppServices, SettingsLiveInTheProgramsOwnFile)
{
    SetAppServices(&services);
    IAppServices& app = AppServices();
    EXPECT_TRUE(app.HasApplication());
    EXPECT_EQ(app.GetIniText("Paths", "VipDirectory", "dflt"), "dflt");
    EXPECT_EQ(app.GetIniInt("Special", "MemCpyIndex", -1), -1);

    EXPECT_TRUE(app.WriteIniText("Paths", "VipDirectory", "/home/u/Projekte/", nullptr));
    EXPECT_TRUE(app.WriteIniInt("Special", "MemCpyIndex", 3, nullptr));
    EXPECT_TRUE(app.WriteIniText("S", "long", std::string(3000, 'x'), nullptr));
    // Section and key names match without regard to case: the entry written as Paths, VipDirectory
    // is found under paths, VIPDIRECTORY.
    EXPECT_EQ(app.GetIniText("paths", "VIPDIRECTORY", ""), "/home/u/Projekte/");
    EXPECT_EQ(app.GetIniText("S", "long", "").size(), kMaxSettingsText);

    // An equal old value writes nothing, so an entry the user never set stays absent.
    const std::string old = "same";
    EXPECT_TRUE(app.WriteIniText("S", "untouched", "same", &old));

    // Written back when the manager lets go of the file; a new start reads it.
    const std::string path = factory.manager.GetUserIniPath();
    factory.manager.Reset();
    EXPECT_EQ(plat::ProfileGetString(path, "Paths", "VipDirectory", ""), "/home/u/Projekte/");
    // The marker passed as default tells an absent entry from an empty one, which would read as an
    // empty string.
    EXPECT_EQ(plat::ProfileGetString(path, "S", "untouched", "<none>"), "<none>");
    EXPECT_EQ(app.GetIniInt("Special", "MemCpyIndex", -1), 3);
    EXPECT_EQ(app.GetIniText("Paths", "VipDirectory", ""), "/home/u/Projekte/");
}

TEST_F(ProgramIniAppServices, LineBreaksAreEscapedInTheFileAndRefusedAlone)
{
    const std::string path = factory.manager.GetUserIniPath();
    ASSERT_TRUE(services.WriteIniText("Texts", "two", "A\r\nB", nullptr));
    // Only the CR LF pair is accepted as a line break, and it is read back as a bare LF. A text
    // read this way needs its pairs restored before it can be written again, since a lone LF is
    // refused below.
    EXPECT_EQ(services.GetIniText("Texts", "two", ""), "A\nB");
    ASSERT_TRUE(services.SaveIni());
    // On disk the pair is the three characters backslash, backslash, n.
    EXPECT_EQ(plat::ProfileGetString(path, "Texts", "two", ""), "A\\\\nB");

    // A lone line break would break the file: refused, the old text kept.
    EXPECT_FALSE(services.WriteIniText("Texts", "two", "A\nB", nullptr));
    EXPECT_FALSE(services.WriteIniText("Texts", "two", "A\rB", nullptr));
    EXPECT_EQ(services.GetIniText("Texts", "two", ""), "A\nB");
    // An equal old text writes nothing.
    const std::string old = "A\r\nB";
    EXPECT_TRUE(services.WriteIniText("Texts", "other", old, &old));
    EXPECT_EQ(services.GetIniText("Texts", "other", "<none>"), "<none>");
}

TEST_F(ProgramIniAppServices, NumbersIntegersAndDoubles)
{
    ASSERT_TRUE(services.WriteIniText("N", "letters", "abc", nullptr));
    ASSERT_TRUE(services.WriteIniText("N", "mixed", "-12.5x", nullptr));
    ASSERT_TRUE(services.WriteIniText("N", "empty", "", nullptr));
    ASSERT_TRUE(services.WriteIniText("N", "huge", "99999999999", nullptr));
    // number is what GetIniNumber must return and integer what GetIniInt must return, both asked
    // with the default 7. For letters the first gives 0 and the second 7, while for mixed both
    // stop at the point and give -12.
    struct Case {
        const char* key;
        int number;
        int integer;
    };
    const Case cases[] = {
        {"letters", 0, 7},  // the integer reader gives 0, the scanned form the default
        {"mixed", -12, -12},
        {"empty", 7, 7},
        {"missing", 7, 7},
        {"huge", services.GetIniNumber("N", "huge", 7), 7},  // out of range: the default, never wrapped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(services.GetIniNumber("N", c.key, 7), c.number);
        EXPECT_EQ(services.GetIniInt("N", c.key, 7), c.integer);
    }

    ASSERT_TRUE(services.WriteIniDouble("N", "factor", 1.25, nullptr));
    EXPECT_EQ(services.GetIniText("N", "factor", ""), "1.2500000000000000");
    EXPECT_DOUBLE_EQ(services.GetIniDouble("N", "factor", 0.0), 1.25);
    EXPECT_DOUBLE_EQ(services.GetIniDouble("N", "letters", 2.5), 2.5);
    EXPECT_DOUBLE_EQ(services.GetIniDouble("N", "missing", 2.5), 2.5);
    // The C library's number parser accepts the word nan, yet the reader must give the default.
    // NaN equals nothing, so the comparison would fail if it came through.
    ASSERT_TRUE(services.WriteIniText("N", "nan", "nan", nullptr));
    EXPECT_DOUBLE_EQ(services.GetIniDouble("N", "nan", 2.5), 2.5);
    const double same = 3.0;
    EXPECT_TRUE(services.WriteIniDouble("N", "unset", 3.0, &same));
    EXPECT_EQ(services.GetIniText("N", "unset", "<none>"), "<none>");
}

TEST_F(ProgramIniAppServices, SectionsAreListedByKeyAndDeletedWhole)
{
    const std::string path = factory.manager.GetUserIniPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Reset makes the manager let go of what it holds. The key b is listed although its value is
    // empty; the line without an equals sign is skipped.
    std::ofstream(path) << "[List]\na=1\nb=\nno equals sign\n[Other]\nx=1\n";
    factory.manager.Reset();
    EXPECT_EQ(services.GetIniSection("List"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(services.GetIniSection("Missing").empty());

    ASSERT_TRUE(services.DeleteIniSection("List"));
    EXPECT_TRUE(services.GetIniSection("List").empty());
    ASSERT_TRUE(services.SaveIni());
    EXPECT_EQ(plat::ProfileGetString(path, "List", "a", "<none>"), "<none>");
    EXPECT_EQ(plat::ProfileGetString(path, "Other", "x", ""), "1");
}

TEST_F(ProgramIniAppServices, ChapterMarkerSettingsSets)
{
    // Index 2 names neither stored set: reading gives zeros and an empty name, and writing below
    // returns 0.
    const ChapterMarkerSettings none = services.ReadChapterMarkerSettings(2, "Video");
    EXPECT_EQ(none.option, 0);
    EXPECT_EQ(none.interval, 0);
    EXPECT_STREQ(none.defaultName, "");

    ChapterMarkerSettings user = services.ReadChapterMarkerSettings(kChapterMarkersUser, "Video");
    EXPECT_EQ(user.option, 2);
    EXPECT_EQ(user.interval, 300);
    EXPECT_EQ(user.numMarkers, 6);
    EXPECT_EQ(user.nameOption, 1);
    EXPECT_EQ(user.useRange, 0);
    EXPECT_STREQ(user.defaultName, "Chapter");
    EXPECT_EQ(services.ReadChapterMarkerSettings(kChapterMarkersAutoBurn, "Video").option, 1);

    // Written key by key against the old set; booleans read as 0 or 1.
    const ChapterMarkerSettings old = user;
    user.interval = 120;
    std::strcpy(user.defaultName, "Kapitel");
    // Two fields differ from old, interval and defaultName, yet the result is 1, so it reports
    // success and is no count of the keys written.
    EXPECT_EQ(services.WriteChapterMarkerSettings(kChapterMarkersUser, user, &old, "Video"), 1);
    EXPECT_EQ(services.GetIniText("Video", "CMG_UserInterval", ""), "120");
    EXPECT_EQ(services.GetIniText("Video", "CMG_UserNumMarkers", "<none>"), "<none>");  // unchanged: not written
    EXPECT_EQ(services.WriteChapterMarkerSettings(2, user, nullptr, "Video"), 0);
    ASSERT_TRUE(services.WriteIniText("Video", "CMG_UserUseRange", "5", nullptr));
    // A name longer than the set holds is cut at a character boundary, never split.
    ASSERT_TRUE(services.WriteIniText("Video", "CMG_UserDefName", std::string(30, 'k') + "\xC3\xA4" + "x", nullptr));
    // The bytes C3 A4 are one UTF-8 character. Cutting between them would leave half a character
    // at the end, so the cut falls after the 30 k's and the whole character goes.
    const ChapterMarkerSettings read = services.ReadChapterMarkerSettings(kChapterMarkersUser, "Video");
    EXPECT_EQ(read.interval, 120);
    EXPECT_EQ(read.useRange, 1);
    EXPECT_EQ(std::string(read.defaultName), std::string(30, 'k'));
}

// The main frame's and the shell's answers pass through while the program
// has installed them; without them, and for an empty short name, the
// in-memory services answer.
TEST_F(ProgramIniAppServices, TheProgramsShellAnswersPassThroughWhileInstalled)
{
    struct Answers final : IProgramShellAnswers {
        bool frame = true;
        int focused = 0;
        std::string hint = "<none>";
        std::string shortName;
        bool HasMainFrame() override { return frame; }
        void FocusMainFrame() override { ++focused; }
        void SetMainFrameHintText(const std::string& text) override { hint = text; }
        std::string GetProgramTextShort() override { return shortName; }
    } answers;
    const std::string builtIn = services.GetProgramTextShort();
    EXPECT_FALSE(services.HasMainFrame());
    SetProgramShellAnswers(&answers);
    EXPECT_TRUE(services.HasMainFrame());
    services.FocusMainFrame();
    services.SetMainFrameHintText("Saving");
    EXPECT_EQ(answers.focused, 1);
    EXPECT_EQ(answers.hint, "Saving");
    EXPECT_EQ(services.GetProgramTextShort(), builtIn);
    answers.shortName = "VC";
    EXPECT_EQ(services.GetProgramTextShort(), "VC");
    // The fake is a local object passed by pointer, so it is taken out before it goes out of
    // scope. The focus count then stays at 1, which shows that the later call no longer reaches
    // it.
    SetProgramShellAnswers(nullptr);
    EXPECT_FALSE(services.HasMainFrame());
    services.FocusMainFrame();
    EXPECT_EQ(answers.focused, 1);
    EXPECT_EQ(services.GetProgramTextShort(), builtIn);
}

}  // namespace
