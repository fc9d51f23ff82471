#pragma once
// The ruler's scale as the lower arranger folders reach it: the ruler and
// grid drawing installs its services at start-up. Until then (and in tests
// without the drawing) the defaults answer as a program without a ruler
// scale: the marker strip lies on a plain white band, and the model's
// questions about the ruler find no ruler (its step defaults of 1).
// User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct ProjektInfo;

class IRulerScaleServices {
public:
    virtual ~IRulerScaleServices() = default;
    // Draws the ruler band of the view (background, range bar, numbered
    // ranges, tick marks and labels) into dc. `ruler` is the band in the
    // view's window coordinates; everything is drawn moved by `shift` (the
    // band's place in an off-screen buffer).
    virtual void DrawScale(HDC dc, ProjektInfo* pi, int view, const RECT& ruler, POINT shift,
                           uint32_t flags);
    // The fine, main and second unit of the current view's ruler in samples;
    // false without a current view.
    virtual bool GetRulerScale(ProjektInfo* pi, int32_t units[3]);
    // The samples one pixel of the current view stands for (at least 1).
    virtual int32_t GetViewBasicStep(ProjektInfo* pi);
    // The distance of two labelled grid lines of the current view in samples (at least 1).
    virtual int32_t GetGridStep(ProjektInfo* pi);
};

// The installed services, else the defaults.
IRulerScaleServices& RulerScaleServices();
// Null restores the defaults. The caller keeps ownership.
void SetRulerScaleServices(IRulerScaleServices* services);
