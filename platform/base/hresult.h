// Result codes: HRESULT values and the numeric error codes the program keeps
// in its logs and return values, plus a per-thread "last error".
#pragma once

#include "platform/base/wintypes.h"

// Builds an HRESULT from its unsigned bit pattern without a narrowing warning.
constexpr HRESULT MakeHResultFromBits(uint32_t bits) { return static_cast<HRESULT>(bits); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeHResultFromBits(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeHResultFromBits(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeHResultFromBits(0x80004003u);
inline constexpr HRESULT E_ABORT = MakeHResultFromBits(0x80004004u);
inline constexpr HRESULT E_FAIL = MakeHResultFromBits(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeHResultFromBits(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeHResultFromBits(0x80070005u);
inline constexpr HRESULT E_HANDLE = MakeHResultFromBits(0x80070006u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeHResultFromBits(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeHResultFromBits(0x80070057u);
inline constexpr HRESULT E_PENDING = MakeHResultFromBits(0x8000000Au);
inline constexpr HRESULT OLE_E_ADVF = MakeHResultFromBits(0x80040001u);
inline constexpr HRESULT OLE_E_BLANK = MakeHResultFromBits(0x80040007u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResultFromBits(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResultFromBits(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResultFromBits(0x80040154u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// Numeric error codes (the values files and logs of the program carry).
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD NO_ERROR = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_OUTOFMEMORY = 14;
inline constexpr DWORD ERROR_INVALID_DRIVE = 15;
inline constexpr DWORD ERROR_NOT_SAME_DEVICE = 17;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_WRITE_PROTECT = 19;
inline constexpr DWORD ERROR_NOT_READY = 21;
inline constexpr DWORD ERROR_SEEK = 25;
inline constexpr DWORD ERROR_WRITE_FAULT = 29;
inline constexpr DWORD ERROR_READ_FAULT = 30;
inline constexpr DWORD ERROR_GEN_FAILURE = 31;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_LOCK_VIOLATION = 33;
inline constexpr DWORD ERROR_HANDLE_EOF = 38;
inline constexpr DWORD ERROR_HANDLE_DISK_FULL = 39;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_DEV_NOT_EXIST = 55;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_BROKEN_PIPE = 109;
inline constexpr DWORD ERROR_OPEN_FAILED = 110;
inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
inline constexpr DWORD ERROR_DISK_FULL = 112;
inline constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_INVALID_NAME = 123;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
inline constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
inline constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
inline constexpr DWORD ERROR_BAD_PATHNAME = 161;
inline constexpr DWORD ERROR_BUSY = 170;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr DWORD ERROR_FILE_TOO_LARGE = 223;
inline constexpr DWORD ERROR_NO_DATA = 232;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD ERROR_DIRECTORY = 267;
inline constexpr DWORD ERROR_ARITHMETIC_OVERFLOW = 534;
inline constexpr DWORD ERROR_OPERATION_ABORTED = 995;
inline constexpr DWORD ERROR_NOACCESS = 998;
inline constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
inline constexpr DWORD ERROR_NOT_FOUND = 1168;
inline constexpr DWORD ERROR_CANCELLED = 1223;
inline constexpr DWORD ERROR_REQUEST_ABORTED = 1235;
inline constexpr DWORD ERROR_TIMEOUT = 1460;

// Wait results of the object waits.
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// An error code carried as an HRESULT (facility 7). 0 stays S_OK, and a value
// that already is a failure HRESULT passes through unchanged.
constexpr HRESULT HRESULT_FROM_WIN32(DWORD err) {
    return static_cast<HRESULT>(err) <= 0 ? static_cast<HRESULT>(err)
                                          : MakeHResultFromBits((err & 0xFFFFu) | 0x80070000u);
}

namespace plat {

// Maps an errno value to the closest numeric error code above.
DWORD Win32ErrorFromErrno(int e);

// "E_FAIL", "S_OK", ... for logs; codes without a name above give "unknown HRESULT".
const char* HResultName(HRESULT hr);

// The calling thread's last error code.
DWORD GetLastError();
void SetLastError(DWORD err);

}  // namespace plat
