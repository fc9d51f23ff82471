#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"

namespace {

// The program writes its log and settings below the XDG folders: keep them in a
// private temporary tree so a test run never touches the user's own.
class PrivateXdgFolders : public ::testing::Environment {
public:
    void SetUp() override {
        char pattern[] = "/tmp/vidcraft-app-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        root_ = made;
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            ::setenv(var, (root_ + "/" + var).c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};
const auto* const kXdg = ::testing::AddGlobalTestEnvironment(new PrivateXdgFolders);

struct Outcome {
    int code;
    std::string out, err;
};

Outcome Start(std::vector<const char*> args) {
    args.insert(args.begin(), "vidcraft");
    std::ostringstream out, err;
    const int code = vidcraft::RunProgram(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(Startup, PlainStartBuildsTheModelAndShutsDownCleanly) {
    const Outcome r = Start({});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.err.empty());
    // A second start in the same process works: shut-down released the root record.
    EXPECT_EQ(Start({"--headless"}).code, 0);
}

TEST(Startup, VersionAndHelpPrintAndExit) {
    EXPECT_EQ(Start({"--version"}).out, "vidcraft " VIDCRAFT_VERSION "\n");
    const Outcome help = Start({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: vidcraft"), std::string::npos);
}

TEST(Startup, UnknownOptionIsAnErrorWithUsage) {
    const Outcome r = Start({"--bogus"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown option '--bogus'"), std::string::npos);
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
