// The label editor over a real button window: typed by keys through the
// program's message loop, closed by Return, Escape, a loss of focus or the
// dialog calls; its listener reads the text inside the notification, and the
// editor is told closed once and deletes itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/label/label_dialog.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"

namespace label_dialog_test {

int g_deleted = 0;

class CountedLabel : public CQZ_LabelDlg {
public:
    ~CountedLabel() override { ++g_deleted; }
};

class Reader : public CQZ_LabelDlgListener {
public:
    std::vector<std::string> log;
    void OnLabelDlgClosed(CQZ_Sender* sender) override {
        auto* dialog = static_cast<CQZ_LabelDlg*>(sender->owner);
        log.push_back(std::string(dialog->GetText().GetString()) + " state " + std::to_string(dialog->GetState()) +
                      (dialog->GetOwner() == owner ? " owner" : " other") + " id " + std::to_string(sender->id));
        // Closing again from inside the notification does nothing.
        dialog->Close(true);
        dialog->OnOK();
    }
    CWnd* owner = nullptr;
};

class LabelDialog : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        g_deleted = 0;
        ASSERT_TRUE(top_.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(button_.CreateEx(0, "Button", "Old", WS_CHILD | WS_VISIBLE, 10, 10, 120, 24, top_.m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(5))));
        ASSERT_TRUE(other_.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 10, 60, 120, 24, top_.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(6))));
        reader_.owner = &button_;
    }
    void TearDown() override {
        other_.DestroyWindow();
        button_.DestroyWindow();
        top_.DestroyWindow();
        plat::desktop::ResetInput();
    }
    CQZ_LabelDlg* Open(const char* text) {
        auto* dialog = new CountedLabel;
        dialog->AddListenerForEvents(&reader_, 0);
        RECT r{};
        ::GetClientRect(button_.m_hWnd, &r);
        EXPECT_TRUE(dialog->Create(&button_, text, r, &button_, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT));
        return dialog;
    }
    void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            if (CWnd::WalkPreTranslateTree(top_.m_hWnd, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    void Press(int key) {
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        Pump();
    }
    void Type(const std::string& letters) {
        for (char c : letters) Press(c);
    }
    CWnd top_, button_, other_;
    Reader reader_;
};

TEST_F(LabelDialog, OpensOverItsOwnerWithTheTextSelected) {
    CQZ_LabelDlg* dialog = Open("Old name");
    HWND window = dialog->m_hWnd;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::GetParent(window), button_.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(window), 0xFFFF);
    HWND edit = ::GetDlgItem(window, kLabelDialogEditId);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(::GetFocus(), edit);
    RECT e{}, c{};
    ::GetWindowRect(edit, &e);
    ::GetClientRect(window, &c);
    EXPECT_EQ(e.right - e.left, c.right);
    EXPECT_EQ(e.bottom - e.top, c.bottom);
    int start = -1, end = -1;
    dialog->GetEdit().GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8) << "the start text is fully selected";
    ::SetWindowPos(window, nullptr, 0, 0, 60, 20, SWP_NOMOVE | SWP_NOZORDER);
    ::GetWindowRect(edit, &e);
    EXPECT_EQ(e.right - e.left, 60) << "the field follows the window's size";
    dialog->Close(true);
    EXPECT_EQ(g_deleted, 1);
}

// Each way of closing, after typing over the selected text.
TEST_F(LabelDialog, EveryCloseTellsTheEditedTextOnceAndDeletes) {
    struct Case {
        const char* what;
        int how;  // 0 Return, 1 Escape, 2 focus elsewhere, 3 OnOK, 4 OnCancel
        std::string told;
    };
    const Case cases[] = {
        {"Return accepts", 0, "ab state 1 owner id 0"},
        {"Escape cancels", 1, "ab state 3 owner id 0"},
        {"losing the focus accepts", 2, "ab state 1 owner id 0"},
        {"OnOK", 3, "ab state 1 owner id 0"},
        {"OnCancel", 4, "ab state 3 owner id 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reader_.log.clear();
        g_deleted = 0;
        CQZ_LabelDlg* dialog = Open("Old");
        HWND window = dialog->m_hWnd;
        Type("AB");
        switch (c.how) {
            case 0: Press(VK_RETURN); break;
            case 1: Press(VK_ESCAPE); break;
            case 2: ::SetFocus(other_.m_hWnd); Pump(); break;
            case 3: dialog->OnOK(); break;
            default: dialog->OnCancel(); break;
        }
        EXPECT_FALSE(::IsWindow(window));
        EXPECT_EQ(reader_.log, std::vector<std::string>{c.told});
        EXPECT_EQ(g_deleted, 1);
    }
}

TEST_F(LabelDialog, ASecondEditorFindsItsClassAndAFailedCreateKeepsTheObject) {
    Open("one");
    CQZ_LabelDlg* second = Open("two");
    EXPECT_NE(second->m_hWnd, nullptr) << "the class registered once serves both";
    EXPECT_EQ(g_deleted, 1) << "the first editor lost the focus to the second and closed";
    EXPECT_EQ(reader_.log, std::vector<std::string>{"one state 1 owner id 0"});
    second->Close(false);
    EXPECT_EQ(g_deleted, 2);

    auto* orphan = new CountedLabel;
    EXPECT_FALSE(orphan->Create(nullptr, "x", RECT{0, 0, 10, 10}, nullptr, WS_CHILD, 0)) << "a child needs a parent";
    EXPECT_EQ(orphan->m_hWnd, nullptr);
    orphan->Close(false);
    EXPECT_EQ(g_deleted, 2) << "no window: the creator still owns it";
    delete orphan;
    EXPECT_EQ(g_deleted, 3);
}

}  // namespace label_dialog_test
