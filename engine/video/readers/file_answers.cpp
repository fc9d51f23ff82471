/*
 * Returns a stored answer while a fresh stat shows the same device, inode, size and modification
 * time, and otherwise computes and stores a new one.
 */
#include "engine/video/readers/file_answers.h"

int32_t FileAnswerCache::Get(const char* path) {
    struct stat st {};
    if (path == nullptr || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    {
        std::lock_guard<std::mutex> hold(lock_);
        const auto known = answers_.find(path);
        if (known != answers_.end()) {
            const Answer& a = known->second;
            if (a.dev == st.st_dev && a.ino == st.st_ino && a.size == st.st_size &&
                a.mtime.tv_sec == st.st_mtim.tv_sec && a.mtime.tv_nsec == st.st_mtim.tv_nsec)
                return a.value;
        }
    }
    // Runs without the lock, so a slow file holds up no other; two threads may compute the same
    // answer, and the later store stays.
    const int32_t value = compute_(path);
    std::lock_guard<std::mutex> hold(lock_);
    if (answers_.size() >= kMaxAnswers) answers_.clear();
    // Stores the stat taken before computing, so a change it shows against a later stat leads to a
    // new computation.
    answers_[path] = Answer{st.st_dev, st.st_ino, st.st_size, st.st_mtim, value};
    return value;
}
