#pragma once
// A drop-down: a skinned dialog that pops up beside the control carrying the
// opener part and closes when the user activates another window or uses one
// of its registered controls. The container listens to its opener, owns the
// layered drop-down window that hosts the content dialog, places it by its
// placement value, and reports to its own listeners. Containers nest: a
// nested one knows its parent container, a container owns its children.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/drop_down_opener.h"
#include "gui/dialogs/beauty_dialog_designer.h"
#include "gui/observers/listener_list.h"

class CQZ_BeautyDialog;
class CQZ_DropDownDialog;
class CWnd;

class CQZ_DropDownContainerListener : public virtual CQZ_Listener {
public:
    virtual void OnDropDownOpened(CQZ_Sender* /*sender*/, int32_t /*value*/) {}
    virtual bool QueryCloseOnCommand(CQZ_Sender* /*sender*/, int32_t /*value*/) { return true; }
    virtual void OnContentLayout(CQZ_Sender* /*sender*/, CQZ_BeautyDialog* /*content*/) {}
    virtual void OnContentControl(CQZ_Sender* /*sender*/, CQZ_BeautyDialog* /*content*/, int32_t /*controlId*/) {}
};

class CQZ_DropDownContainerListenerAccu : public CQZ_TypedListenerAccu<CQZ_DropDownContainerListener> {
public:
    static constexpr uint32_t kOpened = 0x1;
    static constexpr uint32_t kCloseQuery = 0x2;
    static constexpr uint32_t kContentLayout = 0x4;
    static constexpr uint32_t kContentControl = 0x8;

    virtual void NotifyDropDownOpened(CQZ_Sender* sender, int32_t value);
    // The answers combined with AND: true when nobody answers.
    virtual bool NotifyQueryCloseOnCommand(CQZ_Sender* sender, int32_t value);
    virtual void NotifyContentLayout(CQZ_Sender* sender, CQZ_BeautyDialog* content);
    virtual void NotifyContentControl(CQZ_Sender* sender, CQZ_BeautyDialog* content, int32_t controlId);
};

// Container flags.
inline constexpr uint32_t QZDDC_OPEN_ON_HOVER = 0x01;
inline constexpr uint32_t QZDDC_OPEN_ON_PRESS = 0x02;
inline constexpr uint32_t QZDDC_FADE_IN = 0x04;
inline constexpr uint32_t QZDDC_OPAQUE = 0x08;
inline constexpr uint32_t QZDDC_RELAY_ONLY = 0x10;

// Placements: where the drop-down goes beside the opener's rectangle.
inline constexpr uint32_t QZDDC_LEFT_TOP = 0;
inline constexpr uint32_t QZDDC_RIGHT_TOP = 1;
inline constexpr uint32_t QZDDC_ABOVE_LEFT = 2;
inline constexpr uint32_t QZDDC_ABOVE_RIGHT = 4;
inline constexpr uint32_t QZDDC_BELOW_LEFT = 8;  // also every value not listed
inline constexpr uint32_t QZDDC_BELOW_RIGHT = 16;

struct QZDropDownContainerSetup {
    CQZ_DropDownContainerOpener* opener = nullptr;
    CQZ_BeautyDialog* content = nullptr;  // handed over when given
    CQZ_DropDownContainerListener* listener = nullptr;
    CWnd* parent = nullptr;
    uint32_t flags = QZDDC_OPEN_ON_HOVER | QZDDC_FADE_IN;
    uint32_t placement = QZDDC_BELOW_LEFT;
    int32_t gap = 0;
    uint32_t fadeTime = 200;
    uint32_t contentResourceId = 0;
    uint32_t ownerValue = 0;
    std::string layoutFolder;
    std::string layoutFile;
};

// The drop-down window's rectangle on the screen for an opener rectangle, the
// content's size, a placement and a gap.
RECT PlaceDropDown(const RECT& opener, int width, int height, uint32_t placement, int gap);

