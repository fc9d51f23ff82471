// The crash handler in child processes: a fatal signal writes the crash log
// and the process dies by that signal; the plug-in fault guard, installed in
// either order, still catches the faults of guarded calls and hands every
// other fault on; a handler installed before is still called.

#include "app/shell/message_loop_rules.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/module/fault_guard.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The death tests re-run the test in a fresh process (no other threads in
// it), which finds the folder through the environment.
class CrashHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        style_ = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* inherited = std::getenv("VIDCRAFT_CRASH_TEST_FOLDER");
        if (inherited != nullptr) {
            folder_ = inherited;
        } else {
            folder_ = (fs::temp_directory_path() / ("vidcraft_crash_" + std::to_string(::getpid()))).string();
            fs::create_directories(folder_);
            ::setenv("VIDCRAFT_CRASH_TEST_FOLDER", folder_.c_str(), 1);
            owner_ = true;
        }
        log_ = folder_ + "/crash.log";
        if (owner_) fs::remove(log_);
    }
    void TearDown() override {
        GTEST_FLAG_SET(death_test_style, style_);
        if (!owner_) return;
        ::unsetenv("VIDCRAFT_CRASH_TEST_FOLDER");
        fs::remove_all(folder_);
    }
    std::string ReadLog() const {
        std::ifstream in(log_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string style_;
    std::string folder_;
    std::string log_;
    bool owner_ = false;
};

// In the child: the sanitizers' own handlers out of the way, as in the
// program's release build.
void PlainSignals() {
    for (const int sig : kFatal) ::signal(sig, SIG_DFL);
}

void WriteThroughNull() {
    volatile uintptr_t zero = 0;
    *reinterpret_cast<volatile int*>(zero) = 1;
}

TEST_F(CrashHandlerTest, AFatalSignalWritesTheCrashLogAndEndsTheProcessByIt) {
    struct Row {
        int sig;
        const char* name;
        void (*cause)();
    };
    const Row rows[] = {
        {SIGSEGV, "SIGSEGV", WriteThroughNull},
        {SIGBUS, "SIGBUS", [] { ::raise(SIGBUS); }},
        {SIGILL, "SIGILL", [] { ::raise(SIGILL); }},
        {SIGFPE, "SIGFPE", [] { ::raise(SIGFPE); }},
        {SIGABRT, "SIGABRT", [] { std::abort(); }},
    };
    for (const Row& r : rows) {
        if (owner_) fs::remove(log_);
        EXPECT_EXIT(
            {
                PlainSignals();
                if (!vidcraft::shell::InstallCrashHandlerAt(log_)) ::_exit(3);
                r.cause();
                ::_exit(0);
            },
            ::testing::KilledBySignal(r.sig), "")
            << r.name;
        const std::string text = ReadLog();
        EXPECT_EQ(text.rfind("vidcraft crash log\nVersion: ", 0), 0u) << r.name << ": " << text;
        EXPECT_NE(text.find("Signal: " + std::to_string(r.sig) + " (" + r.name), std::string::npos) << text;
        EXPECT_NE(text.find("Stack:\n"), std::string::npos) << r.name;
        EXPECT_NE(text.find("End of crash log\n"), std::string::npos) << r.name;
    }
    // A fault at the null address is named as the access violation it is.
    if (owner_) fs::remove(log_);
    EXPECT_EXIT(
        {
            PlainSignals();
            vidcraft::shell::InstallCrashHandlerAt(log_);
            WriteThroughNull();
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_NE(ReadLog().find("EXCEPTION_ACCESS_VIOLATION)\nCode: 1\nAddress: 0x0\n"), std::string::npos) << ReadLog();
}

TEST_F(CrashHandlerTest, TheFaultGuardStaysFirstWhicheverCameFirst) {
    for (const bool guardFirst : {false, true}) {
        if (owner_) fs::remove(log_);
        EXPECT_EXIT(
            {
                PlainSignals();
                plat::FaultInfo fault;
                auto guarded = [] { WriteThroughNull(); };
                if (guardFirst && plat::RunGuarded(guarded, &fault)) ::_exit(3);
                vidcraft::shell::InstallCrashHandlerAt(log_);
                // A fault inside a guarded call ends only that call and writes no log.
                if (plat::RunGuarded(guarded, &fault) || fault.signal != SIGSEGV) ::_exit(4);
                if (::access(log_.c_str(), F_OK) == 0) ::_exit(5);
                // One outside it reaches the crash handler.
                WriteThroughNull();
                ::_exit(0);
            },
            ::testing::KilledBySignal(SIGSEGV), "")
            << (guardFirst ? "guard first" : "crash handler first");
        EXPECT_EQ(ReadLog().rfind("vidcraft crash log\n", 0), 0u) << (guardFirst ? "guard first" : "crash handler first");
    }
}

TEST_F(CrashHandlerTest, AHandlerInstalledBeforeIsCalledAfterTheLogIsWritten) {
    EXPECT_EXIT(
        {
            PlainSignals();
            struct sigaction earlier{};
            earlier.sa_handler = [](int) { ::_exit(42); };
            sigemptyset(&earlier.sa_mask);
            ::sigaction(SIGSEGV, &earlier, nullptr);
            vidcraft::shell::InstallCrashHandlerAt(log_);
            ::raise(SIGSEGV);
            ::_exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_NE(ReadLog().find("Signal: 11 (SIGSEGV"), std::string::npos);
}

TEST_F(CrashHandlerTest, TheProgramsLogLivesInTheUsersConfigurationFolder) {
    EXPECT_EXIT(
        {
            PlainSignals();
            // A fresh process: the configuration manager finds its folders here.
            ::setenv("HOME", folder_.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
            ::setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
            vidcraft::shell::InstallCrashHandler();
            ::raise(SIGSEGV);
            ::_exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
        if (entry.path().filename() == "crash.log") found = entry.path().string();
    ASSERT_FALSE(found.empty()) << "no crash log under " << folder_;
    EXPECT_EQ(found.rfind(folder_ + "/config/Tovek/", 0), 0u) << found;
    std::ifstream in(found);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "vidcraft crash log");
}

TEST_F(CrashHandlerTest, APathThatCannotBeHeldInstallsNothing) {
    struct sigaction before{};
    ::sigaction(SIGSEGV, nullptr, &before);
    EXPECT_FALSE(vidcraft::shell::InstallCrashHandlerAt(""));
    EXPECT_FALSE(vidcraft::shell::InstallCrashHandlerAt(folder_ + "/" + std::string(5000, 'c')));
    struct sigaction after{};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
}

}  // namespace
