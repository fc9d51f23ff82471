#pragma once
// Real folder trees for the file access tests: a fresh mkdtemp folder that is
// removed afterwards, small file helpers, and a forked child for checks that
// need a private mount (a tiny RAM disk, a read-only mount) or another user.

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"
#include "platform/base/tests/file_bytes.h"

namespace file_access_test {

class TempTree {
public:
    TempTree()
    {
        std::string pattern = plat::TempFolder() + "/vidcraft-files-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        root_ = pattern;
    }
    ~TempTree()
    {
        // Read-only folders inside would keep their entries: make them writable first.
        MakeWritable(root_);
        plat::DeleteFolderTree(root_);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::string path = Path(relative);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        return path;
    }
    std::string Folder(const std::string& relative) const
    {
        const std::string path = Path(relative);
        ::mkdir(path.c_str(), 0775);
        return path;
    }

private:
    static void MakeWritable(const std::string& path)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return;
        }
        ::chmod(path.c_str(), st.st_mode | S_IRWXU);
        std::vector<plat::FolderEntry> entries;
        if (plat::ListFolder(path, entries)) {
            for (const plat::FolderEntry& entry : entries) {
                if (entry.isFolder) {
                    MakeWritable(path + "/" + entry.name);
                }
            }
        }
    }

    std::string root_;
};

inline std::string ReadAll(const std::string& path)
{
    return test_files::ReadFileBytes(path);
}

inline mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// What a check run in a child process reported.
struct ChildResult {
    bool skipped = false;
    std::string failure;  // empty when it passed
};

// Runs check in a forked child and reports its outcome. The check returns ""
// when it passed, a text starting with "skip: " when the machine does not
// allow what it needs, or a failure description. The child exits without
// running the parent's destructors.
inline ChildResult RunInChild(const std::function<std::string()>& check)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {false, "pipe failed"};
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return {false, "fork failed"};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string outcome = check();
        size_t done = 0;
        while (done < outcome.size()) {
            const ssize_t n = ::write(pipeFds[1], outcome.data() + done, outcome.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        ::close(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string outcome;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        outcome.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return {false, "child ended abnormally: " + outcome};
    }
    if (outcome.rfind("skip: ", 0) == 0) {
        return {true, outcome};
    }
    return {false, outcome};
}

// In a child: a mount namespace of its own (a user namespace too when not
// root), so that mounts made there vanish with the child.
inline bool EnterPrivateMountNamespace()
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            return false;
        }
    } else {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return false;
        }
        auto writeFile = [](const char* path, const std::string& text) {
            std::FILE* f = std::fopen(path, "w");
            if (f == nullptr) {
                return false;
            }
            const bool ok = std::fputs(text.c_str(), f) >= 0;
            return std::fclose(f) == 0 && ok;
        };
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") ||
            !writeFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n")) {
            return false;
        }
    }
    // Keep the mounts made below from propagating back to the parent.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace file_access_test

#define VIDCRAFT_EXPECT_CHILD(result)                 \
    do {                                              \
        const file_access_test::ChildResult r_ = (result);              \
        if (r_.skipped) {                             \
            GTEST_SKIP() << r_.failure;               \
        }                                             \
        EXPECT_EQ(r_.failure, "");                    \
    } while (0)
