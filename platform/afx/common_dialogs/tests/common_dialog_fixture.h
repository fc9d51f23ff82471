// The fixture of the common dialog tests: an owner window, scripted keys and
// message boxes recorded (answered with `boxAnswer`).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/input.h"

class CommonDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::ResetInput();
        AfxSetMessageBoxHandler([this](const char* text, UINT, UINT) {
            boxes.emplace_back(text);
            return boxAnswer;
        });
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                    nullptr));
    }
    void TearDown() override {
        AfxSetMessageBoxHandler(nullptr);
        plat::desktop::ResetInput();
        CWnd::DeleteTempMap();
    }
    static void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
    }
    // Enter, then Escape so that a refused Enter fails the test in place of waiting.
    static void PressEnter() {
        Press(VK_RETURN);
        Press(VK_ESCAPE);
    }
    std::vector<std::string> boxes;
    int boxAnswer = 0;
    CWnd owner_;
};
