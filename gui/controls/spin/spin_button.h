#pragma once
// The skinned spin button: the platform's up-down control ("msctls_updown32")
// keeping its own value, buddy, auto-repeat and notifications, and, when
// owner drawing is on, painting its two halves from six skin images (normal,
// pressed and highlighted, each for up and down). The halves split the
// client area at the middle; the lower one takes the odd pixel. A hover
// highlight follows the pointer on a 40 ms timer until it leaves both halves.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/designs/list_control_designs.h"
#include "platform/afx/common_controls.h"

inline constexpr uint32_t QZSP_FLAG_NONE = 0x0;
inline constexpr uint32_t QZSP_FLAG_OWNERDRAWN = 0x1;
inline constexpr uint32_t QZSP_FLAG_NOOVERLAP = 0x2;

// The steps of ApplyTemplate beside QZSP_OPT_SETDIBS of the design record's header.
inline constexpr uint32_t QZSP_OPT_NONE = 0x0;
inline constexpr uint32_t QZSP_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZSP_OPT_CREATE = 0x2;
inline constexpr uint32_t QZSP_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZSP_OPT_INIT = 0x10;

// Button state bits.
inline constexpr uint32_t kSpinUpPressed = 0x1;
inline constexpr uint32_t kSpinDownPressed = 0x2;
inline constexpr uint32_t kSpinUpHighlighted = 0x4;
inline constexpr uint32_t kSpinDownHighlighted = 0x8;

// Image indexes: even the up half, odd the down half.
inline constexpr int kSpinUpNormal = 0;
inline constexpr int kSpinDownNormal = 1;
inline constexpr int kSpinUpPressedImage = 2;
inline constexpr int kSpinDownPressedImage = 3;
inline constexpr int kSpinUpHighlightedImage = 4;
inline constexpr int kSpinDownHighlightedImage = 5;
inline constexpr int kSpinImageCount = 6;

inline constexpr UINT_PTR kSpinHoverTimer = 8134;
inline constexpr UINT kSpinHoverInterval = 40;

class CQZ_SpinButtonCtrl : public CSpinButtonCtrl, public CQZ_ControlBase {
    DECLARE_DYNAMIC(CQZ_SpinButtonCtrl)
public:
    CQZ_SpinButtonCtrl();
    ~CQZ_SpinButtonCtrl() override;

    // Subclass (the parent's item `id`), create (the record's style and
    // rectangle: designer words 0 and 1..4), move, SetSpinFlags, then the six
    // images under their option bits. 1 on success; 0 for a null parent or
    // record, a missing item, a failed subclass or create (the steps before stay).
    int ApplyTemplate(CWnd* parent, UINT id, const QZSpinButtonDesign* record);
    // Stores the flags, widens the window by a non-zero correction, keeps a
    // buddy from painting under the spin (QZSP_FLAG_NOOVERLAP) and splits the
    // client area into the two halves.
    void SetSpinFlags(uint32_t flags, const RECT& correction);
    // The placement of `index` becomes `placement` when given; with a bitmap
    // that placement's part is scaled to its half's size (borders kept
    // unscaled) into the stored image. 1 when done or when there is nothing
    // to do (no bitmap, an index outside 0..5: nothing is stored then); 0
    // for a placement outside the bitmap (the old placement is kept) or a
    // failed scaling (the stored image is then empty).
    int SetSpinBitmap(int index, const CQZ_DIBBase* bitmap, const RECT* placement, const RECT* borders);
    // 1 over the up half, 2 over the down half, 0 elsewhere; without a point
    // the pointer's position is taken.
    int HitButton(const POINT* point = nullptr) const;

    uint32_t GetSpinFlags() const { return spinFlags_; }
    uint32_t GetButtonState() const { return buttonState_; }
    UINT_PTR GetHoverTimer() const { return hoverTimer_; }
    const RECT& GetUpRect() const { return upRect_; }
    const RECT& GetDownRect() const { return downRect_; }
    // The stored image and placement of an index (null / empty outside 0..5).
    const CQZ_DIB* GetSpinDib(int index) const;
    RECT GetSpinPlacement(int index) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool OwnerDrawn() const { return (spinFlags_ & QZSP_FLAG_OWNERDRAWN) != 0; }
    void Paint();
    void OnPress(POINT point);
    void OnRelease();
    void OnMove(POINT point);
    // True when the timer message is answered without the default processing.
    bool OnHoverTick();
    void Refresh();
    void KeepBuddyClear();

    uint32_t spinFlags_ = QZSP_FLAG_NONE;
    uint32_t buttonState_ = 0;
    UINT_PTR hoverTimer_ = 0;
    RECT clientRect_{0, 0, 0, 0};
    RECT upRect_{0, 0, 0, 0};
    RECT downRect_{0, 0, 0, 0};
    std::array<std::unique_ptr<CQZ_DIB>, kSpinImageCount> bitmaps_{};
    std::array<RECT, kSpinImageCount> placements_{};
};
