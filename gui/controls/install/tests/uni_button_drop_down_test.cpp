// The skinned button as the opener of a drop-down: its press opens the
// container's window below it, and either side may go first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/dialogs/beauty_dialog.h"
#include "gui/dropdown/drop_down_container.h"
#include "gui/dropdown/drop_down_dialog.h"
#include "gui/controls/uni_button.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace uni_button_drop_down_test {

// A plain skinned dialog on the heap (the drop-down takes it), 150 x 60 pixels.
CQZ_BeautyDialog* PlainContent() {
    static const std::vector<uint16_t> words = [] {
        std::vector<uint16_t> w = {static_cast<uint16_t>(WS_POPUP), static_cast<uint16_t>(WS_POPUP >> 16), 0, 0, 0,
                                   0, 0, 0, 60, 30, 0, 0, 0};
        return w;
    }();
    auto* dialog = new CQZ_BeautyDialog();
    if (!dialog->CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words.data()))) {
        delete dialog;
        return nullptr;
    }
    ::SetWindowPos(dialog->m_hWnd, nullptr, 0, 0, 150, 60, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return dialog;
}

class UniButtonDropDown : public testing::Test {
protected:
    CWnd host;
    std::unique_ptr<CQZ_UniButton> button;
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
        ::SetActiveWindow(host.m_hWnd);
        button = std::make_unique<CQZ_UniButton>();
        QZUniButtonDesign design;
        design.options = QZB_OPT_CREATE;
        design.position = RECT{20, 30, 120, 54};
        ASSERT_TRUE(button->Create(&host, 41, &design));
    }
    void TearDown() override {
        button.reset();
        host.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    std::unique_ptr<CQZ_DropDownContainer> Open() {
        QZDropDownContainerSetup setup;
        setup.opener = button.get();
        setup.content = PlainContent();
        setup.parent = &host;
        setup.flags = QZDDC_OPEN_ON_PRESS | QZDDC_OPEN_ON_HOVER | QZDDC_OPAQUE;
        setup.placement = QZDDC_BELOW_LEFT;
        auto container = std::make_unique<CQZ_DropDownContainer>();
        container->InitFromSetup(setup);
        return container;
    }
    void Click() {
        ::SendMessage(button->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessage(button->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 5));
        ::SendMessage(button->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(6, 5));
    }
};

TEST_F(UniButtonDropDown, APressOfTheButtonOpensTheDropDownBelowIt) {
    auto container = Open();
    Click();
    CQZ_DropDownDialog* window = container->GetDropDownWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsWindowVisible());
    RECT r;
    window->GetWindowRect(&r);
    EXPECT_EQ(r.left, 120);  // the button's bottom-left corner on the screen
    EXPECT_EQ(r.top, 154);
}

TEST_F(UniButtonDropDown, EitherSideMayGoFirst) {
    // The container first: the button's press and hover reach nobody.
    auto container = Open();
    container.reset();
    Click();
    // The button first: the container forgets it and goes later without touching it.
    container = Open();
    button.reset();
    EXPECT_EQ(container->GetOpener(), nullptr);
    EXPECT_FALSE(container->ShowDropDown(true));
    container.reset();
}

}  // namespace uni_button_drop_down_test
