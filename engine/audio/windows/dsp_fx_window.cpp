/*
 * Keeps the plug-in frames in one mutex-guarded list and answers numbered window requests against
 * it. DspWindowService finds the frame by window handle or object address, then calls the frame,
 * which asks System() for the actual window operations. System() hands out the installed layer or
 * a stand-by that refuses everything, so callers need no null test. Frames destroy their windows
 * through whichever layer is installed at that moment, so they have to go before the layer is
 * removed or swapped.
 */
#include "engine/audio/windows/dsp_fx_window.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/audio/memory/audio_memory.h"
#include "platform/ui/messages.h"

namespace dsp_fx_window {

// Without a window layer nothing is a window and nothing can be made.
class NoWindowSystem final : public IDspWindowSystem {
public:
    // The null handle makes CDspFXWindow::Create report failure, and the false from IsWindow below
    // makes PlaceAndShow answer 0.
    HWND CreateFrameWindow(CDspFXWindow*, int32_t, int32_t) override { return nullptr; }
    HWND GetMainFrameWindow() override { return nullptr; }
    bool IsWindow(HWND) override { return false; }
    void SetWindowIcons(HWND, int32_t) override {}
    RECT WindowRectForClient(HWND, const RECT& client) override { return client; }
    void PlaceWindowOnTop(HWND, int32_t, int32_t, int32_t, int32_t) override {}
    void ShowWindow(HWND, bool) override {}
    bool DestroyWindow(HWND) override { return false; }
    std::vector<HWND> GetChildWindows(HWND) override { return {}; }
    LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    bool PreTranslateChildMessage(HWND, const MSG&) override { return false; }
};

NoWindowSystem g_none;
std::atomic<IDspWindowSystem*> g_system{nullptr};

// Reads the pointer anew on each call, so a layer installed later also serves frames that already
// exist.
IDspWindowSystem& System() {
    IDspWindowSystem* s = g_system.load();
    return s != nullptr ? *s : g_none;
}

// The frames the services made. Plug-ins hand back handles and object
// pointers; only those found here are used.
std::mutex g_framesLock;
std::vector<std::unique_ptr<CDspFXWindow>> g_frames;

// The returned pointer outlives a regrowth of the vector, because the list moves the owning
// pointers and not the frames themselves.
CDspFXWindow* Add(std::unique_ptr<CDspFXWindow> frame) {
    std::lock_guard<std::mutex> hold(g_framesLock);
    g_frames.push_back(std::move(frame));
    return g_frames.back().get();
}

// Compares addresses only and does not dereference the argument, so a pointer to something else
// simply yields null.
CDspFXWindow* FrameOfObject(void* object) {
    std::lock_guard<std::mutex> hold(g_framesLock);
    for (const auto& f : g_frames) {
        if (f.get() == object) return f.get();
    }
    return nullptr;
}

CDspFXWindow* FrameOfWindow(HWND window) {
    // Frames from service 4 have a null window until Create runs; without this test a null handle
    // would match the first of them.
    if (window == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(g_framesLock);
    for (const auto& f : g_frames) {
        if (f->GetSafeHwnd() == window) return f.get();
    }
    return nullptr;
}

// Takes the frame out of the list; its destructor destroys its window.
void Delete(CDspFXWindow* frame) {
    // Declared outside the locked block so that the frame dies after the lock is released. Its
    // destructor calls the window layer, and a call from there back into the services would block
    // on the mutex, which is not recursive.
    std::unique_ptr<CDspFXWindow> owned;
    {
        std::lock_guard<std::mutex> hold(g_framesLock);
        auto it = std::find_if(g_frames.begin(), g_frames.end(), [frame](const auto& f) { return f.get() == frame; });
        if (it == g_frames.end()) return;
        owned = std::move(*it);
        g_frames.erase(it);
    }
}

// Only the size is taken from the outer rectangle; the position is the client rectangle's own
// corner. A null rectangle leaves icons, place and size alone and just shows or hides the window.
intptr_t PlaceAndShow(HWND window, const RECT* client, bool show) {
    IDspWindowSystem& s = System();
    if (window == nullptr || !s.IsWindow(window)) return 0;
    if (client != nullptr) {
        s.SetWindowIcons(window, kProgramIconResource);
        const RECT outer = s.WindowRectForClient(window, *client);
        s.PlaceWindowOnTop(window, client->left, client->top, outer.right - outer.left, outer.bottom - outer.top);
    }
    s.ShowWindow(window, show);
    return reinterpret_cast<intptr_t>(window);
}

}  // namespace dsp_fx_window

using namespace dsp_fx_window;

void SetDspWindowSystem(IDspWindowSystem* system) { g_system.store(system); }

// --- The frame

CDspFXWindow::~CDspFXWindow() { DestroyWindow(); }

bool CDspFXWindow::Create() {
    // A second call is refused while a window exists, since overwriting the handle would leave the
    // first window without an owner.
    if (window_ != nullptr) return false;
    window_ = System().CreateFrameWindow(this, kDspFrameTemplate, kDspFrameInitOption);
    return window_ != nullptr;
}

bool CDspFXWindow::DestroyWindow() {
    if (window_ == nullptr) return false;
    const HWND window = window_;
    const bool destroyed = System().DestroyWindow(window);
    // Runs whatever the layer answered, and the handle is cleared next, so a later call or the
    // destructor finds nothing left to destroy.
    OnDestroy();
    window_ = nullptr;
    return destroyed;
}

bool CDspFXWindow::OnInitDialog() {
    if (initCallback_ != nullptr) initCallback_(userValue_, window_);
    return true;
}

bool CDspFXWindow::OnClose() {
    IDspWindowSystem& s = System();
    // This list is taken before the messages go out, so the result below depends on the children
    // present at the start, even if they close while being told.
    const std::vector<HWND> children = s.GetChildWindows(window_);
    for (HWND child : children) s.SendMessage(child, WM_CLOSE, 0, 0);
    return children.empty() || initCallback_ != nullptr;
}

bool CDspFXWindow::OnMove(int32_t x, int32_t y) {
    IDspWindowSystem& s = System();
    const std::vector<HWND> children = s.GetChildWindows(window_);
    // Packs y into the high and x into the low 16 bits. The masks keep the sign bits of a negative
    // x out of y: (-2, 300) gives 0x012CFFFE.
    const LPARAM position = static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | (x & 0xFFFF));
    for (HWND child : children) s.SendMessage(child, WM_MOVE, 0, position);
    return !children.empty();
}

