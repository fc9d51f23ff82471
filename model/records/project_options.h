#pragma once
// Program-wide option bits that project creation reads and sets.

#include <cstdint>

// Bit 0x4: new wave projects get no overview samples.
inline constexpr uint32_t kProjektOptionNoOverviews = 0x4;
uint32_t GetProjektCreateOptions();
void SetProjektCreateOptions(uint32_t options);

// Bit 0x1000000: the current project's draw mode shows storyboard slots
// (set and cleared by every new virtual project, unless asked not to).
inline constexpr uint32_t kDrawModeOptionSlots = 0x1000000;
uint32_t GetDrawModeOptions();
void SetDrawModeOptions(uint32_t options);
