#pragma once
// Mouse handlers: a gesture over the arranger that outlives one message
// (dragging an object, a file from the media explorer, storyboard slots) is
// run by a reference-counted handler object. Whoever sees the mouse makes a
// handler for the gesture, feeds it the button-down, moves and button-up,
// and releases it at the end of the gesture; the handler deletes itself
// with its last reference. CMouseHandler is the common base; the factories
// pick the class for the project's draw mode.
//
// The file handlers of the timeline and the storyboard and the draw-mode
// window's own mouse interface are not built yet: their factories answer
// null and say so in the log once.
//
// User-interface thread only; the reference count is atomic.

#include <atomic>
#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/com/unknown.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;
struct ViewRect;

// {2047F2FD-7D1C-4F39-84E5-D0A1E206683E}
inline constexpr IID IID_IMouseHandler = {
    0x2047F2FD, 0x7D1C, 0x4F39, {0x84, 0xE5, 0xD0, 0xA1, 0xE2, 0x06, 0x68, 0x3E}};

inline constexpr size_t kMouseHandlerPathSize = 260;

struct IMouseHandler : public IUnknown {
    // True when a path was set.
    virtual bool SetDragFile(const char* path) = 0;
    // True when the handler takes the gesture.
    virtual bool OnButtonDown(ProjektInfo* pi, PlayListEntry* object, HWND window, UINT keys, int32_t x,
                              int32_t y) = 0;
    // True between button down and button up.
    virtual bool IsActive() const = 0;
    virtual bool OnMouseMove(ProjektInfo* pi, int32_t value, HWND window, UINT keys, int32_t x, int32_t y,
                             bool keepDragging) = 0;
    virtual bool OnButtonUp(ProjektInfo* pi, PlayListEntry* object, HWND window, UINT keys, int32_t x,
                            int32_t y) = 0;
    virtual intptr_t GetDragCursor() = 0;
    virtual int DrawDragFeedback(ProjektInfo* pi, ViewRect* rect, const char* path, int32_t position) = 0;
    // Ends the gesture (IsActive false).
    virtual void Reset() = 0;

protected:
    ~IMouseHandler() = default;
};

class CMouseHandler : public IMouseHandler {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    bool SetDragFile(const char* path) override;
    bool OnButtonDown(ProjektInfo* pi, PlayListEntry* object, HWND window, UINT keys, int32_t x, int32_t y) override;
    bool IsActive() const override { return active_; }
    bool OnMouseMove(ProjektInfo* pi, int32_t value, HWND window, UINT keys, int32_t x, int32_t y,
                     bool keepDragging) override;
    bool OnButtonUp(ProjektInfo* pi, PlayListEntry* object, HWND window, UINT keys, int32_t x, int32_t y) override;
    intptr_t GetDragCursor() override { return 0; }
    int DrawDragFeedback(ProjektInfo*, ViewRect*, const char*, int32_t) override { return 0; }
    void Reset() override { active_ = false; }

    const char* DragFile() const { return path_; }
    int32_t FileKind() const { return kind_; }
    int32_t MediaKind() const { return mediaKind_; }
    POINT LastPoint() const { return lastPoint_; }

    // Handlers alive now (every class derived from this one).
    static int LiveCount();

protected:
    CMouseHandler();
    virtual ~CMouseHandler();
    CMouseHandler(const CMouseHandler&) = delete;
    CMouseHandler& operator=(const CMouseHandler&) = delete;

    // The point, in client coordinates of `window`, becomes the last point in
    // client coordinates of the project's arranger window. False (nothing
    // stored) without project, window of the project or window.
    bool StorePoint(ProjektInfo* pi, HWND window, int32_t x, int32_t y);

private:
    std::atomic<LONG> refs_{0};
    bool active_ = false;
    char path_[kMouseHandlerPathSize] = {};
    int32_t kind_ = 0;
    int32_t mediaKind_ = 0;
    GUID kindInfo_{};
    POINT lastPoint_{-1, -1};
};

// The handler of a draw-mode window's own drags: the moves go to that window.
class CDrawModeWindowMouseHandler final : public CMouseHandler {
public:
    CDrawModeWindowMouseHandler() = default;
    bool OnMouseMove(ProjektInfo* pi, int32_t value, HWND window, UINT keys, int32_t x, int32_t y,
                     bool keepDragging) override;
};

// The arranger window of a project: the window its views draw into (null
// without one). The handlers' points are kept in its client coordinates.
HWND ArrangerWindowOf(ProjektInfo* pi);
// Tests without a real view name the window (null: the view's again).
void SetArrangerWindowOverride(HWND window);
// The same for one project, ahead of the one for all (null: forget it).
void SetArrangerWindowOverrideFor(const ProjektInfo* pi, HWND window);

// The factories: a handler with one reference, or null.
IMouseHandler* CreateFileMouseHandler(const char* path);
IMouseHandler* CreateFileMouseHandlerForProject(ProjektInfo* recordProject);
IMouseHandler* CreateStoryBoardMouseHandler(ProjektInfo* pi);
IMouseHandler* CreateDrawModeWindowMouseHandler(ProjektInfo* pi, PlayListEntry* object);

// Releases *handler and nulls it (nothing for null).
void ReleaseMouseHandler(IMouseHandler** handler);
