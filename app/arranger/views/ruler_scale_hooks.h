#pragma once
// The ruler's scale as the lower arranger folders reach it: the ruler and
// grid drawing installs its entry points at start-up. Until then (and in
// tests without the drawing) every pointer is null: the marker strip is
// drawn on a plain background without scale, and the model's questions
// about the ruler answer that there is no ruler (its step defaults).
// User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct ProjektInfo;

struct RulerScaleHooks {
    // Draws the ruler band of the view (background, range bar, numbered
    // ranges, tick marks and labels) into dc. `ruler` is the band in the
    // view's window coordinates; everything is drawn moved by `shift` (the
    // band's place in an off-screen buffer).
    void (*drawScale)(HDC dc, ProjektInfo* pi, int view, const RECT& ruler, POINT shift, uint32_t flags) = nullptr;
    // The fine, main and second unit of the current view's ruler in samples;
    // false without a current view.
    bool (*rulerScale)(ProjektInfo* pi, int32_t units[3]) = nullptr;
    // The samples one pixel of the current view stands for (at least 1).
    int32_t (*viewBasicStep)(ProjektInfo* pi) = nullptr;
    // The distance of two labelled grid lines of the current view in samples (at least 1).
    int32_t (*gridStep)(ProjektInfo* pi) = nullptr;
};

// The installed entry points (all null without the drawing).
const RulerScaleHooks& RulerScale();
// Null restores the empty set. The caller keeps ownership.
void SetRulerScaleHooks(const RulerScaleHooks* hooks);
