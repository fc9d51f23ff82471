#include "platform/riff/mmio_file.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/fs/file.h"

namespace plat {
namespace {

// Large enough that small writes cost one memcpy each and the system calls
// are few; small enough for the hundreds of channel files a project may keep
// open. Transfers of at least this size bypass the buffer.
constexpr int64_t kBufferSize = MmioFile::kBufferBytes;

UINT OpenErrorOf(int e) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
            return MMIOERR_FILENOTFOUND;
        case ENOMEM:
            return MMIOERR_OUTOFMEMORY;
        default:
            return MMIOERR_CANNOTOPEN;
    }
}

// The file layer's access flags for the access part of the mmio flags.
bool AccessOf(DWORD flags, unsigned& access) {
    switch (flags & 0x3) {
        case MMIO_READ:
            access = kRead;
            return true;
        case MMIO_WRITE:
            access = kWrite;
            return true;
        case MMIO_READWRITE:
            access = kReadWrite;
            return true;
        default:
            return false;
    }
}

// Files from this size on are read out of a map of the file: a wave file's
// pieces then cost one copy each and no system call. Smaller files (headers,
// presets, chunk walks) keep the buffer alone.
constexpr int64_t kMapFromBytes = 4 * kBufferSize;
// Reads of fewer bytes come from the buffer even in a mapped file: a chunk
// header or a parameter record then costs a copy out of memory the handle
// holds (and chunk descents find the next headers there), where a copy out
// of the map costs more than the bytes in setting up its fault guard; the
// buffer is refilled once per buffer's worth.
constexpr int64_t kMapReadFromBytes = 1024;

// A mapped file cut short by someone else faults (SIGBUS) where its pages
// ended. A copy out of a map runs with its thread's jump set: the fault
// returns into the copy's caller, which reads the ordinary way instead (and
// finds the file's new end). Any other SIGBUS goes to the handler that was
// there before, or ends the program as it would have.
thread_local sigjmp_buf* tMapFaultJump = nullptr;
struct sigaction gEarlierBusAction;
std::once_flag gBusHandlerOnce;

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (sigjmp_buf* jump = tMapFaultJump) {
        tMapFaultJump = nullptr;
        siglongjmp(*jump, 1);
    }
    if ((gEarlierBusAction.sa_flags & SA_SIGINFO) != 0 && gEarlierBusAction.sa_sigaction != nullptr) {
        gEarlierBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if ((gEarlierBusAction.sa_flags & SA_SIGINFO) == 0 && gEarlierBusAction.sa_handler != SIG_DFL &&
        gEarlierBusAction.sa_handler != SIG_IGN) {
        gEarlierBusAction.sa_handler(signal);
        return;
    }
    // As without this handler (an ignored fault ends the program too).
    ::signal(SIGBUS, SIG_DFL);
    ::raise(SIGBUS);
}

bool InstallBusHandler() {
    static bool installed = false;
    std::call_once(gBusHandlerOnce, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        // Not blocked while it runs, so that the jump out of it (which keeps
        // the signal mask: no system call per copy) leaves it unblocked.
        action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        installed = ::sigaction(SIGBUS, &action, &gEarlierBusAction) == 0;
    });
    return installed;
}

// memcpy out of a mapped file; false when the file's pages ended under it.
bool CopyOutOfMap(char* out, const char* from, size_t n) {
    sigjmp_buf jump;
    if (sigsetjmp(jump, 0) != 0) return false;
    tMapFaultJump = &jump;
    std::memcpy(out, from, n);
    tMapFaultJump = nullptr;
    return true;
}

}  // namespace

void MmioFile::Hold::Take() {
    file_.ioLock_.lock();
    file_.owner_.store(&threadName_, std::memory_order_relaxed);
}

void MmioFile::Hold::Give() {
    file_.owner_.store(nullptr, std::memory_order_relaxed);
    file_.ioLock_.unlock();
}

MmioFile::MmioFile(int fd, std::string path, bool canRead, bool canWrite)
    : fd_(fd), path_(std::move(path)), canRead_(canRead), canWrite_(canWrite) {}

MmioFile::~MmioFile() { Close(); }

std::unique_ptr<MmioFile> MmioFile::Open(const std::string& path, DWORD flags, UINT* error) {
    auto fail = [error](UINT code) {
        if (error) *error = code;
        return std::unique_ptr<MmioFile>();
    };
    unsigned access = 0;
    if (!AccessOf(flags, access) || (flags & (MMIO_EXIST | MMIO_DELETE)))
        return fail(MMSYSERR_INVALFLAG);
    if (path.empty()) return fail(MMIOERR_FILENOTFOUND);
    int e = 0;
    File file = File::Open(path, access | ((flags & MMIO_CREATE) ? kCreate : 0u), &e);
    if (!file.IsOpen()) return fail(OpenErrorOf(e));
    if (error) *error = MMSYSERR_NOERROR;
    return std::unique_ptr<MmioFile>(
        new MmioFile(file.Release(), path, (access & kRead) != 0, (access & kWrite) != 0));
}

