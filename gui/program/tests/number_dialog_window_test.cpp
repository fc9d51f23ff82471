// The number entry end to end: AskNumber through the program's small-dialog
// user interface opens the window on the program's dialog base with the
// shipped skin (layout, templates, caption font) and takes what is typed.
#include "gui/program/program_small_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/ini_reader_cache.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "gui/text/bitmap_font.h"
#include "platform/image/picture_file.h"

// The folder of the golden pictures beside these tests (a generated source).
extern const char kProgramTestGoldenFolder[];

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
    EXPECT_EQ(caption_, RGB(40, 44, 52));  // the shipped [initialization]
}

TEST_F(NumberWindow, ASecondOpenParsesNothing) {
    float value = 1.0f;
    Answer("2", {IDOK});
    ASSERT_TRUE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    const uint64_t iniLoads = GetIniReaderCacheLoads();
    const uint64_t fontReads = GetBitmapFontFileReads();
    const size_t templateFiles = GetControlTemplateFileCount();
    EXPECT_GE(iniLoads, 2u);  // the layout and its template file
    EXPECT_GE(fontReads, 1u);
    Answer("3", {IDOK});
    ASSERT_TRUE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_EQ(shown_, 2);
    EXPECT_EQ(GetIniReaderCacheLoads(), iniLoads);
    EXPECT_EQ(GetBitmapFontFileReads(), fontReads);
    EXPECT_EQ(GetControlTemplateFileCount(), templateFiles);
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

// The caption strip as the dialog paints it: the caption control's rectangle
// of the dialog's client area, read back from the window.
vidcraft::image::Picture CaptionStrip(CNumberDialogWindow& window) {
    window.ShowWindow(SW_SHOW);
    window.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT strip{};
    ::GetWindowRect(::GetDlgItem(window.m_hWnd, 7900), &strip);
    ::MapWindowPoints(nullptr, window.m_hWnd, reinterpret_cast<POINT*>(&strip), 2);
    vidcraft::image::Picture picture;
    picture.width = strip.right - strip.left;
    picture.height = strip.bottom - strip.top;
    picture.layout = vidcraft::image::Layout::Bgra32;
    picture.stride = static_cast<size_t>(picture.width) * 4;
    picture.pixels.assign(picture.stride * static_cast<size_t>(std::max(picture.height, 0)), 255);
    HDC dc = ::GetDC(window.m_hWnd);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF c = ::GetPixel(dc, strip.left + x, strip.top + y);
            uint8_t* p = picture.Row(y) + x * 4;
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    }
    ::ReleaseDC(window.m_hWnd, dc);
    return picture;
}

// The title in the caption bitmap font, over the face colour the caption
// control erases to, against the golden picture: a pixel counts as wrong when
// a channel is off by more than 48 (glyph edges may move between FreeType
// versions), and at most 2 % may be. VIDCRAFT_UPDATE_GOLDEN=1 writes it anew.
TEST_F(NumberWindow, TheCaptionStripMatchesItsGoldenPicture) {
    vidcraft::image::Picture painted;
    ui_.onNumberShown = [&painted](CNumberDialogWindow& window) {
        painted = CaptionStrip(window);
        ::PostMessage(window.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    };
    float value = 1.0f;
    EXPECT_FALSE(AskNumber(&value, 0, 0, 0, 0.0f, 10.0f));
    ASSERT_GT(painted.width, 100);
    ASSERT_GT(painted.height, 10);
    const std::string golden = std::string(kProgramTestGoldenFolder) + "number_caption_strip.png";
    if (const char* update = std::getenv("VIDCRAFT_UPDATE_GOLDEN"); update != nullptr && *update == '1') {
        ASSERT_EQ(vidcraft::image::SavePngFile(golden, painted), vidcraft::image::Status::Ok);
        GTEST_SKIP() << "wrote " << golden;
    }
    vidcraft::image::Picture expected;
    ASSERT_EQ(vidcraft::image::LoadPictureFile(golden, {}, expected), vidcraft::image::Status::Ok) << golden;
    ASSERT_EQ(expected.width, painted.width);
    ASSERT_EQ(expected.height, painted.height);
    const int bpp = expected.BytesPerPixel();
    ASSERT_GE(bpp, 3);
    int wrong = 0, ink = 0;
    for (int y = 0; y < painted.height; ++y) {
        for (int x = 0; x < painted.width; ++x) {
            const uint8_t* p = painted.Row(y) + x * 4;
            const uint8_t* e = expected.Row(y) + x * bpp;
            int off = 0;
            for (int c = 0; c < 3; ++c) off = std::max(off, std::abs(int(p[c]) - int(e[c])));
            if (off > 48) ++wrong;
            if (p[0] < 128) ++ink;  // the caption's dark text
        }
    }
    EXPECT_LE(wrong, painted.width * painted.height / 50) << wrong << " pixels differ";
    EXPECT_GT(ink, 60);  // the title is there at all
}

}  // namespace number_dialog_window_test

