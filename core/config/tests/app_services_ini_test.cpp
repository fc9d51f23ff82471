#include "core/config/app_services_ini.h"

#include <string>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"

namespace {

class ProgramIniAppServices : public config_test::ConfigEnvironment {
protected:
    ProgramIniAppServices() { SetConfigManFactory(&factory); }
    ~ProgramIniAppServices() override
    {
        SetAppServices(nullptr);
        SetConfigManFactory(nullptr);
    }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    CProgramIniAppServices services;
};

TEST_F(ProgramIniAppServices, SettingsLiveInTheProgramsOwnFile)
{
    SetAppServices(&services);
    IAppServices& app = AppServices();
    EXPECT_TRUE(app.HasApplication());
    EXPECT_EQ(app.GetIniText("Paths", "VipDirectory", "dflt"), "dflt");
    EXPECT_EQ(app.GetIniInt("Special", "MemCpyIndex", -1), -1);

    EXPECT_TRUE(app.WriteIniText("Paths", "VipDirectory", "/home/u/Projekte/", nullptr));
    EXPECT_TRUE(app.WriteIniInt("Special", "MemCpyIndex", 3, nullptr));
    EXPECT_TRUE(app.WriteIniText("S", "long", std::string(3000, 'x'), nullptr));
    EXPECT_EQ(app.GetIniText("paths", "VIPDIRECTORY", ""), "/home/u/Projekte/");
    EXPECT_EQ(app.GetIniText("S", "long", "").size(), kMaxSettingsText);

    // An equal old value writes nothing, so an entry the user never set stays absent.
    const std::string old = "same";
    EXPECT_TRUE(app.WriteIniText("S", "untouched", "same", &old));

    // Written back when the manager lets go of the file; a new start reads it.
    const std::string path = factory.manager.GetUserIniPath();
    factory.manager.Reset();
    EXPECT_EQ(plat::ProfileGetString(path, "Paths", "VipDirectory", ""), "/home/u/Projekte/");
    EXPECT_EQ(plat::ProfileGetString(path, "S", "untouched", "<none>"), "<none>");
    EXPECT_EQ(app.GetIniInt("Special", "MemCpyIndex", -1), 3);
    EXPECT_EQ(app.GetIniText("Paths", "VipDirectory", ""), "/home/u/Projekte/");
}

}  // namespace
