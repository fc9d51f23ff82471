/*
 * Drives the logger through its public calls and compares the files it leaves with the expected
 * text. A write call merely queues a line, so the tests wait for the writer, shut the logger down
 * or set level 0 before they read a file. The first group gives each test its own folder, logger
 * and fixed clock, which makes whole files comparable. The registry group points the store at a
 * temporary folder. The last group works on the program-wide logger, whose level and file are
 * shared with the rest of the test program and are therefore put back at the end.
 */
#include "core/log/logger.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/log/tests/logger_test_support.h"
#include "platform/config/registry.h"

using logger_test::ReadText;
using logger_test::WaitUntil;
using logger_test::WriteText;

namespace {

// Milliseconds, so one minute: an upper bound for a slow machine, not a delay, as a wait ends once
// the lines are written.
constexpr int kWait = 60000;
// The text form of the moment that the fixture's time_ is set to; change both together. It is 21
// characters long, a number that the size calculations below rely on.
const char kStamp[] = "2024/03/05 07:08:09: ";

// The logger is declared last and so destroyed first, while its folder and the virtual clock still
// exist.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.Path().empty());
        path_ = folder_.File("test.log");
        ASSERT_EQ(logger_.SetLogFile(path_.c_str()), 0);
    }
    // Stops the writer before the folder is removed. Tests that have already shut the logger down
    // may do so again, as a second Shutdown answers 0.
    void TearDown() override { logger_.Shutdown(); }

    // Every line written so far, after the writer has caught up.
    std::string Flushed() {
        EXPECT_TRUE(logger_.WaitUntilWritten(kWait));
        return ReadText(path_);
    }

    logger_test::VirtualTime time_{2024, 3, 5, 7, 8, 9};
    logger_test::TempFolder folder_;
    std::string path_;
    CLogger logger_;
};

std::string Line(const std::string& text) { return kStamp + text + "\r\n"; }

// The two limits are the initial values of sizeLimit_ and queueLimit_ in CLoggerImpl. The level is
// not that of its field, which starts at 1: a fresh CLogger reports 5.
TEST_F(LoggerTest, StartsAtLevelFiveWithTheDefaultLimits) {
    EXPECT_EQ(logger_.GetLevel(), 5);
    EXPECT_EQ(logger_.GetLogSizeLimit(), 10000000);
    EXPECT_EQ(logger_.GetQueueLimit(), 2000000);
}

TEST_F(LoggerTest, LineIsStampedInLocalTimeAndEndsWithCrLf) {
    EXPECT_EQ(logger_.WriteTextAtLevel(5, "hello"), 0);
    const std::string text = Flushed();
    EXPECT_EQ(text, Line("hello"));
    EXPECT_EQ(std::string(kStamp).size(), 21u);
}

// A message passes when the logger level is at least 1 and the message level is not below it. The
// pair 0 and 5 shows why the first half is needed: 5 >= 0 holds, yet level 0 means off. A filtered
// line is no error, so the call answers 0 either way. The same logger runs through all cases, so
// the writer is also stopped and started again on the way.
TEST_F(LoggerTest, MessageLevelAgainstLoggerLevel) {
    struct Case {
        int loggerLevel;
        int messageLevel;
        bool written;
    };
    const Case cases[] = {
        {3, 3, true}, {3, 4, true}, {3, 2, false}, {1, 1, true}, {0, 5, false}, {5, 5, true}, {5, 4, false},
    };
    std::string expected;
    int n = 0;
    for (const Case& c : cases) {
        logger_.SetLevel(c.loggerLevel);
        const std::string text = "case " + std::to_string(n++);
        EXPECT_EQ(logger_.IsLevelEnabled(c.messageLevel), c.written) << text;
        EXPECT_EQ(logger_.WriteTextAtLevel(c.messageLevel, text.c_str()), 0) << text;
        if (c.written) expected += Line(text);
    }
    EXPECT_EQ(Flushed(), expected);
}

TEST_F(LoggerTest, LevelIsClampedToZeroThroughFive) {
    logger_.SetLevel(-3);
    EXPECT_EQ(logger_.GetLevel(), 0);
    logger_.SetLevel(9);
    EXPECT_EQ(logger_.GetLevel(), 5);
}