class CQZ_DropDownContainer : public CQZ_DropDownContainerListenerAccu,
                              public IQZ_DropDownContainerOpenerListener,
                              public CQZ_BeautyDialogDesignerListener {
public:
    CQZ_DropDownContainer();
    // Destroys the drop-down window (and with it the content), the close
    // commands and the child containers, and leaves the lists of every
    // opener it is still registered with.
    ~CQZ_DropDownContainer() override;
    CQZ_DropDownContainer(const CQZ_DropDownContainer&) = delete;
    CQZ_DropDownContainer& operator=(const CQZ_DropDownContainer&) = delete;

    bool InitFromSetup(const QZDropDownContainerSetup& setup);
    // False for a null parent. With `create` a drop-down window is made.
    bool InitContainer(CWnd* parent, uint32_t ownerValue, bool create);
    // Leaves the old opener's list, then joins the new one's (mask 0). False
    // for null, after the old opener was dropped.
    bool SetOpener(CQZ_DropDownContainerOpener* opener);
    // Forgets the opener without leaving its list; answers it.
    CQZ_DropDownContainerOpener* DetachOpener();
    // Hands the dialog to the drop-down window (which then owns it); false for null.
    bool SetContentDialog(CQZ_BeautyDialog* dialog);
    // An empty skinned dialog made from the resource, its layout loaded by its
    // designer; false when the layout does not load.
    bool LoadContent(const char* folder, const char* file, uint32_t resourceId);
    void NotifyContentControls(CQZ_BeautyDialog* content);
    void AddCloseCommand(int32_t controlId, int32_t value, uint16_t code);
    void SetContainerFlags(uint32_t flags);
    uint32_t GetContainerFlags() const { return flags_; }
    void SetPlacement(uint32_t placement, int32_t gap);
    uint32_t GetOwnerValue() const { return ownerValue_; }

    CQZ_DropDownDialog* GetDropDownWindow() const { return window_.get(); }
    CQZ_BeautyDialog* GetContentDialog() const;
    CQZ_DropDownContainerOpener* GetOpener() const { return opener_; }
    CQZ_DropDownContainer* GetParentContainer() const { return parent_; }
    CWnd* GetParentWindow() const { return parentWindow_; }
    // Takes the child; it learns this container as its parent.
    CQZ_DropDownContainer* AddChildContainer(std::unique_ptr<CQZ_DropDownContainer> child);

    // Without an opener or a content dialog the drop-down has no place: it is
    // not shown and one log line says why (false then).
    bool ShowDropDown(bool show);
    bool ComputeDropDownRect(RECT* rect);
    void ActivateRootOwner();
    static void HideContainerChain(CQZ_DropDownContainer* container, HWND activated);
    void ShowChildContainers(int command);
    bool IsChildContainerWindow(HWND window) const;

    // The opener's events.
    void OnOpenerPressed(CQZ_Sender* sender, int32_t value) override;
    void OnOpenerHover(CQZ_Sender* sender, int32_t value) override;
    void OnOpenerDestroyed(CQZ_DropDownContainerOpener* opener) override;
    // The content dialog's designer: its messages and the start of its layout.
    bool qzbddWindowProc(CQZ_Sender* sender, LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam) override;
    void qzbddDialogSectionRead(CQZ_Sender* sender, const char* dialogName, void* layoutReader) override;

private:
    bool EnsureWindow();
    void JoinContent(CQZ_BeautyDialog* content);
    void LeaveOpener(CQZ_DropDownContainerOpener* opener);
    CQZ_Sender Sender() { return CQZ_Sender(this, 0); }

    CWnd* parentWindow_ = nullptr;
    CQZ_DropDownContainerOpener* opener_ = nullptr;
    // Every opener whose list holds this container (DetachOpener keeps it there).
    std::vector<CQZ_DropDownContainerOpener*> registeredWith_;
    std::unique_ptr<CQZ_DropDownDialog> window_;
    uint32_t flags_ = QZDDC_OPEN_ON_HOVER | QZDDC_FADE_IN;
    uint32_t placement_ = QZDDC_BELOW_LEFT;
    int32_t gap_ = 0;
    uint32_t ownerValue_ = 0;
    CQZ_DropDownContainer* parent_ = nullptr;
    std::vector<std::unique_ptr<CQZ_DropDownContainer>> children_;
    struct CloseCommand {
        int32_t value = 0;
        uint16_t code = 0;
    };
    std::map<int32_t, CloseCommand> closeCommands_;
};
