// The number entry end to end: AskNumber through the program's small-dialog
// user interface opens the window on the program's dialog base with the
// shipped skin (layout, templates, caption font) and takes what is typed.
#include "gui/program/number_dialog_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "gui/text/bitmap_font.h"

namespace number_dialog_window_test {

class Boxes : public IMessageBoxUi {
public:
    std::vector<std::string> texts;
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned, unsigned) override {
        texts.push_back(text);
        return IDOK;
    }
};

class NumberWindow : public testing::Test {
protected:
    void SetUp() override {
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes_);
        SetSmallDialogsUi(&ui_);
    }
    void TearDown() override {
        SetSmallDialogsUi(nullptr);
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        ::unsetenv("VIDCRAFT_DATA_DIR");
    }
    // Types into the edit, then presses the buttons in turn.
    void Answer(const char* typed, std::vector<int> buttons) {
        ui_.onNumberShown = [this, typed, buttons](CNumberDialogWindow& window) {
            ++shown_;
            caption_ = window.CaptionFontColor();
            if (typed != nullptr) window.SetDlgItemText(kNumberEditId, typed);
            for (int button : buttons) ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        };
    }
    ProgramSmallDialogsUi ui_;
    Boxes boxes_;
    int shown_ = 0;
    COLORREF caption_ = 0;
};

TEST_F(NumberWindow, OpensInTheShippedSkinAndTakesATypedNumber) {
    float value = 1.0f;
    Answer("2.5", {IDOK});
    EXPECT_TRUE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_EQ(shown_, 1);
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(caption_, RGB(255, 255, 255));  // the shipped [initialization]
}

TEST_F(NumberWindow, CancelLeavesTheValueAlone) {
    float value = 4.0f;
    Answer("7", {IDCANCEL});
    EXPECT_FALSE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 4.0f);
    // Text that is no number: OK keeps the dialog open, Cancel then ends it.
    Answer("2,5x", {IDOK, IDCANCEL});
    EXPECT_FALSE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(NumberWindow, WithoutItsLayoutTheDialogShowsTheMessageAndCloses) {
    ::setenv("VIDCRAFT_DATA_DIR", "/nonexistent-vidcraft-data", 1);
    float value = 4.0f;
    Answer("7", {IDOK});
    EXPECT_FALSE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(shown_, 0);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], "An error occurred when loading the file /nonexistent-vidcraft-data/Bitmaps/qzgui.4.0/"
                               "CNumber.ini.\nReinstalling the application might fix the problem.");
}

}  // namespace number_dialog_window_test