// The line sent at level 0 is filtered, not kept for later: it is missing from the file after the
// restart, and the new writer appends to what the first one left.
TEST_F(LoggerTest, LevelZeroStopsTheWriterAndALaterLevelRestartsIt) {
    logger_.WriteTextAtLevel(5, "before");
    logger_.SetLevel(0);  // what was queued is written before the writer stops
    EXPECT_EQ(ReadText(path_), Line("before"));
    EXPECT_EQ(logger_.WriteTextAtLevel(5, "while off"), 0);
    logger_.SetLevel(3);
    EXPECT_EQ(logger_.WriteTextAtLevel(3, "again"), 0);
    EXPECT_EQ(Flushed(), Line("before") + Line("again"));
}

// The first line has neither stamp nor line end, so the stamp of the second follows "raw"
// directly. With kLogBarLineBreaks the carriage return and the line feed each become a bar, hence
// two bars in "a||b"; the line's own ending is still added.
TEST_F(LoggerTest, LineFlags) {
    logger_.WriteTextWithFlags(5, kLogNoTimeStamp | kLogNoLineEnd, "raw");
    logger_.WriteTextWithFlags(5, kLogBarLineBreaks, "a\r\nb");
    logger_.WriteTextWithFlags(5, kLogNoTimeStamp, "no stamp");
    EXPECT_EQ(Flushed(), "raw" + Line("a||b") + "no stamp\r\n");
}

TEST_F(LoggerTest, TextWithoutArgumentsIsNeverAFormat) {
    // Texts that hold conversions, given without arguments, as a file name or
    // translated message would reach the logger.
    const char* texts[] = {"50%", "%s%s%s%n", "C:\\clips\\100%d.avi"};
    std::string expected;
    // The text goes in as the format parameter with nothing after it. Read as a format, "%s%s%s%n"
    // would fetch arguments that do not exist.
    for (const char* text : texts) {
        EXPECT_EQ(logger_.PrintfAtLevel(5, text), 0) << text;
        expected += Line(text);
    }
    EXPECT_EQ(logger_.PrintfAtLevel(5, "%d items of %s", 3, "x"), 0);
    expected += Line("3 items of x");
    EXPECT_EQ(Flushed(), expected);
}

// The limit applies to the formatted text alone; stamp and line end come on top, so this line
// takes 21 + 4095 + 2 = 4118 bytes in the file.
TEST_F(LoggerTest, FormattedTextIsCutAt4095Characters) {
    const std::string longText(5000, 'x');
    EXPECT_EQ(logger_.PrintfAtLevel(5, "%s", longText.c_str()), 0);
    EXPECT_EQ(Flushed(), Line(std::string(4095, 'x')));
}

TEST_F(LoggerTest, NullOrEmptyTextIsRejected) {
    EXPECT_EQ(logger_.WriteTextAtLevel(5, nullptr), -2);
    EXPECT_EQ(logger_.WriteTextAtLevel(5, ""), -2);
    const char* empty = "";
    EXPECT_EQ(logger_.PrintfAtLevel(5, empty), -2);
    // The format is not empty here, but its result is, so the check has to come after formatting
    // as well.
    EXPECT_EQ(logger_.PrintfAtLevel(5, "%s", ""), -2);
    // Filtered out by level before the text is looked at.
    EXPECT_EQ(logger_.WriteTextAtLevel(1, nullptr), 0);
}

