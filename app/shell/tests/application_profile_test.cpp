#include "app/shell/application_profile.h"

#include <string>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"

namespace {

class ApplicationProfileAccess : public config_test::ConfigEnvironment {
protected:
    ~ApplicationProfileAccess() override { SetAppServices(nullptr); }
    config_test::OwnConfigManager config;
};

TEST_F(ApplicationProfileAccess, GlobalFormsAnswerTheApplicationsFileWhileItIsInstalled) {
    // Before start-up: defaults, and nothing is written.
    EXPECT_FALSE(HasApplicationProfile());
    EXPECT_FALSE(AppWriteIniInt("Special", "NormalAbort", 0, nullptr));
    EXPECT_EQ(AppGetIniInt("Special", "NormalAbort", 9), 9);

    SetAppServices(&ApplicationProfile());
    ASSERT_TRUE(HasApplicationProfile());
    EXPECT_EQ(AppGetIniInt("Special", "NormalAbort", 9), 9);  // nothing stored yet: the default
    ASSERT_TRUE(AppWriteIniInt("Special", "NormalAbort", 0, nullptr));
    ASSERT_TRUE(AppServices().WriteIniText("Special", "Word", "abc", nullptr));
    EXPECT_EQ(AppGetIniInt("Special", "NormalAbort", 9), 0);
    EXPECT_EQ(AppGetIniNumber("Special", "Word", 9), 0);
    EXPECT_EQ(AppGetIniInt("Special", "Word", 9), 9);

    // A flush puts the value on disk at once, while the program runs on.
    const std::string path = config.manager.GetUserIniPath();
    ASSERT_TRUE(ApplicationProfile().SaveIni());
    EXPECT_EQ(plat::ProfileGetString(path, "Special", "NormalAbort", "<none>"), "0");

    // After shut-down the application's file is out of reach again.
    SetAppServices(nullptr);
    EXPECT_EQ(AppGetIniNumber("Special", "NormalAbort", 4), 4);
}

TEST(ApplicationProfile, PathInFolderOfAnotherFile) {
    EXPECT_EQ(MakePathInFolderOf("qzdbgdlg", ".ini", "/opt/vidcraft/bin/vidcraft"), "/opt/vidcraft/bin/qzdbgdlg.ini");
    EXPECT_EQ(MakePathInFolderOf("surface", "ini", "/data/skin.ini"), "/data/surface.ini");
    EXPECT_EQ(MakePathInFolderOf("x", ".ini", "vidcraft"), "x.ini");
}

}  // namespace
