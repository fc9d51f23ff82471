#include "platform/fs/desktop_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/tests/env_override.h"
#include "platform/fs/tests/test_folder.h"

namespace fs = std::filesystem;

namespace {

// Fake xdg-open and xdg-email first on PATH: each writes its arguments, one a
// line, to a file named after it, and fails for an argument "fail".
class FakeDesktop {
public:
    FakeDesktop() {
        bin_ = folder_.Path() + "/bin";
        fs::create_directories(bin_);
        for (const char* name : {"xdg-open", "xdg-email"}) {
            const std::string script = bin_ + "/" + name;
            std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << folder_.Path()
                                  << "/" << name << ".args'\nfor a in \"$@\"; do [ \"$a\" = fail ] && exit 3; done\nexit 0\n";
            fs::permissions(script, fs::perms::owner_all);
        }
        env_.Set("PATH", bin_ + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    }
    // The arguments the fake program got, one a line; empty when it did not run.
    std::string Arguments(const char* name) {
        const std::string file = folder_.Path() + "/" + name + ".args";
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        fs::remove(file);
        return text.str();
    }
    const std::string& Folder() const { return folder_.Path(); }

private:
    TestFolder folder_;
    std::string bin_;
    EnvOverride env_;
};

}  // namespace

TEST(OpenUrlOrDocument, HandsTheTargetAsOneArgumentAndRefusesOptionsAndControls) {
    FakeDesktop desktop;
    EXPECT_TRUE(plat::OpenUrlOrDocument("https://example.org/a b;$(x)"));
    EXPECT_EQ(desktop.Arguments("xdg-open"), "https://example.org/a b;$(x)\n");
    EXPECT_FALSE(plat::OpenUrlOrDocument("fail"));  // the opener's failure is ours
    EXPECT_EQ(desktop.Arguments("xdg-open"), "fail\n");
    for (const std::string& refused : {std::string(), std::string("--help"), std::string("https://a\nb"),
                                       std::string("https://a\tb")}) {
        EXPECT_FALSE(plat::OpenUrlOrDocument(refused)) << refused;
        EXPECT_EQ(desktop.Arguments("xdg-open"), "") << refused;
    }
}

TEST(SendMail, AttachesAnExistingFileByItsAbsolutePath) {
    FakeDesktop desktop;
    const std::string movie = desktop.Folder() + "/movie clip.mp4";
    std::ofstream(movie) << "x";
    EXPECT_TRUE(plat::SendMail(movie));
    EXPECT_EQ(desktop.Arguments("xdg-email"), "--attach\n" + movie + "\n");

    // No file, a folder, nothing: the mail program is not started.
    for (const std::string& refused : {desktop.Folder() + "/missing.mp4", desktop.Folder(), std::string()}) {
        EXPECT_FALSE(plat::SendMail(refused)) << refused;
        EXPECT_EQ(desktop.Arguments("xdg-email"), "") << refused;
    }
}
