#pragma once
// The log category "QzVideoMode" (level 1) of every video mode line, and a
// receiver that tests listen on.

#include <functional>
#include <string>

// Lines go to the program log at the category's level and, when set, to the sink.
void SetVideoModeTraceSink(std::function<void(const std::string&)> sink);
void VideoModeTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The name the lines give as their source file.
inline constexpr const char* kVideoModeSource = "QzVideoMode";
