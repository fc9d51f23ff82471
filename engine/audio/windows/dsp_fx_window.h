#pragma once
// Windows of DSP plug-ins: the host makes a frame window (CDspFXWindow, a
// skinned dialog on template 8476) in which a plug-in shows its effect view,
// and answers the plug-in's window services 0..8 (DspWindowService).
//
// The frame is kept here as its logic: its fields, what its message handlers
// do and which window operations they ask for. The window operations go
// through IDspWindowSystem, which the window layer implements; until one is
// installed no window can be made (service 0 answers 0) and handles name no
// window.

#include <cstdint>
#include <vector>

#include "platform/ui/ui_types.h"

class CDspFXWindow;

inline constexpr int32_t kDspFrameTemplate = 8476;
inline constexpr int32_t kDspFrameInitOption = 2;
inline constexpr int32_t kProgramIconResource = 101;

// The window operations the frames and services use.
class IDspWindowSystem {
public:
    virtual ~IDspWindowSystem() = default;
    // The skinned dialog of the frame on its template, modeless and without
    // parent; null when it cannot be made.
    virtual HWND CreateFrameWindow(CDspFXWindow* frame, int32_t templateId, int32_t initOption) = 0;
    virtual HWND GetMainFrameWindow() = 0;
    virtual bool IsWindow(HWND window) = 0;
    // Big and small icon from the program's icon resource.
    virtual void SetWindowIcons(HWND window, int32_t iconResource) = 0;
    // The window rectangle whose client area is `client` (style, extended
    // style and menu counted).
    virtual RECT WindowRectForClient(HWND window, const RECT& client) = 0;
    // Moves and sizes the window and brings it to the top.
    virtual void PlaceWindowOnTop(HWND window, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void ShowWindow(HWND window, bool show) = 0;
    virtual bool DestroyWindow(HWND window) = 0;
    virtual std::vector<HWND> GetChildWindows(HWND window) = 0;
    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The child's own message pre-translation; true when it took the message.
    virtual bool PreTranslateChildMessage(HWND child, const MSG& message) = 0;
};

// Installs the window layer (null: none). The caller keeps ownership.
void SetDspWindowSystem(IDspWindowSystem* system);

class CDspFXWindow {
public:
    using InitCallback = void (*)(intptr_t userValue, HWND window);

    CDspFXWindow() = default;
    ~CDspFXWindow();
    CDspFXWindow(const CDspFXWindow&) = delete;
    CDspFXWindow& operator=(const CDspFXWindow&) = delete;

    // Makes the window (modeless, template 8476, no parent); false when none could be made.
    bool Create();
    HWND GetSafeHwnd() const { return window_; }
    // Destroys the window (OnDestroy runs); false when there was none.
    bool DestroyWindow();

    void SetInitCallback(InitCallback callback) { initCallback_ = callback; }
    InitCallback GetInitCallback() const { return initCallback_; }
    void SetUserValue(intptr_t value) { userValue_ = value; }
    intptr_t GetUserValue() const { return userValue_; }
    void SetKeyTarget(HWND target) { keyTarget_ = target; }
    HWND GetKeyTarget() const { return keyTarget_; }

    // --- Message handling
    // After the base initialisation: the callback with the user value and the window.
    bool OnInitDialog();
    // WM_CLOSE to every child; true when the frame itself then closes
    // (no child window, or an initialisation callback is set).
    bool OnClose();
    // WM_MOVE with the position to every child; false when there is none
    // (the base handling runs).
    bool OnMove(int32_t x, int32_t y);
    // A WM_KEYDOWN is offered to every child's pre-translation first; true
    // when one took it. Everything else is left to the base (false).
    bool PreTranslateMessage(const MSG& message);
    void OnDestroy() { keyTarget_ = nullptr; }

private:
    HWND window_ = nullptr;
    InitCallback initCallback_ = nullptr;
    intptr_t userValue_ = 0;
    HWND keyTarget_ = nullptr;
};

// The window services of the host: 0 a new frame (flag) or the main frame,
// 1 place and show or hide a window (value: a RECT* or null), 2 delete the
// frame of a window, 3 its key target := value, 4 a new frame object without
// window, 5 the window of a frame object, 6 destroy a frame object (a new
// 32-bit value from AllocAudioMemory, 1 when a window was destroyed; the
// caller frees it with FreeAudioMemory(p, 4)), 7 its initialisation callback
// := value, 8 the callback's user value := value. Handles that name no
// window, objects that are no live frame and other services answer 0.
intptr_t DspWindowService(int32_t service, void* window, intptr_t value, intptr_t unused, bool flag);

// Deletes every frame the services made (with their windows); for the end of the program.
void DestroyAllDspFrames();
// How many frame objects the services keep.
int32_t CountDspFrames();
