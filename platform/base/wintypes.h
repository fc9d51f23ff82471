// Fixed-width integer names used by the file layouts and call signatures of
// the program. They are global so that record definitions read the same as
// their on-disk descriptions; every width is exact on every build.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using DWORD_PTR = uintptr_t;  // a pointer-sized unsigned value (help contexts, item data)
using LONG = int32_t;
using ULONG = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using FOURCC = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using HRESULT = int32_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Longest path a fixed 8-bit path field of a file can hold, terminator included.
inline constexpr int MAX_PATH = 260;
// "Wait forever" for every timeout parameter given in milliseconds.
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;

// Four characters packed little-endian: the first character is the low byte,
// which is the byte order the code appears in within a file.
constexpr FOURCC MAKEFOURCC(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
    return static_cast<FOURCC>(a) | (static_cast<FOURCC>(b) << 8) | (static_cast<FOURCC>(c) << 16) |
           (static_cast<FOURCC>(d) << 24);
}

static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(LONG) == 4);
static_assert(sizeof(LONGLONG) == 8 && sizeof(WPARAM) == sizeof(void*));
