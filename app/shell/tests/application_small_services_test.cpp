#include "app/shell/application_small_services.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "model/arrangement/sample_base.h"
#include "platform/base/hresult.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

HWND WindowOfClass(const char* name) {
    if (!plat::ui::RegisterWindowClass(name, 0, &PlainProc)) {
        EXPECT_EQ(plat::GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS)) << name;
    }
    return ::CreateWindowEx(0, name, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(SmallServices, WhatLinuxLacksIsAnsweredAsAbsent) {
    EXPECT_FALSE(DisableWindowsGhosting());
    EXPECT_FALSE(IsLevelAtLeast255());
}

class RasProxy : public config_test::ConfigEnvironment {};

TEST_F(RasProxy, AnAbsentLibraryLoadsNothingAndFreesQuietly) {
    EXPECT_EQ(LoadRasProxyLibrary(), nullptr);
    EXPECT_FALSE(IsRasProxyLibraryLoaded());
    FreeRasProxyLibrary();
    // A file of that name that is no module is refused as well.
    dir.Write("program/vidcraft/jxrashlp.so", "not a module");
    EXPECT_EQ(LoadRasProxyLibrary(), nullptr);
    EXPECT_FALSE(IsRasProxyLibraryLoaded());
}

TEST(SmallServices, ImageLibraryErrorHandlingFollowsTheSettings) {
    struct Case {
        int mode, handler;
        int expectedMode;
        bool expectedHandler;
    };
    const Case cases[] = {{0, 0, 0, false}, {1, 0, 2, false}, {2, 1, 1, true}, {3, 0, 0, false}, {-1, 7, 0, true}};
    for (const Case& c : cases) {
        ProgramSettings s{};
        s.IplErrMode = c.mode;
        s.InstallErrHandler = c.handler;
        const IplErrorHandling h = SetIplErrorHandling(s);
        EXPECT_EQ(h.errorMode, c.expectedMode) << c.mode;
        EXPECT_EQ(h.reportHandler, c.expectedHandler) << c.handler;
        EXPECT_EQ(GetIplErrorHandling().errorMode, c.expectedMode);
    }
}

TEST(SmallServices, ProgramTextShortComesFromTheRootRecord) {
    EXPECT_EQ(GetProgramTextShort(), "");
    ASSERT_TRUE(CreateSampleBase());
    std::strcpy(GetSampleBase()->sb_ProgramTextShort, "Studio");
    EXPECT_EQ(GetProgramTextShort(), "Studio");
    ReleaseSampleBase();
}

TEST(SmallServices, DateKeywordTextsAreLowerCasedStringTableTexts) {
    struct Case {
        int index;
        const char* expected;  // null: nothing copied
    };
    const Case cases[] = {{0, "january"},         {23, "dec"},     {26, "valentine's day"},
                          {56, "independence day"}, {57, nullptr}, {-7651, nullptr}};
    for (const Case& c : cases) {
        char buffer[64] = {};
        EXPECT_EQ(LoadDateKeywordText(c.index, buffer, sizeof buffer), c.expected != nullptr ? 1 : 0) << c.index;
        EXPECT_STREQ(buffer, c.expected != nullptr ? c.expected : "") << c.index;
    }
    // A buffer too small is left as it was, never overrun.
    char small[5] = {'x', 'x', 'x', 'x', '\0'};
    EXPECT_EQ(LoadDateKeywordText(1, small, sizeof small), 0);  // "february"
    EXPECT_STREQ(small, "xxxx");
    EXPECT_EQ(LoadDateKeywordText(0, nullptr, 10), 0);
}

TEST(SmallServices, EditWindowsAreKnownByTheirClassWithoutCase) {
    struct Case {
        const char* className;
        bool edit;
    };
    const Case cases[] = {{"MixerEdit", true}, {"RICHEDIT", true}, {"RichEdit20A", false}, {"SmallServicesPanel", false}};
    for (const Case& c : cases) {
        HWND window = WindowOfClass(c.className);
        ASSERT_NE(window, nullptr) << c.className;
        EXPECT_EQ(IsEditWindow(window), c.edit) << c.className;
        ::DestroyWindow(window);
        // Other tests of this program register these classes with their own procedures.
        plat::ui::UnregisterWindowClass(c.className);
    }
    EXPECT_FALSE(IsEditWindow(nullptr));
}

TEST(SmallServices, DialogItemTextReachesTheItem) {
    HWND dialog = WindowOfClass("SmallServicesPanel");
    ASSERT_NE(dialog, nullptr);
    HWND item = ::CreateWindowEx(0, "SmallServicesPanel", "", WS_CHILD, 0, 0, 5, 5, dialog,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(371)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(SetDialogItemText(dialog, 371, "Please wait"));
    char text[32] = {};
    ::GetWindowText(item, text, sizeof text);
    EXPECT_STREQ(text, "Please wait");
    EXPECT_FALSE(SetDialogItemText(dialog, 372, "x"));
    EXPECT_FALSE(SetDialogItemText(nullptr, 371, "x"));
    ::DestroyWindow(dialog);
    plat::ui::UnregisterWindowClass("SmallServicesPanel");
}

int g_paints = 0;
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) ++g_paints;
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(SmallServices, TheMainFrameIsBroughtOnTopRedrawnAndLeftAnOrdinaryWindow) {
    ASSERT_TRUE(plat::ui::RegisterWindowClass("SmallServicesFrame", 0, &CountingProc) ||
                plat::GetLastError() == static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    HWND frame = ::CreateWindowEx(0, "SmallServicesFrame", "Main", WS_POPUP, 30, 40, 300, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    HWND other = ::CreateWindowEx(0, "SmallServicesFrame", "Other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                  nullptr, nullptr, nullptr);
    g_paints = 0;
    RefreshMainFrameOnTop(frame);
    EXPECT_TRUE(::IsWindowVisible(frame));
    EXPECT_GE(g_paints, 1);
    EXPECT_EQ(::GetWindowLongPtr(frame, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT place{};
    ::GetWindowRect(frame, &place);
    EXPECT_EQ(place.left, 30);
    EXPECT_EQ(place.top, 40);
    EXPECT_EQ(place.right - place.left, 300);
    EXPECT_EQ(::GetTopWindow(nullptr), frame);  // above the other window
    ::DestroyWindow(other);
    ::DestroyWindow(frame);
    RefreshMainFrameOnTop(nullptr);  // no main window: nothing
}

}  // namespace
