/*
 * Keeps a range, a position and a step, and leaves the drawing to the peak meter it derives from.
 * The range setters hand the meter the width of the range; each paint hands it the position,
 * measured from base_, as the level of channel 0. Changes to range or position repaint at once
 * through Refresh.
 */
#include "gui/controls/progress/progress_ctrl.h"

#include <algorithm>
#include <limits>

IMPLEMENT_DYNAMIC(CQZ_ProgressCtrl, CQZ_PeakMeterCtrl)

BEGIN_MESSAGE_MAP(CQZ_ProgressCtrl, CQZ_PeakMeterCtrl)
ON_MESSAGE(WM_PAINT, OnPaintProgress)
END_MESSAGE_MAP()

CQZ_ProgressCtrl::CQZ_ProgressCtrl() = default;

CQZ_ProgressCtrl::~CQZ_ProgressCtrl() = default;

void CQZ_ProgressCtrl::Refresh(bool erase) {
    if (m_hWnd == nullptr) return;
    ::InvalidateRect(m_hWnd, nullptr, erase ? TRUE : FALSE);
    ::UpdateWindow(m_hWnd);
}

void CQZ_ProgressCtrl::ApplyRange(int32_t lower, int32_t upper) {
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    if (upper <= lower) {
        // Keeps lower + 1 from overflowing: with both bounds at the 32-bit maximum, lower drops by
        // one and upper stays at the maximum.
        if (lower == kTop) lower = kTop - 1;
        upper = lower + 1;
    }
    lower_ = lower;
    upper_ = upper;
    if (lower > 0) base_ = lower;
}

void CQZ_ProgressCtrl::SetRange(int lower, int upper) {
    // Only the low 16 bits count, as signed: 40000 becomes -25536.
    const int32_t low = static_cast<int16_t>(lower);
    const int32_t high = static_cast<int16_t>(upper);
    ApplyRange(low, high);
    SetMeterRange(static_cast<float>(high - low));
    Refresh(true);
}

void CQZ_ProgressCtrl::SetRange32(int32_t lower, int32_t upper) {
    ApplyRange(lower, upper);
    // The difference of two 32-bit bounds needs 33 bits.
    SetMeterRange(static_cast<float>(static_cast<int64_t>(upper) - lower));
    Refresh(true);
}

void CQZ_ProgressCtrl::GetRange(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
}

int32_t CQZ_ProgressCtrl::SetPos(int32_t position) {
    const int32_t previous = position_;
    position_ = std::clamp(position, lower_, std::max(lower_, upper_));
    Refresh(true);
    return previous;
}

int32_t CQZ_ProgressCtrl::SetStep(int32_t step) {
    const int32_t previous = step_;
    step_ = step;
    return previous;
}

int32_t CQZ_ProgressCtrl::StepIt() {
    const int32_t previous = position_;
    const int64_t next = static_cast<int64_t>(position_) + step_;
    // A step that would leave the range is dropped, not clamped: in 0 to 100, 95 plus 10 stays 95.
    // The 64-bit sum cannot overflow.
    if (next >= lower_ && next <= upper_) position_ = static_cast<int32_t>(next);
    Refresh(false);
    return previous;
}

LRESULT CQZ_ProgressCtrl::OnPaintProgress(WPARAM wParam, LPARAM lParam) {
    SetChannelLevel(static_cast<float>(static_cast<int64_t>(position_) - base_), false, 0, true);
    return OnPaintMeter(wParam, lParam);
}
