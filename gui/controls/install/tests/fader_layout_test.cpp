// Faders made by the dialog designer paint their skins: one from a layout
// file and a control template with skin pictures written by the test, and
// the fader of a skinned scroll bar made from its records. The pictures are
// read back from the windows after a repaint.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/dialogs/control_classes_services.h"
#include "gui/library/library_settings.h"
#include "gui/valuecontrols/fader.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/desktop/tests/dialog_template.h"

namespace fader_layout_test {

namespace fs = std::filesystem;

// Both colours are compared exactly with GetPixel, so a blended or scaled edge pixel of another
// value would not count as either.
constexpr COLORREF kTrack = RGB(0, 0, 200), kThumb = RGB(200, 0, 0);

class LayoutDialog : public CQZ_BeautyDialog {
public:
    // Has to be set before the window is created, because OnInitDialog reads it during creation.
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        // Runs after the base class has set itself up. The result is kept in loaded because the
        // return value below does not carry it.
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
    bool Open(const std::string& f) {
        folder = f;
        // WM_INITDIALOG is sent while the dialog is being created, so loaded already has its final
        // value when Open returns. A true result speaks for the window alone; callers check loaded
        // as well.
        return CreateIndirect(dialogTemplate_.Get()) != FALSE;
    }

private:
    desktop_test::TemplateBuilder dialogTemplate_{WS_POPUP | WS_VISIBLE, 200, 100};
};

void WriteBitmap(const std::string& path, int w, int h, COLORREF colour) {
    CQZ_DIB dib;
    // ASSERT leaves this helper and not its caller. A failure here is recorded, but SetUp goes on
    // to its next statement.
    ASSERT_NE(dib.CreateFromParams(w, h, 24, 0), 0);
    dib.Fill(colour);
    ASSERT_TRUE(dib.WriteBMP(path));
}

// The columns of one row of a window that show a colour, as first..last.
std::pair<int, int> Columns(HWND window, int y, int width, COLORREF colour) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The RedrawWindow call above paints at once because of RDW_UPDATENOW, so the pixels read here
    // show the current value and not an earlier frame.
    HDC dc = ::GetDC(window);
    // The pair stays {-1, -1} when the colour does not occur in the row.
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
        if (::GetPixel(dc, x, y) == colour) {
            // Gaps are not noticed, as the pair holds the outermost matches. A track seen at 0..19
            // and 30..109 around a thumb gives {0, 109}.
            if (first < 0) first = x;
            last = x;
        }
    ::ReleaseDC(window, dc);
    return {first, last};
}

class FaderLayout : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // The process id keeps test programs running side by side out of each other's folder.
        root_ = (fs::temp_directory_path() / ("vidcraft_fader_layout_" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(root_ + "templates");
        ASSERT_TRUE(InitGuiLibraryObject());
        ASSERT_TRUE(InstallGuiControls());
        // The track picture has the size of the fader's rectangle in the layout below, 110 by 20,
        // so one picture pixel falls on one window pixel.
        WriteBitmap(root_ + "templates/track.bmp", 110, 20, kTrack);
        WriteBitmap(root_ + "templates/thumb.bmp", 10, 20, kThumb);
        // The Slider section names no pictures itself. They come from the [general] section, where
        // the first one turns up as the track and the second as the thumb. The file names are
        // relative to the template's folder.
        Write("templates/controls.ini",
              "[general]\ndibStandard=track.bmp\ndibPressed=thumb.bmp\n"
              "[Slider]\ncontrolClass=CQZ_Fader\noptions=QZF_OPT_INIT|QZF_OPT_BKGDIB|QZF_OPT_THUMBDIB\n"
              "flags=QZF_HORIZONTAL\nrange=100\n");
        // The position holds left, top, right and bottom: 120 - 10 gives the width 110 and 30 - 10
        // the height 20.
        Write("layout.ini",
              "[DIALOG]\nname=FaderLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Volume]\ntype=CQZ_Fader\ntemplate=Slider\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=10, 10, 120, 30\n");
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp: the control classes go before the library object
        // they were installed after.
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        fs::remove_all(root_);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed at the end of the statement
        // and can be read right away. Binary mode keeps the line ends as written.
        std::ofstream(root_ + name, std::ios::binary) << text;
    }
    std::string root_;
};

