#pragma once
// The arranger's small controls drawn by itself instead of child windows:
// a gadget is a rectangle (x, width, y, height; height 0 hides it) with a
// state word, two fill colours for a gadget without pictures, a label, a
// tooltip text and up to seven skin pictures. The eight scroll and zoom
// buttons of a view are gadgets. User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

class CDIB;
struct SampleInfo;

// State bits.
inline constexpr uint32_t kGadgetPressed = 0x1;
inline constexpr uint32_t kGadgetSecondState = 0x2;
inline constexpr uint32_t kGadgetTransparent = 0x4;  // magenta is the pictures' transparent colour
inline constexpr uint32_t kGadgetHovered = 0x20;
inline constexpr uint32_t kGadgetShowsToolTip = 0x40;
inline constexpr uint32_t kGadgetAlternate = 0x80;
inline constexpr uint32_t kGadgetDisabled = 0x200;

inline constexpr COLORREF kGadgetTransparentColour = 0xFF00FF;

struct GadgetButton {
    int32_t X = 0, Width = 0, Y = 0, Height = 0;
    uint32_t State = 0;
    COLORREF PressedColour = 0, ReleasedColour = 0;
    char Label[30]{};
    char ToolTip[256]{};
    const CDIB* Pressed = nullptr;
    const CDIB* SecondPressed = nullptr;
    const CDIB* Disabled = nullptr;
    const CDIB* Released = nullptr;
    const CDIB* Hover = nullptr;
    const CDIB* AlternatePressed = nullptr;
    const CDIB* AlternateReleased = nullptr;
    const SampleInfo* Owner = nullptr;  // a track whose emptiness greys the label
};

// Draws the gadget in its state into dc: nothing when Height <= 0 or the
// gadget misses the context's clip box. Pressed (State & 3) it is drawn
// down, else up; a gadget without its picture is drawn as a plain raised
// or sunken button in its colours. Sets or clears kGadgetShowsToolTip by
// whether the label fits.
void DrawGadgetButton(HDC dc, GadgetButton* gadget);

// Hit tests: edges included (never a disabled gadget), or edges excluded.
bool IsPointInGadget(const GadgetButton& gadget, int32_t x, int32_t y);
bool IsPointStrictlyInGadget(const GadgetButton& gadget, int32_t x, int32_t y);
RECT GadgetToRect(const GadgetButton& gadget);

// Toggles the gadget (unless disabled): from the second state back to off,
// from on to off (to the second state with threeState), from off to on.
void ToggleGadgetButton(GadgetButton* gadget, bool threeState);
// The hover bit from a strict hit of the point (never for a hidden or
// disabled gadget); true when it changed, so that the caller draws it again.
bool UpdateGadgetHover(GadgetButton* gadget, int32_t x, int32_t y);
