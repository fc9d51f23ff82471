/*
 * Pins the behaviour of two exception families with different ownership: CInfoException is thrown
 * by value, while ThrowWinApiError throws a heap object that its catcher must release with
 * Delete(). CWinApiErrException objects also add lines to one shared trail, which their reports
 * print, so its fixture clears the trail around each test. The log tests send the logger into a
 * temporary file, wait until it is written and then search its text. Checks that need a catalogue
 * text are skipped when the catalogue has none.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/framework_exception.h"
#include "core/dialogs/info_exception.h"
#include "core/dialogs/winapi_exception.h"
#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "core/messages/message_box.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/text/string_table.h"
#include "platform/base/hresult.h"

namespace {

// A catalogue entry to load texts by id; the tests that need one skip without.
const ProgramString* AnyCatalogueString() {
    for (const ProgramString& entry : ProgramStringCatalogue()) {
        // Empty texts are passed over: a missing id also gives an empty message, so a match with
        // one would prove nothing.
        if (entry.text != nullptr && entry.text[0] != '\0') return &entry;
    }
    return nullptr;
}

// Counts up from 999999 until the catalogue has no such id, so the tests keep working if an entry
// ever takes that number.
long MissingStringId() {
    long id = 999999;
    while (HasProgramString(id)) ++id;
    return id;
}

// ---- CInfoException ----

TEST(InfoException, GetResultIsAlwaysAFailure) {
    struct Case {
        HRESULT stored;
        HRESULT result;
    };
    // 0 and S_FALSE are success codes, so GetResult() replaces them with E_FAIL, while real
    // failures pass through unchanged. GetHResult() still gives the stored value in each case.
    const Case cases[] = {{0, E_FAIL}, {S_FALSE, E_FAIL}, {E_INVALIDARG, E_INVALIDARG}, {E_OUTOFMEMORY, E_OUTOFMEMORY}};
    for (const Case& c : cases) {
        CInfoException e(c.stored);
        EXPECT_EQ(e.GetResult(), c.result);
        EXPECT_EQ(e.GetHResult(), c.stored);
    }
    CInfoException empty;
    EXPECT_EQ(empty.GetHResult(), 0);
    EXPECT_EQ(empty.GetInfo(), nullptr);
    EXPECT_EQ(empty.GetResult(), E_FAIL);
}

TEST(InfoException, TextsAreOwnedCopies) {
    std::string text = "disk full";
    CInfoException a(E_FAIL, text.c_str());
    // Changes the caller's string after construction; an exception that had kept only the pointer
    // would no longer read "disk full".
    text = "changed";
    EXPECT_STREQ(a.GetInfo(), "disk full");
    auto b = std::make_unique<CInfoException>(a);
    CInfoException c;
    c.CopyFrom(*b);
    b.reset();  // the copies outlive the original
    EXPECT_STREQ(c.GetInfo(), "disk full");
    EXPECT_EQ(c.GetHResult(), E_FAIL);
    EXPECT_EQ(CInfoException(E_FAIL, static_cast<const char*>(nullptr)).GetInfo(), nullptr);
}

TEST(InfoException, TextFromTheStringTable) {
    // Checked before the possible skip, as it needs no catalogue entry. An unknown id leaves the
    // info null rather than empty.
    EXPECT_EQ(CInfoException(E_FAIL, static_cast<int>(MissingStringId())).GetInfo(), nullptr);
    const ProgramString* entry = AnyCatalogueString();
    if (entry == nullptr) GTEST_SKIP() << "string catalogue is empty";
    CInfoException e(E_ABORT, static_cast<int>(entry->id));
    EXPECT_STREQ(e.GetInfo(), entry->text);
}

TEST(InfoException, SetPrefersTextThenStringThenNone) {
    CInfoException e(E_FAIL, "old");
    // The third argument is a string id, and it counts only when the text before it is null.
    e.Set(E_ABORT, "new", 0);
    EXPECT_EQ(e.GetHResult(), E_ABORT);
    EXPECT_STREQ(e.GetInfo(), "new");
    // Null text with id 0 removes the earlier "new"; Set() does not keep the old text when it is
    // given none.
    e.Set(E_POINTER, nullptr, 0);
    EXPECT_EQ(e.GetInfo(), nullptr);
    e.Set(E_POINTER, nullptr, static_cast<int>(MissingStringId()));
    EXPECT_EQ(e.GetInfo(), nullptr);
    if (const ProgramString* entry = AnyCatalogueString()) {
        e.Set(E_POINTER, nullptr, static_cast<int>(entry->id));
        EXPECT_STREQ(e.GetInfo(), entry->text);
        e.Set(E_POINTER, "given", static_cast<int>(entry->id));
        EXPECT_STREQ(e.GetInfo(), "given");
    }
    e.SetHResult(E_HANDLE);
    EXPECT_EQ(e.GetHResult(), E_HANDLE);
}

TEST(InfoException, LogTextShapes) {
    CInfoException withText(E_FAIL, "no space");
    CInfoException bare(E_INVALIDARG);
    CInfoException emptyText(E_FAIL, "");
    // A context is followed by ": ", a null context is replaced by the class name and "::", and an
    // empty one leaves out the separator too. The Info part appears only for a text that is
    // neither null nor empty.
    EXPECT_EQ(withText.LogText("Open failed!"), "Open failed!: Result=0x80004005; Info=\"no space\"");
    EXPECT_EQ(withText.LogText(nullptr), "CInfoException::Result=0x80004005; Info=\"no space\"");
    EXPECT_EQ(bare.LogText(nullptr), "CInfoException::Result=0x80070057");
    EXPECT_EQ(bare.LogText(""), "Result=0x80070057");
    EXPECT_EQ(emptyText.LogText("x"), "x: Result=0x80004005");
}

class InfoExceptionLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SetLogFile(folder_.File("info.log").c_str()), 0);
        oldLevel_ = GetLoggerLevel();
        // Messages at level 3 and above reach the file, so the one sent at level 2 must be missing
        // from it.
        SetLoggerLevel(3);
    }
    void TearDown() override {
        SetLoggerLevel(oldLevel_);
        // TearDown runs before folder_ is destroyed, so the logger is switched away from the file
        // while the folder object still exists.
        SetLogFile(nullptr);
    }
    // Waits for the logger before reading, because a file read too early could lack expected
    // lines, or let a check for an absent line pass wrongly.
    std::string Log() {
        EXPECT_TRUE(WaitUntilLogWritten(60000));
        return logger_test::ReadText(folder_.File("info.log"));
    }
    logger_test::TempFolder folder_;
    // Matters only if SetUp stops at its assertion: TearDown still runs then and sets this level.
    int oldLevel_ = 5;
};

TEST_F(InfoExceptionLogTest, LogFillsTheContextFormat) {
    CInfoException e(E_FAIL, "no space");
    e.Log(3, "%s failed!", "Export");
    const char* literal = "100% %s";
    e.Log(4, literal);  // no arguments: the context is used as it is
    e.LogPlain(5);
    e.Log(2, "below %s", "level");
    const std::string log = Log();
    // "%s failed!" with "Export" becomes "Export failed!", and the result and info are added
    // behind it. The search starts at ": " because the logger writes its own prefix before the
    // message.
    EXPECT_NE(log.find(": Export failed!: Result=0x80004005; Info=\"no space\"\r\n"), std::string::npos);
    EXPECT_NE(log.find(": 100% %s: Result=0x80004005; Info=\"no space\"\r\n"), std::string::npos);
    EXPECT_NE(log.find(": CInfoException::Result=0x80004005; Info=\"no space\"\r\n"), std::string::npos);
    EXPECT_EQ(log.find("below"), std::string::npos);
}

TEST_F(InfoExceptionLogTest, ThrowWritesItsLineAndThrowsByValue) {
    SetLoggerLevel(1);  // the throw line goes out at the "Trace logging" level
    HRESULT caught = S_OK;
    std::string info;
    int line = 0;
    try {
        // Nothing, not even a comment or an empty line, may come between this line and the throw:
        // the macro logs its own line number, and the + 1 holds only for the line directly below.
        line = __LINE__ + 1;
        THROW_INFO_EXCEPTION(CInfoException(E_INVALIDARG, "bad frame rate"));
    } catch (const CInfoException& e) {
        // Results are copied out here because the exception object ends with the handler, and
        // GetInfo() points into it.
        caught = e.GetResult();
        info = e.GetInfo();
    }
    EXPECT_EQ(caught, E_INVALIDARG);
    EXPECT_EQ(info, "bad frame rate");
    // The throw message brings its own line feed, so "\n" stands before the "\r\n" that ends a log
    // line. The file name appears without its folder.
    const std::string expected =
        "exceptions_test.cpp(" + std::to_string(line) + "): CInfoException created/thrown: 0x80070057\n\r\n";
    EXPECT_NE(Log().find(expected), std::string::npos) << Log();
}

// ---- CWinApiErrException ----

class WinApiErrTest : public ::testing::Test {
protected:
    // The trail outlives the exceptions that wrote it, so lines left by one test would turn up in
    // the next test's reports.
    void SetUp() override { ClearWinApiErrorTrail(); }
    void TearDown() override { ClearWinApiErrorTrail(); }
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : boxes_.ui.shown) texts.push_back(box.text);
        return texts;
    }
    // Takes the place of the real message box: it keeps each box shown, and ui.answer sets the
    // button it reports as pressed.
    message_box_test::ScopedMessageBoxRecorder boxes_;
};

TEST_F(WinApiErrTest, SourcePathBecomesTheLowerCaseFileName) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Both kinds of slash end a folder name, only the last part is kept, and a null path gives an
    // empty name.
    const Case cases[] = {
        {"C:\\Src\\Engine\\MyFile.CPP", "myfile.cpp"},
        {"/home/dev/vidcraft/Core/Export_Engine.cpp", "export_engine.cpp"},
        {"plain.h", "plain.h"},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        CWinApiErrException e(ERROR_ACCESS_DENIED, "m", c.path, 7);
        EXPECT_EQ(e.GetSourceFile(), c.name);
    }
    // The name has 304 characters, 300 letters and ".cpp"; cutting it to 255 removes the extension
    // as well.
    const std::string longName = "/x/" + std::string(300, 'A') + ".cpp";
    CWinApiErrException e(0, "m", longName.c_str(), 1);
    EXPECT_EQ(e.GetSourceFile(), std::string(255, 'a'));
}

TEST_F(WinApiErrTest, MessageIsKeptUpTo511Bytes) {
    const std::string longMessage(600, 'm');
    CWinApiErrException e(0, longMessage.c_str(), "a.cpp", 1);
    EXPECT_EQ(e.GetMessage(), std::string(511, 'm'));
    CWinApiErrException none(0, static_cast<const char*>(nullptr), "a.cpp", 1);
    EXPECT_EQ(none.GetMessage(), "");
    EXPECT_EQ(none.GetMessageTemplate(), 4384);
}

TEST_F(WinApiErrTest, MessageByStringIdCarriesTheText) {
    CWinApiErrException missing(0, MissingStringId(), "a.cpp", 1);
    EXPECT_EQ(missing.GetMessage(), "");
    const ProgramString* entry = AnyCatalogueString();
    if (entry == nullptr) GTEST_SKIP() << "string catalogue is empty";
    CWinApiErrException e(ERROR_FILE_NOT_FOUND, entry->id, "a.cpp", 1);
    EXPECT_EQ(e.GetMessage(), entry->text);
}

TEST_F(WinApiErrTest, ReportListsTheTrailOfOneMessage) {
    // Each constructor adds one trail line with the code in eight hex digits, the file name and
    // the line number. So the first exception reports the second one too, although it was made
    // earlier.
    CWinApiErrException first(ERROR_FILE_NOT_FOUND, "Opening clip", "/src/Media/Reader.cpp", 42);
    CWinApiErrException second(static_cast<DWORD>(E_OUTOFMEMORY), "", "Writer.CPP", 7);
    EXPECT_EQ(GetWinApiErrorTrail(), "\t0x00000002, reader.cpp, 42\r\n\t0x8007000e, writer.cpp, 7\r\n");
    EXPECT_EQ(first.GetErrorMessage(),
              "An error has occurred during execution.\r\n\r\n"
              "The file was not found.\r\n\r\nOpening clip\r\n\r\n"
              "Support information:\r\n\t0x00000002, reader.cpp, 42\r\n\t0x8007000e, writer.cpp, 7\r\n");
    // An empty message drops its whole paragraph, leaving no blank lines in its place.
    EXPECT_EQ(second.GetErrorMessage(),
              "An error has occurred during execution.\r\n\r\n"
              "There is not enough memory.\r\n\r\n"
              "Support information:\r\n\t0x00000002, reader.cpp, 42\r\n\t0x8007000e, writer.cpp, 7\r\n");

    ClearWinApiErrorTrail();  // the application dispatched the message
    // Code 0 has no system text, so that paragraph is missing, yet the trail still lists
    // 0x00000000.
    CWinApiErrException third(0, "Saving", "Saver.cpp", 3);
    EXPECT_EQ(third.GetErrorMessage(),
              "An error has occurred during execution.\r\n\r\nSaving\r\n\r\n"
              "Support information:\r\n\t0x00000000, saver.cpp, 3\r\n");
    // An emptied trail is refilled with the reporting exception's own line.
    ClearWinApiErrorTrail();
    EXPECT_NE(first.GetErrorMessage().find("Support information:\r\n\t0x00000002, reader.cpp, 42\r\n"),
              std::string::npos);
    // The refill goes into the shared trail itself, not just into the returned report.
    EXPECT_EQ(GetWinApiErrorTrail(), "\t0x00000002, reader.cpp, 42\r\n");
}

TEST_F(WinApiErrTest, ReportIntoAFixedBufferIsCutAndTerminated) {
    CWinApiErrException e(ERROR_DISK_FULL, "Writing", "w.cpp", 9);
    // Sixteen bytes hold the first 15 characters, "An error has oc", and the terminator. The call
    // still returns true for a cut text.
    char small[16];
    unsigned help = 77;
    EXPECT_TRUE(e.GetErrorMessage(small, sizeof small, &help));
    EXPECT_STREQ(small, "An error has oc");
    // The help value passed in is left as it was.
    EXPECT_EQ(help, 77u);
}

TEST_F(WinApiErrTest, ThrownAsAHeapObjectAndReportedInTheMessageBox) {
    CFrameworkException* caught = nullptr;
    try {
        ThrowWinApiError(ERROR_ACCESS_DENIED, "Opening the project", __FILE__, __LINE__);
    } catch (CFrameworkException* e) {
        caught = e;
    }
    ASSERT_NE(caught, nullptr);
    EXPECT_STREQ(caught->GetRuntimeClass().name, "CWinApiErrException");
    // Auto-delete means that Delete() frees the object, so the pointer must not be used after that
    // call.
    EXPECT_TRUE(caught->IsAutoDelete());
    boxes_.ui.answer = IDRETRY;
    EXPECT_EQ(caught->ReportError(MB_RETRYCANCEL, 0), IDRETRY);
    ASSERT_EQ(ShownTexts().size(), 1u);
    // Searched rather than compared whole, because the trail line ends in the number of the
    // throwing line, which moves with edits.
    EXPECT_NE(ShownTexts()[0].find("Access was denied.\r\n\r\nOpening the project\r\n\r\nSupport information:\r\n"
                                "\t0x00000005, exceptions_test.cpp, "),
              std::string::npos);
    caught->Delete();  // ASan reports a leak or double free here if ownership is wrong
}

TEST_F(WinApiErrTest, ExceptionsWithoutMessageReportTheFallbackString) {
    std::unique_ptr<CFrameworkException> unknown(CreateExceptionByClassName("CUnknownException"));
    ASSERT_NE(unknown, nullptr);
    EXPECT_STREQ(unknown->GetRuntimeClass().name, "CUnknownException");
    // Starts as "x" so that the empty result proves the failing call cleared the buffer.
    char buffer[8] = "x";
    EXPECT_FALSE(unknown->GetErrorMessage(buffer, sizeof buffer, nullptr));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(unknown->ReportError(MB_OK, 0), 1);
    ASSERT_EQ(ShownTexts(), std::vector<std::string>{"No error message is available."});

    std::unique_ptr<CFrameworkException> range(CreateExceptionByClassName("CIndexOutOfRangeException"));
    ASSERT_NE(range, nullptr);
    EXPECT_STREQ(range->GetRuntimeClass().name, "CIndexOutOfRangeException");
    // Unknown and null class names give a null pointer instead of an exception object, so callers
    // have to check.
    EXPECT_EQ(CreateExceptionByClassName("CWhatever"), nullptr);
    EXPECT_EQ(CreateExceptionByClassName(nullptr), nullptr);
}

TEST(SystemErrorText, CodesAndHResults) {
    EXPECT_EQ(SystemErrorText(0), "");
    EXPECT_EQ(SystemErrorText(ERROR_FILE_NOT_FOUND), "The file was not found.");
    // An HRESULT made from a Win32 code, here 0x80070002, is taken back to code 2 and gets the
    // same text.
    EXPECT_EQ(SystemErrorText(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))),
              "The file was not found.");
    EXPECT_EQ(SystemErrorText(static_cast<DWORD>(E_INVALIDARG)), "A parameter is not valid.");
    // E_NOINTERFACE gets its symbolic name instead of a sentence, while a value that is not known
    // at all gives an empty text.
    EXPECT_EQ(SystemErrorText(static_cast<DWORD>(E_NOINTERFACE)), "E_NOINTERFACE");
    EXPECT_EQ(SystemErrorText(0x12345678u), "");
}

}  // namespace
