#pragma once
// Result codes of the multimedia file functions and their texts.

#include "platform/base/wintypes.h"

inline constexpr UINT MMSYSERR_NOERROR = 0;
inline constexpr UINT MMSYSERR_INVALHANDLE = 5;
inline constexpr UINT MMSYSERR_INVALFLAG = 10;
inline constexpr UINT MMSYSERR_INVALPARAM = 11;

inline constexpr UINT MMIOERR_BASE = 256;
inline constexpr UINT MMIOERR_FILENOTFOUND = MMIOERR_BASE + 1;   // 257
inline constexpr UINT MMIOERR_OUTOFMEMORY = MMIOERR_BASE + 2;    // 258
inline constexpr UINT MMIOERR_CANNOTOPEN = MMIOERR_BASE + 3;     // 259
inline constexpr UINT MMIOERR_CANNOTCLOSE = MMIOERR_BASE + 4;    // 260
inline constexpr UINT MMIOERR_CANNOTREAD = MMIOERR_BASE + 5;     // 261
inline constexpr UINT MMIOERR_CANNOTWRITE = MMIOERR_BASE + 6;    // 262
inline constexpr UINT MMIOERR_CANNOTSEEK = MMIOERR_BASE + 7;     // 263
inline constexpr UINT MMIOERR_CANNOTEXPAND = MMIOERR_BASE + 8;   // 264
inline constexpr UINT MMIOERR_CHUNKNOTFOUND = MMIOERR_BASE + 9;  // 265
inline constexpr UINT MMIOERR_UNBUFFERED = MMIOERR_BASE + 10;    // 266

namespace plat {

// "MIOERROR: FILENOTFOUND" ... "MIOERROR: UNBUFFERED" for 257..266,
// "MIOERROR: UNKNOWN" for every other code.
const char* MmioErrorString(UINT code);

}  // namespace plat
