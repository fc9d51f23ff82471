#pragma once
// A whole user environment in a temporary folder for the configuration
// tests: home, XDG configuration and data folders, documents, the program
// folder and the registry hives, each put in place through the environment
// the program reads, and everything put back afterwards.

#include <string>

#include <gtest/gtest.h>

#include "core/config/config_manager.h"
#include "core/config/ini_file.h"
#include "core/config/tests/ini_file_test_support.h"
#include "core/log/logger.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"

namespace config_test {

class ConfigEnvironment : public ::testing::Test {
protected:
    ConfigEnvironment()
        : home_("HOME", dir.Folder("home")),
          config_("XDG_CONFIG_HOME", dir.Root() + "/home/.config"),
          data_("XDG_DATA_HOME", dir.Root() + "/home/.local/share"),
          state_("XDG_STATE_HOME", dir.Root() + "/home/.local/state"),
          documents_("XDG_DOCUMENTS_DIR", dir.Root() + "/home/Documents"),
          program_("VIDCRAFT_DATA_DIR", dir.Root() + "/program/vidcraft")
    {
        dir.Folder("home/Documents");
        dir.Folder("program");
        dir.Folder("program/vidcraft");
        dir.Folder("registry");
        plat::SetRegistryRootForTests(dir.Path("registry"));
    }
    ~ConfigEnvironment() override
    {
        ClearSharedIniFiles();
        plat::SetRegistryRootForTests("");
    }

    std::string Home() const { return dir.Root() + "/home"; }
    std::string ConfigHome() const { return Home() + "/.config"; }
    std::string DataHome() const { return Home() + "/.local/share"; }
    std::string Documents() const { return Home() + "/Documents"; }
    std::string ProgramFolder() const { return dir.Root() + "/program/vidcraft/"; }
    static std::string Title() { return GetProgramTitle(); }

    void WriteInstallCfg(const std::string& text) const { dir.Write("program/vidcraft/Install.cfg", text); }

    ini_test::TempFolder dir;

private:
    ini_test::ScopedEnv home_;
    ini_test::ScopedEnv config_;
    ini_test::ScopedEnv data_;
    ini_test::ScopedEnv state_;
    ini_test::ScopedEnv documents_;
    ini_test::ScopedEnv program_;
};

// A configuration manager of its own, handed out to the configuration code
// for as long as the object lives.
struct OwnConfigManager : CConfigManFactory {
    OwnConfigManager() { SetConfigManFactory(this); }
    ~OwnConfigManager() override { SetConfigManFactory(nullptr); }
    OwnConfigManager(const OwnConfigManager&) = delete;
    OwnConfigManager& operator=(const OwnConfigManager&) = delete;
    CConfigurationManager* GetConfigManager() override { return &manager; }
    CConfigurationManager manager;
};

}  // namespace config_test
