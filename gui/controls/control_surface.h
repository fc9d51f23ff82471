#pragma once
// The off-screen surface a skinned control paints its look into before it
// is copied to the window: a memory render context of the rendering layer,
// which sits above the controls and is made for them through one maker
// installed with the control classes (InstallGuiControls). Without a maker
// a control has no surface and paints nothing.

#include <functional>
#include <memory>

#include "platform/afx/gdi_objects.h"

class IQZMemoryRC;

class IQZControlSurface {
public:
    virtual ~IQZControlSurface() = default;
    virtual void Resize(int cx, int cy) = 0;
    // Opens the render context on `dc` for one look, and closes it.
    virtual IQZMemoryRC& Begin(CDC* dc) = 0;
    virtual void End() = 0;
    // The device context of `context` while it is this surface's open render context, else null.
    virtual CDC* ContextDC(const IQZMemoryRC* context) = 0;
    // Copies the surface to `dc` over `rect`.
    virtual void CopyTo(CDC* dc, const RECT& rect) = 0;
};

using ControlSurfaceMaker = std::function<std::unique_ptr<IQZControlSurface>()>;

// Installs the maker (an empty one: none); returns the previous one.
ControlSurfaceMaker SetControlSurfaceMaker(ControlSurfaceMaker maker);
// A new surface, null while no maker is installed.
std::unique_ptr<IQZControlSurface> MakeControlSurface();
