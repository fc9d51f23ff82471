#pragma once
// The skinned status bar: the platform's status bar ("msctls_statusbar32")
// with the library's control base. With its drawn flag it fills its
// background in its own colour and paints each owner-drawn part (reached
// through the parent's reflected WM_DRAWITEM) as a flat panel with one text
// of its own; without it, the bar is the system's status bar.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/controls/control_base.h"
#include "platform/afx/common_controls.h"

// Status flags: parts and background are drawn by the control.
inline constexpr uint32_t kStatusBarDrawn = 0x2;

// Colour indexes.
inline constexpr int kStatusBackground = 0;
inline constexpr int kStatusText = 1;
inline constexpr int kStatusFace = 2;
inline constexpr int kStatusInnerEdge = 3;
inline constexpr int kStatusOuterTopLeft = 4;
inline constexpr int kStatusOuterBottomRight = 5;
inline constexpr int kStatusColourCount = 6;

// The most parts a status bar has.
inline constexpr int kStatusBarMostParts = 256;

class CQZ_StatusBarCtrl : public CStatusBarCtrl, public CQZ_ControlBase {
    DECLARE_DYNAMIC(CQZ_StatusBarCtrl)
public:
    CQZ_StatusBarCtrl();
    ~CQZ_StatusBarCtrl() override;

    // The bar's part texts by these names; the control base's own text
    // stays reachable through CQZ_ControlBase.
    using CStatusBarCtrl::GetText;
    using CStatusBarCtrl::SetText;

    // The colour of the index taken from its low 16 bits as a signed
    // number; (COLORREF)-1 when that is negative or 6 or more.
    COLORREF GetStatusColor(int index) const;

    uint32_t GetStatusFlags() const { return statusFlags_; }
    // Redraws the bar when the flags change; while the control draws, the
    // bar's own background colour is its background colour.
    void SetStatusFlags(uint32_t flags);
    // The text part `part` shows when it is drawn by the control; the list
    // grows with empty texts up to it. False (nothing kept) for a part below
    // 0 or beyond the bar's most parts.
    bool SetPartText(int part, const char* text);
    // Empty for a part without a text.
    std::string GetPartText(int part) const;
    int GetPartTextCount() const { return static_cast<int>(partTexts_.size()); }
    // Kept for the owner; the bar never reads it.
    std::vector<void*>& GetPointerArray() { return pointers_; }

    // A flat panel with its text, with the drawn flag and a part that has a text.
    void DrawItem(DRAWITEMSTRUCT* item) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    uint32_t statusFlags_ = 0;
    std::vector<void*> pointers_;
    std::vector<std::string> partTexts_{std::string()};
    std::array<COLORREF, kStatusColourCount> colours_{};
    RECT textMargins_{4, 0, 5, 2};
    COLORREF ownBackground_ = CLR_DEFAULT;  // the bar's colour while the control draws
};