// A refused path does not leave the former one in place: the logger goes back to the default path.
// That is why path_ is set again between the null and the empty case, as otherwise the second
// check would pass without any change.
TEST_F(LoggerTest, SetLogFileRejectsEmptyAndTooLongPaths) {
    logger_test::ScopedLogFolder defaultFolder(folder_.Path());
    const std::string fallback = folder_.Path() + "/" + GetProgramTitle() + ".log";
    EXPECT_EQ(logger_.SetLogFile(nullptr), -2);
    EXPECT_EQ(logger_.GetLogFile(), fallback);
    ASSERT_EQ(logger_.SetLogFile(path_.c_str()), 0);
    EXPECT_EQ(logger_.SetLogFile(""), -2);
    EXPECT_EQ(logger_.GetLogFile(), fallback);

    std::string longest = folder_.Path() + "/";
    // Fills the name up to exactly 259 characters, the longest path accepted; the extra "b" below
    // makes it 260.
    longest += std::string(259 - longest.size(), 'a');
    EXPECT_EQ(logger_.SetLogFile(longest.c_str()), 0);
    EXPECT_EQ(logger_.GetLogFile(), longest);
    const std::string tooLong = longest + "b";
    EXPECT_EQ(logger_.SetLogFile(tooLong.c_str()), -2);
    EXPECT_EQ(logger_.GetLogFile(), fallback);

    // The buffer form cuts the path to fit: 8 bytes hold 7 characters and the terminator.
    char small[8];
    logger_.GetLogFile(small, sizeof small);
    EXPECT_EQ(std::string(small), fallback.substr(0, 7));
}

TEST_F(LoggerTest, CallsBeyondTheQueueLimitAreDroppedUntilTheWriterCatchesUp) {
    // The writer must be held back before the first line, or it would drain the queue during the
    // loop and the count would depend on timing.
    logger_.PauseWriterForTests(true);
    const std::string text(1000, 'q');
    int queued = 0;
    int result = 0;
    while ((result = logger_.WriteTextAtLevel(5, text.c_str())) == 0) ++queued;
    EXPECT_EQ(result, -4);
    EXPECT_GT(logger_.GetPendingBytes(), 2000000);
    // Every line that was accepted: 2,000,000 / 1023 rounded up, plus the one that crossed.
    EXPECT_EQ(queued, 2000000 / 1023 + 1);
    logger_.PauseWriterForTests(false);
    EXPECT_TRUE(logger_.WaitUntilWritten(kWait));
    EXPECT_EQ(logger_.WriteTextAtLevel(5, "after"), 0);
    const std::string file = Flushed();
    // The refused line must not show up in part either: the file holds the 1956 accepted lines and
    // "after", nothing else.
    EXPECT_EQ(file.size(), static_cast<size_t>(queued) * Line(text).size() + Line("after").size());
}

// Shutdown has to drain the queue even though the writer is paused. Afterwards the level is still
// checked first: a filtered line answers 0, while one that would have been written answers -3.
TEST_F(LoggerTest, ShutdownWritesEverythingQueuedAndRefusesLaterLines) {
    logger_.PauseWriterForTests(true);  // everything still queued when the stop comes
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = "line " + std::to_string(i);
        ASSERT_EQ(logger_.WriteTextAtLevel(5, text.c_str()), 0);
        expected += Line(text);
    }
    EXPECT_EQ(logger_.Shutdown(), 0);
    EXPECT_EQ(ReadText(path_), expected);
    EXPECT_EQ(logger_.WriteTextAtLevel(5, "late"), -3);
    EXPECT_EQ(logger_.PrintfAtLevel(5, "late %d", 1), -3);
    EXPECT_EQ(logger_.WriteTextAtLevel(1, "filtered"), 0);
    logger_.SetLevel(1);  // never starts the writer again
    EXPECT_EQ(logger_.WriteTextAtLevel(5, "late"), -3);
    EXPECT_EQ(logger_.Shutdown(), 0);
    EXPECT_EQ(ReadText(path_), expected);
}

// Covers a file that is already full, an older backup and several rotations in a row. Pausing the
// writer lets all 30 lines gather first, so the rotations happen while it works through the
// backlog.
TEST_F(LoggerTest, FileRotatesPastTheSizeLimitKeepingOneBackup) {
    logger_.SetLogSizeLimit(1000);
    WriteText(path_ + ".bak", "OLD");
    WriteText(path_, std::string(1000, 'p'));  // already at the limit
    logger_.PauseWriterForTests(true);
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) {
        const std::string text = std::string(98, static_cast<char>('a' + i % 26)) + std::to_string(i % 10) + ".";
        lines.push_back(Line(text));
        ASSERT_EQ(logger_.WriteTextAtLevel(5, text.c_str()), 0);
    }
    ASSERT_EQ(lines[0].size(), 123u);
    logger_.PauseWriterForTests(false);
    Flushed();
    // A line is written while the file holds at most the limit, so each
    // generation takes 9 lines (8 * 123 = 984 <= 1000 < 9 * 123).
    auto join = [&](int from, int to) {
        std::string s;
        for (int i = from; i < to; ++i) s += lines[i];
        return s;
    };
    EXPECT_EQ(ReadText(path_ + ".bak"), join(18, 27));
    EXPECT_EQ(ReadText(path_), join(27, 30));
}

