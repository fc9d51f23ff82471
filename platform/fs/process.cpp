#include "platform/fs/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

extern char** environ;

namespace plat {

namespace {

int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// Waits for `pid` to end, retrying after signals; the exit code or -1.
int WaitFor(pid_t pid, int options, bool* ended) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, options);
        if (r == pid) {
            *ended = true;
            return ExitCodeOf(status);
        }
        if (r == 0) {
            *ended = false;
            return -1;
        }
        if (errno != EINTR) {
            *ended = true;  // not ours to wait for any more
            return -1;
        }
    }
}

void SleepMs(long ms) {
    struct timespec t {};
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1000000L;
    while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Only async-signal-safe calls: it runs in the child of a fork.
void WaitUntilGone(pid_t pid) {
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0) {
        struct pollfd p {};
        p.fd = static_cast<int>(fd);
        p.events = POLLIN;
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(static_cast<int>(fd));
        return;
    }
    // Kernels without process descriptors: ask until the pid is gone.
    while (::kill(pid, 0) == 0 || errno == EPERM) SleepMs(50);
}

void CloseDescriptorsAboveStandardError() {
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, 0U) == 0) return;
#endif
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd) ::close(fd);
}

}  // namespace

SpawnResult SpawnProcess(const std::vector<std::string>& argv, int show, SpawnWait wait,
                         const std::function<void()>& pump) {
    SpawnResult result;
    if (argv.empty() || argv[0].empty()) return result;
    std::vector<char*> args = ArgumentPointers(argv);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    if (show == kSpawnHidden) {
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int failed = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        errno = failed;
        return result;
    }
    result.started = true;
    result.pid = pid;
    bool ended = false;
    switch (wait) {
        case SpawnWait::None:
            // The program runs on its own; its end is collected so that it leaves no zombie.
            std::thread([pid] {
                bool done = false;
                WaitFor(pid, 0, &done);
            }).detach();
            break;
        case SpawnWait::Block:
            result.exitCode = WaitFor(pid, 0, &ended);
            break;
        case SpawnWait::PumpMessages:
            for (;;) {
                result.exitCode = WaitFor(pid, WNOHANG, &ended);
                if (ended) break;
                if (pump) pump();
                SleepMs(20);
            }
            break;
    }
    return result;
}

pid_t StartAfterProcessEnds(pid_t waitFor, const std::string& program, const std::vector<std::string>& argv) {
    if (program.empty() || program[0] != '/' || argv.empty()) {
        errno = EINVAL;
        return -1;
    }
    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls run.
    std::vector<char*> args = ArgumentPointers(argv);
    const char* path = program.c_str();
    const pid_t helper = ::fork();
    if (helper != 0) return helper;  // -1 (errno set) or the helper
    ::setsid();
    WaitUntilGone(waitFor);
    CloseDescriptorsAboveStandardError();
    ::execve(path, args.data(), environ);
    ::_exit(127);
}

std::string RunningProgramPath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace plat
