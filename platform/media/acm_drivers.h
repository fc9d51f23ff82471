#pragma once
// The process's own table of audio compression drivers: a driver whose
// entry point lives in one of the program's modules is added for this
// process and removed again. Adding sends the driver its load and enable
// messages; removing sends disable and free. Decoding itself comes from
// FFmpeg (acm_stream.h): the table records which outside codecs the program
// made available.

#include "platform/base/wintypes.h"
#include "platform/riff/mmio_error.h"

// Results beside those of mmio_error.h.
inline constexpr UINT MMSYSERR_NOTENABLED = 3;
inline constexpr UINT MMSYSERR_NOMEM = 7;

using MMRESULT = UINT;
using HACMDRIVERID = struct AcmDriverEntry*;
// A driver's entry point: (driver id, driver handle, message, two parameters).
using DRIVERPROC = LRESULT (*)(DWORD_PTR driverId, void* driver, UINT message, LPARAM param1, LPARAM param2);

// Kinds of the added driver (only a function in a loaded module is known
// here) and its visibility.
inline constexpr DWORD ACM_DRIVERADDF_FUNCTION = 0x3;
inline constexpr DWORD ACM_DRIVERADDF_TYPEMASK = 0x7;
inline constexpr DWORD ACM_DRIVERADDF_LOCAL = 0x0;
inline constexpr DWORD ACM_DRIVERADDF_GLOBAL = 0x8;

// Messages sent to a driver.
inline constexpr UINT DRV_LOAD = 1;
inline constexpr UINT DRV_ENABLE = 2;
inline constexpr UINT DRV_DISABLE = 5;
inline constexpr UINT DRV_FREE = 6;

// Adds the function `proc` (a DRIVERPROC) of a loaded module. MMSYSERR_NOERROR
// with the new id in *driverId; MMSYSERR_INVALPARAM for a null id pointer,
// a null function or a priority other than 0; MMSYSERR_INVALFLAG for flags
// this table does not know or a kind other than a function;
// MMSYSERR_INVALHANDLE for a null module; MMSYSERR_NOTENABLED when the
// driver answers its load or enable message with 0 (it is then freed and
// not added); MMSYSERR_NOMEM when the entry cannot be made.
MMRESULT acmDriverAdd(HACMDRIVERID* driverId, void* module, LPARAM proc, DWORD priority, DWORD flags);
// Removes an added driver (flags must be 0): MMSYSERR_NOERROR, or
// MMSYSERR_INVALHANDLE for an id that is not in the table,
// MMSYSERR_INVALFLAG for other flags.
MMRESULT acmDriverRemove(HACMDRIVERID driverId, DWORD flags);
// The number of drivers in the table.
int AcmDriverCount();
