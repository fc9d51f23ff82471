#include "gui/controls/install/gui_controls.h"

#include <strings.h>

#include <memory>

#include "gui/controls/install/control_surfaces.h"
#include "gui/controls/simple_control.h"
#include "gui/controls/uni_button.h"

namespace {

constexpr const char* kUniButtonClassName = "CQZ_UniButton";

// The real classes first, everything else by the services they replaced.
class RealControlServices : public IControlClassServices {
public:
    explicit RealControlServices(IControlClassServices& before) : before_(before) {}

    std::string CanonicalClassName(const std::string& typeName) const override {
        if (::strcasecmp(typeName.c_str(), kSimpleControlClassName) == 0) return kSimpleControlClassName;
        if (::strcasecmp(typeName.c_str(), kUniButtonClassName) == 0) return kUniButtonClassName;
        return Before().CanonicalClassName(typeName);
    }
    CWnd* Construct(const std::string& className) override {
        if (className == kSimpleControlClassName) return new CQZ_SimpleControl();
        if (className == kUniButtonClassName) return new CQZ_UniButton();
        return Before().Construct(className);
    }
    bool ApplyTemplate(CWnd* control, const std::string& className, CWnd* parent, int id,
                       const QZControlBuild& build) override {
        // The button builds its window from its record itself (CQZ_UniButton::Create),
        // as the services before already ask it to.
        if (className != kSimpleControlClassName) return Before().ApplyTemplate(control, className, parent, id, build);
        auto* simple = dynamic_cast<CQZ_SimpleControl*>(control);
        if (simple == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
        if (simple->m_hWnd == nullptr) {
            if (build.create) {
                const RECT& r = build.position;
                if (!simple->CreateEx(0, "Static", build.text.c_str(), build.style | WS_CHILD, r.left, r.top,
                                      r.right - r.left, r.bottom - r.top, parent->m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
                    return false;
            } else {
                HWND item = ::GetDlgItem(parent->m_hWnd, id);
                if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !simple->SubclassWindow(item))
                    return false;
                if (build.hasPosition) {
                    const RECT& r = build.position;
                    ::MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
                }
            }
        }
        simple->SetId(static_cast<uint32_t>(id));
        return true;
    }

private:
    IControlClassServices& Before() const { return before_; }
    IControlClassServices& before_;
};

struct Installation {
    std::unique_ptr<RealControlServices> services;
    IControlClassServices* before = nullptr;
    ControlSurfaceMaker surfacesBefore;
};

Installation& Installed() {
    static Installation installation;
    return installation;
}

}  // namespace

bool InstallGuiControls() {
    Installation& installation = Installed();
    if (installation.services) return false;
    installation.before = &GetControlClassServices();
    installation.services = std::make_unique<RealControlServices>(*installation.before);
    SetControlClassServices(installation.services.get());
    installation.surfacesBefore = SetControlSurfaceMaker(&MakeRenderContextSurface);
    return true;
}

void UninstallGuiControls() {
    Installation& installation = Installed();
    if (!installation.services) return;
    // Services set over ours may still forward to them: they then stay.
    if (&GetControlClassServices() != installation.services.get()) return;
    SetControlClassServices(installation.before);
    SetControlSurfaceMaker(std::move(installation.surfacesBefore));
    installation.services.reset();
    installation.before = nullptr;
}

bool AreGuiControlsInstalled() { return Installed().services != nullptr; }
