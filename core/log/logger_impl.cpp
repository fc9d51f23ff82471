#include "core/log/logger_impl.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <set>
#include <system_error>

#include "core/log/logger.h"
#include "platform/base/clock.h"
#include "platform/config/registry.h"

namespace {

constexpr int kStampLength = 21;  // "YYYY/MM/DD hh:mm:ss: "
// After each batch the writer lets lines gather, so bursts cost few file openings.
constexpr auto kBatchPause = std::chrono::milliseconds(50);
// When the file cannot be opened or written, the lines stay queued and the
// writer tries again after this pause (or at once when it is being stopped).
constexpr auto kRetryPause = std::chrono::milliseconds(500);
// Room reserved in the line buffers beyond the queue limit (the line that
// crosses the limit is still taken), and the line length used to size the
// table of line ends.
constexpr size_t kRoomBeyondLimit = 64 * 1024;
constexpr size_t kTypicalLineBytes = 32;
constexpr size_t kMaxBufferBytes = UINT32_MAX / 3;

// Writes the stamp of the current local time. The real clock's stamp is kept per
// thread for the running second: local time conversion takes a process-wide lock.
void WriteTimeStamp(char* out) {
    struct Cache {
        int64_t second = INT64_MIN;
        char stamp[kStampLength + 1];
    };
    thread_local Cache cache;
    const bool virtualClock = plat::clock::IsVirtual();
    const int64_t second = virtualClock ? INT64_MIN : plat::clock::UnixTimeMs() / 1000;
    if (virtualClock || second != cache.second) {
        const plat::clock::SystemTime t = plat::clock::LocalTime();
        std::snprintf(cache.stamp, sizeof cache.stamp, "%.4d/%.2d/%.2d %.2d:%.2d:%.2d: ", t.wYear % 10000,
                      t.wMonth % 100, t.wDay % 100, t.wHour % 100, t.wMinute % 100, t.wSecond % 100);
        cache.second = second;
    }
    std::memcpy(out, cache.stamp, kStampLength);
}

int64_t FileSize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

// Makes every missing folder of the path's parent, private to the user.
void MakeParentFolders(const std::string& path) {
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        const std::string folder = path.substr(0, pos);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

// Keeps one older generation: "<log>.bak" is replaced by the current file.
void RotateLogFile(const std::string& path) {
    const std::string backup = path + ".bak";
    ::unlink(backup.c_str());
    if (::rename(path.c_str(), backup.c_str()) != 0) ::unlink(path.c_str());
}

// Writes all of data; the number of bytes written (less than size on failure).
size_t WriteAll(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// Every live logger, so that fork() can hand each one to the child in a usable
// state. Never destroyed: loggers may end during static destruction.
struct LiveLoggers {
    std::mutex lock;  // guards loggers; taken before any logger's own locks
    std::set<CLoggerImpl*> loggers;
};

LiveLoggers& Live() {
    static LiveLoggers* live = new LiveLoggers();
    return *live;
}

void BeforeFork() {
    Live().lock.lock();
    for (CLoggerImpl* logger : Live().loggers) logger->LockForFork();
}

void AfterForkInParent() {
    for (CLoggerImpl* logger : Live().loggers) logger->UnlockAfterFork(false);
    Live().lock.unlock();
}

void AfterForkInChild() {
    for (CLoggerImpl* logger : Live().loggers) logger->UnlockAfterFork(true);
    Live().lock.unlock();
}

}  // namespace

CLoggerImpl::CLoggerImpl() {
    // The default path is only worked out here; its folder is made when the
    // writer first opens the file.
    path_ = GetDefaultLogFilePath();
    pathIsDefault_ = true;
    hasPath_ = !path_.empty();
    {
        static const int registered = pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        (void)registered;
        std::lock_guard<std::mutex> hold(Live().lock);
        Live().loggers.insert(this);
    }
    std::lock_guard<std::mutex> hold(writerLock_);
    StartWriterLocked();
}

CLoggerImpl::~CLoggerImpl() {
    {
        std::lock_guard<std::mutex> hold(Live().lock);
        Live().loggers.erase(this);
    }
    Shutdown();
}

void CLoggerImpl::LockForFork() {
    // Same order as everywhere else: writer, settings, queue. No thread of the
    // parent then holds a lock the child would find taken forever.
    writerLock_.lock();
    settingsLock_.lock();
    queueLock_.lock();
}

void CLoggerImpl::UnlockAfterFork(bool inChild) {
    // Nothing here may allocate: the child runs this inside fork(), where the
    // allocator may still be locked.
    if (inChild && writer_.joinable()) {
        // The writer thread did not come along into the child: its handle is
        // forgotten (a join would wait forever). Lines the parent still holds
        // are the parent's to write, so the child starts with an empty queue
        // and a writer of its own when it first logs.
        ::new (static_cast<void*>(&writer_)) std::thread();
        // The condition variables may still count the parent's waiting writer
        // (or be mid-operation in it): the child starts them afresh.
        ::new (static_cast<void*>(&queueChanged_)) std::condition_variable();
        ::new (static_cast<void*>(&batchWritten_)) std::condition_variable();
        queue_.Clear();
        pendingBytes_ = 0;
        writerWaiting_ = false;
        writerPausing_ = false;
        writerBusy_ = false;
        accepting_ = false;
        writerLost_ = true;
    }
    queueLock_.unlock();
    settingsLock_.unlock();
    writerLock_.unlock();
}

void CLoggerImpl::RestartWriterAfterFork() {
    std::lock_guard<std::mutex> hold(writerLock_);
    if (!writerLost_) return;
    writerLost_ = false;
    if (!shutDown_ && GetLevel() > 0 && !writer_.joinable()) StartWriterLocked();
}

int CLoggerImpl::Shutdown() {
    std::lock_guard<std::mutex> hold(writerLock_);
    if (shutDown_) return 0;
    shutDown_ = true;
    // Everything queued before this point reaches the file; the writer is
    // never killed, it leaves by itself once the queue is empty.
    StopWriterLocked();
    std::lock_guard<std::mutex> holdQueue(queueLock_);
    queue_.Clear();  // only lines the writer could not write (file unusable)
    pendingBytes_ = 0;
    return 0;
}

int CLoggerImpl::SetLogFile(const char* path) {
    const size_t length = path ? std::strlen(path) : 0;
    std::string newPath;
    int result = 0;
    if (length >= 1 && length <= static_cast<size_t>(kLogMaxPath)) {
        newPath = path;
    } else {
        newPath = GetDefaultLogFilePath();
        result = -2;
    }
    std::lock_guard<std::mutex> hold(settingsLock_);
    if (result == 0 || !newPath.empty()) {
        path_ = newPath;
        pathIsDefault_ = result != 0;
        hasPath_ = !path_.empty();
    }
    return result;
}

std::string CLoggerImpl::GetLogFile() const {
    std::lock_guard<std::mutex> hold(settingsLock_);
    return path_;
}

int CLoggerImpl::SetLogSizeLimit(int bytes) {
    std::lock_guard<std::mutex> hold(settingsLock_);
    sizeLimit_ = bytes;
    return 0;
}

int CLoggerImpl::GetLogSizeLimit() const {
    std::lock_guard<std::mutex> hold(settingsLock_);
    return sizeLimit_;
}

int CLoggerImpl::SetQueueLimit(int bytes) {
    queueLimit_ = bytes;
    return 0;
}

int CLoggerImpl::SetLevel(int level) {
    level_ = ClampLogLevel(level);
    ApplyLevelToWriter();
    return 0;
}

bool CLoggerImpl::EnsureDefaultPath() {
    if (hasPath_) return true;
    std::string path = GetDefaultLogFilePath();
    if (path.empty()) return false;
    std::lock_guard<std::mutex> hold(settingsLock_);
    if (path_.empty()) {
        path_ = std::move(path);
        pathIsDefault_ = true;
    }
    hasPath_ = true;
    return true;
}

int CLoggerImpl::WriteFormatted(int level, int flags, const char* format, va_list args) {
    if (!IsLevelEnabled(level)) return 0;
    if (!EnsureDefaultPath()) return -1;
    if (format == nullptr) return QueueLine(level, flags, format);
    char text[kLogMaxFormatted + 1];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    if (n < 0) {
        // The format could not be used: keep the caller's text as it is.
        QueueLine(level, flags, format);
        return -1;
    }
    return QueueLine(level, flags, text);
}

int CLoggerImpl::QueueLine(int level, int flags, const char* text) {
    if (!IsLevelEnabled(level)) return 0;
    if (writerLost_.load(std::memory_order_relaxed)) RestartWriterAfterFork();
    if (pendingBytes_.load(std::memory_order_relaxed) > queueLimit_.load(std::memory_order_relaxed)) return -4;
    if (text == nullptr || text[0] == '\0') return -2;

    // The line is built before any lock is taken, in a buffer each thread keeps.
    thread_local std::string line;
    try {
        const size_t length = std::strlen(text);
        line.clear();
        line.reserve(length + kStampLength + 2);
        if (!(flags & kLogNoTimeStamp)) {
            char stamp[kStampLength];
            WriteTimeStamp(stamp);
            line.append(stamp, kStampLength);
        }
        line.append(text, length);
        if (flags & kLogBarLineBreaks) std::replace_if(
            line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, '|');
        if (!(flags & kLogNoLineEnd)) line.append("\r\n");
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const std::string* finished = &line;
    std::string copy;
    if (flags & kLogAlsoTraceLine) {
        // TraceLine builds its own line in this thread's buffer: keep ours apart.
        try {
            copy = line;
        } catch (const std::bad_alloc&) {
            return -1;
        }
        finished = &copy;
        TraceLineText(copy.c_str());
    }

    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        if (!accepting_) return -3;
        // Line ends are 32-bit offsets: a buffer never grows past what they can
        // address, even with a refused batch put back in front of it.
        if (queue_.bytes.size() + finished->size() > kMaxBufferBytes) return -4;
        try {
            queue_.ends.reserve(queue_.ends.size() + 1);
            queue_.bytes.append(*finished);
            queue_.ends.push_back(static_cast<uint32_t>(queue_.bytes.size()));
        } catch (const std::bad_alloc&) {
            return -1;
        }
        const int64_t pending = pendingBytes_ += static_cast<int64_t>(finished->size());
        // Wake a writer waiting for lines, or one pausing between batches when
        // half the queue limit is reached: callers must not run into the limit
        // while the disk is idle.
        if (writerWaiting_ || (writerPausing_ && pending >= queueLimit_.load(std::memory_order_relaxed) / 2)) {
            writerWaiting_ = false;
            writerPausing_ = false;
            wake = true;
        }
    }
    if (wake) queueChanged_.notify_one();
    return 0;
}

void CLoggerImpl::PauseWriter(bool paused) {
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        paused_ = paused;
    }
    queueChanged_.notify_all();
}

bool CLoggerImpl::WaitUntilWritten(int timeoutMs) {
    std::unique_lock<std::mutex> lock(queueLock_);
    batchWritten_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                           [&] { return (pendingBytes_.load() == 0 && !writerBusy_) || !accepting_; });
    return pendingBytes_.load() == 0 && !writerBusy_;
}

