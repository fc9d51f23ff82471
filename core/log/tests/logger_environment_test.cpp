// Keeps the program-wide logger of the test program away from the user's
// folders: its default file and the registry store live in a temporary folder
// made before the first test and removed after the last.
#include <gtest/gtest.h>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "platform/config/registry.h"

namespace {

std::string g_environmentFolder;

class LoggerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<logger_test::TempFolder>();
        g_environmentFolder = folder_->Path();
        SetLogFolderForTests(folder_->Path());
        plat::SetRegistryRootForTests(folder_->Path());
    }
    void TearDown() override {
        // The logger writes what it still holds before its folder goes away.
        ShutdownLogger();
        plat::SetRegistryRootForTests("");
        SetLogFolderForTests("");
        folder_.reset();
        g_environmentFolder.clear();
    }

private:
    std::unique_ptr<logger_test::TempFolder> folder_;
};

[[maybe_unused]] ::testing::Environment* const g_loggerEnvironment =
    ::testing::AddGlobalTestEnvironment(new LoggerEnvironment);

}  // namespace

const std::string& logger_test::EnvironmentFolder() { return g_environmentFolder; }
