// Link clicks posted to the tip's owner: their parameters by action flag, the
// action string still readable when the tool's text changed before the post
// is taken (ASan watches), and posts withdrawn when the tip goes.
#include <gtest/gtest.h>

#include <string>

#include "gui/controls/tooltip/tool_tip_link_posts.h"
#include "platform/ui/message_queue.h"

namespace tool_tip_link_posts_test {

constexpr UINT kClick = 36901;

ToolTipLink Link(int flag, const std::string& action) {
    ToolTipLink link;
    link.actionFlag = flag;
    link.action = action;
    return link;
}

void Drain() {
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, kClick, kClick, PM_REMOVE)) {
    }
}

TEST(ToolTipLinkPosts, NumbersByActionFlag) {
    ToolTipLinkPosts posts;
    struct Case {
        int flag;
        const char* action;
        LPARAM value;
    };
    const Case cases[] = {{0, "ignored", 0}, {7, "42", 42}, {5, "abc", 0}, {4, " -3x", -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(posts.ActionParameter(Link(c.flag, c.action)), c.value);
    }
    EXPECT_EQ(posts.KeptStrings(), 0u);
    const LPARAM text = posts.ActionParameter(Link(2, "open"));
    EXPECT_STREQ(reinterpret_cast<const char*>(text), "open");
}

TEST(ToolTipLinkPosts, TextChangedBeforeTheClickIsTaken) {
    Drain();
    ToolTipLinkPosts posts;
    {
        ToolTipEntry tool;
        tool.links.push_back(Link(1, "open help"));
        ASSERT_TRUE(posts.Post(nullptr, kClick, tool.links[0]));
        // The owner replaces the text as the cursor moves on: the links go.
        tool = ToolTipEntry{};
        tool.text = "another";
    }
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, kClick, kClick, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(msg.lParam), "open help");
}

TEST(ToolTipLinkPosts, ATipGoingWithdrawsItsWaitingPostsOnly) {
    Drain();
    ASSERT_TRUE(::PostMessage(nullptr, kClick, 9, 1234));  // someone else's
    {
        ToolTipLinkPosts posts;
        ASSERT_TRUE(posts.Post(nullptr, kClick, Link(3, "gone")));
        ASSERT_TRUE(posts.Post(nullptr, kClick, Link(7, "42")));  // no string: left waiting
        EXPECT_EQ(posts.KeptStrings(), 1u);
    }
    MSG msg{};
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, kClick, kClick, PM_REMOVE));
    EXPECT_EQ(msg.lParam, 1234);
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, kClick, kClick, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_EQ(msg.lParam, 42);
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, kClick, kClick, PM_REMOVE));
}

}  // namespace tool_tip_link_posts_test
