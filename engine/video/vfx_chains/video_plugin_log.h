// What the video plug-in hosts tell the user and the log: the category
// "VideoPlugins", the error boxes by code and the note to an open manager
// dialog that a plug-in stopped working.
#pragma once

#include <cstdint>
#include <string>

#include "core/log/logger.h"
#include "platform/base/wintypes.h"
#include "platform/ui/ui_types.h"

// The log category of the plug-in hosts (default level 1), made on first use.
CLoggerRegistryItem& VideoPluginLogCategory();

// A line at the category's level (printf format, checked by the compiler).
void VideoPluginLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void VideoPluginLogText(const std::string& text);
// Debug output of the hosts (level 5).
void VideoPluginDebug(const std::string& text);

// Error codes of ShowVideoPluginError.
enum VideoPluginError : int32_t {
    kVpeLoad = 0,
    kVpeNotFound = 1,
    kVpeMemory = 2,
    kVpeVersion = 3,
    kVpeProcessing = 4,
    kVpeResolution = 5,
    kVpeException = 6,
    kVpeOtherType = 7,
};

// The message box text for a plug-in and a code (any other code: the text alone).
std::string VideoPluginErrorText(const std::string& pluginName, int32_t code);
// Shows it in the one-button box.
void ShowVideoPluginError(const std::string& pluginName, int32_t code);

// Message that tells the manager dialog a plug-in was made inactive.
inline constexpr UINT kVideoPluginDeactivatedMessage = 0x400 + 1;
