// A 3D effect manager for the communicator tests: it records how it is
// called and, on request, reports events and resource calls to the listener
// from a thread of its own, as the real module does.
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/video/vfx_modules/vfx3d_manager_abi.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::atomic<Vfx3dManagerListener*> g_listener{nullptr};
std::atomic<int32_t> g_calls[8];
std::atomic<int32_t> g_checkAnswer{0};
std::thread g_thread;
enum { kCheck, kClose, kLogOn, kCloseForcing, kHardware, kResources, kCriticalSection, kHostOffer };
}  // namespace

EXPORT int32_t checkForInitialisationSuccess(int32_t, int32_t, void*, Vfx3dManagerListener* listener, int32_t) {
    ++g_calls[kCheck];
    g_listener.store(listener);
    return g_checkAnswer.load();
}
// Exported as "close" under another C++ name, clear of the C library's.
EXPORT void FakeManagerClose(Vfx3dManagerListener*, int32_t) __asm__("close");
EXPORT void FakeManagerClose(Vfx3dManagerListener*, int32_t) {
    ++g_calls[kClose];
    g_listener.store(nullptr);
}
EXPORT void logOnUsingExistingInterface(Vfx3dManagerListener* listener) {
    ++g_calls[kLogOn];
    g_listener.store(listener);
}
EXPORT void closeForcingDeInit(Vfx3dManagerListener*) { ++g_calls[kCloseForcing]; }
EXPORT void getVideoHardwareInformation(void* record) {
    ++g_calls[kHardware];
    if (record != nullptr) std::memset(record, 0x5A, 4);
}
EXPORT int32_t getUsedResources(int32_t argument) {
    ++g_calls[kResources];
    return argument * 2;
}
EXPORT void* getCriticalSection() {
    ++g_calls[kCriticalSection];
    return nullptr;
}
EXPORT int32_t QZSetHost(void*, int32_t) { return ++g_calls[kHostOffer]; }

EXPORT int32_t FakeManagerCalls(int32_t which) { return which >= 0 && which < 8 ? g_calls[which].load() : -1; }
EXPORT void FakeManagerSetCheckAnswer(int32_t answer) { g_checkAnswer.store(answer); }
// Reports the events one after the other from the manager's own thread,
// then asks for the resources to be released and restored `rounds` times.
EXPORT void FakeManagerFire(const int32_t* events, int32_t count, int32_t rounds) {
    if (g_thread.joinable()) g_thread.join();
    Vfx3dManagerListener* listener = g_listener.load();
    if (listener == nullptr) return;
    std::vector<int32_t> list(events, events + count);
    g_thread = std::thread([listener, list, rounds] {
        for (int32_t event : list) listener->OnManagerEvent(event);
        for (int32_t i = 0; i < rounds; ++i) {
            listener->ReleaseDeviceResources();
            listener->RestoreDeviceResources();
        }
    });
}
EXPORT void FakeManagerJoin() {
    if (g_thread.joinable()) g_thread.join();
}
