#pragma once
// A mutex shared by every process of the user that names it the same way.
// It is a flock() on a lock file, so the kernel releases it when the holder
// dies, however it dies.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace plat {

// Folder of the lock files: $XDG_RUNTIME_DIR/vidcraft, else the user's cache
// folder + "/vidcraft/locks"; created with mode 0700.
std::string RuntimeLockFolder();

class NamedMutex {
public:
    explicit NamedMutex(std::string name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Waits up to timeoutMs (0xFFFFFFFF = forever). Re-entrant for the thread
    // that holds it through this object: each successful Lock/TryLock needs
    // one Unlock. Other threads using the same object wait as other processes do.
    bool Lock(uint32_t timeoutMs = 0xFFFFFFFFu);
    bool TryLock();
    void Unlock();

    // The lock file's path (the name with every character outside
    // [A-Za-z0-9._-] replaced by '_').
    const std::string& Path() const { return path_; }

private:
    bool OpenFile();
    std::string name_;
    std::string path_;
    std::mutex stateLock_;              // guards fd_, depth_, owner_
    std::condition_variable released_;  // signalled when depth_ drops to 0
    int fd_ = -1;
    int depth_ = 0;
    std::thread::id owner_;
};

}  // namespace plat
