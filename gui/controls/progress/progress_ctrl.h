#pragma once
// The library's progress bar: a level meter with the integer interface of a
// progress control (range, position, step). It shows position - base as the
// level of channel 0, set on every paint. The base is the lower bound of the
// last range whose lower bound was above 0; a later range starting at 0 or
// below keeps it.

#include <cstdint>

#include "gui/valuecontrols/peak_meter_ctrl.h"

class CQZ_ProgressCtrl : public CQZ_PeakMeterCtrl {
    DECLARE_DYNAMIC(CQZ_ProgressCtrl)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_ProgressCtrl();
    ~CQZ_ProgressCtrl() override;

    // Both bounds taken as signed 16-bit values.
    void SetRange(int lower, int upper);
    // An upper bound not above the lower one becomes lower + 1 (at the top of
    // the 32-bit range the lower bound moves down by one instead). The meter's
    // range becomes the requested upper - lower.
    void SetRange32(int32_t lower, int32_t upper);
    void GetRange(int& lower, int& upper) const;
    int32_t GetPos() const { return position_; }
    // Clamped into the range; answers the previous position.
    int32_t SetPos(int32_t position);
    // Answers the previous step.
    int32_t SetStep(int32_t step);
    // Moves by the step only when the new position stays in the range (no
    // wrapping, no clamping); answers the previous position.
    int32_t StepIt();
    int32_t GetStep() const { return step_; }
    int32_t GetBase() const { return base_; }

protected:
    LRESULT OnPaintProgress(WPARAM wParam, LPARAM lParam);

private:
    void ApplyRange(int32_t lower, int32_t upper);
    void Refresh(bool erase);

    int32_t step_ = 10;
    int32_t lower_ = 0;
    int32_t upper_ = 0;
    int32_t position_ = 0;
    int32_t base_ = 0;
};
