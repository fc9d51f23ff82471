// The library's plain window functions over headless windows.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "gui/controls/base/gui_utils.h"

namespace gui_utils_test {

// Headless windows stand in for a dialog and its controls, so the id search has real children to
// look through. The other tests need no window: they pass callables that answer, throw or are
// empty, and null handles, and check that failure comes back as false.
class Window : public CWnd {
public:
    bool Make(CWnd* parent, UINT id) {
        return CreateEx(0, nullptr, "", WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP), 0, 0, 50, 50,
                        parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
    }
};

TEST(GuiUtils, FreeControlIdsStartAt101AndSkipTakenOnes) {
    Window dialog, a, b, c;
    ASSERT_TRUE(dialog.Make(nullptr, 0));
    EXPECT_EQ(FindFreeControlId(nullptr), 0u);
    EXPECT_EQ(FindFreeControlId(dialog.m_hWnd), 101u);
    ASSERT_TRUE(a.Make(&dialog, 101));
    ASSERT_TRUE(b.Make(&dialog, 102));
    ASSERT_TRUE(c.Make(&dialog, 104));
    // The gap between 102 and 104 is answered, not the number after the highest id.
    EXPECT_EQ(FindFreeControlId(dialog.m_hWnd), 103u);
    dialog.DestroyWindow();
}

TEST(GuiUtils, ATemplateBuildThatThrowsAnswersFalse) {
    EXPECT_TRUE(RunDialogTemplateBuildSafely([] { return true; }));
    EXPECT_FALSE(RunDialogTemplateBuildSafely([] { return false; }));
    EXPECT_FALSE(RunDialogTemplateBuildSafely([]() -> bool { throw std::bad_alloc(); }));
    EXPECT_FALSE(RunDialogTemplateBuildSafely([]() -> bool { throw std::out_of_range("template cut"); }));
    // An empty callable counts as a failed build and is not called.
    EXPECT_FALSE(RunDialogTemplateBuildSafely(nullptr));
    // Without a forced font (the start state) the real build changes nothing.
    const char* name = "IDD_SOMETHING";
    HGLOBAL handle = nullptr;
    const DLGTEMPLATE* pointer = nullptr;
    const void* init = nullptr;
    HGLOBAL initResource = nullptr;
    // False here means that nothing was replaced, so the caller's name and handle stay as passed.
    EXPECT_FALSE(BuildDialogTemplateWithForcedFontSafe(&name, &handle, &pointer, &init, &initResource));
    EXPECT_STREQ(name, "IDD_SOMETHING");
    EXPECT_EQ(handle, nullptr);
}

TEST(GuiUtils, RescalingNeedsAWindow) { EXPECT_FALSE(RescaleDialog(nullptr)); }

}  // namespace gui_utils_test