TEST_F(FaderLayout, TheDesignersFaderPaintsItsTrackAndThumbWhereTheValueIs) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Volume", &entry), 0);
    auto* fader = dynamic_cast<CQZ_Fader*>(entry.control);
    ASSERT_NE(fader, nullptr);
    ASSERT_NE(fader->m_hWnd, nullptr);
    ASSERT_EQ(fader->GetSize(), (CQZSize<int>{110, 20}));
    EXPECT_EQ(fader->GetMax(), 100);
    fader->SetPos(20, true, false);

    // Over 0..100 on 110 pixels a thumb 10 wide has its left edge at the value.
    EXPECT_EQ(Columns(fader->m_hWnd, 10, 110, kThumb), (std::pair{20, 29}));
    // The thumb hides columns 20 to 29, yet the outermost track pixels are still 0 and 109.
    EXPECT_EQ(Columns(fader->m_hWnd, 10, 110, kTrack), (std::pair{0, 109}));
    // The thumb can travel 110 - 10 = 100 pixels for a range of 100, which is one pixel per unit,
    // so 70 puts it at 70..79.
    fader->SetPos(70, true, false);
    EXPECT_EQ(Columns(fader->m_hWnd, 10, 110, kThumb), (std::pair{70, 79}));
    const auto [left, right] = Columns(fader->m_hWnd, 10, 110, kTrack);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 109);
    dialog.DestroyWindow();
}

// The scroll bar's fader, made from its records with the skin pictures of
// its track and its stretchable thumb: the thumb is the page's share of the
// track and follows the scroll position.
TEST_F(FaderLayout, TheScrollBarsFaderPaintsItsTrackAndItsStretchedThumb) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    // The fader's record points at these two pictures, so they are declared before the bar and
    // outlive it.
    CQZ_DIB track, thumb;
    // The width is that of the track left between the buttons: 150 for the bar less two buttons of
    // 12 gives 126.
    ASSERT_NE(track.CreateFromParams(126, 12, 24, 0), 0);
    track.Fill(kTrack);
    // The picture is 60 wide while the thumb will be shown 50 wide, so the test sees a picture
    // fitted to the thumb and not copied as it is.
    ASSERT_NE(thumb.CreateFromParams(60, 12, 24, 0), 0);
    thumb.Fill(kThumb);
    IControlClassServices& services = GetControlClassServices();
    std::unique_ptr<CWnd> made(services.Construct(kScrollBarClassName));
    auto* bar = dynamic_cast<CQZ_ScrollBar*>(made.get());
    ASSERT_NE(bar, nullptr);
    QZUniButtonDesign button;
    QZFaderDesign fader;
    fader.options = QZF_OPT_INIT | QZF_OPT_BKGDIB | QZF_OPT_THUMBDIB;
    fader.flags = QZF_HORIZONTAL | QZF_GADGETFADER;
    fader.background = &track;
    fader.thumb = &thumb;
    QZScrollBarDesign design;
    design.options = QZSB_OPT_INIT | QZSB_OPT_CREATEQZCONTROLS | QZSB_OPT_BUTTONLESS | QZSB_OPT_BUTTONMORE |
                     QZSB_OPT_FADERSCROLL;
    design.flags = QZSB_FLAG_USEQZCONTROLS | QZSB_FLAG_HORIZONTAL;
    for (int i = 0; i < 3; ++i) {
        design.parts[i].style = WS_CHILD | WS_VISIBLE;
        design.parts[i].rect = RECT{0, 0, 12, 12};
        // Parts 0 and 1 are the buttons and part 2 is the fader. The pointer is untyped, so the
        // index is what decides which record type it must hold. The casts give both branches of
        // the condition one type.
        design.parts[i].design = i < 2 ? static_cast<const void*>(&button) : static_cast<const void*>(&fader);
    }
    QZControlBuild build;
    build.create = true;
    build.hasPosition = true;
    build.position = RECT{10, 50, 160, 62};
    build.record = &design;
    ASSERT_TRUE(services.ApplyTemplate(bar, kScrollBarClassName, &parent, 330, build));
    CQZ_Fader* part = bar->GetFader();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetSize(), (CQZSize<int>{126, 12}));

    // A page of 40 in 0..99: a thumb of 50 pixels travelling 76.
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    // With nMin left at 0 the range has 100 units. The thumb is 126 * 40 / 100 = 50 pixels, its
    // travel 126 - 50 = 76, and the highest position 100 - 40 = 60. Position 10 gives 76 * 10 /
    // 60, about 12.7, so the thumb starts at 13 and ends at 62.
    info.nMax = 99;
    info.nPage = 40;
    info.nPos = 10;
    bar->SetScrollInfo(&info, TRUE);
    EXPECT_EQ(Columns(part->m_hWnd, 6, 126, kThumb), (std::pair{13, 62}));
    EXPECT_EQ(Columns(part->m_hWnd, 6, 126, kTrack), (std::pair{0, 125}));
    // From here the position alone is taken; the range and the page stay as they were set.
    info.fMask = SIF_POS;
    info.nPos = 60;
    bar->SetScrollInfo(&info, TRUE);
    EXPECT_EQ(Columns(part->m_hWnd, 6, 126, kThumb), (std::pair{76, 125}));
    // At the highest position the thumb touches the right end, so no track shows behind it and the
    // last track column is 75.
    EXPECT_EQ(Columns(part->m_hWnd, 6, 126, kTrack), (std::pair{0, 75}));
    // The bar goes while its parent window still exists.
    made.reset();
    parent.DestroyWindow();
}

}  // namespace fader_layout_test
