// "Output arrangement..." as the user meets it: the dialog over the layout
// manager that reads the presets shipped beside the program, on two
// monitors (scripted, and two XRandR monitors of a private X server). The
// second-monitor arrangement puts the preview window on the second monitor,
// the default one brings it back into the main window; the choice is
// remembered; what cannot be given here is greyed with its reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/preview/display_arrangements.h"
#include "app/preview/ui/output_arrangement_dialog.h"
#include "app/preview/tests/arrangement_layout_fixture.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "app_preview_ui_resource_ids.h"
#include "core/messages/app_services.h"
#include "engine/video/modes/tests/xrandr_monitors.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_symbols.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"

namespace output_arrangement_dialog_test {

namespace fs = std::filesystem;
namespace ids = app_preview_ui_ids;
using modal_script::Click;
using modal_script::Press;
using DialogScript = modal_script::Script;

bool Checked(HWND dialog, int id) { return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
std::string NoteOf(HWND dialog) {
    char text[512] = {};
    ::GetWindowText(::GetDlgItem(dialog, ids::IDC_ARRANGEMENT_NOTE), text, sizeof text);
    return text;
}

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

std::string Text(const RECT& r) { return layout_test::RectText(r); }

class OutputArrangementDialog : public layout_test::LayoutScreenTest, protected arrangement_fixture::LayoutWindows {
protected:
    // The shipped presets go where the program's start puts them; the
    // manager starts the editing screen from them, with the main window on
    // the first monitor and the preview window registered beside it.
    void Build() {
        using namespace layout;
        // No choice remembered from an earlier test: the dialog opens on what the screen gives.
        AppServices().WriteIniInt("Display", "OutputArrangement", -1, nullptr);
        for (const auto& e : fs::directory_iterator(VIDCRAFT_SHIPPED_LAYOUT_FOLDER)) {
            const std::string target = GetLayoutFilePath(LayoutLocationPreset, e.path().filename().c_str());
            fs::create_directories(fs::path(target).parent_path());
            fs::copy_file(e.path(), target, fs::copy_options::overwrite_existing);
        }
        Start(RECT{0, 0, 1000, 700}, RECT{700, 120, 940, 320});
        manager->RecalcWindowPositions(false);
    }
    void TearDown() override {
        Release();
        SetPendingArrangement(-1);
    }
    static RECT Centre(const RECT& r) {
        const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        return RECT{x, y, x + 1, y + 1};
    }
    static int DisplayOf(const RECT& r) {
        DisplayList list;
        EnumerateDisplays(&list);
        return DisplayIndexFromRect(list, Centre(r));
    }

    // The user's path over two monitors: the second-monitor arrangement and
    // back, each through the dialog, and a cancelled dialog that changes
    // nothing.
    void ChooseSecondMonitorAndBack(RECT secondWork) {
        ASSERT_EQ(manager->GetCurrentLayout()->GetOriginalPreset(), "Editing");
        const RECT docked = RectOf(*video);
        EXPECT_EQ(DisplayOf(docked), 0) << Text(docked);
        {
            DialogScript script({[](HWND d) {
                EXPECT_TRUE(Checked(d, ids::IDC_ARRANGEMENT_DEFAULT));
                EXPECT_TRUE(Enabled(d, ids::IDC_ARRANGEMENT_VIDEO_ON_SECOND));
                EXPECT_TRUE(Enabled(d, ids::IDC_ARRANGEMENT_SPAN_WITH_VIDEO));
                // No overlay mode here: the arrangements without a preview window are greyed.
                EXPECT_FALSE(Enabled(d, ids::IDC_ARRANGEMENT_TV_OUT));
                EXPECT_FALSE(Enabled(d, ids::IDC_ARRANGEMENT_SPAN_WITHOUT_VIDEO));
                EXPECT_NE(NoteOf(d).find("overlay mode"), std::string::npos) << NoteOf(d);
                Click(d, ids::IDC_ARRANGEMENT_VIDEO_ON_SECOND);
                Press(d, IDOK);
            }});
            EXPECT_EQ(RunOutputArrangementDialog(main.get()), IDOK);
        }
        EXPECT_EQ(Text(RectOf(*video)), Text(secondWork));
        EXPECT_EQ(DisplayOf(RectOf(*video)), 1);
        EXPECT_EQ(RememberedDisplayArrangement(), 3);
        EXPECT_EQ(manager->GetCurrentLayout()->GetOriginalPreset(), "multi_max_video_on_secondary");

        // Cancelled: the preview stays where it is, the choice is kept.
        {
            DialogScript script({[](HWND d) {
                EXPECT_TRUE(Checked(d, ids::IDC_ARRANGEMENT_VIDEO_ON_SECOND));
                Click(d, ids::IDC_ARRANGEMENT_DEFAULT);
                Press(d, IDCANCEL);
            }});
            EXPECT_EQ(RunOutputArrangementDialog(main.get()), IDCANCEL);
        }
        EXPECT_EQ(Text(RectOf(*video)), Text(secondWork));
        EXPECT_EQ(RememberedDisplayArrangement(), 3);

        {
            DialogScript script({[](HWND d) {
                Click(d, ids::IDC_ARRANGEMENT_DEFAULT);
                Press(d, IDOK);
            }});
            EXPECT_EQ(RunOutputArrangementDialog(main.get()), IDOK);
        }
        EXPECT_EQ(DisplayOf(RectOf(*video)), 0) << Text(RectOf(*video));
        EXPECT_EQ(RememberedDisplayArrangement(), 0);
        EXPECT_EQ(manager->GetCurrentLayout()->GetOriginalPreset(), "_default");
    }

};

TEST_F(OutputArrangementDialog, OnTwoMonitorsThePreviewGoesToTheSecondAndBack) {
    constexpr int kPanel = 40;
    plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, kWidth, kHeight}, true, {0, 0, kWidth, kHeight - kPanel}),
                           layout_test::MonitorAt({kWidth, 0, 2 * kWidth, kHeight}, false,
                                                  {kWidth, 0, 2 * kWidth, kHeight - kPanel})});
    Build();
    ChooseSecondMonitorAndBack(RECT{kWidth, 0, 2 * kWidth, kHeight - kPanel});

    // Every shipped arrangement applies; the spanning one puts the main
    // window over both monitors.
    for (int i = 0; i < kDisplayArrangementCount; ++i) EXPECT_EQ(ApplyDisplayArrangement(i), S_OK) << i;
    ASSERT_EQ(ChooseDisplayArrangement(2), S_OK);
    const RECT frame = RectOf(*main);
    EXPECT_LE(frame.left, 0) << Text(frame);
    EXPECT_GE(frame.right, 2 * kWidth) << Text(frame);
    EXPECT_EQ(ChooseDisplayArrangement(7), E_INVALIDARG);
    EXPECT_EQ(RememberedDisplayArrangement(), 2);
}

