#pragma once
// The mixer's channel strips: one control group per track side by side in
// the strip area, scrolled, and divided into layout sections that fold away.

#include "gui/NewStyleMixer/sctrl_records.h"

// Places the track groups for the panel's scroll position.
void SctrlStripScroll(void* project, int32_t dx, int32_t dy);
// Shows and hides sections and per-track controls; which must be −1 or 1.
int SctrlStripLayout(void* project, int which);
void SctrlStripRelayout(void* project, int32_t dx, int32_t dy);
// Folds (flag 0x1) or unfolds a section of the container and re-stacks the
// sections below it; flag 0x2 also sets or clears the section's mask in the
// panel flags. The total height change.
int32_t SctrlToggleStripSection(SctrlControl* container, int32_t section, uint32_t flags);

// The strip scroller (type 20): track and thumb for the panel's strip
// counts; the thumb's ends are kept in the bar for hit-testing.
void SctrlPaintStripScroller(SctrlScrollBar* bar);
