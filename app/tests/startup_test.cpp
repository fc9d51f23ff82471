#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"

namespace {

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

TEST(Startup, PlainStartRunsAndExitsCleanly) {
    const Outcome r = Start({});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.err.empty());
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
