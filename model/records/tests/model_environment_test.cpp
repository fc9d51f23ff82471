// Keeps the model test program away from the user's folders: the XDG base
// folders (log, registry store, data folder) point into one temporary folder
// for the whole run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "core/config/config_manager.h"
#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"

namespace {

class ModelEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder_ = std::make_unique<logger_test::TempFolder>(logger_test::kEnvironmentFolderVariable);
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
            setenv(name, folder_->File(name).c_str(), 1);
        }
    }
    void TearDown() override {
        ShutdownLogger();  // the log is written before its folder goes away
        // The INI copies are written back now, not by the manager's static at
        // exit, which would make lock files below the removed folder again.
        GetConfigurationManager()->Reset();
        folder_.reset();
    }

private:
    std::unique_ptr<logger_test::TempFolder> folder_;
};

[[maybe_unused]] ::testing::Environment* const g_modelEnvironment =
    ::testing::AddGlobalTestEnvironment(new ModelEnvironment);

}  // namespace
