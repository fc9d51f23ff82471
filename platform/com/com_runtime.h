// The run-time calls that surround COM-style objects. There are no apartments
// and no system registry here: initialisation only counts per thread, and the
// task allocator is the C heap.
#pragma once

#include <cstddef>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

inline constexpr DWORD COINIT_MULTITHREADED = 0x0;
inline constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

// S_OK for the first call of a thread, S_FALSE for a nested one.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
void CoUninitialize();
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
// Module unloading is the module pool's job; nothing to do here.
void CoFreeUnusedLibraries();

// Memory handed between modules and their callers (texts of module
// information records): whoever receives it frees it with CoTaskMemFree.
void* CoTaskMemAlloc(size_t size);
void* CoTaskMemRealloc(void* p, size_t size);
void CoTaskMemFree(void* p);

// A fresh random identifier (E_POINTER for a null `out`).
HRESULT CoCreateGuid(GUID* out);
