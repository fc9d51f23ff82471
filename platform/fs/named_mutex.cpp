#include "platform/fs/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/fs/special_folders.h"

namespace plat {
namespace {

// mkdir -p with mode 0700 for every folder it creates.
bool MakeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SanitiseName(const std::string& name) {
    std::string out;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        out += ok ? c : '_';
    }
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');  // never ".", ".." or hidden
    return out;
}

}  // namespace

std::string RuntimeLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = (runtime && runtime[0] == '/') ? std::string(runtime) + "/vidcraft"
                                                        : CacheHome() + "/vidcraft/locks";
    MakeFolders(folder);
    return folder;
}

NamedMutex::NamedMutex(std::string name) : name_(std::move(name)) {
    path_ = RuntimeLockFolder() + "/" + SanitiseName(name_) + ".lock";
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) ::close(fd_);  // closing drops any flock still held
}

bool NamedMutex::OpenFile() {
    if (fd_ >= 0) return true;
    do fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd_ < 0 && errno == EINTR);
    return fd_ >= 0;
}

bool NamedMutex::TryLock() { return Lock(0); }

bool NamedMutex::Lock(uint32_t timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const bool forever = timeoutMs == 0xFFFFFFFFu;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    std::unique_lock<std::mutex> lk(stateLock_);
    if (depth_ > 0 && owner_ == std::this_thread::get_id()) {
        ++depth_;
        return true;
    }
    if (!OpenFile()) return false;
    auto wait = std::chrono::milliseconds(1);
    for (;;) {
        // Another thread of this process holds it through this object: the
        // flock below would succeed on the shared descriptor, so wait first.
        while (depth_ > 0) {
            if (forever)
                released_.wait(lk);
            else if (released_.wait_until(lk, deadline) == std::cv_status::timeout && depth_ > 0)
                return false;
        }
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            owner_ = std::this_thread::get_id();
            depth_ = 1;
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        // Held by another process (or another object): poll with a growing
        // pause, since flock has no timed wait.
        const auto now = Clock::now();
        if (!forever && now >= deadline) return false;
        auto pause = wait;
        if (!forever && now + pause > deadline)
            pause = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                    std::chrono::milliseconds(1);
        lk.unlock();
        std::this_thread::sleep_for(pause);
        lk.lock();
        if (wait < std::chrono::milliseconds(50)) wait *= 2;
    }
}

void NamedMutex::Unlock() {
    std::lock_guard<std::mutex> lk(stateLock_);
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
    if (--depth_ == 0) {
        ::flock(fd_, LOCK_UN);
        owner_ = std::thread::id();
        released_.notify_all();
    }
}

}  // namespace plat
