#pragma once
// Layered popups: top-level windows over an owner window that show
// translucent or shaped pictures above the library's windows. The base binds
// the system's two layering functions by name in "User32.DLL" (loaded with
// the first such window and freed with the last); where they are missing
// the window stays without layering. Position, size, alpha and colour key
// are observable properties, so animations can drive them.
//
// A layered window is invisible until it is told how to show: a
// constant-alpha window by its first alpha, a per-pixel window by its first
// update.

#include <cstdint>

#include "gui/animation/animation.h"
#include "gui/animation/animation_manager.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/painting.h"

// Painters of a layered window's own WM_PAINT.
class IQZ_LayeredWindowListener {
public:
    virtual ~IQZ_LayeredWindowListener() = default;
    virtual void PaintLayeredWindow(CDC* dc, const RECT& client) = 0;
};

class CQZ_LayeredWindow : public CWnd, public CListenerAccu<IQZ_LayeredWindowListener> {
public:
    using Self = CQZ_LayeredWindow;
    // The window name every layered window is created with.
    static constexpr const char* kWindowName = "QZLayeredWindow";

    // Makes the popup, 1 x 1 at (0, 0), owned by the top-level window of
    // `owner` (none for null). A failed creation leaves the object usable
    // without layering.
    explicit CQZ_LayeredWindow(CWnd* owner);
    ~CQZ_LayeredWindow() override;

    bool IsLayeringAvailable() const { return layering_; }
    CWnd* GetOwnerWindow() const { return owner_; }

    // Position (screen) and size: each setter moves or sizes the window
    // without activating it and keeps it above its owner; the getters report
    // what was applied, which is the window's real rectangle (also after a
    // refused move, and after a move made by anyone else).
    virtual void SetPosition(int x, int y);
    virtual CQZPoint<int> GetPosition() const;
    virtual void SetSize(int cx, int cy);
    virtual CQZSize<int> GetSize() const;
    // The plain base shows no alpha of its own: opaque, without a key.
    virtual void SetAlpha(int16_t alpha);
    virtual int16_t GetAlpha() const;
    virtual void SetColorKey(COLORREF key);
    virtual COLORREF GetColorKey() const;

    // Windows holding "User32.DLL" now (the process-wide count).
    static int LibraryHolders();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Calls every painter, holding the list's lock.
    void PaintListeners(CDC* dc, const RECT& client);
    // Remembers the window's real rectangle as its position and size.
    void TakeRealRect();

    using SetLayeredFn = BOOL (*)(HWND, COLORREF, BYTE, DWORD);
    using UpdateLayeredFn = BOOL (*)(HWND, HDC, const POINT*, const SIZE*, HDC, const POINT*, COLORREF,
                                     const BLENDFUNCTION*, DWORD);
    SetLayeredFn setLayered_ = nullptr;
    UpdateLayeredFn updateLayered_ = nullptr;

private:
    bool GetLayeringAvailable() const { return layering_; }
    void PlaceWindow(int x, int y, int cx, int cy, UINT flags);

    Self* self_ = nullptr;
    CWnd* owner_ = nullptr;
    CQZPoint<int> position_{};
    CQZSize<int> size_{};
    bool layering_ = false;
    bool holdsLibrary_ = false;

public:
    template <typename T, int Access = conceptual::kReadWrite>
    using Prop = conceptual::Property<Self, T, Access>;
    Prop<bool, conceptual::kReadOnly> propLayeringAvailable;
    Prop<CQZPoint<int>> propPosition;
    Prop<CQZSize<int>> propSize;
    Prop<int16_t> propAlpha;
    Prop<COLORREF> propColorKey;
};

// One alpha and one colour key for the whole window: pixels of the key
// colour are fully transparent (with the default key 0, black ones), the
// rest shows at the alpha.
class CQZ_ConstantAlphaWindow : public CQZ_LayeredWindow {
public:
    explicit CQZ_ConstantAlphaWindow(CWnd* owner);

    // Applies both only where layering is available; stores them and
    // answers true then, else false with nothing stored.
    bool SetAlphaAndColorKey(int16_t alpha, COLORREF key);
    // SetAlphaAndColorKey with the stored key.
    void SetAlpha(int16_t alpha) override;
    int16_t GetAlpha() const override { return alpha_; }
    // Stored only: it shows with the next alpha.
    void SetColorKey(COLORREF key) override { colorKey_ = key; }
    COLORREF GetColorKey() const override { return colorKey_; }

private:
    uint8_t alpha_ = 255;
    COLORREF colorKey_ = 0;
};

// Gives `target` the window region of `source` (redrawing it): false, and
// nothing done, when either has no window or the source has no region.
bool CopyWindowRegion(CWnd* target, CWnd* source);

// Sliding popups: positions animate component by component with the
// library's cosine easing.
inline CQZPoint<int> operator+(CQZPoint<int> a, CQZPoint<int> b) { return {a.x + b.x, a.y + b.y}; }
inline CQZPoint<int> operator-(CQZPoint<int> a, CQZPoint<int> b) { return {a.x - b.x, a.y - b.y}; }

// The animation's own start and end properties take a point whole.
namespace conceptual {
template <typename Control>
struct PropertySetter<qzlibs::animation::AnimationBase<CQZPoint<int>, Control>, CQZPoint<int>> {
    using Owner = qzlibs::animation::AnimationBase<CQZPoint<int>, Control>;
    using Type = void (Owner::*)(CQZPoint<int>);
    static void Call(Owner& owner, Type setter, const CQZPoint<int>& value) { (owner.*setter)(value); }
};
template <typename Control>
struct PropertySetter<qzlibs::animation::Animation<CQZPoint<int>, Control>, CQZPoint<int>> {
    using Owner = qzlibs::animation::Animation<CQZPoint<int>, Control>;
    using Type = void (Owner::*)(CQZPoint<int>);
    static void Call(Owner& owner, Type setter, const CQZPoint<int>& value) { (owner.*setter)(value); }
};
}  // namespace conceptual

namespace qzlibs::animation {

template <>
class SmoothInterpolation<CQZPoint<int>> : public IInterpolation<CQZPoint<int>> {
public:
    CQZPoint<int> Interpolate(uint32_t previousTick, uint32_t elapsedMs) override
    {
        return {x_.Interpolate(previousTick, elapsedMs), y_.Interpolate(previousTick, elapsedMs)};
    }
    void Init(CQZPoint<int> from, CQZPoint<int> to, int32_t duration) override
    {
        x_.Init(from.x, to.x, duration);
        y_.Init(from.y, to.y, duration);
    }

private:
    SmoothInterpolation<int> x_;
    SmoothInterpolation<int> y_;
};

}  // namespace qzlibs::animation
