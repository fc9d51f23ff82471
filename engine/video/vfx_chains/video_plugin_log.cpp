/*
 * Sends the video plug-in hosts' messages to the trace log and, for errors, to a message box too.
 * Ordinary lines pass from the printf-style call through the text call to TraceLevel at the level
 * of one shared category, while debug lines skip the category and use the fixed level 5. An error
 * is first built into one text from the plug-in name and a code, then logged, then shown, so log
 * and box have the same wording.
 */
#include "engine/video/vfx_chains/video_plugin_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/messages/message_box.h"

// The item is created by the first caller and not deleted here, so a returned reference stays
// usable while the program shuts down.
CLoggerRegistryItem& VideoPluginLogCategory() {
    static std::once_flag once;
    static CLoggerRegistryItem* category = nullptr;
    std::call_once(once, [] { category = new CLoggerRegistryItem("VideoPlugins", 1); });
    return *category;
}

void VideoPluginLogText(const std::string& text) { TraceLevel(VideoPluginLogCategory().GetLevel(), text.c_str()); }

void VideoPluginDebug(const std::string& text) { TraceLevel(5, text.c_str()); }

// Text longer than 1023 characters is cut, since the buffer also holds the closing null. A
// negative result from vsnprintf means the formatting failed, and nothing is logged then.
void VideoPluginLog(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n >= 0) VideoPluginLogText(buffer);
}

std::string VideoPluginErrorText(const std::string& pluginName, int32_t code) {
    static const char* const kTexts[] = {
        "An error occurred while loading the plug-in. The effect cannot be displayed.",
        "The plug-in DLL could not be found, or the file is not a valid plug-in DLL.",
        "Not enough memory. Please restart the program.",
        "The plug-in is available in an unsupported version. The plug-in cannot be loaded. ",
        "An error occurred while processing the plug-in. The plug-in will be removed from the selection list of "
        "the current object.",
        "The plug-in is attempting to change the current movie's resolution. This feature is not supported. The "
        "plug-in cannot be displayed.",
        "A serious error occurred while processing the plug-in. The plug-in has been deactivated and should be "
        "removed from the filter list. It is recommended that the current project be saved and the program be "
        "restarted.",
        "The plug-in could not be inserted; Another type of plug-in already exists on the current object. In "
        "order to apply the plug-in, the other plug-in must be removed.",
    };
    // The name is data: never part of the format.
    std::string text = "The following error occurred while processing the video plug-in\n\n" + pluginName + ":";
    // The texts stand in the order of the VideoPluginError values, so code 2 picks the memory
    // text. Codes such as -1 or 8 fall outside the eight texts and leave the message ending after
    // the name and colon.
    if (code >= 0 && code < static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0])) text += kTexts[code];
    return text;
}

void ShowVideoPluginError(const std::string& pluginName, int32_t code) {
    const std::string text = VideoPluginErrorText(pluginName, code);
    VideoPluginLogText(text);
    ShowMessage(text.c_str());
}
