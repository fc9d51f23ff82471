#pragma once
// The controls of the skinned dialog: framework controls that, on a
// CSkinDialog, take their place and look from the dialog's skin. Each is its
// framework control wrapped by CSkin_BaseFunctionality, which keeps the
// control's skin name (the prefix of its keys), its font, hover state and
// brushes, places the control at its "<name>.dib" rectangle and draws its
// area from the state picture that its state chooses. On any other parent
// every message goes to the framework control, which then behaves as itself.

#include <cstdint>
#include <string>

#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "gui/widgets/time_code/smpte_edit.h"
#include "platform/afx/common_controls.h"
#include "platform/afx/controls.h"
#include "platform/ui/message_queue.h"

// Draws the picture's area under a control (CSkin_BaseFunctionality::DrawSkin).
inline constexpr UINT WM_SKIN_DRAW_ITEM = vidcraft::skin::kSkinDrawItemMessage;

namespace skin_detail {

// What every skinned control keeps.
struct SkinControlState {
    std::string name;
    int eraseMode = 1;  // 0 framework erase, 2 erase by drawing the skin, else no erase
    bool paintFrame = false;
    bool tracking = false;
    bool hovered = false;
    bool pressedIsOn = false;
    bool ownerDrawn = false;
    bool checkOnly = false;  // a toggle: only its check state draws it as on
    bool initialised = false;
    HFONT font = nullptr;
    HBRUSH brush = nullptr;
    HBITMAP pattern = nullptr;
};

int StateIndex(CWnd& control, const SkinControlState& state, const DRAWITEMSTRUCT* item);
void DrawSkinArea(CSkinDialog& dialog, CWnd& control, int stateIndex, const DRAWITEMSTRUCT& item, int space);
RECT ControlSkinRect(CSkinDialog& dialog, CWnd& control, const std::string& key, int space);
void PlaceAtSkinRect(CSkinDialog& dialog, CWnd& control, const std::string& name);
// The font of the key set on the control (the previous skin font deleted); false without one.
bool ApplySkinFont(CSkinDialog& dialog, CWnd& control, SkinControlState& state, const std::string& key);
// A point font of ".font" and ".size" (tenths of a point) when the control has no font yet.
void ApplyPointFont(CSkinDialog& dialog, CWnd& control, SkinControlState& state);
// The area (skin space) of the back picture as a pattern brush; null without the picture.
HBRUSH MakePatternBrush(CSkinDialog& dialog, const RECT& area, HBITMAP* bitmap);
void ReleaseObjects(SkinControlState& state);
// The messages every skinned control answers itself; false for the rest.
bool HandleCommon(CSkinDialog& dialog, CWnd& control, ISkinControl& skin, SkinControlState& state, UINT message,
                  WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace skin_detail

template <class T>
class CSkin_BaseFunctionality : public T, public ISkinControl {
public:
    explicit CSkin_BaseFunctionality(const char* name = "") { skin_.name = name != nullptr ? name : ""; }
    ~CSkin_BaseFunctionality() override { skin_detail::ReleaseObjects(skin_); }

    void SetSkinName(const char* name) { skin_.name = name != nullptr ? name : ""; }
    const std::string& GetSkinName() const { return skin_.name; }
    CSkinDialog* GetSkinDialog() const { return SkinParentOf(this->m_hWnd); }
    bool IsHovered() const { return skin_.hovered; }
    HFONT SkinFont() const { return skin_.font; }

    POINT GetShapeOffset() override { return POINT{0, 0}; }
    // The font of "<name>.stdfont".
    virtual void InitFromSkin() {
        if (CSkinDialog* dialog = GetSkinDialog()) skin_detail::ApplySkinFont(*dialog, *this, skin_, skin_.name + ".stdfont");
    }
    int GetStateIndex(const DRAWITEMSTRUCT* item) override { return skin_detail::StateIndex(*this, skin_, item); }
    void DrawSkin(const DRAWITEMSTRUCT& item, int space) override {
        if (CSkinDialog* dialog = GetSkinDialog())
            skin_detail::DrawSkinArea(*dialog, *this, GetStateIndex(&item), item, space);
    }
    // "<key>.dib" of the skin in the target space; empty without a skinned parent.
    RECT GetControlSkinRect(const std::string& key, int space) {
        CSkinDialog* dialog = GetSkinDialog();
        return dialog != nullptr ? skin_detail::ControlSkinRect(*dialog, *this, key, space) : RECT{};
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        CSkinDialog* dialog = GetSkinDialog();
        if (dialog == nullptr) return T::WindowProc(message, wParam, lParam);
        LRESULT result = 0;
        if (skin_detail::HandleCommon(*dialog, *this, *this, skin_, message, wParam, lParam, &result)) return result;
        result = T::WindowProc(message, wParam, lParam);
        if (message == WM_CREATE && result != -1) SetUpFromSkin();
        if (message == WM_DESTROY) skin_detail::ReleaseObjects(skin_);
        return result;
    }
    void PreSubclassWindow() override {
        T::PreSubclassWindow();
        SetUpFromSkin();
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (GetSkinDialog() != nullptr && message == WM_DRAWITEM) {
            OnSkinDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            *result = TRUE;
            return TRUE;
        }
        return T::OnChildNotify(message, wParam, lParam, result);
    }
    // A reflected owner draw: the skin in control client space.
    virtual void OnSkinDrawItem(DRAWITEMSTRUCT& item) { DrawSkin(item, SKIN_SPACE_CONTROL_CLIENT); }
    // Placement at the skin rectangle and the skin's initialisation, once.
    void SetUpFromSkin() {
        CSkinDialog* dialog = GetSkinDialog();
        if (dialog == nullptr || this->m_hWnd == nullptr || skin_.initialised) return;
        skin_.initialised = true;
        skin_detail::PlaceAtSkinRect(*dialog, *this, skin_.name);
        InitFromSkin();
    }

    skin_detail::SkinControlState skin_;
};

class CSkinButton : public CSkin_BaseFunctionality<CButton> {
public:
    using CSkin_BaseFunctionality<CButton>::CSkin_BaseFunctionality;
    // The template's initialisation, then owner-drawn.
    void InitFromSkin() override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    int GetSkinCheck() const { return check_; }
    // A toggle whose press is not drawn as switched on: only its check state counts.
    void SetCheckOnlyLook(bool on) { skin_.checkOnly = on; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int check_ = 0;
};

class CSkinStatic : public CSkin_BaseFunctionality<CStatic> {
public:
    using CSkin_BaseFunctionality<CStatic>::CSkin_BaseFunctionality;
    void InitFromSkin() override;
    // The skin, then the window text in ".color" inside the ".textrectofs" insets.
    void DrawSkin(const DRAWITEMSTRUCT& item, int space) override;
    // The text rectangle: the insets left, top, right, bottom removed.
    RECT GetTextRect(const RECT& item) const;

private:
    bool drawText_ = false;
};

class CSkinSlider : public CSkin_BaseFunctionality<CSliderCtrl> {
public:
    using CSkin_BaseFunctionality<CSliderCtrl>::CSkin_BaseFunctionality;
    void InitFromSkin() override;
    int GetResetPos() const { return (GetRangeMin() + GetRangeMax()) / 2; }
    // The thumb's rectangle (control client space) between ".thumb.from" and ".thumb.to".
    RECT GetSkinThumbRect();
    bool ResetsOnDoubleClick() const { return doubleClickResets_; }
    void SetResetsOnDoubleClick(bool on) { doubleClickResets_ = on; }
    // The position from which the slider's track counts as filled: the middle of its range.
    virtual int GetFillOrigin() const { return GetResetPos(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    bool doubleClickResets_ = false;
    DWORD lastPress_ = 0;
    bool pressed_ = false;
};

namespace skin_detail {
// The edits' shared parts.
void InitEditFromSkin(CSkinDialog& dialog, CWnd& control, SkinControlState& state);
// The client area mapped from ".dib" and ".clarea"; false when nothing changed.
bool MapEditClientArea(CSkinDialog& dialog, const std::string& name, RECT* proposed);
LRESULT ReapplyFrame(CWnd& control);
bool EditColours(CSkinDialog& dialog, const SkinControlState& state, HDC dc, LRESULT* result);
}  // namespace skin_detail

// The edits over CEdit and the time code edit, sharing their skin handling.
template <class T>
class CSkinEditBase : public CSkin_BaseFunctionality<T> {
public:
    using CSkin_BaseFunctionality<T>::CSkin_BaseFunctionality;
    void InitFromSkin() override {
        CSkin_BaseFunctionality<T>::InitFromSkin();
        if (CSkinDialog* dialog = this->GetSkinDialog()) skin_detail::InitEditFromSkin(*dialog, *this, this->skin_);
    }
    HBRUSH SkinBrush() const { return this->skin_.brush; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SKIN_REAPPLY_FRAME) return skin_detail::ReapplyFrame(*this);
        CSkinDialog* dialog = this->GetSkinDialog();
        if (dialog != nullptr && message == WM_NCCALCSIZE && lParam != 0) {
            RECT* w = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                                  : reinterpret_cast<RECT*>(lParam);
            skin_detail::MapEditClientArea(*dialog, this->skin_.name, w);
            // The control's own calculation on the changed rectangle.
            return T::WindowProc(message, wParam, lParam);
        }
        return CSkin_BaseFunctionality<T>::WindowProc(message, wParam, lParam);
    }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            if (CSkinDialog* dialog = this->GetSkinDialog())
                return skin_detail::EditColours(*dialog, this->skin_, reinterpret_cast<HDC>(wParam), result) ? TRUE
                                                                                                            : FALSE;
        return CSkin_BaseFunctionality<T>::OnChildNotify(message, wParam, lParam, result);
    }
};

class CSkinEdit : public CSkinEditBase<CEdit> {
public:
    using CSkinEditBase<CEdit>::CSkinEditBase;
};

class CSkinSmpteEdit : public CSkinEditBase<CSmpteEdit> {
public:
    using CSkinEditBase<CSmpteEdit>::CSkinEditBase;
};

class CSkinTreeCtrl : public CSkin_BaseFunctionality<CTreeCtrl> {
public:
    using CSkin_BaseFunctionality<CTreeCtrl>::CSkin_BaseFunctionality;
    void InitFromSkin() override;
    // The colours of an item in the state CDIS_* bits: ".selected" or ".normal" keys.
    void GetItemColours(UINT itemState, COLORREF* text, COLORREF* background);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CFileNameSkinCombo : public CSkin_BaseFunctionality<CComboBox> {
public:
    using CSkin_BaseFunctionality<CComboBox>::CSkin_BaseFunctionality;
    void InitFromSkin() override;
    // The item's path: its item data as a text without CBS_HASSTRINGS, else its list text.
    std::string GetItemText(int index);
    // The display text of an item: the file title, or "No active template".
    std::string GetDisplayText(int index);
    // The text rectangle: the insets read in the order left, top, bottom, right.
    RECT GetTextRect(const RECT& item) const;
    void DrawItemText(HDC dc, const RECT& rect, int index, bool selected);
    HBRUSH PatternBrush() const { return skin_.brush; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    HBRUSH selection_ = nullptr;
};

// The slider whose track fills from its range minimum (the left end).
class CLeftStdSkinSlider : public CSkinSlider {
public:
    using CSkinSlider::CSkinSlider;
    int GetFillOrigin() const override { return GetRangeMin(); }
};

// A control of a layout group whose controls move together: the skin value
// of the group's key ("dx,dy") is the group's offset, which the dialog takes
// off when it converts from skin to dialog coordinates.
class ISwitchedShapeWnd {
public:
    virtual ~ISwitchedShapeWnd() = default;
    virtual std::string GetShapeGroup() const = 0;
    virtual void SetShapeGroup(const std::string& name) = 0;
};

template <class T>
class CSwitchedShapeWnd : public T, public ISwitchedShapeWnd {
public:
    using T::T;
    std::string GetShapeGroup() const override { return group_; }
    void SetShapeGroup(const std::string& name) override { group_ = name; }
    // (0, 0) without a group, a skinned parent or a well-formed value.
    POINT GetShapeOffset() override {
        CSkinDialog* dialog = this->GetSkinDialog();
        if (dialog == nullptr || group_.empty()) return POINT{0, 0};
        return vidcraft::skin::ParseShapeOffset(dialog->GetSkinValue(group_));
    }

private:
    std::string group_;
};

// What a notifying control hands its parent with WM_SKIN_NOTIFY_PARENT
// (wParam: the control's window): the message it is about to process, and
// the answer it returns when the parent takes the message.
inline constexpr UINT WM_SKIN_NOTIFY_PARENT = vidcraft::skin::kSkinNotifyParentMessage;
struct SkinNotifyRecord {
    HWND control = nullptr;
    MSG msg{};
    LRESULT result = 0;
};

// A control that lets its parent see every message first: a parent that
// answers non-zero has taken the message, and the control returns the
// record's result without processing it.
template <class T>
class CUniversalNotifyWnd : public T {
public:
    using T::T;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        HWND parent = this->m_hWnd != nullptr ? ::GetParent(this->m_hWnd) : nullptr;
        if (parent != nullptr) {
            SkinNotifyRecord record;
            record.control = this->m_hWnd;
            record.msg.hwnd = this->m_hWnd;
            record.msg.message = message;
            record.msg.wParam = wParam;
            record.msg.lParam = lParam;
            const DWORD at = ::GetMessagePos();
            record.msg.pt = POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
            if (::SendMessage(parent, WM_SKIN_NOTIFY_PARENT, reinterpret_cast<WPARAM>(this->m_hWnd),
                              reinterpret_cast<LPARAM>(&record)) != 0)
                return record.result;
        }
        return T::WindowProc(message, wParam, lParam);
    }
};

// The time code edit of a layout group. Its skin set-up also clears its
// typing, and binds it to the current project with no value, until its
// dialog binds it to a project of its own.
class CSwSkinSmpteEdit : public CSwitchedShapeWnd<CSkinSmpteEdit> {
public:
    using CSwitchedShapeWnd<CSkinSmpteEdit>::CSwitchedShapeWnd;
    void InitFromSkin() override;
};
