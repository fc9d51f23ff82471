/*
 * Copies a regular file, or its leading bytes, over a destination or onto its end.
 * CopyFileRangeWithProgress vets the source, the free space and the volume's size limit before
 * CopyTarget opens anything for writing. Copies of 1024 bytes or more then go through MoveBytes in
 * pieces of 1 MiB; before each piece the progress object is stepped and may cancel, and
 * StartWriteBack pushes filled windows to the disk. The result becomes final only in
 * CopyTarget::Commit, which is reached after the last byte has moved.
 */
#include "model/media/file_copy_progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/files/file_system_limits.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/system/system_info.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "model/records/status_progress.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/file.h"
#include "platform/fs/volume.h"
#include "platform/ui/input_state.h"

namespace {

constexpr long kStringSaving = 1555;
// Bytes moved between two progress steps and cancel checks.
constexpr int64_t kPiece = 1024 * kCopyProgressBlock;

// Written data is handed to the disk in windows of this size.
constexpr int64_t kWriteBackWindow = int64_t{16} << 20;

// Starts the write-back of the window that ends at `done` and waits for the
// one before the previous, which keeps the dirty pages of a copy bounded.
void StartWriteBack(int fd, int64_t start, int64_t done) {
    // Subtracting 1 keeps a window that has just filled as the current one. With done at 48 MiB,
    // window is 32 MiB: bytes 32 to 48 MiB start writing, and the wait below covers 0 to 16 MiB.
    // The calls only pace the writing, so their results are ignored.
    const int64_t window = (done - 1) / kWriteBackWindow * kWriteBackWindow;
    ::sync_file_range(fd, start + window, done - window, SYNC_FILE_RANGE_WRITE);
    if (window >= 2 * kWriteBackWindow)
        ::sync_file_range(fd, start + window - 2 * kWriteBackWindow, kWriteBackWindow,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

// The high bit means the key is down at this moment; the foreground test keeps an Escape typed
// into another program from cancelling the copy.
bool EscapePressed() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 && IsOwnProcessForeground(); }

// Moves `size` bytes from the source's current offset to the destination's;
// false on a short read or a failed write.
bool MoveBytes(int in, int out, int64_t size, bool& useCopyRange, std::vector<char>& buffer) {
    while (size > 0) {
        if (useCopyRange) {
            // Null offsets make the kernel advance both descriptors, so the read and write loop
            // below can take over midway and continue at the right byte.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(size), 0);
            if (n > 0) {
                size -= n;
                continue;
            }
            if (n == 0) return false;  // the source ended early
            if (errno == EINTR) continue;
            // These errors mean that this pair of files or this kernel cannot do the in-kernel
            // copy, for example across file systems. The flag belongs to the caller, so later
            // pieces go straight to the buffer; other errors end the copy.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
            useCopyRange = false;
        }
        if (buffer.empty()) buffer.resize(static_cast<size_t>(kPiece));
        const size_t want = static_cast<size_t>(std::min<int64_t>(size, kPiece));
        ssize_t n;
        do n = ::read(in, buffer.data(), want);
        while (n < 0 && errno == EINTR);
        if (n <= 0) return false;
        // A write may take fewer bytes than offered, so the rest is offered again until the whole
        // read is stored.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        size -= n;
    }
    return true;
}

// The destination as a copy writes it: a temporary file renamed into place,
// or the existing file appended to and cut back on failure.
class CopyTarget {
public:
    ~CopyTarget() {
        if (committed_ || fd_ < 0) return;
        if (created_) {
            ::unlink(path_.c_str());
        } else if (::ftruncate(fd_, oldLength_) != 0) {
            TraceLevel(4, "Cannot restore the length of %s\n", path_.c_str());
        }
        ::close(fd_);
    }
    bool OpenReplacing(const std::string& path) {
        if (!writer_.Open(path, plat::AtomicWriteOptions{})) return false;
        fd_ = writer_.Fd();
        append_ = false;
        return true;
    }
    bool OpenAppending(const std::string& path) {
        path_ = path;
        // Opened without O_APPEND because copy_file_range refuses such a descriptor with an error
        // that has no fallback in MoveBytes. The seek to the end below puts the data after the old
        // contents instead.
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0 && errno == ENOENT) {
            // O_EXCL makes created_ truthful: if someone else makes the file in between, the open
            // fails and that file is not mistaken for one this copy made.
            fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            created_ = fd_ >= 0;
        }
        if (fd_ < 0) return false;
        struct stat st;
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || ::lseek(fd_, 0, SEEK_END) < 0) {
            ::close(fd_);
            fd_ = -1;
            if (created_) ::unlink(path.c_str());
            return false;
        }
        oldLength_ = st.st_size;
        append_ = true;
        return true;
    }
    int Fd() const { return fd_; }
    int64_t OldLength() const { return oldLength_; }
    bool Commit() {
        if (append_) {
            committed_ = ::close(fd_) == 0;
            if (!committed_) return false;
            fd_ = -1;
            return true;
        }
        committed_ = writer_.Commit();
        fd_ = -1;  // the writer owns its descriptor
        return committed_;
    }

private:
    plat::AtomicFileWriter writer_;
    std::string path_;
    int fd_ = -1;
    int64_t oldLength_ = 0;
    bool append_ = false;
    bool created_ = false;
    bool committed_ = false;
};

}  // namespace

