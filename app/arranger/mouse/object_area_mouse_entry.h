#pragma once
// Where the ruler's handling passes what is not its own: presses, moves,
// releases, double clicks and right presses in the tracks go to the object
// mouse editing of the arrangement. That editing installs itself here; until
// it does, each entry says once in the log that it is missing and takes
// nothing. User-interface thread only.

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;

class IObjectAreaMouse {
public:
    virtual ~IObjectAreaMouse() = default;
    // Non-zero when the press was taken.
    virtual int ButtonDown(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool rightButton);
    virtual void MouseMove(ProjektInfo* pi, int32_t x, int32_t y, bool shift, UINT keys, int firstPhase, int moved);
    virtual void ButtonUp(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
    virtual void DoubleClick(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
};

// The installed entries, else the defaults.
IObjectAreaMouse& ObjectAreaMouse();
// Null restores the defaults. The caller keeps ownership.
void SetObjectAreaMouse(IObjectAreaMouse* entries);

// The value bounds of a track (16-bit sample values), the range's full height.
inline constexpr int32_t kTrackUpperValue = 0x7FFF;
inline constexpr int32_t kTrackLowerValue = -0x8000;
// Presses in the tracks are the range selection's rather than the objects':
// always in a wave project, in an arrangement in mouse mode 0 or with the
// range mode's bit.
bool RangeSelectionApplies(const ProjektInfo* pi);

// With a project, the object area's button-up.
void ObjectAreaButtonUpIfProject(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
