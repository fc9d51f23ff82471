// A parent window that records the tree-list control's notifications, and a
// control made through the factory inside it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace treelist_test {

// The control gets this id through SetNotifyTarget and ParentWindow::WindowProc compares against
// it, so both must use the same constant.
inline constexpr UINT kNotifyMessage = WM_USER + 77;

// Only the raw value is kept. Where data is a pointer, what it points to is not copied, so tests
// read it inside onNotify.
struct Notification {
    UINT code;
    LPARAM data;
};

class ParentWindow : public CWnd {
public:
    std::vector<Notification> received;
    // Tests store lambdas here that capture their locals by reference, so they reset it before
    // those locals go out of scope.
    std::function<void(UINT, LPARAM)> onNotify;
    LRESULT reply = 0;  // what the window answers every notification
    bool Make() {
        return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr) != FALSE;
    }
    int Count(UINT code) const {
        int n = 0;
        for (const auto& r : received) n += r.code == code ? 1 : 0;
        return n;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kNotifyMessage) {
            // Recorded first, then passed to the hook, and reply is read last, so a hook can still
            // change the answer to the message it is handling.
            received.push_back({static_cast<UINT>(wParam), lParam});
            if (onNotify) onNotify(static_cast<UINT>(wParam), lParam);
            return reply;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TreeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // Switched before the control exists, so it does not start on real time. The switch
        // outlives the fixture, which is why TearDown sets it back.
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent_.Make());
        const RECT r{10, 10, 310, 210};
        base_ = CreateQZTreeListCtrl(&parent_, &r, nullptr, nullptr, 77);
        ASSERT_NE(base_, nullptr);
        tree_ = dynamic_cast<CQZTreeListCtrl*>(base_);
        ASSERT_NE(tree_, nullptr);
        tree_->SetNotifyTarget(kNotifyMessage, &parent_);
    }
    void TearDown() override {
        // The control goes before its parent, and Pump then clears leftover messages while the
        // clock is still virtual.
        EXPECT_EQ(DestroyQZTreeListCtrl(base_), 1);
        parent_.DestroyWindow();
        Pump();
        plat::clock::UseVirtual(false);
    }
    static void Pump() {
        MSG m;
        // The cap ends the loop even if handling a message keeps posting new ones.
        for (int n = 0; n < 2000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // Lays the control out at (0, 0, w, h) of the parent with the items area
    // filling it.
    void PlaceItemsArea(int w, int h) {
        const RECT control{0, 0, w, h};
        tree_->SetAreaRect(kTLAreaControl, &control);
        tree_->SetAreaRect(kTLAreaItems | kTLAreaApplyLayout, &control);
    }

    ParentWindow parent_;
    CQZTreeListBase* base_ = nullptr;
    CQZTreeListCtrl* tree_ = nullptr;
};

}  // namespace treelist_test