void ICopyProgress::Open(int64_t range, long captionId) {
    ::OpenStatusProgress(0, range, captionId, 0, 0, kProgressPlainCaption);
}

// The default display never asks for a cancel, so with it only Escape under kCopyEscapeCancels can
// stop a copy.
bool ICopyProgress::Step(int64_t position) {
    ::SetStatusProgress(position, false);
    return false;
}

void ICopyProgress::Close() { ::CloseStatusProgress(); }

int CopyFileRangeWithProgress(const char* destination, const char* source, uint32_t flags, int64_t count,
                              ICopyProgress* progress) {
    if (destination == nullptr || source == nullptr || destination[0] == '\0') return 0;
    int err = 0;
    plat::File in = plat::File::Open(source, plat::kRead, &err);
    struct stat st;
    if (!in.IsOpen() || ::fstat(in.Fd(), &st) != 0 || !S_ISREG(st.st_mode)) {
        TraceLevel(4, "Cannot open Source File %s\n", source);
        return 0;
    }
    struct stat dst;
    // Comparing device and inode also catches the same file reached through a link or a
    // differently spelled path.
    if (::stat(destination, &dst) == 0 && dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) {
        TraceLevel(4, "Cannot copy %s onto itself\n", source);
        return 0;
    }
    if ((flags & kCopySequentialRead) != 0) ::posix_fadvise(in.Fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // With a source of 5000 bytes, a count of 2000 copies 2000, while 0, a negative count or 6000
    // copies all 5000. The size is fixed here, so a source that shrinks during the copy ends in a
    // short read and fails.
    const int64_t size = count > 0 && count <= st.st_size ? count : static_cast<int64_t>(st.st_size);

    if (CheckFreeDiskSpace(destination, size) == 0) return 0;
    // An appended copy must fit together with what the destination holds.
    struct stat old;
    // Only an append adds to what is there; a replacing copy or a missing destination counts as 0.
    // Appending 3 GiB to a file of 2 GiB is thus refused under a limit of 4 GiB, though the source
    // alone would fit.
    const int64_t kept = (flags & kCopyAppend) != 0 && ::stat(destination, &old) == 0 ? old.st_size : 0;
    const int64_t limit = GetMaxFileSizeForPath(0, destination);
    if (kept + size > limit) {
        plat::VolumeInfo volume;
        plat::GetVolumeInfo(destination, volume);
        ShowMessage(FormatRuntimeArgs(LoadMessageText(kStringFileTooLargeForDrive).c_str(), source,
                                      FormatByteSize(size, 0.0f, 1), volume.mountPoint,
                                      FormatByteSize(limit, 0.0f, 1))
                        .c_str());
        return 0;
    }

    CopyTarget target;
    const bool opened =
        (flags & kCopyAppend) != 0 ? target.OpenAppending(destination) : target.OpenReplacing(destination);
    if (!opened) {
        TraceLevel(4, "Cannot open Dest File %s\n", destination);
        return 0;
    }

    ICopyProgress statusBar;
    ICopyProgress& shown = progress != nullptr ? *progress : statusBar;
    bool useCopyRange = true;
    std::vector<char> buffer;
    bool ok = true;
    if (size >= kCopyProgressBlock) {
        if ((flags & kCopyEscapeCancels) != 0) GetAsyncKeyState(VK_ESCAPE);  // forget earlier presses
        // The extra 1 keeps each reported position below the range: 5 MiB and 10 bytes give a
        // range of 5121, and the last step reports 5120.
        shown.Open(size / kCopyProgressBlock + 1, kStringSaving);
        const int64_t start = target.OldLength();
        for (int64_t done = 0; ok && done < size;) {
            // Asked before each piece and not after the last one, so a cancel that arrives during
            // the final piece no longer stops the commit.
            if (shown.Step(done / kCopyProgressBlock) ||
                ((flags & kCopyEscapeCancels) != 0 && EscapePressed())) {
                ok = false;
                break;
            }
            const int64_t piece = std::min<int64_t>(kPiece, size - done);
            ok = MoveBytes(in.Fd(), target.Fd(), piece, useCopyRange, buffer);
            // Pieces are full except for the last, so done lands exactly on a window boundary
            // after every 16 pieces; the test for the full size covers a shorter tail.
            done += piece;
            // Every written window goes to the disk while the next ones are
            // copied, so the sync before the rename finds little left to write.
            if (ok && (done % kWriteBackWindow == 0 || done == size)) StartWriteBack(target.Fd(), start, done);
        }
        shown.Close();
    } else if (size > 0) {
        ok = MoveBytes(in.Fd(), target.Fd(), size, useCopyRange, buffer);
    }
    // An empty source skips both branches above and still commits, which leaves an empty file when
    // replacing.
    if (!ok || !target.Commit()) {
        TraceLevel(4, "Cannot copy %s to %s\n", source, destination);
        return 0;
    }
    return 1;
}
