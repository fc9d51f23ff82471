/*
 * Drives the link static and the text static with mouse messages and checks what comes out: the
 * arguments given to the link opener, commands to the main window, callbacks, window text and
 * cursors. The fixture puts a recording script in front of PATH, so a click can be followed up to
 * the opened target. A test clicks, reads the record, which also clears it, and compares the
 * callback count. PATH and the resource handle belong to the whole process and are reset after
 * use.
 */
#include "gui/Spindo/rv_static.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/afx/app.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"

namespace {

// A stand-in for xdg-open first on PATH: it writes its arguments, one per
// line, to the record file and exits with the wanted status.
class LinkTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        const std::string bin = MakeFolder("bin");
        record_ = root_ + "/argv.txt";
        const std::string script = bin + "/xdg-open";
        // The record is emptied before the loop, so a run without arguments leaves an empty file,
        // not a missing one. It is written before the exit, so a failing run still shows its
        // arguments. Without a status file cat fails and echo supplies 0.
        std::ofstream(script) << "#!/bin/sh\n: > \"" << record_ << "\"\n"
                              << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << record_ << "\"; done\n"
                              << "exit $(cat \"" << root_ << "/status\" 2>/dev/null || echo 0)\n";
        ::chmod(script.c_str(), 0755);
        if (const char* path = getenv("PATH")) oldPath_ = path;
        // oldPath_ holds a copy, because the pointer from getenv need not stay valid once setenv
        // has changed the variable.
        setenv("PATH", (bin + ":" + oldPath_).c_str(), 1);
        ASSERT_TRUE(owner_.Make());
        ASSERT_TRUE(link_.Create("", WS_VISIBLE | SS_NOTIFY, RECT{10, 10, 110, 30}, &owner_, 21));
        link_.m_clickCallback = [this] { ++callbacks_; };
    }
    void TearDown() override {
        link_.DestroyWindow();
        owner_.DestroyWindow();
        setenv("PATH", oldPath_.c_str(), 1);
        SkinFixture::TearDown();
    }
    // The recorded arguments, or nothing when the stand-in did not run.
    std::vector<std::string> Recorded() {
        std::vector<std::string> lines;
        std::ifstream in(record_);
        if (!in) return {"<not run>"};
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // Without this a refused target would show the arguments of the target opened before it.
        // Reading straight after a click also relies on the click waiting for the script to end.
        std::filesystem::remove(record_);
        return lines;
    }
    // Only the release is sent, which is enough to set off the action. The point is in client
    // coordinates.
    void Click() { SendMessage(link_.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); }

    spindo_test::ScopedKitInput input_;
    spindo_test::RecordingOwner owner_;
    CStaticUrl link_;
    std::string record_, oldPath_;
    int callbacks_ = 0;
};

TEST_F(LinkTest, TargetsOpenAsOneArgumentOrNotAtAll) {
    const std::string file = root_ + "/notes.txt";
    std::ofstream(file) << "x";
    // The second target has a space, an ampersand and $(id), and must arrive whole, neither split
    // nor expanded by a shell. The scheme in capitals is accepted and passed on unchanged. The
    // prefix of the long targets has 20 bytes, so 1,004 more make 1,024, one over the longest
    // accepted.
    struct Case {
        std::string target;
        std::vector<std::string> argv;
        int callbacks;
    } cases[] = {
        {file, {file}, 0},
        {"https://example.org/a b?x=1&y=$(id)", {"https://example.org/a b?x=1&y=$(id)"}, 0},
        {"MAILTO:someone@example.org", {"MAILTO:someone@example.org"}, 0},
        {";rm -rf ~", {"<not run>"}, 1},
        {"$(id)", {"<not run>"}, 1},
        {"javascript:alert(1)", {"<not run>"}, 1},
        {"-h", {"<not run>"}, 1},
        {"https://example.org/\nsecond", {"<not run>"}, 1},
        {"https://example.org/" + std::string(1004, 'a'), {"<not run>"}, 1},  // 1,024 bytes
    };
    for (const Case& c : cases) {
        callbacks_ = 0;
        link_.SetUrl(c.target.c_str());
        Click();
        EXPECT_EQ(Recorded(), c.argv) << c.target;
        EXPECT_EQ(callbacks_, c.callbacks) << c.target;
    }
    // 1,023 bytes still open.
    const std::string longest = "https://example.org/" + std::string(1003, 'a');
    EXPECT_TRUE(IsOpenableLinkTarget(longest));
}

TEST_F(LinkTest, EmptyTargetOpensTheWindowTextAndFailuresRunTheCallback) {
    const std::string file = root_ + "/readme.txt";
    std::ofstream(file) << "x";
    link_.m_keepWindowText = true;
    // The empty target stays in force for the next two clicks, so each of them reads the window
    // text current at that moment.
    link_.SetUrl("");
    link_.SetWindowText(file.c_str());
    Click();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{file}));
    EXPECT_EQ(callbacks_, 0);
    // A window text over 1,023 bytes is refused, never cut.
    link_.SetWindowText(("https://example.org/" + std::string(1100, 'a')).c_str());
    Click();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"<not run>"}));
    EXPECT_EQ(callbacks_, 1);
    // The opener reporting failure runs the callback too.
    std::ofstream(root_ + "/status") << "3";
    // The arguments are recorded although the script exits with 3, so this callback comes from the
    // exit status, not from a refusal.
    link_.SetUrl("https://example.org/");
    Click();
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"https://example.org/"}));
    EXPECT_EQ(callbacks_, 2);
}

