// The program's colour chooser is the real colour dialog run modally and
// driven by scripted clicks: it starts with the custom colours of the
// settings' "Colors" section, writes them back when a colour is confirmed,
// and on Cancel answers the given colour and writes nothing.
#include "app/dialogs/objects/program_colour_chooser.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>
#include <string>

#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "platform/afx/common_dialogs/color_dialog.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"

namespace program_colour_chooser_test {

using modal_script::Click;
using modal_script::Press;
using modal_script::Script;

class ProgramColourChooser : public testing::Test {
protected:
    void SetUp() override {
        InMemoryAppServices().Reset();
        InstallProgramColourChooser();
        AppServices().WriteIniInt("Colors", "ColorDialog_SavedCustomColor3", 0x123456, nullptr);
    }
    void TearDown() override {
        UninstallProgramColourChooser();
        InMemoryAppServices().Reset();
    }
    static int Custom(int i) {
        return AppServices().GetIniInt("Colors", "ColorDialog_SavedCustomColor" + std::to_string(i), -7);
    }
};

TEST_F(ProgramColourChooser, AConfirmedColourComesBackWithTheCustomColoursInTheSettings) {
    const COLORREF basic = CColorDialog::BasicColor(5);
    Script script({[](HWND d) {
        Click(d, CColorDialog::IDC_BASIC0 + 5);
        Click(d, CColorDialog::IDC_ADDCUSTOM);  // into the first custom slot
        Press(d, IDOK);
    }});
    EXPECT_EQ(ChooseColourWithSavedCustomColours(nullptr, RGB(1, 2, 3)), basic);
    EXPECT_EQ(Custom(0), static_cast<int>(basic));
    EXPECT_EQ(Custom(3), 0x123456);  // read from the settings and kept
    for (int i : {1, 2, 4, 15}) EXPECT_EQ(Custom(i), 0xFFFFFF) << i;
}

TEST_F(ProgramColourChooser, CancelAnswersTheGivenColourAndWritesNothing) {
    Script script({[](HWND d) {
        Click(d, CColorDialog::IDC_BASIC0 + 5);
        Click(d, CColorDialog::IDC_ADDCUSTOM);
        Press(d, IDCANCEL);
    }});
    EXPECT_EQ(ChooseColourWithSavedCustomColours(nullptr, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(Custom(0), -7);
    EXPECT_EQ(Custom(3), 0x123456);
}

TEST_F(ProgramColourChooser, TheSkinnedControlsChooserIsTheProgramsOnceInstalled) {
    EXPECT_NE(dynamic_cast<CProgramColourDialogUi*>(&GetColourDialogUi()), nullptr);
    UninstallProgramColourChooser();
    EXPECT_EQ(&GetColourDialogUi(), &GetHeadlessColourDialogUi());
}

}  // namespace program_colour_chooser_test
