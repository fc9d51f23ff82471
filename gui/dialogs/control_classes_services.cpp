#include "gui/dialogs/control_classes_services.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "gui/controls/uni_button.h"

namespace {

struct ClassRow {
    const char* name;
    const char* windowClass;
};

// The control classes in the designer's order, with the standard window
// class each is drawn as until the skinned control exists.
constexpr ClassRow kClasses[] = {
    {"CQZ_UniButton", "Button"},         {"CQZ_Static", "Static"},
    {"CQZ_ColorFrame", "Static"},        {"CQZ_Edit", "Edit"},
    {"CQZ_ComboBox", "ComboBox"},        {"CQZ_Fader", "Static"},
    {"CQZ_ListBox", "ListBox"},          {"CQZ_FarbTafelCtrl", "Static"},
    {"CQZ_Knob", "Static"},              {"CQZ_ListCtrl", "SysListView32"},
    {"CQZ_PeakMeterCtrl", "msctls_progress32"}, {"CQZ_PointField", "Static"},
    {"CQZ_RichEditCtrlEx", "RichEdit20A"}, {"CQZ_ScrollBar", "ScrollBar"},
    {"CQZ_SpinButtonCtrl", "msctls_updown32"}, {"CQZ_StatusBarCtrl", "msctls_statusbar32"},
    {"CQZ_TabCtrl", "SysTabControl32"},  {"CQZ_DateTimeCtrl", "Static"},
    {"CQZ_ColorWheel", "Static"},
};

const ClassRow* FindRow(const std::string& name) {
    for (const ClassRow& row : kClasses) {
        if (strcasecmp(row.name, name.c_str()) == 0) return &row;
    }
    return nullptr;
}

constexpr const char* kUniButton = "CQZ_UniButton";

// Builds a skinned button from its layout entry: its record copied with the
// entry's build bits, the window made or subclassed by the button itself,
// and a parent that listens to buttons (the skinned dialog) registered for
// all its events, as the dialog's own caption buttons are.
bool ApplyUniButton(CQZ_UniButton& button, CWnd* parent, int id, const QZControlBuild& build) {
    QZUniButtonDesign design;
    if (build.record != nullptr) design = *static_cast<const QZUniButtonDesign*>(build.record);
    design.options &= ~(QZB_BUILD_SUBCLASS | QZB_BUILD_CREATE | QZB_BUILD_POSITION);
    design.options |= build.create ? QZB_BUILD_CREATE : QZB_BUILD_SUBCLASS;
    if (build.hasPosition) {
        design.options |= QZB_BUILD_POSITION;
        design.position = build.position;
    }
    if (build.record == nullptr) snprintf(design.text, sizeof design.text, "%s", build.text.c_str());
    if (!build.create && button.m_hWnd == nullptr) {
        HWND item = ::GetDlgItem(parent->m_hWnd, id);
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr) return false;
    }
    const bool hadWindow = button.m_hWnd != nullptr;
    if (!button.Create(parent, static_cast<UINT>(id), design)) return false;
    if (!build.create && !hadWindow && build.hasPosition) {
        const RECT& r = build.position;
        ::MoveWindow(button.m_hWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    if (auto* listener = dynamic_cast<CQZ_UniButtonListener*>(parent)) {
        button.RemoveListenerIfSet(listener);
        button.AddListenerForEvents(listener, 0);
    }
    return true;
}

class PlainControlServices : public IControlClassServices {
public:
    std::string CanonicalClassName(const std::string& typeName) const override {
        const ClassRow* row = FindRow(typeName);
        return row != nullptr ? row->name : std::string();
    }
    CWnd* Construct(const std::string& className) override {
        const ClassRow* row = FindRow(className);
        if (row == nullptr) return nullptr;
        if (std::strcmp(row->name, kUniButton) == 0) return new CQZ_UniButton();
        return new CQZPlainControl(row->name);
    }
    bool ApplyTemplate(CWnd* control, const std::string& className, CWnd* parent, int id,
                       const QZControlBuild& build) override {
        if (className == kUniButton) {
            auto* button = dynamic_cast<CQZ_UniButton*>(control);
            if (button == nullptr || parent == nullptr || parent->m_hWnd == nullptr) return false;
            return ApplyUniButton(*button, parent, id, build);
        }
        auto* plain = dynamic_cast<CQZPlainControl*>(control);
        const ClassRow* row = FindRow(className);
        if (plain == nullptr || row == nullptr || plain->ClassName() != row->name || parent == nullptr ||
            parent->m_hWnd == nullptr)
            return false;
        if (plain->m_hWnd == nullptr) {
            if (build.create) {
                const RECT& r = build.position;
                const DWORD style = build.style | WS_CHILD;
                if (!plain->CreateEx(0, row->windowClass, build.text.c_str(), style, r.left, r.top,
                                     r.right - r.left, r.bottom - r.top, parent->m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
                    return false;
            } else {
                HWND item = ::GetDlgItem(parent->m_hWnd, id);
                if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !plain->SubclassWindow(item))
                    return false;
                if (build.hasPosition) {
                    const RECT& r = build.position;
                    ::MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
                }
            }
        }
        plain->KeepRecord(build.source.name, build.record);
        return true;
    }
};

PlainControlServices& DefaultServices() {
    static PlainControlServices services;
    return services;
}

IControlClassServices* g_services = nullptr;

}  // namespace

IControlClassServices& GetControlClassServices() {
    return g_services != nullptr ? *g_services : DefaultServices();
}

void SetControlClassServices(IControlClassServices* services) { g_services = services; }

CQZPlainControl::CQZPlainControl(std::string className) : className_(std::move(className)) {}

CQZPlainControl::~CQZPlainControl() {
    if (record_ != nullptr) DeleteTemplateRecord(className_, record_);
}

void CQZPlainControl::KeepRecord(const std::string& templateName, const void* record) {
    templateName_ = templateName;
    if (record_ != nullptr) {
        DeleteTemplateRecord(className_, record_);
        record_ = nullptr;
    }
    const QZTemplateClass* cls = FindTemplateClass(className_);
    if (cls == nullptr || record == nullptr) return;
    record_ = cls->create();
    cls->copy(record_, record);
}