int CLoggerImpl::ApplyLevelToWriter() {
    std::lock_guard<std::mutex> hold(writerLock_);
    const bool on = GetLevel() > 0;
    if (on) return writer_.joinable() ? 0 : StartWriterLocked();
    if (writer_.joinable()) StopWriterLocked();
    return 0;
}

int CLoggerImpl::StartWriterLocked() {
    if (shutDown_ || writer_.joinable()) return -1;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        accepting_ = true;
        stopRequested_ = false;
        writerWaiting_ = false;
    }
    try {
        writer_ = std::thread(&CLoggerImpl::WriterThread, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> hold(queueLock_);
        accepting_ = false;
        return -1;
    }
    return 0;
}

void CLoggerImpl::StopWriterLocked() {
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        accepting_ = false;
        stopRequested_ = true;
    }
    queueChanged_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void CLoggerImpl::WriterThread() {
    LogLineBuffer batch;
    std::unique_lock<std::mutex> lock(queueLock_);
    // Both buffers get room for a full queue up front, so that no caller ever
    // waits for a large buffer to be copied while it holds the queue lock.
    try {
        const size_t room = static_cast<size_t>(std::max(queueLimit_.load(), 0)) + kRoomBeyondLimit;
        for (LogLineBuffer* b : {&batch, &queue_}) {
            b->bytes.reserve(room);
            b->ends.reserve(room / kTypicalLineBytes);
        }
    } catch (const std::bad_alloc&) {
        // Buffers then grow as lines arrive.
    }
    for (;;) {
        writerWaiting_ = true;
        queueChanged_.wait(lock, [&] { return stopRequested_ || (!paused_ && !queue_.Empty()); });
        writerWaiting_ = false;
        if (queue_.Empty()) break;  // stop requested and everything written
        // Take the whole queue; callers go on appending to the writer's old,
        // emptied buffer, which keeps its size.
        std::swap(batch, queue_);
        writerBusy_ = true;
        lock.unlock();
        const bool written = WriteBatch(batch);
        lock.lock();
        writerBusy_ = false;
        if (!written) {
            // What is unwritten goes back in front of anything queued meanwhile.
            const size_t cut = batch.firstByte;
            try {
                batch.bytes.erase(0, cut);
                batch.ends.erase(batch.ends.begin(), batch.ends.begin() + static_cast<ptrdiff_t>(batch.firstLine));
                for (uint32_t& e : batch.ends) e -= static_cast<uint32_t>(cut);
                const uint32_t shift = static_cast<uint32_t>(batch.bytes.size());
                batch.bytes.append(queue_.bytes, queue_.firstByte, std::string::npos);
                for (size_t i = queue_.firstLine; i < queue_.ends.size(); ++i) {
                    batch.ends.push_back(queue_.ends[i] - static_cast<uint32_t>(queue_.firstByte) + shift);
                }
                batch.firstLine = 0;
                batch.firstByte = 0;
                std::swap(batch, queue_);
            } catch (const std::bad_alloc&) {
                pendingBytes_ -= static_cast<int64_t>(batch.PendingBytes());  // lost: nothing can hold them
            }
            batch.Clear();
            batchWritten_.notify_all();
            if (stopRequested_) break;  // give up: the file cannot take them
            queueChanged_.wait_for(lock, kRetryPause, [&] { return stopRequested_; });
            continue;
        }
        batch.Clear();
        batchWritten_.notify_all();
        // Let lines gather for the next batch, unless half the queue limit is
        // (or becomes) pending: pausing then would push callers into the limit.
        auto backlog = [&] { return pendingBytes_.load() >= queueLimit_.load() / 2; };
        if (!stopRequested_ && !backlog()) {
            writerPausing_ = true;
            queueChanged_.wait_for(lock, kBatchPause, [&] { return stopRequested_ || !writerPausing_; });
            writerPausing_ = false;
        }
    }
    batchWritten_.notify_all();  // waiters see the writer gone
}

