#pragma once
// Values of the simple control kit: switches snap and toggle, faders and
// knobs clamp to 0..1 and step, changes are reported through the controls'
// callbacks and passed on to link groups or to the other selected controls.

#include "gui/NewStyleMixer/sctrl_records.h"

// Value flags.
inline constexpr uint32_t SCTRL_V_CALLBACK = 0x1;
inline constexpr uint32_t SCTRL_V_PROPAGATE = 0x2;
inline constexpr uint32_t SCTRL_V_SELECTED_ONLY = 0x4;
inline constexpr uint32_t SCTRL_V_END = 0x10;
inline constexpr uint32_t SCTRL_V_FORMAT = 0x20;
inline constexpr uint32_t SCTRL_V_STEP_UP = 0x100;
inline constexpr uint32_t SCTRL_V_STEP_DOWN = 0x200;
inline constexpr uint32_t SCTRL_V_FINE = 0x400;
inline constexpr uint32_t SCTRL_V_COARSE = 0x800;
inline constexpr uint32_t SCTRL_V_USER_UNITS = 0x1000;
inline constexpr uint32_t SCTRL_V_WHEEL = 0x20000;
inline constexpr uint32_t SCTRL_V_MARK = 0x40000;
inline constexpr uint32_t SCTRL_V_ACCUMULATE = 0x80000;

void SctrlApplyValue(SctrlControl* control, double value, uint32_t flags);
double SctrlStepValue(SctrlControl* control, uint32_t flags);
int SctrlSetValue(SctrlControl* root, int32_t id, int32_t sub1, int32_t sub2, int32_t group, double value,
                  SctrlControl* sender, uint32_t flags);
int SctrlSetValueOf(void* track, int32_t id, int32_t sub1, int32_t sub2, double value, uint32_t flags);
void SctrlFireChange(SctrlControl* control, uint32_t flags);
void SctrlFormatValue(SctrlControl* control);
void SctrlSetGroup(SctrlControl* control, int32_t group, int32_t groupFlags);
void SctrlSelect(SctrlControl* control, int on);
// mode 1 selects the controls of group key (0: all), 2 deselects them, 3
// selects id key with sub1 in low1..high1 and sub2 in low2..high2 (high −1: no bound).
void SctrlSelectWhere(SctrlControl* root, int32_t key, int mode, int32_t low1, int32_t high1, int32_t low2, int32_t high2);
void SctrlRelinkGroup(SctrlControl* root, int32_t group, int all);
void SctrlPropagateToGroup(SctrlControl* control, uint32_t flags);
void SctrlNotifyChanged(SctrlControl* control);
void SctrlInvalidate(SctrlControl* control);
// The fader's value in link units (through its link mapping).
double SctrlLinkValue(const SctrlFader* fader);
