/*
 * Stages a file's new contents under a temporary name beside the target and swaps them in with one
 * rename. Open resolves links, sweeps old leftovers and creates the temporary file; Write appends
 * and remembers the first error; Commit flushes, closes and renames, or removes the temporary
 * file. The calls run in that order on one writer, which can be opened again afterwards.
 * Process-wide atomics keep temporary names distinct and let tests inject a rename failure.
 * ReadFileWhole stands apart from the writer and reads through stdio.
 */
#include <cstdio>
#include "platform/fs/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/fs/folders.h"

namespace plat {
namespace {

// ".<name>.vcsave-<pid>-<n>": the pid tells a killed save's leftover from a
// save still running in another process.
constexpr std::string_view kTag = ".vcsave-";

// Shared by all writers of the process, so two saves of the same target get different temporary
// names although their pid is the same.
std::atomic<uint64_t> gTempCounter{0};
std::atomic<int> gFailNextRename{0};
std::atomic<int> gRenamesBeforeFailure{0};

// The injected failure of this commit's rename, or 0.
int TakeInjectedRenameFailure() {
    if (gFailNextRename.load() == 0) return 0;
    if (gRenamesBeforeFailure.load() > 0) {
        gRenamesBeforeFailure.fetch_sub(1);
        return 0;
    }
    // The exchange disarms the failure as it is taken, so it strikes once. With 1 passing commit
    // and ENOSPC, the first commit lowers the count to 0 and succeeds, the second gets ENOSPC, the
    // third runs normally.
    return gFailNextRename.exchange(0);
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the result can always be opened
// as a folder name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view s) {
    // Nineteen digits can still exceed long long; strtoll then saturates, and the INT_MAX test in
    // PidOfTempName turns the result down.
    if (s.empty() || s.size() > 19) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The process id in one of our temporary names, or 0.
pid_t PidOfTempName(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // Searched from the end because the target's own name may contain the tag.
    // ".a.txt.vcsave-812-3" yields rest "812-3" and pid 812.
    const size_t tag = name.rfind(kTag);
    if (tag == std::string_view::npos || tag == 0) return 0;
    const std::string_view rest = name.substr(tag + kTag.size());
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return 0;
    const std::string_view pid = rest.substr(0, dash);
    if (!AllDigits(pid) || !AllDigits(rest.substr(dash + 1))) return 0;
    const long long value = std::strtoll(std::string(pid).c_str(), nullptr, 10);
    return value > 0 && value <= INT_MAX ? static_cast<pid_t>(value) : 0;
}

// Removes temporary files of saves whose process no longer runs.
void SweepLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = PidOfTempName(entry->d_name);
        // Names with our own pid may belong to another writer that is still open in this process.
        if (pid == 0 || pid == self) continue;
        // Signal 0 only probes. A process of another user answers EPERM but is alive, so ESRCH
        // alone counts as gone.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    }
    ::closedir(dir);
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // a failure here loses nothing already written
    ::close(fd);
}

bool SetErr(int* err, int e) {
    if (err) *err = e;
    return e == 0;
}

}  // namespace

void FailNextAtomicRenameForTests(int err) { FailAtomicRenameAfterForTests(0, err); }

void FailAtomicRenameAfterForTests(int passing, int err) {
    // The count is stored before the error code that arms the failure, so a commit on another
    // thread does not see the new code with the old count.
    gRenamesBeforeFailure.store(passing > 0 ? passing : 0);
    gFailNextRename.store(err);
}

bool IsAtomicWriteTempName(std::string_view name) { return PidOfTempName(name) != 0; }

std::string ResolveWriteTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    std::string current = path;
    // A dangling link: write where it points. Bounded like the kernel's own limit.
    for (int hop = 0; hop < 40; ++hop) {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n < 0) break;
        link[n] = '\0';
        // A relative link counts from the folder that holds it: "/d/a" pointing to "b/c" becomes
        // "/d/b/c".
        current = link[0] == '/' ? std::string(link) : FolderOf(current) + "/" + link;
    }
    // The last component may not exist yet, which makes realpath fail on the whole path, so only
    // the folder is resolved and the name is put back.
    if (::realpath(FolderOf(current).c_str(), resolved)) {
        std::string out = resolved;
        if (out != "/") out += '/';
        return out + NameOf(current);
    }
    if (!current.empty() && current[0] == '/') return current;
    if (::getcwd(resolved, sizeof resolved)) return std::string(resolved) + "/" + current;
    return current;
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::string& target, const AtomicWriteOptions& options,
                            int* err) {
    // A writer that is opened again first drops its earlier uncommitted file.
    Abandon();
    if (target.empty()) return SetErr(err, ENOENT);
    target_ = ResolveWriteTarget(target);
    replace_ = options.replace;
    error_ = 0;
    written_ = 0;
    const std::string folder = FolderOf(target_);
    SweepLeftovers(folder);
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return SetErr(err, EISDIR);
    // Keep the name within the file-name limit however long the target's is.
    std::string base = folder + "/.";
    // The dot, 200 bytes and the 8-byte tag leave room: a 10-digit pid, a dash and a 20-digit
    // counter bring the name to 240 bytes, under Linux's usual 255.
    base.append(NameOf(target_), 0, 200);
    base += kTag;
    base += std::to_string(::getpid()) + "-";
    // O_EXCL makes a taken name fail with EEXIST, and the next turn tries the next number. Errors
    // other than EEXIST and EINTR end the loop at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = base + std::to_string(gTempCounter.fetch_add(1));
        // 0666 lets the umask decide for new files, as for any file the user makes.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                     options.mode ? options.mode : 0666);
        if (fd_ < 0 && errno != EEXIST && errno != EINTR) break;
    }
    if (fd_ < 0) {
        const int e = errno;
        // Cleared so that Abandon does not unlink a name this writer failed to create, which may
        // be someone else's file.
        temp_.clear();
        return SetErr(err, e);
    }
    int e = 0;
    // The umask trims the mode given to open, so the wanted bits are set explicitly on the
    // descriptor.
    if (options.mode)
        e = ::fchmod(fd_, options.mode & 07777) == 0 ? 0 : errno;
    else if (exists)
        e = ::fchmod(fd_, old.st_mode & 07777) == 0 ? 0 : errno;
    if (e != 0) {
        Abandon();
        return SetErr(err, e);
    }
    return SetErr(err, 0);
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (fd_ < 0) {
        if (error_ == 0) error_ = EBADF;
        return false;
    }
    if (error_ != 0) return false;
    const char* p = static_cast<const char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno and would loop forever, so it is reported as a
            // full disk.
            error_ = n == 0 ? ENOSPC : errno;
            return false;
        }
        done += static_cast<size_t>(n);
        written_ += n;
    }
    return true;
}

