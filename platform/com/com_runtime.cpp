#include "platform/com/com_runtime.h"

#include <cstdlib>

namespace {

thread_local int t_initCount = 0;  // per thread: nothing shared

}  // namespace

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(void* /*reserved*/, DWORD /*flags*/) {
    return t_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    if (t_initCount > 0) --t_initCount;
}

HRESULT OleInitialize(void* reserved) { return CoInitialize(reserved); }

void OleUninitialize() { CoUninitialize(); }

void CoFreeUnusedLibraries() {}

// A zero-byte request still gives a distinct block, so a caller never takes
// success for failure.
void* CoTaskMemAlloc(size_t size) { return std::malloc(size ? size : 1); }

void* CoTaskMemRealloc(void* p, size_t size) { return std::realloc(p, size ? size : 1); }

void CoTaskMemFree(void* p) { std::free(p); }

HRESULT CoCreateGuid(GUID* out) {
    if (!out) return E_POINTER;
    *out = plat::NewGuid();
    return S_OK;
}
