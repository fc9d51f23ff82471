/*
 * Copies a regular file piece by piece into an AtomicFileWriter. CopyFile checks both ends, then
 * calls CopyPiece until the source ends, asking for cancellation and reporting progress between
 * pieces, and finally sets the times and commits. CopyPiece lets the kernel move the bytes where
 * it can and otherwise goes through a buffer that CopyFile keeps between calls.
 */
#include "platform/fs/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/fs/file.h"

namespace plat {
namespace {

// 1,048,576 bytes: the size of the fallback buffer, and the most that is copied between two looks
// at the cancel flag.
constexpr int64_t kPiece = 1 << 20;

bool Fail(int* err, int e) {
    if (err) *err = e;
    return false;
}

// Copies one piece at the descriptors' current offsets; bytes copied or -1.
int64_t CopyPiece(int in, int out, int64_t want, std::vector<char>& buffer, bool& useCopyRange) {
    if (useCopyRange) {
        const ssize_t n =
            ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(want), 0);
        if (n >= 0) return n;
        // These codes mean the kernel copy is not available here; others are real failures. Both
        // ways use the descriptors' own offsets, so the fallback carries on where the last piece
        // ended.
        if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return -1;
        useCopyRange = false;  // not across these file systems: plain read/write
    }
    if (buffer.empty()) buffer.resize(kPiece);
    ssize_t n;
    do n = ::read(in, buffer.data(), static_cast<size_t>(want));
    while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    for (ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // The caller reads errno after -1, and a write of 0 bytes sets none.
            if (w == 0) errno = ENOSPC;
            return -1;
        }
        done += w;
    }
    return n;
}

}  // namespace

bool CopyFile(const std::string& from, const std::string& to, const CopyFileOptions& options,
              int* err) {
    if (from.empty() || to.empty()) return Fail(err, ENOENT);
    int e = 0;
    File source = File::Open(from, kRead, &e);
    if (!source.IsOpen()) return Fail(err, e);
    struct stat srcStat;
    if (::fstat(source.Fd(), &srcStat) != 0) return Fail(err, errno);
    if (!S_ISREG(srcStat.st_mode)) return Fail(err, EINVAL);
    struct stat dstStat;
    if (::stat(to.c_str(), &dstStat) == 0) {
        // Device and inode together identify a file, so this also catches a hard link or a
        // symbolic link to the source.
        if (dstStat.st_dev == srcStat.st_dev && dstStat.st_ino == srcStat.st_ino)
            return Fail(err, EINVAL);
        // Refuses early, before copying; the commit's rename without replacing covers a target
        // that appears meanwhile.
        if (options.failIfExists) return Fail(err, EEXIST);
        if (S_ISDIR(dstStat.st_mode)) return Fail(err, EISDIR);
    }

    AtomicFileWriter target;
    if (!target.Open(to, AtomicWriteOptions{static_cast<mode_t>(srcStat.st_mode & 0777),
                                            !options.failIfExists},
                     &e))
        return Fail(err, e);
    // From here on every failure removes the temporary file (the writer's
    // destructor abandons it).
    const int64_t total = srcStat.st_size;
    int64_t copied = 0;
    std::vector<char> buffer;
    bool useCopyRange = true;
    bool report = static_cast<bool>(options.progress);
    if (report && !options.progress(total, 0)) return Fail(err, ECANCELED);
    for (;;) {
        if (options.cancel && options.cancel->load()) return Fail(err, ECANCELED);
        const int64_t n = CopyPiece(source.Fd(), target.Fd(), kPiece, buffer, useCopyRange);
        if (n < 0) return Fail(err, errno);
        // The loop ends at the source's end, not at total, so copied can pass total when the
        // source grows during the copy.
        if (n == 0) break;
        copied += n;
        if (report && !options.progress(total, copied)) return Fail(err, ECANCELED);
    }

    // Set after the last write, which would change the modification time again, and before Commit,
    // which closes the descriptor.
    const struct timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    ::futimens(target.Fd(), times);  // a time that cannot be kept is no reason to fail
    if (!target.Commit(&e)) return Fail(err, e);
    if (err) *err = 0;
    return true;
}

}  // namespace plat