bool CDspFXWindow::PreTranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN) return false;
    IDspWindowSystem& s = System();
    bool taken = false;
    // The call stands left of the ||, so a child that takes the key does not stop the later ones
    // from being offered it.
    for (HWND child : s.GetChildWindows(window_)) taken = s.PreTranslateChildMessage(child, message) || taken;
    return taken;
}

// --- The services

intptr_t DspWindowService(int32_t service, void* window, intptr_t value, intptr_t /*unused*/, bool flag) {
    // Services 1 to 3 read the argument as a window handle; 5 to 8 read it as a frame object and
    // use the original pointer.
    const HWND handle = static_cast<HWND>(window);
    switch (service) {
    case 0: {
        if (!flag) return reinterpret_cast<intptr_t>(System().GetMainFrameWindow());
        CDspFXWindow* frame = Add(std::make_unique<CDspFXWindow>());
        // The frame is already in the list here, so a failed creation has to take it out again.
        if (!frame->Create()) {
            Delete(frame);
            return 0;
        }
        return reinterpret_cast<intptr_t>(frame->GetSafeHwnd());
    }
    case 1: return PlaceAndShow(handle, reinterpret_cast<const RECT*>(value), flag);
    case 2:
        if (CDspFXWindow* frame = FrameOfWindow(handle)) Delete(frame);
        return 0;
    case 3:
        if (CDspFXWindow* frame = FrameOfWindow(handle)) frame->SetKeyTarget(reinterpret_cast<HWND>(value));
        return 0;
    case 4: return reinterpret_cast<intptr_t>(Add(std::make_unique<CDspFXWindow>()));
    case 5: {
        CDspFXWindow* frame = FrameOfObject(window);
        return frame != nullptr ? reinterpret_cast<intptr_t>(frame->GetSafeHwnd()) : 0;
    }
    case 6: {
        CDspFXWindow* frame = FrameOfObject(window);
        if (frame == nullptr) return 0;
        // Destroyed explicitly before Delete to learn the result; the destructor then finds no
        // window and does nothing more.
        const bool destroyed = frame->DestroyWindow();
        Delete(frame);
        auto* result = static_cast<int32_t*>(AllocAudioMemory(sizeof(int32_t)));
        if (result != nullptr) *result = destroyed ? 1 : 0;
        return reinterpret_cast<intptr_t>(result);
    }
    case 7:
        if (CDspFXWindow* frame = FrameOfObject(window))
            frame->SetInitCallback(reinterpret_cast<CDspFXWindow::InitCallback>(value));
        return 0;
    case 8:
        if (CDspFXWindow* frame = FrameOfObject(window)) frame->SetUserValue(value);
        return 0;
    default: return 0;
    }
}

void DestroyAllDspFrames() {
    std::vector<std::unique_ptr<CDspFXWindow>> frames;
    {
        std::lock_guard<std::mutex> hold(g_framesLock);
        // Swapping empties the list under the lock, and the frames die when the function returns,
        // after the lock is released, for the same reason as in Delete.
        frames.swap(g_frames);
    }
}

int32_t CountDspFrames() {
    std::lock_guard<std::mutex> hold(g_framesLock);
    return static_cast<int32_t>(g_frames.size());
}
