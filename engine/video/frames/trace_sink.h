#pragma once
// A log channel of the video engine: each line goes to the program's trace
// and, while tests listen, to their receiver as well.

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>

class TraceSink {
public:
    // Replaces the receiver (empty: none). The receiver is deliberately
    // leaked at exit: a line written during shutdown still finds it.
    void Set(std::function<void(const std::string&)> sink);
    void Print(const char* format, va_list args);

private:
    std::mutex lock_;
    std::function<void(const std::string&)>* sink_ = nullptr;
};
