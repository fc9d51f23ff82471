#pragma once
// Queue, writer thread and file of one logger (used by CLogger only).
//
// Locks, never nested except writerLock_ -> queueLock_ (and all three, in the
// order writer, settings, queue, around fork()):
// - settingsLock_ guards path_, pathIsDefault_ and sizeLimit_; the writer
//   copies them before each batch and never holds the lock while touching
//   the disk. The writer takes no other lock, so a forked child's writer
//   never meets a lock that a thread of the parent held.
// - queueLock_ guards queue_, accepting_, stopRequested_, paused_,
//   writerWaiting_, writerPausing_ and writerBusy_; callers hold it only to
//   append one finished line.
// - writerLock_ serialises starting and stopping the writer thread.

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Finished lines back to back, with the end offset of each, so that queuing a
// line costs one copy and no allocation once the buffer has grown.
struct LogLineBuffer {
    std::string bytes;
    std::vector<uint32_t> ends;   // ends[i]: offset just past line i in bytes
    size_t firstLine = 0;         // lines before it are written
    size_t firstByte = 0;         // bytes before it are written (may be inside a line)

    bool Empty() const { return firstLine >= ends.size(); }
    size_t PendingBytes() const { return bytes.size() - firstByte; }
    void Clear() {
        bytes.clear();
        ends.clear();
        firstLine = 0;
        firstByte = 0;
    }
};

class CLoggerImpl {
public:
    CLoggerImpl();
    ~CLoggerImpl();
    CLoggerImpl(const CLoggerImpl&) = delete;
    CLoggerImpl& operator=(const CLoggerImpl&) = delete;

    int Shutdown();
    int SetLogFile(const char* path);
    std::string GetLogFile() const;
    int SetLogSizeLimit(int bytes);
    int GetLogSizeLimit() const;
    int SetQueueLimit(int bytes);
    int GetQueueLimit() const { return queueLimit_.load(std::memory_order_relaxed); }
    int SetLevel(int level);
    int GetLevel() const { return level_.load(std::memory_order_relaxed); }
    bool IsLevelEnabled(int messageLevel) const {
        const int level = GetLevel();
        return level >= 1 && messageLevel >= level;
    }
    int WriteFormatted(int level, int flags, const char* format, va_list args);
    int QueueLine(int level, int flags, const char* text);
    void DeleteLevelKey(const char* keyPath);
    void LoadLevel(const char* keyPath);
    void SaveLevel(const char* keyPath);

    int GetPendingBytes() const { return static_cast<int>(pendingBytes_.load()); }

    // Around fork(): all locks are taken before and released after in both
    // processes; the child gets a writer thread of its own when it first logs.
    void LockForFork();
    void UnlockAfterFork(bool inChild);
    void PauseWriter(bool paused);
    bool WaitUntilWritten(int timeoutMs);

private:
    // Starts or stops the writer to match the current level (writer runs while
    // level > 0 and the logger is not shut down).
    int ApplyLevelToWriter();
    int StartWriterLocked();   // writerLock_ held
    void StopWriterLocked();   // writerLock_ held; drains the queue first
    void WriterThread();
    void RestartWriterAfterFork();
    // Writes the batch's unwritten bytes; false when the file could not be
    // opened or written (what is unwritten stays in the batch).
    bool WriteBatch(LogLineBuffer& batch);
    bool EnsureDefaultPath();

    mutable std::mutex settingsLock_;
    std::string path_;
    bool pathIsDefault_ = false;  // the writer may make the default path's folder
    int sizeLimit_ = 10000000;
    std::atomic<bool> hasPath_{false};

    std::atomic<int> level_{1};
    std::atomic<int> queueLimit_{2000000};
    std::atomic<int64_t> pendingBytes_{0};
    std::atomic<bool> shutDown_{false};
    std::atomic<bool> writerLost_{false};  // a forked child has no writer yet

    std::mutex queueLock_;
    std::condition_variable queueChanged_;
    std::condition_variable batchWritten_;  // the writer finished a batch
    LogLineBuffer queue_;
    bool accepting_ = false;      // a writer runs and is not being stopped
    bool stopRequested_ = false;  // the writer drains the queue and leaves
    bool paused_ = false;         // tests hold the writer back
    bool writerWaiting_ = false;  // the writer sleeps until a line arrives
    bool writerPausing_ = false;  // the writer lets lines gather between batches
    bool writerBusy_ = false;     // the writer is writing a batch (file open)

    std::mutex writerLock_;
    std::thread writer_;
};
