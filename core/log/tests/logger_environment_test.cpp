// Keeps the program-wide logger of the test program away from the user's
// folders: its default file and the registry store live in a temporary folder
// made before the first test and removed after the last.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "platform/config/registry.h"

namespace {

std::string g_environmentFolder;

class LoggerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<logger_test::TempFolder>(logger_test::kEnvironmentFolderVariable);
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

// A death test in the "threadsafe" style runs this program again, environment
// and all, and the child dies before tearing it down: it must use this
// program's folder, never make one of its own that nobody removes. (The child
// runs this body again too, so its temporary folder is one it finds again.)
TEST(LoggerEnvironmentDeathTest, AChildStartedAgainMakesNoFolderOfItsOwn) {
    ASSERT_FALSE(logger_test::EnvironmentFolder().empty());
    const std::string tmp = logger_test::EnvironmentFolder() + "/tmp";
    std::filesystem::create_directories(tmp);
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(0), ::testing::ExitedWithCode(0), "");
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    for (const auto& entry : std::filesystem::directory_iterator(tmp)) ADD_FAILURE() << entry.path();
    std::filesystem::remove_all(tmp);
}
