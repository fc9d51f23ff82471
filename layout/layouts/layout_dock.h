// The docking object of a layout with LAYOUT_OPT_DOCKING. It holds nothing
// yet: the arrangement of docked windows comes with the docking of windows,
// and until then capturing an arrangement keeps nothing.
#pragma once

namespace layout {

class CLayout;

class CLayoutDock {
public:
    explicit CLayoutDock(CLayout* layout) : m_layout(layout) {}
    virtual ~CLayoutDock() = default;
    // Takes the present arrangement of the layout's windows; nothing to take yet.
    virtual void CaptureLayout() {}
    CLayout* GetLayout() const { return m_layout; }

private:
    CLayout* m_layout;
};

}  // namespace layout