void AtomicFileWriter::Fail(int err) {
    // The first error wins, and a code of 0 becomes EIO because 0 in error_ means that all went
    // well.
    if (error_ == 0) error_ = err != 0 ? err : EIO;
}

bool AtomicFileWriter::Commit(int* err) {
    if (fd_ < 0) return SetErr(err, error_ != 0 ? error_ : EBADF);
    int e = error_;
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file. After an earlier error the flush is skipped, but the close still runs.
    if (e == 0 && ::fdatasync(fd_) != 0) e = errno;
    if (::close(fd_) != 0 && e == 0) e = errno;
    fd_ = -1;
    if (e == 0) e = TakeInjectedRenameFailure();
    if (e == 0 && !RenamePath(temp_, target_, replace_, &e) && e == 0) e = EIO;
    if (e != 0) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return SetErr(err, e);
    }
    // The temporary name is gone after the rename; a later Abandon must not try to unlink it.
    temp_.clear();
    // The rename is recorded in the folder, which flushing the file does not cover.
    SyncFolder(FolderOf(target_));
    return SetErr(err, 0);
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         const AtomicWriteOptions& options, int* err) {
    AtomicFileWriter writer;
    if (!writer.Open(target, options, err)) return false;
    // The result can be ignored: a failure stays in error_ and Commit returns it.
    writer.Write(bytes);
    return writer.Commit(err);
}

bool ReadFileWhole(const std::string& path, size_t limit, std::string& bytes, int* err) {
    auto fail = [err](int code) {
        if (err != nullptr) *err = code;
        return false;
    };
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return fail(errno);
    std::string read;
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        read.append(buffer, n);
        // With a limit of 100, a file of 100 bytes passes and one of 101 gives EFBIG. The caller's
        // string is assigned only after a complete read.
        if (read.size() > limit) {
            std::fclose(f);
            return fail(EFBIG);
        }
    }
    // fread returns 0 both at the end and on an error, so the stream is asked which it was before
    // it is closed.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) return fail(EIO);
    bytes = std::move(read);
    return true;
}

}  // namespace plat
