#pragma once
// The box shown when a caller breaks a contract of the core code (a null
// handle, a dead lock): message, source file, line and time, in the plain
// message box with the error icon. Callable from any thread; returns when the
// box is closed (at once without a user interface, where it is logged).

#include <string>

// Shows "Sorry, Internal Error!\n <message>\nFile: <file>\nLine: <line>\nTime: <time>".
void InternalError(const char* message, const char* file, long line);
// The text InternalError shows, with the time given as its finished text.
std::string FormatInternalErrorText(const char* message, const char* file, long line, const std::string& time);