TEST_F(OutputArrangementDialog, OnOneMonitorOnlyTheDefaultCanBeChosen) {
    plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, kWidth, kHeight}, true)});
    Build();
    // A remembered choice that this screen cannot give is not offered.
    AppServices().WriteIniInt("Display", "OutputArrangement", 3, nullptr);
    DialogScript script({[](HWND d) {
        EXPECT_TRUE(Checked(d, ids::IDC_ARRANGEMENT_DEFAULT));
        for (int id : {ids::IDC_ARRANGEMENT_TV_OUT, ids::IDC_ARRANGEMENT_SPAN_WITH_VIDEO,
                       ids::IDC_ARRANGEMENT_VIDEO_ON_SECOND, ids::IDC_ARRANGEMENT_SPAN_WITHOUT_VIDEO})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_NE(NoteOf(d).find("second monitor"), std::string::npos) << NoteOf(d);
        Press(d, IDOK);
    }});
    const RECT before = RectOf(*video);
    EXPECT_EQ(RunOutputArrangementDialog(main.get()), IDOK);
    EXPECT_EQ(RememberedDisplayArrangement(), 0);
    EXPECT_EQ(Text(RectOf(*video)), Text(before));
}

TEST_F(OutputArrangementDialog, OnTwoXRandRMonitorsThePreviewGoesToTheSecondAndBack) {
    plat::x11::testing::XvfbServer server(2 * kWidth, kHeight);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    std::string why;
    if (!xrandr_test::SetServerMonitors(server.display(),
                                        {RECT{0, 0, kWidth, kHeight}, RECT{kWidth, 0, 2 * kWidth, kHeight}}, &why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(plat::x11::Connect(server.display().c_str()));
    Build();
    ChooseSecondMonitorAndBack(RECT{kWidth, 0, 2 * kWidth, kHeight});  // no panel: the work areas are the monitors
    Release();
    plat::x11::Disconnect();
    xrandr_test::ClearServerMonitors(server.display(), 2);
}

}  // namespace output_arrangement_dialog_test
