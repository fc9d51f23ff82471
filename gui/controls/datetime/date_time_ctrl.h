#pragma once
// The skinned date and time field: the platform's date and time picker
// ("SysDateTimePick32") keeping its fields, keys and calendar, dressed with a
// background image over its client area, a non-client border of chosen
// widths drawn from the same image, a skin font and, on request, a skinned
// button (a "Static") over its drop-down arrow and a skinned spin in place of
// its own up-down control. Listeners may set up the two custom parts
// themselves; otherwise their templates do.

#include <cstdint>
#include <memory>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/uni_button_listener.h"
#include "gui/controls/spin/spin_button.h"
#include "gui/controls/uni_button.h"
#include "gui/designs/list_control_designs.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/common_controls.h"

inline constexpr uint32_t QZDTC_FLAG_NONE = 0x0;
inline constexpr uint32_t QZDTC_FLAG_CUSTOMDROPDOWN = 0x1;
inline constexpr uint32_t QZDTC_FLAG_CUSTOMSPIN = 0x2;

// The steps of ApplyDateTimeTemplate beside those of the design record's header.
inline constexpr uint32_t QZDTC_OPTION_NONE = 0x0;
inline constexpr uint32_t QZDTC_OPTION_CREATE = 0x1;
inline constexpr uint32_t QZDTC_OPTION_SUBCLASS = 0x2;
inline constexpr uint32_t QZDTC_OPTION_MOVEWINDOW = 0x4;

// The id of the drop-down button, a child of the field.
inline constexpr UINT kDateTimeDropDownId = 101;

class CQZ_DateTimeCtrl;

class CQZ_DateTimeCtrlListener : public virtual CQZ_Listener {
public:
    ~CQZ_DateTimeCtrlListener() override = default;
    // True: the listener set the part up (its template is then not applied).
    virtual bool OnCustomDropDown(CQZ_Sender*, CQZ_UniButton*, const QZComboBoxDesign*) { return false; }
    virtual bool OnCustomSpin(CQZ_Sender*, CQZ_SpinButtonCtrl*, const QZSpinButtonDesign*) { return false; }
};

class CQZ_DateTimeCtrlListenerAccu : public CQZ_TypedListenerAccu<CQZ_DateTimeCtrlListener> {
public:
    static constexpr uint32_t kCustomDropDown = 0x1;
    static constexpr uint32_t kCustomSpin = 0x2;

protected:
    // False at once while either question is being asked or nobody listens;
    // otherwise true at the first listener that answers true.
    bool AskCustomDropDown(CQZ_Sender* sender, CQZ_UniButton* button, const QZComboBoxDesign* design);
    bool AskCustomSpin(CQZ_Sender* sender, CQZ_SpinButtonCtrl* spin, const QZSpinButtonDesign* design);

private:
    bool asking_ = false;
};

class CQZ_DateTimeCtrl : public CDateTimeCtrl, public CQZ_DateTimeCtrlListenerAccu, public CQZ_UniButtonListener {
    DECLARE_DYNAMIC(CQZ_DateTimeCtrl)
public:
    CQZ_DateTimeCtrl();
    ~CQZ_DateTimeCtrl() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_DateTimeCtrlListenerAccu::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener) { CQZ_DateTimeCtrlListenerAccu::RemoveListenerIfSet(listener); }

    // Create (when no window exists: the record's extended style, style,
    // rectangle and id under `parent`), subclass (the parent's item of the
    // record's id), move, margins, custom flags, font and background, as the
    // record's options say. The record holds the rectangle in its designer
    // words 0..3 and the id in word 5; its two words after them are the
    // window style and extended style. False for a null parent or record or
    // when the window cannot be made or subclassed (the steps before stay).
    bool ApplyDateTimeTemplate(CWnd* parent, const QZDateTimeDesign* record);
    // Stores the flags and makes the custom parts they name; true. A part
    // that cannot be made leaves the picker's own in place.
    bool SetCustomFlags(uint32_t flags, const QZComboBoxDesign* buttonTemplate, const QZSpinButtonDesign* spinTemplate);
    void SetDateTimeFont(const LOGFONT& font, bool redraw);
    // Stores the placement and copies its source rectangle of the image (the
    // whole image when all 0); false without an image.
    bool SetBackground(const CQZ_DIBBase* image, const QZBitmapPlacement& placement);
    // Answers the margins before. A client edge goes; otherwise the frame is
    // recalculated when the margins change.
    RECT SetNonClientMargins(const RECT& margins);

    uint32_t GetCustomFlags() const { return customFlags_; }
    CQZ_UniButton& GetDropDownButton() { return dropDown_; }
    CQZ_SpinButtonCtrl& GetSpin() { return spin_; }
    HFONT GetDateTimeFont() const { return font_; }
    const RECT& GetNonClientMargins() const { return margins_; }
    const CQZ_DIB& GetBackground() const { return background_; }

    // The drop-down button's presses and releases reach the picker as its own.
    void OnUniButtonDown(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnUniButtonUp(CQZ_Sender* sender, UINT flags, POINT* point) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateCustomDropDown(const QZComboBoxDesign* buttonTemplate);
    void AttachCustomSpin(const QZSpinButtonDesign* spinTemplate);
    void ForwardFromButton(UINT message, UINT flags, const POINT* point);
    bool HasMargins() const;
    bool EraseWithImage(HDC dc);
    void PaintFrame();
    CQZ_Sender Sender();

    uint32_t customFlags_ = QZDTC_FLAG_NONE;
    CQZ_UniButton dropDown_;
    CQZ_SpinButtonCtrl spin_;
    HFONT font_ = nullptr;
    RECT margins_{0, 0, 0, 0};
    CQZ_DIB background_;
    QZBitmapPlacement placement_{};
};
