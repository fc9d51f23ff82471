#pragma once
// The mixer's channel strips: one control group per track side by side in
// the strip area, scrolled, and divided into layout sections that fold away.

#include "gui/NewStyleMixer/sctrl_records.h"

// Places the track groups for the panel's scroll position.
void SctrlStripScroll(void* project, int32_t dx, int32_t dy);
// Shows and hides sections and per-track controls; which must be −1 or 1.
int SctrlStripLayout(void* project, int which);
void SctrlStripRelayout(void* project, int32_t dx, int32_t dy);
// Moves and widens the master section's controls 502 to 504; active −1
// keeps 502's active bit, else sets or clears it and shows or hides.
void SctrlMoveMaster(void* project, int32_t dx, int32_t dy, int active);
// The strip area (701) grows; a growing height also grows every track group.
SctrlControl* SctrlGrowStripArea(void* project, int32_t dw, int32_t dh);
void SctrlShiftById(void* project, int32_t id, int32_t dx, int32_t dh, int active);
// Strip area, master section and sections 705 and 703 grow by dh, with the panel's content.
void SctrlGrowSections(void* project, int32_t dh);
// Sections 702 and 703 move by dx; the panel's content widens with them.
void SctrlShiftSections(void* project, int32_t dx);
// Folds (flag 0x1) or unfolds a section of the container and re-stacks the
// sections below it; flag 0x2 also sets or clears the section's mask in the
// panel flags. The total height change.
int32_t SctrlToggleStripSection(SctrlControl* container, int32_t section, uint32_t flags);
// The toggle on the project's panel, then the sections (which −1 or 1) or
// only the panel's content grow by the change.
int32_t SctrlToggleStripSectionOf(void* project, int32_t section, uint32_t flags, int which);
// A section container's picture of the slot as a column with its folded
// sections cut out; x −1 takes the container's x, width 0 the whole picture,
// bottom clip 0 none.
void SctrlDrawStripColumn(SctrlPanel* panel, SctrlControl* container, int32_t xShift, int32_t x, int slot,
                          int32_t extraLeft, int32_t width, int32_t bottomClip);
// The panel background of strip layouts (background modes 2 to 4).
void SctrlPaintStripBackground(SctrlPanel* panel);
// A type 1000 panel fills the strip places without a track with the strip area's empty picture.
void SctrlFillEmptyStrips(SctrlPanel* panel);

// The strip scroller (type 20): track and thumb for the panel's strip
// counts; the thumb's ends are kept in the bar for hit-testing.
void SctrlPaintStripScroller(SctrlScrollBar* bar);
