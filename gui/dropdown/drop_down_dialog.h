#pragma once
// The window of a drop-down: a layered top-level popup with a constant alpha,
// owned by the top-level window of the container's parent window, holding
// the content dialog as its child. It owns the content and destroys it with
// itself. Deactivated by a window that is not one of its container's child
// drop-downs it hides, unchecks the opener and hides the parent containers'
// drop-downs up to the window being activated; activated, it hides its child
// containers' drop-downs and keeps its owner's frame drawn active.

#include <cstdint>

#include "platform/afx/wnd.h"

class CQZ_BeautyDialog;
class CQZ_DropDownContainer;

// The fade-in's timer and step.
inline constexpr uintptr_t kDropDownFadeTimer = 1;
inline constexpr UINT kDropDownFadeStepMs = 40;

class CQZ_DropDownDialog : public CWnd {
public:
    // Makes the hidden window; check m_hWnd whether it was made.
    CQZ_DropDownDialog(CQZ_DropDownContainer* container, CWnd* parent);
    ~CQZ_DropDownDialog() override;

    // Takes the dialog (ignored for null): it becomes this window's child at
    // 0, 0 and is destroyed with this window. A content held before is destroyed.
    void SetContent(CQZ_BeautyDialog* dialog);
    CQZ_BeautyDialog* GetContent() const { return content_; }
    // An empty skinned dialog as content when there is none, made from the
    // resource as this window's child; its designer loads the layout (folder,
    // file) and this hidden window takes its size. False when the dialog
    // cannot be made or the layout does not load.
    bool LoadContent(const char* folder, const char* file, uint32_t resourceId);
    // Sizes this window to the content's window rectangle, after `after` in
    // z-order, hidden.
    void FitToContent(HWND after);

    uint32_t GetFadeTime() const { return fadeTime_; }
    void SetFadeTime(uint32_t ms) { fadeTime_ = ms; }
    // The container's flags: 0x4 starts transparent and fades in, 0x8 opaque.
    uint32_t GetFlags() const { return flags_; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    // The constant alpha the window shows with now.
    uint8_t GetAlpha() const { return alpha_; }
    CQZ_DropDownContainer* GetContainer() const { return container_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnShown();
    void OnFadeTick();
    void OnActivated(bool active, HWND other);
    void SetAlphaNow(uint8_t alpha);
    void DestroyContent();
    HWND Owner() const;

    CQZ_DropDownContainer* container_ = nullptr;
    CQZ_BeautyDialog* content_ = nullptr;
    uint32_t fadeTime_ = 200;
    uint32_t flags_ = 0;
    uint8_t alpha_ = 255;
    DWORD fadeStart_ = 0;
};