bool MmioFile::CanOpen(const std::string& path, DWORD flags) {
    unsigned access = 0;
    return AccessOf(flags, access) && File::Open(path, access).IsOpen();
}

UINT MmioFile::Delete(const std::string& path) {
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return MMIOERR_FILENOTFOUND;
    if (S_ISDIR(st.st_mode) || ::unlink(path.c_str()) != 0) return MMIOERR_CANNOTOPEN;
    return MMSYSERR_NOERROR;
}

UINT MmioFile::Close() {
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_NOERROR;
    const bool flushed = FlushLocked();
    UnmapLocked();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    buffer_.reset();
    bufLen_ = 0;
    whole_ = false;
    if (!flushed || writeFailed_) return MMIOERR_CANNOTWRITE;
    return closed ? MMSYSERR_NOERROR : MMIOERR_CANNOTCLOSE;
}

UINT MmioFile::Flush() {
    Hold hold(*this);
    if (fd_ < 0) return MMSYSERR_INVALHANDLE;
    return FlushLocked() && !writeFailed_ ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

int64_t MmioFile::Read(void* buffer, int64_t size) {
    Hold hold(*this);
    return ReadLocked(buffer, size);
}

bool MmioFile::ReadAt(int64_t offset, void* buffer, int64_t size) {
    Hold hold(*this);
    if (fd_ < 0 || offset < 0 || size < 0 || (size > 0 && !buffer)) return false;
    if (PeekBufferedLocked(offset, static_cast<unsigned char*>(buffer), size)) return true;
    const int64_t saved = pos_;
    const bool ok = ReadAtLocked(offset, buffer, size);
    pos_ = saved;
    return ok;
}

bool MmioFile::BufferWholeFile(int64_t maxBytes) {
    Hold hold(*this);
    if (fd_ < 0 || !canRead_ || canWrite_) return false;
    const int64_t size = SizeLocked();
    if (size < 0 || size > maxBytes) return false;
    if (bufStart_ == 0 && bufLen_ == size) return true;
    std::unique_ptr<char[]> whole(new (std::nothrow) char[static_cast<size_t>(std::max<int64_t>(size, 1))]);
    if (!whole) return false;
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, whole.get() + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    buffer_ = std::move(whole);
    bufStart_ = 0;
    bufLen_ = size;
    whole_ = true;
    // Every byte is in memory: no map of the file is made for the larger reads.
    UnmapLocked();
    mapTried_ = true;
    return true;
}

int64_t MmioFile::Write(const void* buffer, int64_t size) {
    Hold hold(*this);
    return WriteLocked(buffer, size);
}

int64_t MmioFile::Seek(int64_t offset, int origin) {
    Hold hold(*this);
    if (fd_ < 0) return -1;
    int64_t base;
    switch (origin) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = pos_;
            break;
        case SEEK_END:
            base = SizeLocked();
            if (base < 0) return -1;
            break;
        default:
            return -1;
    }
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) return -1;
    pos_ = base + offset;
    return pos_;
}

int64_t MmioFile::Tell() {
    Hold hold(*this);
    return fd_ < 0 ? -1 : pos_;
}

int64_t MmioFile::Size() {
    Hold hold(*this);
    return SizeLocked();
}

int64_t MmioFile::AskSizeLocked() {
    if (fd_ < 0) return -1;
    if (!canWrite_ && readOnlySize_ >= 0) return readOnlySize_;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    if (!canWrite_) readOnlySize_ = st.st_size;
    return std::max<int64_t>(st.st_size, bufStart_ + bufLen_);
}

bool MmioFile::FlushLocked() {
    if (dirtyTo_ <= dirtyFrom_) return true;
    const char* from = buffer_.get() + (dirtyFrom_ - bufStart_);
    int64_t offset = dirtyFrom_, left = dirtyTo_ - dirtyFrom_;
    dirtyFrom_ = dirtyTo_ = 0;
    while (left > 0) {
        const ssize_t n = ::pwrite(fd_, from, static_cast<size_t>(left), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The bytes are lost; forget them so that reads do not show data
            // that never reached the file, and let Close report it.
            writeFailed_ = true;
            bufLen_ = 0;
            return false;
        }
        from += n;
        offset += n;
        left -= n;
    }
    return true;
}

bool MmioFile::ReadAtLocked(int64_t offset, void* buffer, int64_t size) {
    const int64_t saved = pos_;
    pos_ = offset;
    const bool ok = ReadLocked(buffer, size) == size;
    if (!ok) pos_ = saved;
    return ok;
}

bool MmioFile::WriteAtLocked(int64_t offset, const void* buffer, int64_t size) {
    const int64_t saved = pos_;
    pos_ = offset;
    const bool ok = WriteLocked(buffer, size) == size;
    if (!ok) pos_ = saved;
    return ok;
}

