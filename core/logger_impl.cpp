#include "core/logger_impl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <system_error>

#include "core/logger.h"
#include "platform/base/clock.h"
#include "platform/config/registry.h"

namespace {

constexpr int kStampLength = 21;  // "YYYY/MM/DD hh:mm:ss: "
// After each batch the writer lets lines gather, so bursts cost few file openings.
constexpr auto kBatchPause = std::chrono::milliseconds(50);
// When the file cannot be opened or written, the lines stay queued and the
// writer tries again after this pause (or at once when it is being stopped).
constexpr auto kRetryPause = std::chrono::milliseconds(500);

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

}  // namespace

CLoggerImpl::CLoggerImpl() {
    // The default path is only worked out here; its folder is made when the
    // writer first opens the file.
    path_ = GetDefaultLogFilePath();
    hasPath_ = !path_.empty();
    std::lock_guard<std::mutex> hold(writerLock_);
    StartWriterLocked();
}

CLoggerImpl::~CLoggerImpl() { Shutdown(); }

int CLoggerImpl::Shutdown() {
    std::lock_guard<std::mutex> hold(writerLock_);
    if (shutDown_) return 0;
    shutDown_ = true;
    // Everything queued before this point reaches the file; the writer is
    // never killed, it leaves by itself once the queue is empty.
    StopWriterLocked();
    std::lock_guard<std::mutex> holdQueue(queueLock_);
    queue_.clear();  // only lines the writer could not write (file unusable)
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
    if (path_.empty()) path_ = std::move(path);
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
    if (pendingBytes_.load(std::memory_order_relaxed) > queueLimit_.load(std::memory_order_relaxed)) return -4;
    if (text == nullptr || text[0] == '\0') return -2;

    // The line is built before any lock is taken.
    std::string line;
    try {
        const size_t length = std::strlen(text);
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
    if (flags & kLogAlsoTraceLine) TraceLineText(line.c_str());

    const int64_t size = static_cast<int64_t>(line.size());
    bool wake = false;
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        if (!accepting_) return -3;
        try {
            queue_.push_back(std::move(line));
        } catch (const std::bad_alloc&) {
            return -1;
        }
        pendingBytes_ += size;
        if (writerWaiting_) {
            writerWaiting_ = false;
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
                           [&] { return pendingBytes_.load() == 0 || !accepting_; });
    return pendingBytes_.load() == 0;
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
    std::vector<std::string> batch;
    std::unique_lock<std::mutex> lock(queueLock_);
    for (;;) {
        writerWaiting_ = true;
        queueChanged_.wait(lock, [&] { return stopRequested_ || (!paused_ && !queue_.empty()); });
        writerWaiting_ = false;
        if (queue_.empty()) break;  // stop requested and everything written
        // Take the whole queue; callers go on appending to the emptied one.
        batch.swap(queue_);
        lock.unlock();
        size_t next = 0;
        const bool written = WriteBatch(batch, &next);
        lock.lock();
        if (!written) {
            // Unwritten lines go back in front of anything queued meanwhile.
            queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + static_cast<ptrdiff_t>(next)),
                          std::make_move_iterator(batch.end()));
            batch.clear();
            if (stopRequested_) break;  // give up: the file cannot take them
            queueChanged_.wait_for(lock, kRetryPause, [&] { return stopRequested_; });
            continue;
        }
        batch.clear();
        batchWritten_.notify_all();
        if (!stopRequested_) queueChanged_.wait_for(lock, kBatchPause, [&] { return stopRequested_; });
    }
    batchWritten_.notify_all();  // waiters see the writer gone
}

bool CLoggerImpl::WriteBatch(std::vector<std::string>& batch, size_t* next) {
    std::string path;
    int limit;
    {
        std::lock_guard<std::mutex> hold(settingsLock_);
        path = path_;
        limit = sizeLimit_;
    }
    if (path.empty()) return false;
    const bool defaultPath = path == GetDefaultLogFilePath();

    std::string chunk;
    while (*next < batch.size()) {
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
        const size_t first = *next;
        size_t end = first;
        chunk.clear();
        while (end < batch.size() && (limit <= 0 || size <= limit)) {
            chunk += batch[end];
            size += static_cast<int64_t>(batch[end].size());
            ++end;
        }
        const size_t done = WriteAll(fd, chunk.data(), chunk.size());
        ::close(fd);
        // Count whole lines that reached the file.
        size_t consumed = 0;
        int64_t writtenBytes = 0;
        while (*next < end && consumed + batch[*next].size() <= done) {
            consumed += batch[*next].size();
            writtenBytes += static_cast<int64_t>(batch[*next].size());
            std::string().swap(batch[*next]);
            ++*next;
        }
        pendingBytes_ -= writtenBytes;
        if (done < chunk.size()) return false;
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
