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
        if (!c.expected) EXPECT_EQ(plat::GetLastError(), c.error) << c.module << " " << c.function;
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
