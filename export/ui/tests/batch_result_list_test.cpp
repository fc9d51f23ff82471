// The result list of a batch run as a window on the headless screen in the
// shipped skin: one row per line, OK closes it, and with a time-out the OK
// button counts down once a second (the test steps the timer itself) and the
// list closes at 0, on the sixteenth tick of a 15-second time-out.

#include "export/ui/batch_result_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "export_ui_resource_ids.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"

namespace batch_result_list_test {

namespace ids = export_ui_ids;

std::string ButtonText(HWND dialog) {
    char text[64] = {};
    ::GetWindowText(::GetDlgItem(dialog, IDOK), text, sizeof text);
    return text;
}

class BatchResultList : public ::testing::Test {
protected:
    void SetUp() override {
        InMemoryAppServices().Reset();
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        ASSERT_TRUE(InstallGuiControls());
        CListRequesterWithTimeoutDlg::UseSystemTimer(false);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                    nullptr));
    }
    void TearDown() override {
        owner_.DestroyWindow();
        CListRequesterWithTimeoutDlg::UseSystemTimer(true);
        CWnd::DeleteTempMap();
        UninstallGuiControls();
        shipped_skin_test::CloseShippedSkin();
        InMemoryAppServices().Reset();
    }
    CWnd owner_;
};

TEST_F(BatchResultList, ShowsOneRowPerLineAndClosesWithOk) {
    const std::vector<std::string> lines = {"1. Import failed.: /tmp/a.wav -> /tmp/a.mp4",
                                            "2. Export successful.: /tmp/b.wav -> /tmp/b.mp4",
                                            "3. Export successful.: /tmp/c.wav -> /tmp/c.mp4"};
    std::vector<std::string> rows;
    std::string button;
    modal_script::Later later;
    modal_script::Script script({[&](HWND d) {
        const HWND list = ::GetDlgItem(d, ids::IDC_BATCH_RESULT_LIST);
        const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char row[256] = {};
            ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
            rows.emplace_back(row);
        }
        button = ButtonText(d);
        // Ticks without a time-out change nothing.
        ::SendMessage(d, WM_TIMER, CListRequesterWithTimeoutDlg::kTimer, 0);
        modal_script::Later::Post([d] { ::SendMessage(d, WM_COMMAND, IDOK, 0); });
    }});
    EXPECT_EQ(ShowBatchResultList(lines, 0, &owner_), IDOK);
    EXPECT_EQ(rows, lines);
    EXPECT_EQ(button, "OK");
}

TEST_F(BatchResultList, ATimeOutCountsDownOnOkAndClosesAtZero) {
    std::vector<std::string> shown;
    bool openAfterFifteen = false;
    modal_script::Later later;
    modal_script::Script script({[&](HWND d) {
        for (int tick = 0; tick < 15; ++tick) {
            ::SendMessage(d, WM_TIMER, CListRequesterWithTimeoutDlg::kTimer, 0);
            shown.push_back(ButtonText(d));
        }
        openAfterFifteen = ::IsWindow(d) != FALSE;
        // The sixteenth second shows 0 and closes the list as with OK.
        modal_script::Later::Post([d] { ::SendMessage(d, WM_TIMER, CListRequesterWithTimeoutDlg::kTimer, 0); });
    }});
    EXPECT_EQ(ShowBatchResultList({"1. Export successful.: a -> b"}, 15, &owner_), IDOK);
    ASSERT_EQ(shown.size(), 15u);
    EXPECT_EQ(shown.front(), "OK (15)");
    EXPECT_EQ(shown.back(), "OK (1)");
    EXPECT_TRUE(openAfterFifteen);
}

}  // namespace batch_result_list_test
