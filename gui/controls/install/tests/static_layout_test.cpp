// A skinned dialog builds a real static from a layout file and a control
// template written by the test: the static paints its text over its
// background through its drawing object, and as a caption static follows the
// dialog's caption and activation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/install/tests/layout_test_support.h"
#include "gui/controls/static/static_control.h"
#include "gui/dialogs/beauty_dialog.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace static_layout_test {

// The same values as textColor and backgroundColor in the template below. The pixel counts compare
// for exact equality, so the two places must change together.
constexpr COLORREF kText = RGB(255, 0, 0), kBackground = RGB(0, 0, 255);

class LayoutDialog : public layout_test_support::LayoutDialog {
protected:
    // The dialog template has no title, so one is set before the layout makes the static. The test
    // then expects the new label to show it from the start.
    void BeforeLayout() override { SetWindowText("Skinned title"); }
};

class StaticLayout : public layout_test_support::LayoutFolderTest {
protected:
    StaticLayout() : LayoutFolderTest("vidcraft_static_layout_") {}
    void SetUp() override {
        LayoutFolderTest::SetUp();
        // QZS_CAPTIONSTATIC marks the label as a caption static, and the layout entry gives no
        // text of its own, so what it shows has to come from the dialog.
        Write("templates/controls.ini",
              "[Label]\ncontrolClass=CQZ_Static\noptions=QZS_OPT_INIT|QZS_OPT_BKGCOLOR\n"
              "flags=QZS_USER_BACKGRND|QZS_CAPTIONSTATIC|QZS_TEXTALIGN_LEFT\ntextHeight=16\n"
              "textColor=255 0 0\nbackgroundColor=0 0 255\n");
        // The position holds edges, not a size: 150 - 10 by 40 - 10 gives the 140 × 30 the test
        // expects.
        Write("layout.ini",
              "[DIALOG]\nname=StaticLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
              "[Caption]\ntype=CQZ_Static\ntemplate=Label\ncreate=create\nstyle=WS_VISIBLE\n"
              "position=10, 10, 150, 40\n");
    }
};

TEST_F(StaticLayout, TheDesignersStaticPaintsItsTextAndFollowsTheDialogsCaption) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Open(root_));
    ASSERT_TRUE(dialog.loaded);
    QZLayoutControlEntry entry;
    ASSERT_GE(dialog.FindControlEntry("Caption", &entry), 0);
    auto* label = dynamic_cast<CQZ_Static*>(entry.control);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->m_hWnd, nullptr);
    EXPECT_EQ(label->GetSize(), (CQZSize<int>{140, 30}));
    EXPECT_STREQ(label->GetText(), "Skinned title");
    // The label counts as active before the test has sent an activation message.
    EXPECT_NE(label->GetDesignState() & kStaticStateActive, 0u);

    // Its background in the template's colour, its text in the text colour.
    auto inked = [&] {
        ::RedrawWindow(label->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(label->m_hWnd);
        int background = 0, text = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 140; ++x) {
                const COLORREF c = ::GetPixel(dc, x, y);
                // Each comparison adds 0 or 1. Pixels of blended colour, such as smoothed letter
                // edges, count for neither sum, so the two need not add up to 140 × 30 = 4200.
                background += c == kBackground;
                text += c == kText;
            }
        ::ReleaseDC(label->m_hWnd, dc);
        return std::pair{background, text};
    };
    const auto [background, text] = inked();
    // More than 2100 of the 4200 pixels must be pure background. The loose limits leave room for
    // differences between fonts.
    EXPECT_GT(background, 140 * 30 / 2);
    EXPECT_GT(text, 20);

    // The dialog's caption and activation reach it.
    dialog.SetWindowText("Renamed");
    EXPECT_STREQ(label->GetText(), "Renamed");
    struct Case {
        UINT state;
        // The label starts active, so the cases begin with inactive and alternate. Each message
        // must therefore change the state, and both activating codes are tried.
        bool active;
    } cases[] = {{WA_INACTIVE, false}, {WA_ACTIVE, true}, {WA_INACTIVE, false}, {WA_CLICKACTIVE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        ::SendMessage(dialog.m_hWnd, WM_ACTIVATE, c.state, 0);
        EXPECT_EQ((label->GetDesignState() & kStaticStateActive) != 0, c.active);
    }
    dialog.DestroyWindow();
}

// Works on the class services directly, with a plain host window and no layout file, to check
// which items ApplyTemplate accepts.
TEST_F(StaticLayout, AnItemIsSubclassedAndMissingOrTakenItemsAreRefused) {
    IControlClassServices& services = GetControlClassServices();
    // The lookup ignores case and returns the registered spelling.
    EXPECT_EQ(services.CanonicalClassName("cqz_static"), kStaticClassName);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    HWND item = ::CreateWindowEx(0, "Static", "Item", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, host.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(310)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    // The unique_ptr owns the constructed control, and label is only a typed view of it that ends
    // with made.reset().
    std::unique_ptr<CWnd> made(services.Construct(kStaticClassName));
    auto* label = dynamic_cast<CQZ_Static*>(made.get());
    ASSERT_NE(label, nullptr);
    QZControlBuild build;
    build.hasPosition = true;
    // Left, top, right, bottom: the item moves from 0, 0 to 5, 6 and grows from 10 × 10 to 60 ×
    // 20, so the later checks show that the build's position was applied.
    build.position = RECT{5, 6, 65, 26};
    // A refusal leaves label unattached, so the same object can be used for the successful call
    // that follows.
    EXPECT_FALSE(services.ApplyTemplate(label, kStaticClassName, &host, 999, build));  // no such item
    ASSERT_TRUE(services.ApplyTemplate(label, kStaticClassName, &host, 310, build));
    EXPECT_EQ(label->m_hWnd, item);
    EXPECT_EQ(label->GetPosition(), (CQZPoint<int>{5, 6}));
    EXPECT_EQ(label->GetSize(), (CQZSize<int>{60, 20}));
    // Item 310 now belongs to label. A second control must be refused, as it must be without a
    // parent, and its m_hWnd has to stay null after both calls.
    CQZ_Static second;
    EXPECT_FALSE(services.ApplyTemplate(&second, kStaticClassName, &host, 310, build));  // taken
    EXPECT_FALSE(services.ApplyTemplate(&second, kStaticClassName, nullptr, 310, build));
    EXPECT_EQ(second.m_hWnd, nullptr);
    // The control goes while its host window still exists, and the host is destroyed after it.
    made.reset();
    host.DestroyWindow();
}

}  // namespace static_layout_test
