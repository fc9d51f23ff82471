#pragma once
// The two program-wide colours of the older, not skinned dialogs and the
// arranger drawing: the dialog colour and the field colour (0x00BBGGRR). A
// dialog that paints itself dark sets them while it is open and puts the
// earlier ones back when it closes. User-interface thread only.

#include <cstdint>

// Until a dialog sets them: the classic face grey and white fields.
inline constexpr uint32_t kDefaultProgramDialogColor = 0xC0C0C0;
inline constexpr uint32_t kDefaultProgramFieldColor = 0xFFFFFF;

uint32_t GetProgramDialogColor();
uint32_t GetProgramFieldColor();
void SetProgramDialogColor(uint32_t color);
void SetProgramFieldColor(uint32_t color);