bool CLoggerImpl::WriteBatch(LogLineBuffer& batch) {
    std::string path;
    int limit;
    bool defaultPath;
    {
        std::lock_guard<std::mutex> hold(settingsLock_);
        path = path_;
        limit = sizeLimit_;
        defaultPath = pathIsDefault_;
    }
    if (path.empty()) return false;

    while (!batch.Empty()) {
        int64_t size = FileSize(path);
        if (limit > 0 && size >= limit) {
            RotateLogFile(path);
            size = 0;
        }
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0 && errno == ENOENT && defaultPath) {
            MakeParentFolders(path);
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        }
        if (fd < 0) return false;
        // A line is written while the file is not past the limit, so the line
        // that takes it past is still written and the file rotates before the next.
        size_t endLine = batch.firstLine;
        size_t endByte = batch.firstByte;
        while (endLine < batch.ends.size() && (limit <= 0 || size <= limit)) {
            size += static_cast<int64_t>(batch.ends[endLine] - endByte);
            endByte = batch.ends[endLine];
            ++endLine;
        }
        const size_t wanted = endByte - batch.firstByte;
        const size_t done = WriteAll(fd, batch.bytes.data() + batch.firstByte, wanted);
        ::close(fd);
        batch.firstByte += done;
        while (batch.firstLine < endLine && batch.ends[batch.firstLine] <= batch.firstByte) ++batch.firstLine;
        pendingBytes_ -= static_cast<int64_t>(done);
        if (done < wanted) return false;
    }
    return true;
}

void CLoggerImpl::DeleteLevelKey(const char* keyPath) {
    if (keyPath == nullptr || keyPath[0] == '\0') return;
    plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, keyPath);
}

void CLoggerImpl::LoadLevel(const char* keyPath) {
    if (keyPath == nullptr || keyPath[0] == '\0') return;
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, keyPath, false);
    if (!key) return;
    SetLevel(static_cast<int>(key->GetDword("").value_or(0)));
}

void CLoggerImpl::SaveLevel(const char* keyPath) {
    if (keyPath == nullptr || keyPath[0] == '\0') return;
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, keyPath, true);
    if (!key) return;
    key->SetDword("", static_cast<DWORD>(std::max(GetLevel(), 0)));
}