TEST_F(LinkTest, CommandKindSendsToTheMainWindowThenCallsBack) {
    CWinApp app;
    spindo_test::RecordingOwner main;
    ASSERT_TRUE(main.Make(50, 50));
    app.m_pMainWnd = &main;
    link_.SetAction(CStaticUrl::kMainFrameCommand, 32771);
    // This replaces the counting callback of the fixture. It fails if the command is sent after
    // the callback or still waits in a queue. It refers to locals, so no click may follow the test
    // body.
    link_.m_clickCallback = [&] {
        ++callbacks_;
        EXPECT_EQ(main.Of(WM_COMMAND).size(), 1u);  // the command came first
    };
    Click();
    ASSERT_EQ(main.Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(main.Of(WM_COMMAND)[0].wParam, 32771u);
    EXPECT_EQ(callbacks_, 1);
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"<not run>"}));
    // Cleared first, so that the application does not point to a destroyed window.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

TEST_F(LinkTest, SetUrlBecomesTheWindowTextUnlessKept) {
    link_.SetUrl("https://example.org/");
    char text[64] = {};
    GetWindowText(link_.GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "https://example.org/");
    link_.m_keepWindowText = true;
    link_.SetUrl("https://other.example/");
    GetWindowText(link_.GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(text, "https://example.org/");
    LOGFONT none{};
    link_.SetLinkFont(none);  // the default link font
    UpdateWindow(link_.GetSafeHwnd());
    // Hover follows the pointer.
    spindo_test::MoveTo(20, 20);
    EXPECT_TRUE(link_.IsHovering());
    spindo_test::MoveTo(200, 200);
    EXPECT_FALSE(link_.IsHovering());
}

TEST_F(LinkTest, PointerOverTheLinkShowsTheHandAndLeavingTheArrow) {
    // The hand is the kit's own cursor resource, present in every program.
    ASSERT_NE(plat::res::ResourceModule("gui_resources"), nullptr);
    EXPECT_EQ(plat::res::CursorShape(
                  LoadCursor(plat::res::ResourceModule("gui_resources"), MAKEINTRESOURCE(kLinkHandCursor))),
              32649);  // IDC_HAND
    SetCursor(LoadCursor(nullptr, IDC_IBEAM));
    spindo_test::MoveTo(20, 20);
    EXPECT_EQ(plat::ui::CursorShapeOf(GetCursor()), 32649);
    spindo_test::MoveTo(25, 22);  // still the hand on every move inside
    EXPECT_EQ(plat::ui::CursorShapeOf(GetCursor()), 32649);
    spindo_test::MoveTo(200, 200);
    EXPECT_EQ(plat::ui::CursorShapeOf(GetCursor()), 32512);  // IDC_ARROW
    // A click while hovering ends it the same way.
    spindo_test::MoveTo(20, 20);
    link_.SetAction(1, 0);
    // The click is a sent message and leaves the pointer at 20,20 over the link, so the hover ends
    // through the click itself.
    Click();
    EXPECT_FALSE(link_.IsHovering());
    EXPECT_EQ(plat::ui::CursorShapeOf(GetCursor()), 32512);
}

// The drag cursor 534 comes from the program's resources only when they
// have it: the test's resource set does, the kit's own does not.
TEST_F(LinkTest, DragCursorOfATextStaticIsSetOnlyWhenTheResourcesHaveIt) {
    struct Case {
        const char* resources;
        uint32_t flags;
        WORD shape;  // after a move over the static; IDC_IBEAM: left alone
    } cases[] = {{"gui_test_resources", kStaticDragCursor, 32644},  // IDC_SIZEWE
                 {"gui_test_resources", 0, 32513},
                 {"gui_resources", kStaticDragCursor, 32513}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resources) + (c.flags != 0 ? " with the flag" : ""));
        HINSTANCE module = plat::res::ResourceModule(c.resources);
        ASSERT_NE(module, nullptr);
        // The cursor lookup depends on this process-wide handle, so each pass sets its own module.
        AfxSetResourceHandle(module);
        RV_Static label;
        ASSERT_TRUE(label.Create("", WS_VISIBLE | SS_NOTIFY, RECT{0, 100, 100, 120}, &owner_, 31));
        label.Setup(31, "Pan", 12, 0, c.flags, nullptr, 0, 0, 100, 20, nullptr);
        std::vector<POINT> drags;
        label.m_mouseCallback = [&](int x, int y, RV_Static*) { drags.push_back(POINT{x, y}); };
        // Parked off the static, so that only the messages sent below can change the cursor.
        spindo_test::MoveTo(300, 280);
        SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        // No WM_SETCURSOR resets it: the messages go straight to the static.
        SendMessage(label.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 5));
        EXPECT_EQ(plat::ui::CursorShapeOf(GetCursor()), c.shape);
        EXPECT_TRUE(drags.empty());  // not dragging yet
        SendMessage(label.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
        // The callback hears of moves while the button is down: the first move gave nothing, this
        // one gives its client position.
        SendMessage(label.GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 6));
        ASSERT_EQ(drags.size(), 1u);
        EXPECT_EQ(drags[0].x, 40);
        SendMessage(label.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(40, 6));
        AfxSetResourceHandle(nullptr);
    }
}

}  // namespace
