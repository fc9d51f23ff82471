#pragma once
// The window of a drop-down: a constant-alpha layered popup over the
// top-level window of the container's parent window, hosting a skinned
// dialog as its child. Its own background is the colour key, so only the
// dialog shows. It owns the dialog and destroys it with itself. Shown, it
// fades in on window timer 1, timed by the performance counter. Deactivated
// by a window that is not one of its container's child drop-downs it hides,
// unchecks the opener and hides the parent containers' drop-downs up to the
// window being activated; activated, it hides its child containers'
// drop-downs and keeps its owner's caption drawn active.

#include <cstdint>
#include <memory>

#include "gui/controls/base/high_performance_timer.h"
#include "gui/drawing/layered_windows.h"
#include "gui/dropdown/drop_down_container.h"

class CQZ_BeautyDialog;

// The fade-in's timer and step.
inline constexpr uintptr_t kDropDownFadeTimer = 1;
inline constexpr UINT kDropDownFadeStepMs = 40;
// The colour key of the window's own background.
inline constexpr COLORREF kDropDownColorKey = 0xFF00FF;

class CQZ_DropDownDialog : public CQZ_ConstantAlphaWindow {
public:
    // Makes the hidden window; check m_hWnd whether it was made.
    CQZ_DropDownDialog(CQZ_DropDownContainer* container, CWnd* owner);
    ~CQZ_DropDownDialog() override;

    // Takes the dialog (null is ignored, the dialog held stays): it becomes
    // this window's child at 0, 0 and is destroyed with this window. A
    // dialog held before is destroyed.
    void SetDialog(CQZ_BeautyDialog* dialog);
    CQZ_BeautyDialog* GetDialog() const { return dialog_; }
    // An empty skinned dialog when there is none, created from the template
    // as this window's child; its designer loads the layout (folder, file).
    // Then this window takes the dialog's size at 0, 0, hidden. False when
    // the dialog cannot be created or the layout does not load; the dialog
    // stays held either way.
    bool LoadDialog(const char* folder, const char* file, uint32_t templateId);
    // Sizes this window to the dialog's window, after `after` in z-order, hidden.
    void FitToDialog(HWND after);

    // Milliseconds from alpha 0 to 255.
    uint32_t GetFadeDuration() const { return fadeDuration_; }
    void SetFadeDuration(uint32_t ms) { fadeDuration_ = ms; }
    // QZDDC_FADE_IN fades in from alpha 0, QZDDC_OPAQUE shows at 255; other bits are ignored.
    uint32_t GetFadeFlags() const { return fadeFlags_; }
    void SetFadeFlags(uint32_t flags) { fadeFlags_ = flags; }
    CQZ_DropDownContainer* GetContainer() const { return container_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnShowWindow(bool shown);
    void OnFadeTimer();
    void OnActivate(UINT state, HWND other);
    void OnPaint();
    void DestroyDialog();
    HWND Owner() const;

    CQZ_BeautyDialog* dialog_ = nullptr;
    CQZ_DropDownContainer* container_ = nullptr;
    std::unique_ptr<CQZHighPerformanceTimer> timer_;
    uint32_t fadeDuration_ = 200;
    uint32_t fadeFlags_ = QZDDC_FADE_IN;
};
