/*
 * Reads whole files, tells their versions apart and replaces them in step with other threads and
 * processes. Rewrite joins the parts: it resolves the path, takes the two locks, reads the present
 * text, lets the caller's edit build the next one and has it written atomically. The Stamp it
 * returns can later be compared with one from StatFile to see whether an in-memory copy still
 * matches the file.
 */
#include "platform/config/stored_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/fs/atomic_file.h"
#include "platform/fs/named_mutex.h"

namespace plat::stored_file {
namespace {

// One writer per process at a time; the named mutex then orders the
// processes. Lock order: this lock, then the file's named mutex.
std::mutex gWriterLock;

Stamp StampOf(const struct stat& st) {
    Stamp s;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// The change time also shows an edit in place that keeps the size and sets the modification time
// back, since programs cannot set it through the usual calls.
bool Stamp::operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && SameTime(mtime, o.mtime) &&
           SameTime(ctime, o.ctime);
}

bool StatFile(const std::string& path, Stamp& stamp, int& err) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        err = errno;
        return false;
    }
    stamp = StampOf(st);
    return true;
}

bool ReadFile(const std::string& path, std::string& text, Stamp& stamp, int& err) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st {};
    // Asks the open descriptor, not the path: if another file is renamed into place meanwhile, the
    // stamp still belongs to the one being read.
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok)
        err = errno;
    else if (!S_ISREG(st.st_mode)) {
        ok = false;
        err = EISDIR;
    } else if (st.st_size > kMaxBytes) {
        ok = false;
        err = EFBIG;
    }
    if (ok) {
        text.clear();
        text.reserve(static_cast<size_t>(st.st_size));
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                ok = false;
                err = errno;
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (static_cast<int64_t>(text.size()) > kMaxBytes) {  // grew while being read
                ok = false;
                err = EFBIG;
                break;
            }
        }
        // Taken before the reading began. If the file grows meanwhile, the stamp holds the old
        // size and a later comparison fails, which leads to a fresh read.
        stamp = StampOf(st);
    }
    ::close(fd);
    return ok;
}

std::string CanonicalPath(const std::string& path) { return ResolveWriteTarget(path); }

std::string MutexNameFor(const char* prefix, const std::string& canonicalPath) {
    // 64-bit FNV-1a: the lock file name must be short and the same in every process.
    uint64_t h = 14695981039346656037ull;
    // Unsigned bytes keep the hash independent of whether char is signed.
    for (unsigned char c : canonicalPath) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(prefix) + "-" + hex;
}

bool MakePrivateFolders(const std::string& folder) {
    // Starting at 1 skips the empty name before a leading '/': "/a/b" makes "/a", then "/a/b".
    // Folders already there keep their mode.
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '/') {
            const std::string part = folder.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    // mkdir reports EEXIST for a plain file too, so only this check proves the result is a folder.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Rewrite(const std::string& path, const RewriteOptions& options,
             const std::function<Edit(const std::string* current, std::string& next)>& edit,
             Stamp& stamp, int& err) {
    // Resolved before the mutex is named, so that two spellings of one file share one mutex.
    const std::string target = CanonicalPath(path);
    std::lock_guard<std::mutex> writer(gWriterLock);
    NamedMutex mutex(MutexNameFor(options.mutexPrefix, target));
    if (!mutex.Lock()) {
        err = errno ? errno : EACCES;
        return false;
    }
    std::string current;
    Stamp before;
    int readErr = 0;
    const bool exists = ReadFile(target, current, before, readErr);
    if (!exists && readErr != ENOENT) {
        // Unreadable or too large: never overwrite what could not be read.
        mutex.Unlock();
        err = readErr;
        return false;
    }
    std::string next;
    // edit runs with both locks held and must not call Rewrite itself, because gWriterLock is not
    // recursive.
    const Edit result = edit(exists ? &current : nullptr, next);
    bool ok = true;
    if (result == Edit::Refused) {
        ok = false;
        err = EINVAL;
    } else if (result == Edit::Changed) {
        ok = WriteFileAtomically(target, next, AtomicWriteOptions{options.forcedMode, true}, &err);
    }
    // Done before unlocking, so that another process using the same mutex cannot replace the file
    // first and have its stamp returned here.
    if (ok && !StatFile(target, stamp, err)) {
        // Unchanged and still missing: there is no identity to give.
        if (result == Edit::Changed) ok = false;
        // An Unchanged edit of a missing file succeeds with a zero stamp, though err then holds
        // ENOENT; go by the return value.
        stamp = Stamp{};
    }
    mutex.Unlock();
    return ok;
}

}  // namespace plat::stored_file
