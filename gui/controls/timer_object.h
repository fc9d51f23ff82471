#pragma once
// The library's one timer object (the animations' and timers' clock comes
// with it later); a second one is refused by an exception that the library
// object catches.

#include <stdexcept>
#include <string>

// A text exception of the GUI library; it never leaves the library.
class CQZTextException : public std::runtime_error {
public:
    explicit CQZTextException(const std::string& text) : std::runtime_error(text) {}
};

class CQZTimerObject {
public:
    // Throws CQZTextException when one exists already.
    CQZTimerObject();
    ~CQZTimerObject();
    CQZTimerObject(const CQZTimerObject&) = delete;
    CQZTimerObject& operator=(const CQZTimerObject&) = delete;

    static bool Exists();
};
