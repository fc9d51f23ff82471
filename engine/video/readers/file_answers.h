#pragma once
// Answers about files that are costly to find (FFmpeg's demuxers take
// milliseconds to start) and asked again and again (the project loader, the
// file dialogs): one answer per path, kept while the file's identity, size
// and modification time are unchanged. Safe on any thread.

#include <sys/stat.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class FileAnswerCache {
public:
    using Compute = int32_t (*)(const char* path);
    explicit FileAnswerCache(Compute compute) : compute_(compute) {}
    // The answer for a regular file; 0 for anything else (never computed).
    int32_t Get(const char* path);

private:
    struct Answer {
        dev_t dev;
        ino_t ino;
        off_t size;
        timespec mtime;
        int32_t value;
    };
    static constexpr size_t kMaxAnswers = 4096;
    Compute compute_;
    std::mutex lock_;  // guards answers_
    std::unordered_map<std::string, Answer> answers_;
};
