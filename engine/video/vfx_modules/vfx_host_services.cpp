/*
 * Holds the program-wide state shared by the effect module hosts: the installed services, the
 * video-mode lock, the 3D flags, the plug-in manager window and the log sink. The single values
 * are atomics, so each is read or written whole, but two of them are not updated together.
 */
#include "engine/video/vfx_modules/vfx_host_services.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "engine/video/frames/trace_sink.h"

namespace {

IVfxHostServices g_defaultServices;
// Null means that g_defaultServices answers.
std::atomic<IVfxHostServices*> g_services{nullptr};
// A thread may lock it again while holding it, and must then unlock it as many times.
std::recursive_mutex g_videoModeLock;
std::atomic<uint32_t> g_3dStateWord{0};
std::atomic<bool> g_3dRunning{false};
std::atomic<void*> g_pluginManagerWindow{nullptr};

TraceSink& Sink() {
    static TraceSink* sink = new TraceSink();  // lines may be written during exit
    return *sink;
}

}  // namespace

IVfxHostServices& VfxHostServices() {
    IVfxHostServices* s = g_services.load();
    return s != nullptr ? *s : g_defaultServices;
}

// Only the pointer is kept: the caller owns the object and must keep it alive while it is
// installed.
void SetVfxHostServices(IVfxHostServices* services) { g_services.store(services); }

void LockVideoMode(const char* /*file*/, int /*line*/) { g_videoModeLock.lock(); }
void UnlockVideoMode(const char* /*file*/, int /*line*/) { g_videoModeLock.unlock(); }

uint32_t Get3dStateWord() { return g_3dStateWord.load(); }
void Set3dStateWord(uint32_t word) { g_3dStateWord.store(word); }
bool Is3dRunning() { return g_3dRunning.load(); }
void Set3dRunning(bool running) { g_3dRunning.store(running); }

bool IsVideoPluginManagerOpen() { return g_pluginManagerWindow.load() != nullptr; }
void* GetVideoPluginManagerWindow() { return g_pluginManagerWindow.load(); }
void SetVideoPluginManagerWindow(void* window) { g_pluginManagerWindow.store(window); }

void VfxLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Sink().Print(format, args);
    va_end(args);
}

void SetVfxLogReceiver(void (*receiver)(const std::string& line)) {
    if (receiver == nullptr) Sink().Set(nullptr);
    else Sink().Set(receiver);
}
