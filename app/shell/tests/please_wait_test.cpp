#include "app/shell/please_wait.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/window_tree.h"

namespace {

std::string TextOf(const CPleaseWait& wait) {
    char text[128] = {};
    ::GetWindowText(::GetDlgItem(wait.m_hWnd, CPleaseWait::kTextControl), text, sizeof text);
    return text;
}

TEST(PleaseWait, OneDialogIsShownAndHasPaintedWhenTheConstructorReturns) {
    auto outer = std::make_unique<CPleaseWait>("Saving the project...");
    ASSERT_NE(outer->m_hWnd, nullptr);
    EXPECT_TRUE(outer->HasPainted());
    EXPECT_TRUE(::IsWindowVisible(outer->m_hWnd));
    EXPECT_EQ(TextOf(*outer), "Saving the project...");
    EXPECT_EQ(CPleaseWait::Shown(), outer.get());
    const HWND window = outer->m_hWnd;
    {
        // A second one while the first is shown: no window of its own.
        CPleaseWait inner("Rendering...");
        EXPECT_EQ(inner.m_hWnd, nullptr);
        EXPECT_EQ(CPleaseWait::Shown(), outer.get());
    }
    // The inner one gone, the outer dialog stays.
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(TextOf(*outer), "Saving the project...");
    outer.reset();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(CPleaseWait::Shown(), nullptr);

    // An empty text keeps the template's.
    CPleaseWait plain("");
    ASSERT_NE(plain.m_hWnd, nullptr);
    EXPECT_EQ(TextOf(plain), "Please wait...");
}

}  // namespace
