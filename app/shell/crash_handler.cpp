// The handler of fatal signals: it writes the crash log and ends the process.
// Everything it does at the time of the signal is async-signal-safe: the log's
// path and header are prepared when it is installed, in fixed buffers; the
// handler opens the file, writes with write(2) and numbers it formats itself,
// adds the stack (backtrace_symbols_fd writes straight to the file), and then
// lets the signal take its course.

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/shell/message_loop_rules.h"
#include "core/config/config_manager.h"
#include "core/log/logger.h"
#include "core/system/version_info.h"
#include "platform/module/fault_guard.h"

namespace vidcraft::shell {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kFatalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

char g_path[4096];
char g_header[512];
size_t g_headerLength = 0;
struct sigaction g_next[kFatalCount];
std::atomic<bool> g_installed{false};
std::atomic<bool> g_crashing{false};

// The installing thread's alternate stack, when it had none: a stack that ran
// over still gets its crash log.
alignas(16) char g_altStack[64 * 1024];

void Put(int fd, const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

// A number as text into `out` (at least 24 bytes), in base 10 or 16.
const char* Number(unsigned long long value, int base, char* out) {
    char digits[24];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(value % static_cast<unsigned>(base));
        digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        value /= static_cast<unsigned>(base);
    } while (value != 0 && n < 23);
    int i = 0;
    if (base == 16) out[i++] = '0', out[i++] = 'x';
    while (n > 0) out[i++] = digits[--n];
    out[i] = '\0';
    return out;
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

int IndexOf(int sig) {
    for (int i = 0; i < kFatalCount; ++i)
        if (kFatalSignals[i] == sig) return i;
    return -1;
}

void WriteCrashLog(int sig, const siginfo_t* info) {
    const int fd = ::open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    char number[24];
    ::write(fd, g_header, g_headerLength);
    Put(fd, "Process: ");
    Put(fd, Number(static_cast<unsigned long long>(::getpid()), 10, number));
    Put(fd, "\nTime: ");
    Put(fd, Number(static_cast<unsigned long long>(::time(nullptr)), 10, number));
    Put(fd, "\nSignal: ");
    Put(fd, Number(static_cast<unsigned long long>(sig), 10, number));
    Put(fd, " (");
    Put(fd, SignalName(sig));
    Put(fd, ", ");
    // The name table is constant data: reading it is safe here.
    Put(fd, plat::FaultExceptionName(sig, info ? info->si_code : 0, false));
    Put(fd, ")\nCode: ");
    Put(fd, Number(static_cast<unsigned long long>(static_cast<unsigned>(info ? info->si_code : 0)), 10, number));
    Put(fd, "\nAddress: ");
    Put(fd, Number(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16, number));
    Put(fd, "\nStack:\n");
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    Put(fd, "End of crash log\n");
    ::fsync(fd);
    ::close(fd);
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
    // A second thread that faults meanwhile, or a fault inside the writing,
    // leaves the log to the first.
    if (!g_crashing.exchange(true)) WriteCrashLog(sig, info);
    const int index = IndexOf(sig);
    struct sigaction next{};
    if (index >= 0) next = g_next[index];
    // A handler that was there before (a sanitizer's report) comes next.
    if ((next.sa_flags & SA_SIGINFO) && next.sa_sigaction != nullptr) {
        next.sa_sigaction(sig, info, context);
    } else if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN && next.sa_handler != nullptr) {
        next.sa_handler(sig);
    }
    // Then the signal's own end of the process: its default action, taken as
    // soon as this handler returns (the signal is blocked until then).
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(sig, &fallback, nullptr);
    ::raise(sig);
}

bool PrepareTexts(const std::string& path) {
    if (path.empty() || path.size() >= sizeof g_path) return false;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    const std::string header = "vidcraft crash log\nVersion: " + GetProductVersion() + "\n";
    const size_t length = std::min(header.size(), sizeof g_header - 1);
    std::memcpy(g_header, header.data(), length);
    g_header[length] = '\0';
    g_headerLength = length;
    return true;
}

void EnsureAlternateStack() {
    stack_t current{};
    if (::sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
    stack_t ours{};
    ours.ss_sp = g_altStack;
    ours.ss_size = sizeof g_altStack;
    ::sigaltstack(&ours, nullptr);
}

}  // namespace

std::string CrashLogPath() {
    std::string folder = GetConfigurationManager()->GetUserConfigFolder();
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + "crash.log";
}

bool InstallCrashHandlerAt(const std::string& logPath) {
    if (g_installed.load()) return true;
    if (!PrepareTexts(logPath)) {
        TraceLine("Crash handler: the crash log path \"%s\" cannot be used; fatal signals end the program without a log\n",
                  logPath.c_str());
        return false;
    }
    // The first call loads the unwinder, which may allocate: never first in the handler.
    void* frames[4];
    ::backtrace(frames, 4);
    EnsureAlternateStack();
    for (int i = 0; i < kFatalCount; ++i) {
        struct sigaction action{};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        plat::InstallBeneathFaultGuard(kFatalSignals[i], action, &g_next[i]);
    }
    // The plug-in guard goes on top, so that a fault inside a guarded call of
    // foreign code still ends only that call, and hands every other signal here.
    plat::InstallFaultGuard();
    g_installed = true;
    TraceLine("Crash handler installed; crash log: %s\n", logPath.c_str());
    return true;
}

void InstallCrashHandler() { InstallCrashHandlerAt(CrashLogPath()); }

}  // namespace vidcraft::shell
