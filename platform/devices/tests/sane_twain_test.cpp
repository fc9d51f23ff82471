// Scanning through SANE's "test" backend (SANE_CONFIG_DIR names only it), and
// a missing libsane.
#include "platform/base/byte_order.h"
#include "platform/devices/sane_twain.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// SANE's own library and its test backend keep a few blocks past sane_exit
// that no caller can free; the backend stays loaded so that the leak check
// can name (and pass over) them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libsane.so\nleak:libsane-test.so\n"; }

namespace sane_twain_test {

namespace fs = std::filesystem;

class SaneTwainTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "sane-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ;
        std::ofstream(folder_ + "/dll.conf") << "test\n";
        ::setenv("SANE_CONFIG_DIR", folder_.c_str(), 1);
        ::dlopen("/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", RTLD_NOW | RTLD_NODELETE);
    }
    void TearDown() override {
        ::unsetenv("SANE_CONFIG_DIR");
        plat::devices::SaneTwain::SetLibraryNameForTests(nullptr);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::string folder_;
};

TEST_F(SaneTwainTest, TheTestBackendDeliversOneFrameAsAPackedBitmap) {
    plat::devices::SaneTwain twain;
    if (!twain.InitTwain()) GTEST_SKIP() << "libsane is not installed";
    const std::vector<std::string> sources = twain.Sources();
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front().rfind("test:", 0), 0u) << sources.front();
    ASSERT_TRUE(twain.OpenSource(""));
    std::vector<uint8_t> dib;
    ASSERT_TRUE(twain.NativeTransfer(dib)) << twain.LastResult();
    ASSERT_GE(dib.size(), 40u);
    const uint32_t width = plat::LoadLe32(dib, 4);
    const uint32_t height = plat::LoadLe32(dib, 8);
    EXPECT_EQ(plat::LoadLe32(dib, 0), 40u);
    EXPECT_GT(width, 0u);
    EXPECT_GT(height, 0u);
    EXPECT_EQ(dib[14], 24);
    const size_t row = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    EXPECT_EQ(dib.size(), 40 + row * height);
    // A second frame from the same source, then everything closed.
    EXPECT_TRUE(twain.NativeTransfer(dib));
    twain.ReleaseTwain();
    EXPECT_FALSE(twain.IsTwainLoaded());
    EXPECT_FALSE(twain.NativeTransfer(dib));
}

TEST_F(SaneTwainTest, WithoutLibsaneNothingLoads) {
    plat::devices::SaneTwain::SetLibraryNameForTests("libsane-not-installed.so.9");
    plat::devices::SaneTwain twain;
    EXPECT_FALSE(twain.InitTwain());
    EXPECT_FALSE(twain.IsTwainLoaded());
    EXPECT_TRUE(twain.Sources().empty());
    EXPECT_FALSE(twain.OpenSource("test:0"));
    std::vector<uint8_t> dib;
    EXPECT_FALSE(twain.NativeTransfer(dib));
    EXPECT_STREQ(plat::devices::kTwainLoadFailedText, "Unable to load Twain Driver.");
}

// The exit code of a process that loads the probe module: 0 when a thread
// ended through pthread_exit while the loader's lock was held, 10 when it
// was still waiting for that lock, others when the probe could not be run.
int ProbeThreadEndUnderTheLoadersLock() {
    const fs::path probe = fs::read_symlink("/proc/self/exe").parent_path() / LOADER_LOCK_PROBE_FILE;
    void* module = ::dlopen(probe.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return 3;
    const auto* ended = static_cast<const int*>(::dlsym(module, "loader_lock_probe_thread_ended"));
    if (ended == nullptr || *ended < 0) return 4;
    return *ended == 1 ? 0 : 10;
}

// A backend's reader thread is cancelled, asynchronously, as the frame's last
// bytes arrive, while it ends through pthread_exit. The first such end in a
// process has the C library load its unwinder under the dynamic loader's lock:
// a reader cancelled in there kept that lock for good, and sane_exit's
// unloading of the backend waited forever. Each case runs in a fresh process,
// where no thread has ended that way yet.
TEST_F(SaneTwainTest, AfterStartingSaneAThreadsEndNeedsNoLoaderLock) {
    if (::dlopen("libsane.so.1", RTLD_NOW) == nullptr) GTEST_SKIP() << "libsane is not installed";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without the start: a thread's first end through pthread_exit waits for
    // the lock the loader holds (what the cancelled reader was caught in).
    EXPECT_EXIT(::_exit(ProbeThreadEndUnderTheLoadersLock()), ::testing::ExitedWithCode(10), "");
    // Started: the same end takes nothing of the loader.
    EXPECT_EXIT(
        {
            plat::devices::SaneTwain twain;
            ::_exit(twain.InitTwain() ? ProbeThreadEndUnderTheLoadersLock() : 5);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace sane_twain_test