// The file is well filled beforehand, so a limit of 0 taken literally would rotate it at once and
// leave a backup.
TEST_F(LoggerTest, SizeLimitZeroNeverRotates) {
    logger_.SetLogSizeLimit(0);
    WriteText(path_, std::string(5000, 'p'));
    logger_.WriteTextAtLevel(5, "appended");
    EXPECT_EQ(Flushed(), std::string(5000, 'p') + Line("appended"));
    struct stat st;
    EXPECT_NE(::stat((path_ + ".bak").c_str(), &st), 0);
}

// SetLogFile accepts a path whose folder does not exist, and the writer makes a folder for the
// default path only. The line therefore stays pending until the test creates the folder; the
// writer then gets it out by trying again, without a new line to wake it.
TEST_F(LoggerTest, LinesStayQueuedWhileTheFileCannotBeOpened) {
    const std::string missing = folder_.File("later/test.log");
    ASSERT_EQ(logger_.SetLogFile(missing.c_str()), 0);
    EXPECT_EQ(logger_.WriteTextAtLevel(5, "kept"), 0);
    EXPECT_FALSE(logger_.WaitUntilWritten(100));
    EXPECT_GT(logger_.GetPendingBytes(), 0);
    ASSERT_EQ(::mkdir(folder_.File("later").c_str(), 0700), 0);
    EXPECT_TRUE(logger_.WaitUntilWritten(kWait));
    EXPECT_EQ(ReadText(missing), Line("kept"));
}