void MmioFile::UnmapLocked() {
    if (map_ != nullptr) ::munmap(const_cast<char*>(map_), static_cast<size_t>(mapLen_));
    map_ = nullptr;
    mapLen_ = 0;
}

bool MmioFile::ReadMappedLocked(char* out, int64_t size) {
    if (!mapTried_) {
        // Once per handle, at the first read: the file's size then is what
        // is mapped (a file grown later is read the ordinary way past it).
        mapTried_ = true;
        struct stat st;
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kMapFromBytes && InstallBusHandler()) {
            void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd_, 0);
            if (m != MAP_FAILED) {
                map_ = static_cast<const char*>(m);
                mapLen_ = st.st_size;
            }
        }
    }
    if (map_ == nullptr || pos_ < 0 || pos_ > mapLen_ - size) return false;
    // Bytes written but still buffered reach the file (and so the map) first.
    if (!FlushLocked()) return false;
    if (!CopyOutOfMap(out, map_ + pos_, static_cast<size_t>(size))) {
        UnmapLocked();
        return false;
    }
    pos_ += size;
    return true;
}

// Requests of at least a buffer's size move straight between the file and
// the caller's memory (after what the buffer already holds), so that large
// transfers are copied once; smaller ones are served from the buffer, which
// a miss refills with what follows the request.
int64_t MmioFile::ReadLocked(void* buffer, int64_t size) {
    if (fd_ < 0 || !canRead_ || size < 0 || (size > 0 && !buffer)) return -1;
    char* out = static_cast<char*>(buffer);
    if (size >= kMapReadFromBytes && ReadMappedLocked(out, size)) return size;
    const bool direct = size >= kBufferSize;
    int64_t done = 0;
    while (done < size) {
        const int64_t left = size - done;
        if (pos_ >= bufStart_ && pos_ < bufStart_ + bufLen_) {
            const int64_t n = std::min(left, bufStart_ + bufLen_ - pos_);
            std::memcpy(out + done, buffer_.get() + (pos_ - bufStart_), static_cast<size_t>(n));
            pos_ += n;
            done += n;
            continue;
        }
        if (!FlushLocked()) return -1;
        // A handle holding its whole file keeps it: what lies past it (the file grown
        // behind the handle's back) is read straight into the caller's memory.
        if (!whole_) bufLen_ = 0;
        if (direct || whole_) {
            const ssize_t n = ::pread(fd_, out + done, static_cast<size_t>(left), pos_);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            pos_ += n;
            done += n;
            continue;
        }
        // A miss reads the rest of the request where it goes and a buffer's
        // worth after it into the buffer, in one call: the bytes asked for
        // are not copied twice.
        if (!buffer_) buffer_.reset(new char[kBufferSize]);
        iovec parts[2] = {{out + done, static_cast<size_t>(left)},
                          {buffer_.get(), static_cast<size_t>(kBufferSize)}};
        const ssize_t n = ::preadv(fd_, parts, 2, pos_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        const int64_t mine = std::min<int64_t>(n, left);
        pos_ += mine;
        done += mine;
        if (n > left) {
            bufStart_ = pos_;
            bufLen_ = n - left;
        }
    }
    return done;
}

int64_t MmioFile::WriteLocked(const void* buffer, int64_t size) {
    if (fd_ < 0 || !canWrite_ || size < 0 || (size > 0 && !buffer)) return -1;
    const char* in = static_cast<const char*>(buffer);
    // The common case of chunk writers: a few bytes that fit the buffer at
    // or before the end of what it holds (appended data, a patched size).
    if (size > 0 && buffer_ && pos_ >= bufStart_ && pos_ <= bufStart_ + bufLen_ &&
        pos_ + size <= bufStart_ + kBufferSize && (bufLen_ > 0 || dirtyTo_ > dirtyFrom_)) {
        CopyIntoBufferLocked(in, size);
        return size;
    }
    const int64_t start = pos_;
    if (size >= kBufferSize) {
        // What is buffered goes first; the buffer then no longer mirrors the file.
        if (!FlushLocked()) return -1;
        bufLen_ = 0;
        int64_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd_, in + done, static_cast<size_t>(size - done), pos_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                pos_ = start;
                return -1;
            }
            pos_ += n;
            done += n;
        }
        return done;
    }
    int64_t done = 0;
    while (done < size) {
        if (bufLen_ == 0 && dirtyTo_ <= dirtyFrom_) bufStart_ = pos_;
        // Buffer when the bytes continue (or overwrite) what the buffer holds.
        if (pos_ < bufStart_ || pos_ > bufStart_ + bufLen_ || pos_ >= bufStart_ + kBufferSize) {
            if (!FlushLocked()) {
                pos_ = start;
                return -1;
            }
            bufLen_ = 0;
            continue;
        }
        if (!buffer_) buffer_.reset(new char[kBufferSize]);
        const int64_t n = std::min(size - done, bufStart_ + kBufferSize - pos_);
        CopyIntoBufferLocked(in + done, n);
        done += n;
    }
    return done;
}

}  // namespace plat
