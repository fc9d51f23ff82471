#pragma once
// What the program's dialogs ask of the window layout engine: whether a
// window is one of its layout windows. Until the engine installs its
// answer, no window is a layout window.

class CWnd;

class ILayoutWindowServices {
public:
    virtual ~ILayoutWindowServices() = default;
    virtual bool IsLayoutWindow(const CWnd* window) const = 0;
};

// The installed services, else the default answer.
ILayoutWindowServices& LayoutWindowServices();
// Null restores the default; the caller keeps ownership.
void SetLayoutWindowServices(ILayoutWindowServices* services);
