// The control factory base reading a style file and loading its state bitmaps
// from a folder the test writes: which name each state takes, what a missing
// bitmap does, and that the shared bitmap list gets every bitmap back.
#include "gui/program/control_factory_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/message_box_ui.h"
#include "gui/controls/base/dib_list.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "platform/afx/wnd.h"
#include "platform/image/picture_file.h"

namespace control_factory_base_test {

namespace fs = std::filesystem;
using Factory = CQZ_CreateCtrlBase;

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

class ControlFactory : public testing::Test {
protected:
    void SetUp() override {
        folder_ = (fs::temp_directory_path() / ("vidcraft_factory_" + std::to_string(::getpid()) + "_" +
                                                testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .string() +
                  "/";
        fs::create_directories(folder_);
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes_);
        // Each bitmap one pixel high and as wide as its number, to tell them apart.
        int width = 1;
        for (const char* name : {"std.bmp", "down.bmp", "dis.bmp", "high.bmp", "alt.bmp", "fallback.bmp",
                                 "dlg.bmp", "dlgfallback.bmp"}) {
            WriteBitmap(name, width++);
        }
        std::ofstream(folder_ + "style.ini") << "[Tuvo-Own]\nbitmap_pressed=alt.bmp\nbitmap_dialog_default=dlg.bmp\n"
                                                "own_key=own value\n"
                                                "[Tuvo-Default]\nbitmap_disabled=fallback.bmp\n"
                                                "bitmap_dialog_pressed=dlgfallback.bmp\n";
    }
    void TearDown() override {
        SetMessageBoxUi(nullptr);
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(folder_);
    }
    void WriteBitmap(const char* name, int width) {
        vidcraft::image::Picture picture;
        picture.width = width;
        picture.height = 1;
        picture.stride = static_cast<size_t>((width * 3 + 3) & ~3);
        picture.pixels.assign(picture.stride, 0x40);
        ASSERT_EQ(vidcraft::image::SaveBmpFile(folder_ + name, picture), vidcraft::image::Status::Ok);
    }
    int Init(Factory& factory, uint32_t options, std::array<const char*, Factory::kStateCount> names,
             const char* styleFile = "style.ini") {
        return factory.InitStyle("Tuvo-Own", &window_, options, "Tuvo-Default", styleFile, folder_.c_str(), names);
    }
    static constexpr std::array<const char*, Factory::kStateCount> kProgramNames = {
        "std.bmp", "down.bmp", "dis.bmp", "high.bmp", "", "", "", ""};

    std::string folder_;
    Boxes boxes_;
    CWnd window_;
};

TEST_F(ControlFactory, EachStateTakesItsSectionThenTheFallbackThenTheGivenName) {
    // Through the INI reader and through the profile functions alike.
    for (uint32_t options : {0u, kCreateCtrlProfileReads}) {
        SCOPED_TRACE(options);
        Factory factory;
        ASSERT_EQ(Init(factory, options, kProgramNames), 1);
        EXPECT_EQ(factory.Window(), &window_);
        EXPECT_EQ(factory.Section(), "Tuvo-Own");
        EXPECT_EQ(factory.Folder(), folder_);
        EXPECT_EQ(factory.Image(Factory::kStandard).GetWidth(), 1);        // given
        EXPECT_EQ(factory.Image(Factory::kPressed).GetWidth(), 5);         // own section
        EXPECT_EQ(factory.Image(Factory::kDisabled).GetWidth(), 6);        // fall-back section
        EXPECT_EQ(factory.Image(Factory::kHighlighted).GetWidth(), 4);     // given
        EXPECT_EQ(factory.Image(Factory::kDialogStandard).GetWidth(), 7);  // own section
        // The dialog states never read the fall-back section.
        EXPECT_EQ(factory.LoadedImage(Factory::kDialogPressed), nullptr);
        EXPECT_EQ(factory.LoadedImage(Factory::kDialogDisabled), nullptr);
        // The factory's images are copies of the shared ones.
        ASSERT_NE(factory.LoadedImage(Factory::kPressed), nullptr);
        EXPECT_NE(factory.Image(Factory::kPressed).GetBits(), factory.LoadedImage(Factory::kPressed)->GetBits());
        // Users read keys of their own from the style section afterwards.
        char value[kLegacyTextSize] = {};
        EXPECT_EQ(factory.ReadString(value, "", "none", "own_key", "", "", ""), 1);
        EXPECT_STREQ(value, "own value");
        EXPECT_TRUE(boxes_.texts.empty());
    }
    EXPECT_EQ(GetDIBList()->Size(), 0u);  // both factories gave everything back
}

TEST_F(ControlFactory, BitmapsGoBackToTheSharedListUnlessKept) {
    CQZ_DIBList& list = *GetDIBList();
    {
        Factory factory;
        ASSERT_EQ(Init(factory, 0, kProgramNames), 1);
        const CQZ_DIB* standard = factory.LoadedImage(Factory::kStandard);
        EXPECT_EQ(list.UseCount(standard), 1);
        EXPECT_EQ(list.Size(), 5u);
        // Initialising again hands the first set back before loading the next.
        ASSERT_EQ(Init(factory, 0, kProgramNames), 1);
        EXPECT_EQ(list.UseCount(factory.LoadedImage(Factory::kStandard)), 1);
        factory.ReleaseBitmaps();
        EXPECT_EQ(factory.LoadedImage(Factory::kStandard), nullptr);
        EXPECT_EQ(list.Size(), 0u);
        EXPECT_EQ(factory.Image(Factory::kStandard).GetWidth(), 1);  // the copy stays
    }
    {
        Factory factory;
        ASSERT_EQ(Init(factory, kCreateCtrlKeepBitmaps, kProgramNames), 1);
    }
    EXPECT_EQ(list.Size(), 5u);
}

TEST_F(ControlFactory, AMissingBitmapOrWindowFailsTheStart) {
    std::array<const char*, Factory::kStateCount> names = kProgramNames;
    names[Factory::kHighlighted] = "gone.bmp";
    {
        Factory factory;
        EXPECT_EQ(Init(factory, 0, names), 0);
        EXPECT_TRUE(boxes_.texts.empty());  // quiet without the option
    }
    {
        Factory factory;
        EXPECT_EQ(Init(factory, kCreateCtrlReportMissing, names), 0);
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_EQ(boxes_.texts[0], "Dialog bitmap missing: " + folder_ + "gone.bmp!");
    }
    EXPECT_EQ(GetDIBList()->Size(), 0u);  // what had loaded went back
    // Without a window nothing is read or loaded.
    Factory factory;
    EXPECT_EQ(factory.InitStyle("Tuvo-Own", nullptr, 0, "Tuvo-Default", "style.ini", folder_.c_str(), kProgramNames),
              0);
    EXPECT_EQ(factory.Window(), nullptr);
    EXPECT_EQ(factory.LoadedImage(Factory::kStandard), nullptr);
    // A style file that is not there leaves the given names.
    EXPECT_EQ(Init(factory, 0, kProgramNames, "nosuch.ini"), 1);
    EXPECT_EQ(factory.Image(Factory::kPressed).GetWidth(), 2);
    EXPECT_EQ(factory.Image(Factory::kDisabled).GetWidth(), 3);
}

}  // namespace control_factory_base_test