// A line is at most 21 + 18 + 2 = 41 bytes, so all 8000 stay below 328,001 bytes. That is far
// under the queue limit, and no line can be dropped even if the writer never gets to run before
// the end.
TEST_F(LoggerTest, LinesFromManyThreadsArriveWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLines; ++i) logger_.PrintfAtLevel(5, "thread %d line %d", t, i);
        });
    }
    for (std::thread& t : threads) t.join();
    logger_.Shutdown();
    const std::string text = ReadText(path_);
    std::vector<int> next(kThreads, 0);
    size_t pos = 0;
    int count = 0;
    while (pos < text.size()) {
        const size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        int t = -1;
        int i = -1;
        // Skips the 21 characters of the stamp. A line torn or mixed with another would fail to
        // parse here or break the count of its thread.
        ASSERT_EQ(std::sscanf(text.c_str() + pos + 21, "thread %d line %d", &t, &i), 2);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        // Lines of different threads may interleave freely, so the order is checked with one
        // counter per thread.
        EXPECT_EQ(i, next[t]++);  // each thread's lines keep their order
        pos = end + 2;
        ++count;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LoggerTest, ForkedChildLogsWithAWriterOfItsOwn) {
    // Both writers started and idle at the fork: under the address sanitizer a
    // thread that is starting or allocating while another forks leaves the
    // child's allocator locked.
    ASSERT_EQ(logger_.WriteTextAtLevel(5, "parent before fork"), 0);
    ASSERT_TRUE(logger_.WaitUntilWritten(kWait));
    ASSERT_EQ(TraceLevel(5, "parent before fork %d", 1), 0);
    ASSERT_TRUE(WaitUntilLogWritten(kWait));
    // Keeps the next line in the queue across the fork, so that the child starts with a copy of a
    // queue that is not empty.
    logger_.PauseWriterForTests(true);
    ASSERT_EQ(logger_.WriteTextAtLevel(5, "parent queued at fork"), 0);
    const std::string childPath = folder_.File("child.log");
    const pid_t pid = ::fork();
    // The child cannot report through the test framework of the parent, so it gathers its result
    // in ok and passes it on as the exit code. It leaves with _exit, which runs no destructors:
    // the fixture's would remove the folder that the parent still reads.
    if (pid == 0) {
        // The parent's queued line is the parent's to write; the child's own
        // lines reach the file it names, and both loggers shut down cleanly.
        logger_.PauseWriterForTests(false);
        logger_.SetLogFile(childPath.c_str());
        bool ok = logger_.WriteTextAtLevel(5, "child") == 0 && logger_.WaitUntilWritten(kWait) &&
                  ReadText(childPath) == Line("child") && TraceLevel(5, "child %s", "global") == 0;
        ok = ok && logger_.Shutdown() == 0;
        ShutdownLogger();  // joins the child's own writer of the program-wide logger
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    logger_.PauseWriterForTests(false);
    ASSERT_EQ(logger_.WriteTextAtLevel(5, "parent after fork"), 0);
    // The line queued at the fork appears once, written by the parent after its writer is
    // released. The child's file, checked next, holds nothing but the child's own line.
    EXPECT_EQ(Flushed(), Line("parent before fork") + Line("parent queued at fork") + Line("parent after fork"));
    EXPECT_EQ(ReadText(childPath), Line("child"));
}

TEST(LoggerDefaultPath, StateFolderFromTheEnvironmentMadePrivateOnFirstWrite) {
    logger_test::TempFolder folder;
    // An empty test folder switches the override off, so the default path is worked out from the
    // environment as in a normal run.
    logger_test::ScopedLogFolder defaultFolder("");
    const char* old = std::getenv("XDG_STATE_HOME");
    // A copy, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = old ? old : "";
    const std::string state = folder.File("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string expected = state + "/Tovek/vidcraft/" + GetProgramTitle() + ".log";
    EXPECT_EQ(GetDefaultLogFilePath(), expected);
    {
        // No SetLogFile here: only for the default path may the writer create the missing folders,
        // which is what the checks on the modes below depend on.
        CLogger logger;
        EXPECT_EQ(logger.GetLogFile(), expected);
        logger.WriteTextAtLevel(5, "first");
        EXPECT_TRUE(logger.WaitUntilWritten(kWait));
        logger.Shutdown();
    }
    // Searches for the text instead of comparing the whole file, as this test sets no virtual
    // clock and the stamp varies.
    EXPECT_NE(ReadText(expected).find("first\r\n"), std::string::npos);
    struct stat st;
    ASSERT_EQ(::stat((state + "/Tovek/vidcraft").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    // Group and others must have no access at all; the owner's bits are left open.
    EXPECT_EQ(st.st_mode & 0077, 0u);

    setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(GetDefaultLogFilePath().find("relative"), std::string::npos);
    if (old) setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

// ---- levels in the registry store ----

class LoggerRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetRegistryRootForTests(folder_.Path()); }
    // Goes back to the folder of the test environment, not to the empty root, so that later tests
    // keep away from the user's own store.
    void TearDown() override { plat::SetRegistryRootForTests(logger_test::EnvironmentFolder()); }

    // A failed ASSERT leaves this helper but not the calling test, which goes on with the failure
    // recorded.
    static void SetValue(const std::string& key, const std::string& name, DWORD value) {
        auto k = plat::RegistryKey::Open(plat::Hive::CurrentUser, key, true);
        ASSERT_TRUE(k);
        ASSERT_TRUE(k->SetDword(name, value));
    }
    // Empty both when the key is missing and when just the value is; a test that must tell these
    // apart opens the key itself.
    static std::optional<DWORD> GetValue(const std::string& key, const std::string& name) {
        auto k = plat::RegistryKey::Open(plat::Hive::CurrentUser, key, false);
        if (!k) return std::nullopt;
        return k->GetDword(name);
    }

    logger_test::TempFolder folder_;
};

TEST_F(LoggerRegistryTest, KeyPathsComeFromTheVersionTexts) {
    EXPECT_EQ(GetLoggerCategoriesKey(), "Software\\Tovek\\vidcraft\\Logging");
    EXPECT_EQ(GetLoggerRegistryKey(), "Software\\Tovek\\vidcraft\\Logging\\GlobalLogger");
    char buffer[512];
    EXPECT_TRUE(GetLoggerRegistryKey(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "Software\\Tovek\\vidcraft\\Logging\\GlobalLogger");
    // The path has 44 characters and needs 45 bytes, so 10 are refused instead of receiving a
    // shortened key.
    char small[10];
    EXPECT_FALSE(GetLoggerRegistryKey(small, sizeof small));
}

TEST_F(LoggerRegistryTest, CategoryLevelsLoadFromTheLoggingKey) {
    {
        CLoggerRegistryItem missingKey("Export: Engine", 1);
        EXPECT_EQ(missingKey.GetLevel(), 1);  // no key: the default stays
    }
    const std::string key = GetLoggerCategoriesKey();
    SetValue(key, "AudioEngine", 4);
    SetValue(key, "Huge", 77);
    CLoggerRegistryItem audio("AudioEngine", 1);
    CLoggerRegistryItem huge("Huge", 1);
    CLoggerRegistryItem absent("VideoEngine", 1);
    EXPECT_EQ(audio.GetLevel(), 4);
    EXPECT_EQ(huge.GetLevel(), 5);    // clamped
    EXPECT_EQ(absent.GetLevel(), 0);  // the key holds no value for it

    audio.SetLevel(2);
    audio.SaveLevel();
    EXPECT_EQ(GetValue(key, "AudioEngine"), 2u);
    absent.SetLevel(-4);
    EXPECT_EQ(absent.GetLevel(), 0);
    absent.SaveLevel();
    EXPECT_EQ(GetValue(key, "VideoEngine"), 0u);

    DeleteLoggerCategoriesKey();
    EXPECT_FALSE(GetValue(key, "AudioEngine"));
}

TEST_F(LoggerRegistryTest, CategoriesRegisterWhileTheyLive) {
    // Counts relative to the start, because the program's static categories are registered as
    // well.
    const size_t before = GetLoggerRegistry().Count();
    std::string longName(300, 'n');
    {
        CLoggerRegistryItem item(longName.c_str(), 3);
        CLoggerRegistryItem unnamed(nullptr, 2);
        EXPECT_EQ(GetLoggerRegistry().Count(), before + 2);
        // The item already registered itself in its constructor, so a second Add finds it in the
        // set and changes nothing.
        EXPECT_FALSE(GetLoggerRegistry().Add(&item));
        EXPECT_FALSE(GetLoggerRegistry().Add(nullptr));
        EXPECT_EQ(item.GetName(), std::string(255, 'n'));
        char buffer[5];
        item.GetName(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "nnnn");
        EXPECT_EQ(unnamed.GetName(), "");
        // Without a name there is no value to look up, so the default of 2 stays whatever the
        // store holds.
        EXPECT_EQ(unnamed.GetLevel(), 2);
    }
    EXPECT_EQ(GetLoggerRegistry().Count(), before);
}

TEST_F(LoggerRegistryTest, LoggerLevelLoadsFromTheDefaultValueOfItsKey) {
    logger_test::TempFolder logs;
    CLogger logger;
    logger.SetLogFile(logs.File("x.log").c_str());
    const std::string key = GetLoggerRegistryKey();

    logger.LoadLevel(key.c_str());  // no key: unchanged
    EXPECT_EQ(logger.GetLevel(), 5);
    SetValue(key, "", 2);
    logger.LoadLevel(key.c_str());
    EXPECT_EQ(logger.GetLevel(), 2);

    logger.SetLevel(4);
    logger.SaveLevel(key.c_str());
    EXPECT_EQ(GetValue(key, ""), 4u);

    logger.DeleteLevelKey(key.c_str());
    // Opens the key itself to show that all of it is gone, not just the level.
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, key, false));
    SetValue(key, "other", 1);  // a key without default value reads as level 0
    logger.LoadLevel(key.c_str());
    EXPECT_EQ(logger.GetLevel(), 0);
    logger.Shutdown();
}

// ---- the program-wide logger ----

CLoggerRegistryItem* FindCategory(const std::string& name) {
    CLoggerRegistryItem* found = nullptr;
    GetLoggerRegistry().ForEach([&](CLoggerRegistryItem& item) {
        if (item.GetName() == name) found = &item;
    });
    return found;
}

// TraceLine sends its text at the level of the category "Trace logging". At category level 1 and
// logger level 5 it is filtered, raising the category to 5 lets it through, and so does lowering
// the logger to 1 with the category back at 1. Levels count at the time of the call, so changing
// them before the writer has caught up does not affect lines already queued.
TEST(GlobalLogger, TraceLineIsWrittenOnlyWhenItsCategoryReachesTheLoggerLevel) {
    logger_test::TempFolder folder;
    const std::string path = folder.File("global.log");
    ASSERT_EQ(SetLogFile(path.c_str()), 0);
    const int oldLevel = GetLoggerLevel();
    SetLoggerLevel(5);
    EXPECT_EQ(TraceLine("hidden %d", 1), 0);
    CLoggerRegistryItem* category = FindCategory("Trace logging");
    ASSERT_NE(category, nullptr);
    const int oldCategory = category->GetLevel();
    EXPECT_EQ(oldCategory, 1);
    category->SetLevel(5);
    EXPECT_EQ(TraceLine("shown %d", 2), 0);
    const char* literal = "literal 100%";
    EXPECT_EQ(TraceLine(literal), 0);
    EXPECT_EQ(TraceLevel(5, "level %s", "five"), 0);
    EXPECT_EQ(TraceAtLoggerLevel("at logger level"), 0);
    EXPECT_EQ(TraceLevelFlags(5, kLogNoTimeStamp, "%s", "flags"), 0);
    category->SetLevel(oldCategory);
    SetLoggerLevel(1);
    EXPECT_EQ(TraceLine("level one %d", 3), 0);
    ASSERT_TRUE(WaitUntilLogWritten(kWait));
    const std::string text = ReadText(path);
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(text.find(": shown 2\r\n"), std::string::npos);
    EXPECT_NE(text.find(": literal 100%\r\n"), std::string::npos);
    EXPECT_NE(text.find(": level five\r\n"), std::string::npos);
    EXPECT_NE(text.find(": at logger level\r\n"), std::string::npos);
    // Without a stamp the text starts right after the line end of the line before, hence the line
    // feed in front.
    EXPECT_NE(text.find("\nflags\r\n"), std::string::npos);
    EXPECT_NE(text.find(": level one 3\r\n"), std::string::npos);
    SetLoggerLevel(oldLevel);
    // Null is refused as a path and thereby restores the default file, so the shared logger stops
    // using the temporary folder before it is removed.
    SetLogFile(nullptr);
}

TEST(GlobalLogger, FlagTwoAlsoQueuesTheFinishedLineAsTraceLine) {
    logger_test::TempFolder folder;
    const std::string global = folder.File("global.log");
    ASSERT_EQ(SetLogFile(global.c_str()), 0);
    const int oldLevel = GetLoggerLevel();
    // The copy goes out as a trace line, whose category normally stands at 1, so the program-wide
    // logger has to be at level 1 to let it through.
    SetLoggerLevel(1);
    CLogger local;
    local.SetLogFile(folder.File("local.log").c_str());
    EXPECT_EQ(local.WriteTextWithFlags(5, kLogAlsoTraceLine | kLogNoTimeStamp, "twice 50%"), 0);
    local.Shutdown();
    ASSERT_TRUE(WaitUntilLogWritten(kWait));
    EXPECT_EQ(ReadText(folder.File("local.log")), "twice 50%\r\n");
    // The copy is the finished line with its own line end, and the program-wide logger adds a
    // stamp and another line end: hence two in a row. The percent sign arrives unchanged, so the
    // copy is not read as a format.
    EXPECT_NE(ReadText(global).find(": twice 50%\r\n\r\n"), std::string::npos);
    SetLoggerLevel(oldLevel);
    SetLogFile(nullptr);
}

}  // namespace
