#pragma once
// Small readers of the program's registry (platform/config/registry.h): one
// value each, with the key opened for reading and closed again.

#include "platform/base/wintypes.h"
#include "platform/config/registry.h"

// Reads a text value into the buffer. 0 without touching the buffer for a
// null buffer or size 0. A text of non-zero length that fits with its
// terminator: its length in bytes with the terminator. Otherwise (no key,
// no value, not a text, empty, or too long for the buffer - a text is never
// cut) the buffer is emptied and the result is 0.
DWORD RegReadString(plat::Hive root, const char* subKey, const char* valueName, char* buffer, DWORD size);
// The value's first 4 bytes as a little-endian number (a 32-bit value, or a
// binary value of at least 4 bytes); 0 when the key or value is missing.
DWORD RegReadDword(plat::Hive root, const char* subKey, const char* valueName);
