// A skinned dialog builds a level meter and a progress bar from a layout
// file and a control template written by the test, over two skin pictures
// (BMP files the test writes). The installed controls run the template's Init
// on the meters' own drawing objects, so levels and positions show as lit
// bars read back from the windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/progress/progress_ctrl.h"
#include "gui/valuecontrols/peak_meter_ctrl.h"
#include "platform/desktop/controls.h"

namespace peak_meter_layout_test {

constexpr COLORREF kUnlit = RGB(30, 30, 90), kLit = RGB(40, 220, 40), kSeparation = RGB(255, 0, 0);
constexpr int kProgressId = 501;

// The dialog owns its progress bar and names it for the layout, which skins
// it from a meter template; the meter itself the layout makes.
class MeterDialog : public layout_test_support::LayoutDialog {
public:
    CQZ_ProgressCtrl progress;

protected:
    void BeforeLayout() override { RegisterControlName("Progress", kProgressId, &progress, nullptr); }
};

class PeakMeterLayout : public layout_test_support::LayoutFolderTest {
protected:
    PeakMeterLayout() : LayoutFolderTest("vidcraft_meter_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        layout_test_support::WriteSolidBmp(root_ + "templates/unlit.bmp", 100, 20, kUnlit);
        layout_test_support::WriteSolidBmp(root_ + "templates/lit.bmp", 100, 20, kLit);
        Write("templates/controls.ini",
              "[general]\ndibStandard=unlit.bmp\ndibPressed=lit.bmp\n"
              "[Meter]\ncontrolClass=CQZ_PeakMeterCtrl\noptions=QZPM_OPT_INIT|QZPM_OPT_SETBARS\n"
              "flags=QZP_HORIZONTAL|QZP_DRAWSEPARATION\nplacement=0 0 100 20\n"
              "barCount=2\nbarThickness=8\nbarDistance=4\nbarOffset=0\nbarSeparationColor=255 0 0\n"
              "[Bar]\ncontrolClass=CQZ_PeakMeterCtrl\noptions=QZPM_OPT_INIT\nflags=QZP_HORIZONTAL\n"
              "placement=0 0 100 20\n");
        Write("layout.ini",
              "[DIALOG]\nname=MeterLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Levels]\ntype=CQZ_PeakMeterCtrl\ntemplate=Meter\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=10, 10, 110, 30\n"
              "[Progress]\ntype=CQZ_PeakMeterCtrl\ntemplate=Bar\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=10, 50, 110, 70\n");
    }
    // The window's pixels along row y, painted now.
    static std::vector<COLORREF> Row(HWND window, int y, int width) {
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(window);
        std::vector<COLORREF> row;
        for (int x = 0; x < width; ++x) row.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(window, dc);
        return row;
    }
    // How many pixels from the left are lit.
    static int LitRun(const std::vector<COLORREF>& row) {
        int n = 0;
        while (n < static_cast<int>(row.size()) && row[static_cast<size_t>(n)] == kLit) ++n;
        return n;
    }
};

TEST_F(PeakMeterLayout, TheDesignersMeterAndProgressBarPaintTheirLevels) {
    MeterDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Levels", &entry), 0);
    auto* meter = dynamic_cast<CQZ_PeakMeterCtrl*>(entry.control);
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->m_hWnd, nullptr);
    EXPECT_EQ(meter->GetSize(), (CQZSize<int>{100, 20}));
    EXPECT_EQ(meter->GetChannelCount(), 2);
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 100.0f);  // the designer's range

    // Channel 0 (rows 0..7) at 25 and channel 1 (rows 12..19) at 60 of 100;
    // the gap between them in the separation colour.
    meter->SetChannelLevel(25.0f, false, 0, true);
    meter->SetChannelLevel(60.0f, false, 1, true);
    for (const int y : {0, 7}) {
        const std::vector<COLORREF> row = Row(meter->m_hWnd, y, 100);
        EXPECT_EQ(LitRun(row), 25) << y;
        EXPECT_EQ(row[25], kUnlit);
        EXPECT_EQ(row[99], kUnlit);
    }
    EXPECT_EQ(Row(meter->m_hWnd, 10, 100)[50], kSeparation);
    EXPECT_EQ(LitRun(Row(meter->m_hWnd, 15, 100)), 60);
    // A falling level clears what it left.
    meter->SetChannelLevel(10.0f, false, 1, true);
    EXPECT_EQ(LitRun(Row(meter->m_hWnd, 15, 100)), 10);

    // The dialog's progress bar, skinned from the meter template, shows its position.
    CQZ_ProgressCtrl& progress = dialog.progress;
    ASSERT_NE(progress.m_hWnd, nullptr);
    EXPECT_EQ(progress.GetDlgCtrlID(), kProgressId);
    progress.SetRange32(0, 200);
    progress.SetPos(50);
    EXPECT_EQ(LitRun(Row(progress.m_hWnd, 10, 100)), 25);
    progress.SetPos(200);
    EXPECT_EQ(LitRun(Row(progress.m_hWnd, 10, 100)), 100);
    dialog.DestroyWindow();
}

}  // namespace peak_meter_layout_test
