#include "platform/module/built_in_modules.h"

#include <gtest/gtest.h>

#include "platform/base/hresult.h"

namespace {

int Seven() { return 7; }
int Eight() { return 8; }

TEST(BuiltInModulesTest, NamesResolveWithoutCaseOrExtensionAndSwitchOff) {
    plat::AddBuiltInFunction("TESTSYS.DLL", "Seven", reinterpret_cast<void*>(&Seven));
    plat::AddBuiltInFunction("TestSys", "Eight", reinterpret_cast<void*>(&Eight));
    plat::AddBuiltInFunction("testsys.dll", "Seven", reinterpret_cast<void*>(&Eight));  // the first stays
    plat::AddBuiltInModule("NOFUNCS.DLL");

    struct Case {
        const char* module;
        const char* function;
        void* expected;
        DWORD error;  // when expected is null
    };
    const Case cases[] = {
        {"TESTSYS.DLL", "Seven", reinterpret_cast<void*>(&Seven), 0},
        {"TestSys.dll", "Eight", reinterpret_cast<void*>(&Eight), 0},
        {"testsys", "Seven", reinterpret_cast<void*>(&Seven), 0},
        {"TESTSYS.DLL", "seven", nullptr, ERROR_PROC_NOT_FOUND},  // function names are exact
        {"TESTSYS.DLL", "", nullptr, ERROR_PROC_NOT_FOUND},
        {"NOFUNCS.DLL", "Seven", nullptr, ERROR_PROC_NOT_FOUND},
        {"OTHER.DLL", "Seven", nullptr, ERROR_MOD_NOT_FOUND},
        {".dll", "Seven", nullptr, ERROR_MOD_NOT_FOUND},
        {"", "Seven", nullptr, ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        plat::SetLastError(0);
        EXPECT_EQ(plat::BuiltInFunction(c.module, c.function), c.expected) << c.module << " " << c.function;
        if (!c.expected) {
            EXPECT_EQ(plat::GetLastError(), c.error) << c.module << " " << c.function;
        }
    }
    EXPECT_TRUE(plat::IsBuiltInModule("nofuncs"));
    EXPECT_FALSE(plat::IsBuiltInModule("other.dll"));
    EXPECT_EQ(plat::GetLastError(), ERROR_MOD_NOT_FOUND);
    auto seven = plat::BuiltInFunctionAs<int (*)()>("TestSys.DLL", "Seven");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven(), 7);

    // One function absent, then the whole module, then both back.
    plat::SetBuiltInAbsent("testsys", "Seven", true);
    EXPECT_EQ(plat::BuiltInFunction("TESTSYS.DLL", "Seven"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(plat::BuiltInFunction("TESTSYS.DLL", "Eight"), nullptr);
    plat::SetBuiltInAbsent("TESTSYS.DLL", "", true);
    EXPECT_FALSE(plat::IsBuiltInModule("TESTSYS.DLL"));
    EXPECT_EQ(plat::BuiltInFunction("TESTSYS.DLL", "Eight"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_MOD_NOT_FOUND);
    plat::SetBuiltInAbsent("TESTSYS.DLL", "", false);
    plat::SetBuiltInAbsent("TESTSYS.DLL", "Seven", false);
    EXPECT_EQ(plat::BuiltInFunction("TESTSYS.DLL", "Seven"), reinterpret_cast<void*>(&Seven));
    plat::SetBuiltInAbsent("NEVER.DLL", "", true);  // an unknown module stays unknown
    EXPECT_FALSE(plat::IsBuiltInModule("NEVER.DLL"));
}

}  // namespace

namespace {

TEST(BuiltInModulesTest, LoadingByNameCountsReferences) {
    plat::AddBuiltInFunction("COUNTED.DLL", "Seven", reinterpret_cast<void*>(&Seven));
    EXPECT_EQ(GetModuleHandle("counted.dll"), nullptr);  // present but never loaded
    EXPECT_EQ(plat::GetLastError(), ERROR_MOD_NOT_FOUND);

    EXPECT_EQ(plat::BuiltInModuleLoads("counted"), 0);

    // Two windows each load it, by names that differ in case.
    const HMODULE first = LoadLibrary("Counted.DLL");
    const HMODULE second = LoadLibrary("COUNTED.DLL");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(plat::BuiltInModuleLoads("Counted.dll"), 2);
    EXPECT_EQ(plat::BuiltInModuleReferences("COUNTED"), 2);
    EXPECT_EQ(GetModuleHandle("counted"), first);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(first, "Seven")), reinterpret_cast<void*>(&Seven));
    EXPECT_EQ(GetProcAddress(first, "Eight"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_PROC_NOT_FOUND);

    // The first window goes: still loaded; the second: gone.
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandle("COUNTED.DLL"), first);
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_EQ(GetModuleHandle("COUNTED.DLL"), nullptr);
    EXPECT_EQ(plat::BuiltInModuleReferences("counted"), 0);
    EXPECT_EQ(GetProcAddress(first, "Seven"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_HANDLE);
    plat::SetLastError(0);
    EXPECT_FALSE(FreeLibrary(first));  // no reference left
    EXPECT_EQ(plat::GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(FreeLibrary(nullptr));
    EXPECT_FALSE(FreeLibrary(reinterpret_cast<HMODULE>(uintptr_t{0x1234})));  // never loaded

    // A new window loads it again; the absence switch refuses loading and
    // binding without touching the count.
    const HMODULE again = LoadLibrary("counted");
    EXPECT_EQ(again, first);
    plat::SetBuiltInAbsent("counted", "", true);
    EXPECT_EQ(LoadLibrary("counted"), nullptr);
    EXPECT_EQ(plat::GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(GetModuleHandle("counted"), nullptr);
    EXPECT_EQ(GetProcAddress(again, "Seven"), nullptr);
    plat::SetBuiltInAbsent("counted", "", false);
    // The refused load counted nothing.
    EXPECT_EQ(plat::BuiltInModuleLoads("counted"), 3);
    EXPECT_EQ(plat::BuiltInModuleReferences("counted"), 1);
    EXPECT_EQ(GetModuleHandle("counted"), again);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_FALSE(FreeLibrary(again));

    // Names that are not built in load nothing.
    for (const char* name : {"NOTHERE.DLL", "", "/lib/x86_64-linux-gnu/libc.so.6"}) {
        EXPECT_EQ(LoadLibrary(name), nullptr) << name;
        EXPECT_EQ(plat::GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    EXPECT_EQ(plat::BuiltInModuleLoads("NOTHERE.DLL"), 0);
    EXPECT_EQ(plat::BuiltInModuleReferences("NOTHERE.DLL"), 0);
}

}  // namespace
