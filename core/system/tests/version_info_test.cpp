/*
 * Checks the program's compiled-in version texts by key, and the clean-up that turns a spaced,
 * comma-separated version into one with full stops.
 */
#include "core/system/version_info.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfo, ProgramTextsByKey) {
    EXPECT_EQ(GetProgramVersionString("CompanyName"), "Tovek");
    EXPECT_EQ(GetProgramVersionString("InternalName"), "vidcraft");
    EXPECT_EQ(GetProductName(), "vidcraft");
    // The build's project version: numbers separated by full stops.
    const std::string version = GetProgramVersionString("ProductVersion");
    EXPECT_FALSE(version.empty());
    // npos means that no character other than digits and full stops was found, so a version with a
    // suffix such as -beta fails here.
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    EXPECT_EQ(GetProductVersion(), version);
    EXPECT_EQ(GetProgramVersionString("LegalTrademarks"), "");
    EXPECT_EQ(GetProgramVersionString(nullptr), "");
}

TEST(VersionInfo, VersionTextLosesBlanksAndTakesFullStops) {
    EXPECT_EQ(NormaliseVersionText("8, 0, 0, 12"), "8.0.0.12");
    EXPECT_EQ(NormaliseVersionText("1.2.3"), "1.2.3");
    EXPECT_EQ(NormaliseVersionText(""), "");
}

}  // namespace
