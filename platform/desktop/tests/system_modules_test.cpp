/*
 * Looks up system functions by module and function name and checks that the answers are this
 * layer's own functions. One of them is then called through the looked-up pointer on a real
 * layered window, and its effect is read back through the direct function. Last, a function and a
 * whole module are switched absent and present again. Those switches outlive the call that sets
 * them, so each is turned back before the test ends.
 */
#include "platform/desktop/system_modules.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/painting.h"
#include "platform/module/built_in_modules.h"

namespace {

TEST(SystemModulesTest, UserAndRichEditNamesAreAnsweredByThisLayerAndCanBeMadeAbsent) {
    const struct {
        const char* module;
        const char* function;
        void* expected;
    } cases[] = {
        {"USER32.DLL", "SetMenuInfo", reinterpret_cast<void*>(&::SetMenuInfo)},
        {"User32.DLL", "UpdateLayeredWindow", reinterpret_cast<void*>(&::UpdateLayeredWindow)},
        {"User32.DLL", "SetLayeredWindowAttributes", reinterpret_cast<void*>(&::SetLayeredWindowAttributes)},
        {"user32", "GetLayeredWindowAttributes", reinterpret_cast<void*>(&::GetLayeredWindowAttributes)},
        {"USER32.DLL", "TrackMouseEvent", nullptr},  // only what the program binds by name
    };
    // Module names are matched without regard to case, and "user32" without its extension finds
    // the same module.
    for (const auto& c : cases) EXPECT_EQ(plat::BuiltInFunction(c.module, c.function), c.expected) << c.function;
    EXPECT_TRUE(plat::IsBuiltInModule("RICHED20.DLL"));

    // Bound by name, the function is the layer's own: it works on a real window.
    using SetLayered = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    const auto setLayered = plat::BuiltInFunctionAs<SetLayered>("User32.DLL", "SetLayeredWindowAttributes");
    ASSERT_NE(setLayered, nullptr);
    ASSERT_TRUE(plat::ui::RegisterWindowClass("SystemModulesLayered", 0, DefWindowProc));
    const HWND layered = CreateWindowEx(WS_EX_LAYERED, "SystemModulesLayered", "", WS_POPUP, 0, 0, 20, 20, nullptr,
                                        nullptr, nullptr, nullptr);
    ASSERT_NE(layered, nullptr);
    // Both flags are passed, so the colour key and the alpha must each come back below.
    EXPECT_TRUE(setLayered(layered, RGB(255, 0, 255), 128, LWA_ALPHA | LWA_COLORKEY));
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(layered, &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(255, 0, 255));
    EXPECT_EQ(alpha, 128);
    EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
    DestroyWindow(layered);
    plat::ui::UnregisterWindowClass("SystemModulesLayered");

    // The switches the callers' fall-back paths are tested with.
    plat::SetBuiltInAbsent("USER32.DLL", "SetMenuInfo", true);
    // Absence is per function: UpdateLayeredWindow in the same module still resolves. The error is
    // read directly after the failed lookup, before another call can replace it. A missing
    // function gives ERROR_PROC_NOT_FOUND, a missing module ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(plat::BuiltInFunction("USER32.DLL", "SetMenuInfo"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(plat::BuiltInFunction("User32.DLL", "UpdateLayeredWindow"), nullptr);
    plat::SetBuiltInAbsent("USER32.DLL", "SetMenuInfo", false);
    plat::SetBuiltInAbsent("RICHED20.DLL", "", true);
    EXPECT_FALSE(plat::IsBuiltInModule("RICHED20.DLL"));
    EXPECT_EQ(plat::GetLastError(), ERROR_MOD_NOT_FOUND);
    plat::SetBuiltInAbsent("RICHED20.DLL", "", false);
    EXPECT_TRUE(plat::IsBuiltInModule("riched20"));
}

}  // namespace
