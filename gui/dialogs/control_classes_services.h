#pragma once
// How the dialog designer reaches the skinned control classes: a control
// object by class name, and the build of its window from a template (create
// a new child, or subclass the dialog item of that id). The default builds
// a CQZ_UniButton for "CQZ_UniButton" (a parent that is a button listener,
// as the skinned dialog is, hears its clicks); for the other classes it
// makes or subclasses a plain window of the matching standard class and
// keeps a copy of the template's design record, so the control sits where
// the layout says and draws plainly; the control set registers its own classes.

#include <cstdint>
#include <string>

#include "gui/templates/control_templates.h"
#include "platform/afx/wnd.h"

// What one layout entry asks of its control's window.
struct QZControlBuild {
    bool create = false;        // false: subclass the parent's item of that id
    uint32_t style = 0;         // 0: the template's (or, subclassing, the window's own)
    bool hasPosition = false;
    RECT position{0, 0, 0, 0};  // parent client coordinates
    std::string text;           // empty: none
    QZControlTemplate source;   // the template the record is copied from
    // The control's record, of its own class: the template's copied, the
    // entry's fields (bits, style, rectangle, id, text) written in, and the
    // designer's listeners heard. Valid for the call; controls copy it.
    const void* record = nullptr;
};

class IControlClassServices {
public:
    virtual ~IControlClassServices() = default;
    // The class name as the designer knows it (any letter case matches),
    // empty for a name no class has.
    virtual std::string CanonicalClassName(const std::string& typeName) const = 0;
    // A new control object of the class, null for an unknown class.
    virtual CWnd* Construct(const std::string& className) = 0;
    // Builds or subclasses the control's window: false (the control as it
    // was) when the window cannot be made, the item does not exist or the
    // control is not of the class.
    virtual bool ApplyTemplate(CWnd* control, const std::string& className, CWnd* parent, int id,
                               const QZControlBuild& build) = 0;
};

// The services in use (the default until others are set); null restores the default.
IControlClassServices& GetControlClassServices();
void SetControlClassServices(IControlClassServices* services);

// The control object the default services make for the classes without a
// control of their own yet: a plain window with the copy of its design record.
class CQZPlainControl : public CWnd {
public:
    explicit CQZPlainControl(std::string className);
    ~CQZPlainControl() override;
    const std::string& ClassName() const { return className_; }
    // The copy of the record it was built from (null when its class has no reader).
    const void* DesignRecord() const { return record_; }
    const std::string& TemplateName() const { return templateName_; }
    // Keeps a copy of the record (of this control's class) and the template's name.
    void KeepRecord(const std::string& templateName, const void* record);

private:
    std::string className_;
    std::string templateName_;
    void* record_ = nullptr;
};
