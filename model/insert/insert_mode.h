#pragma once
// The program-wide current insert mode: one IAddFileToArrangement that every
// caller hands its media to. It is made on first use from the program
// setting "Project"/"InsertMode" (read, never written back; a missing value
// or 0 means APPEND, and so does any value that names no usable mode), then
// replaced by SetInsertMode, and released once at program exit.

#include <cstdint>

#include "platform/base/wintypes.h"

struct IAddFileToArrangement;

// The mode number of the current insert mode (made first when needed); 0
// when no object can be made.
int32_t GetInsertMode();
// Makes the mode current. E_FAIL for mode 0, for the mode that is current
// already (nothing changes), for an invalid mode and when its object cannot
// be made; 0 on success.
HRESULT SetInsertMode(int32_t mode);
// The current insert mode with one reference for the caller (made first
// when needed); null when none can be made.
IAddFileToArrangement* GetCurrentInsertMode();
// Releases the current insert mode at program exit; later calls do nothing.
void ReleaseCurrentInsertMode();
// Test hook: forgets the exit guard after ReleaseCurrentInsertMode.
void ResetInsertModeForTests();
