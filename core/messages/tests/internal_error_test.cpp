/*
 * Follows InternalError and the message box functions down to the installed box and checks what
 * arrives there. The fixture puts a recording box and fake services in place, so nothing waits for
 * a user and text, caption, type and flags can be compared afterwards. The last test uses no
 * fixture and covers the answers given when no box is installed.
 */
#include "core/messages/internal_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "core/messages/tests/message_box_test_support.h"

namespace {

using message_box_test::ShownBox;

// Reports a main window, because InternalError asks for focus only when there is one, and counts
// the focus calls. Settings reads return the default and writes claim success without storing
// anything.
class FakeAppServices : public IAppServices {
public:
    int GetIniInt(const std::string&, const std::string&, int def) override { return def; }
    bool WriteIniInt(const std::string&, const std::string&, int, const int*) override { return true; }
    std::string GetIniText(const std::string&, const std::string&, const std::string& def) override { return def; }
    bool WriteIniText(const std::string&, const std::string&, const std::string&, const std::string*) override {
        return true;
    }
    bool HasApplication() const override { return true; }
    std::string GetProgramTextShort() override { return "vidcraft"; }
    std::string GetDefaultProjectName() override { return "Movie"; }
    bool HasMainFrame() override { return true; }
    void FocusMainFrame() override { ++focused; }
    void SetMainFrameHintText(const std::string&) override {}
    int focused = 0;
};

class MessageShimTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxUi(&ui_);
        SetAppServices(&app_);
    }
    // Both pointers refer to members of the fixture, so they are taken back before those members
    // are destroyed.
    void TearDown() override {
        SetMessageBoxUi(nullptr);
        SetAppServices(nullptr);
    }
    message_box_test::RecordingMessageBoxUi ui_;
    FakeAppServices app_;
};

TEST_F(MessageShimTest, InternalErrorShowsMessageFileLineAndTimeInThePlainBox) {
    logger_test::TempFolder folder;
    const std::string log = folder.File("internal.log");
    ASSERT_EQ(SetLogFile(log.c_str()), 0);
    // Fixes the clock so that the whole text, time line included, can be compared exactly.
    logger_test::VirtualTime time(2024, 3, 5, 7, 8, 9);  // a Tuesday

    InternalError("No FileHandle in Close", "TuvoCore_File", 22);

    ASSERT_EQ(ui_.shown.size(), 1u);
    const ShownBox& box = ui_.shown[0];
    EXPECT_TRUE(box.plain);
    EXPECT_EQ(box.text,
              "Sorry, Internal Error!\n No FileHandle in Close\nFile: TuvoCore_File\nLine: 22\n"
              "Time: Tuesday, 05.March 2024; 07:08:09");
    EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(box.caption, "vidcraft");
    EXPECT_EQ(app_.focused, 1);
    // The log is read only after the wait reports it written; reading earlier could miss the
    // entry.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    // The log shows bars where the box text has line breaks, which is the effect of
    // kLogBarLineBreaks.
    EXPECT_NE(logger_test::ReadText(log).find("Sorry, Internal Error!| No FileHandle in Close|File: TuvoCore_File|"),
              std::string::npos);
    SetLogFile(nullptr);
}

// The message and file name contain format codes on purpose: they must be passed as arguments of
// "%s" and never as the format itself, or the codes would be expanded with arguments that do not
// exist.
TEST_F(MessageShimTest, TextsWithPercentSignsAreShownAsTheyAre) {
    InternalError("50% of %s", "C:\\src\\%d.cpp", -1);
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_NE(ui_.shown[0].text.find(" 50% of %s\nFile: C:\\src\\%d.cpp\nLine: -1\nTime: "), std::string::npos);
    // Null message and file become empty texts while the labels stay, so the layout is the same.
    EXPECT_EQ(FormatInternalErrorText(nullptr, nullptr, 0, "now"),
              "Sorry, Internal Error!\n \nFile: \nLine: 0\nTime: now");
}

TEST_F(MessageShimTest, ShowMessageIsAnOkBoxWithoutFlags) {
    EXPECT_EQ(ShowMessage(""), IDOK);
    // The recorder answers IDOK until told otherwise. With IDNO set, the two calls below prove
    // that the box's own answer is passed back and not the default button, which would be IDYES.
    ui_.answer = IDNO;
    EXPECT_EQ(ShowMessageBox("Delete?", MB_YESNO | MB_ICONQUESTION, 3), IDNO);
    EXPECT_EQ(ShowMessageBoxWrap("Again?", MB_YESNO, 1), IDNO);
    ASSERT_EQ(ui_.shown.size(), 3u);
    EXPECT_FALSE(ui_.shown[0].plain);
    EXPECT_EQ(ui_.shown[0].text, "");
    EXPECT_EQ(ui_.shown[0].type, MB_OK);
    EXPECT_EQ(ui_.shown[0].flags, 0u);
    EXPECT_EQ(ui_.shown[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(ui_.shown[1].flags, 3u);
    EXPECT_EQ(ui_.shown[2].text, "Again?");
}

// Uses TEST and not the fixture, so no box is installed and the answer is worked out from the type
// bits alone. MB_YESNOCANCEL with MB_DEFBUTTON3 is 0x203: set 3, index 2, which is IDCANCEL.
// MB_YESNO with the same bits finds an empty place at index 2 and falls back to the first button,
// IDYES. Set 9 lies beyond the table and is treated as MB_OK.
TEST(MessageShimHeadless, AnswersWithTheDefaultButton) {
    struct Case {
        unsigned type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},  // names no button of the set
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {0x9, IDOK},  // unknown button set
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer) << std::hex << c.type;
        EXPECT_EQ(ShowMessageBox("head-less", c.type, 0), c.answer) << std::hex << c.type;
    }
    EXPECT_EQ(ShowMessage(nullptr), IDOK);
    InternalError("nobody sees this", "file", 1);  // returns at once without a user interface
}

}  // namespace
