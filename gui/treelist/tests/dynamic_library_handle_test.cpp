// The library handle over platform/module's system modules: a library that is
// there hands out its functions and is given back on destruction; one that is
// not (unknown, or switched absent) answers null without retrying.
#include <gtest/gtest.h>

#include "gui/treelist/dynamic_library_handle.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/system_modules.h"

namespace dynamic_library_handle_test {

bool User32Held() { return ::GetModuleHandle("USER32.DLL") != nullptr; }

TEST(DynamicLibraryHandle, ALoadedLibraryAnswersItsFunctionsAndIsFreedOnDestruction) {
    ASSERT_TRUE(plat::desktop::EnterSystemModules());
    const bool heldBefore = User32Held();
    {
        CQZDLL user32("USER32.DLL");
        EXPECT_EQ(user32.GetPath(), "USER32.DLL");
        ASSERT_TRUE(user32.IsLoaded());
        EXPECT_TRUE(User32Held());
        EXPECT_EQ(reinterpret_cast<void*>(user32.GetProcAddress("SetMenuInfo")),
                  reinterpret_cast<void*>(&::SetMenuInfo));
        // A function the library does not have, and no name at all.
        EXPECT_EQ(user32.GetProcAddress("NoSuchFunction"), nullptr);
        EXPECT_EQ(user32.GetProcAddress(nullptr), nullptr);
        // A function switched absent is missing while the library stays.
        plat::SetBuiltInAbsent("USER32.DLL", "SetMenuInfo", true);
        EXPECT_EQ(user32.GetProcAddress("SetMenuInfo"), nullptr);
        plat::SetBuiltInAbsent("USER32.DLL", "SetMenuInfo", false);
        EXPECT_NE(user32.GetProcAddress("SetMenuInfo"), nullptr);
    }
    EXPECT_EQ(User32Held(), heldBefore) << "the destructor gives its reference back";
}

TEST(DynamicLibraryHandle, ALibraryThatIsNotThereAnswersNullAndIsNotTriedAgain) {
    ASSERT_TRUE(plat::desktop::EnterSystemModules());
    CQZDLL keeper("user32");  // holds the library, so a wrong free would show
    ASSERT_TRUE(keeper.IsLoaded());
    {
        CQZDLL unknown("NOSUCHLIB.DLL");
        EXPECT_FALSE(unknown.IsLoaded());
        EXPECT_EQ(unknown.GetProcAddress("SetMenuInfo"), nullptr);
        CQZDLL unnamed(nullptr);
        EXPECT_EQ(unnamed.GetPath(), "");
        EXPECT_EQ(unnamed.GetProcAddress("SetMenuInfo"), nullptr);

        plat::SetBuiltInAbsent("USER32.DLL", "", true);
        CQZDLL absent("USER32.DLL");
        plat::SetBuiltInAbsent("USER32.DLL", "", false);
        EXPECT_FALSE(absent.IsLoaded());
        // The library is back, but this object does not load it again.
        EXPECT_EQ(absent.GetProcAddress("SetMenuInfo"), nullptr);
        EXPECT_FALSE(absent.IsLoaded());
    }
    // Destroying the objects that loaded nothing freed nothing.
    EXPECT_TRUE(User32Held());
    EXPECT_NE(keeper.GetProcAddress("SetMenuInfo"), nullptr);
}

}  // namespace dynamic_library_handle_test

namespace dynamic_library_handle_test {

TEST(DynamicLibraryHandle, ALibraryThatIsMissingWhenMadeIsLoadedOnceAndNeverAgain) {
    ASSERT_TRUE(plat::desktop::EnterSystemModules());
    plat::SetBuiltInAbsent("USER32.DLL", "", true);
    CQZDLL missing("USER32.DLL");
    plat::SetBuiltInAbsent("USER32.DLL", "", false);
    const int loads = plat::BuiltInModuleLoads("USER32.DLL");
    // Asked twice after the library came back: neither question loads it.
    EXPECT_EQ(missing.GetProc("SetMenuInfo"), nullptr);
    EXPECT_EQ(missing.GetProc("SetMenuInfo"), nullptr);
    EXPECT_EQ(plat::BuiltInModuleLoads("USER32.DLL"), loads);
}

TEST(DynamicLibraryHandle, TheSlotHelpersLoadOnceAndFreeWhatIsHeld) {
    ASSERT_TRUE(plat::desktop::EnterSystemModules());
    EXPECT_FALSE(LoadModuleOnce(nullptr, "USER32.DLL"));
    HMODULE slot = nullptr;
    EXPECT_FALSE(LoadModuleOnce(&slot, nullptr));
    EXPECT_FALSE(LoadModuleOnce(&slot, ""));
    EXPECT_FALSE(LoadModuleOnce(&slot, "NOSUCHLIB.DLL"));
    EXPECT_EQ(slot, nullptr);

    const int loads = plat::BuiltInModuleLoads("USER32.DLL");
    const int refs = plat::BuiltInModuleReferences("USER32.DLL");
    ASSERT_TRUE(LoadModuleOnce(&slot, "USER32.DLL"));
    ASSERT_NE(slot, nullptr);
    const HMODULE held = slot;
    // A filled slot answers true at once, whatever the name, and loads nothing.
    EXPECT_TRUE(LoadModuleOnce(&slot, "NOSUCHLIB.DLL"));
    EXPECT_EQ(slot, held);
    EXPECT_EQ(plat::BuiltInModuleLoads("USER32.DLL"), loads + 1);
    EXPECT_EQ(plat::BuiltInModuleReferences("USER32.DLL"), refs + 1);

    EXPECT_FALSE(FreeModuleHandle(nullptr));
    EXPECT_TRUE(FreeModuleHandle(&slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(plat::BuiltInModuleReferences("USER32.DLL"), refs);
    // An empty slot frees nothing and still answers true.
    EXPECT_TRUE(FreeModuleHandle(&slot));
    EXPECT_EQ(plat::BuiltInModuleReferences("USER32.DLL"), refs);
}

}  // namespace dynamic_library_handle_test
