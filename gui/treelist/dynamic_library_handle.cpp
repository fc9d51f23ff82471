/*
 * Fills a module handle slot only while it is empty, and ties one such handle to the life of a
 * CQZDLL object.
 */
#include "gui/treelist/dynamic_library_handle.h"

bool LoadModuleOnce(HMODULE* slot, const char* path) {
    if (slot == nullptr || path == nullptr || *path == '\0') return false;
    // A filled slot wins over the path: asking for another library keeps the first and still
    // answers true.
    if (*slot != nullptr) return true;
    *slot = ::LoadLibrary(path);
    return *slot != nullptr;
}

bool FreeModuleHandle(HMODULE* slot) {
    if (slot == nullptr) return false;
    if (*slot != nullptr) ::FreeLibrary(*slot);
    *slot = nullptr;
    return true;
}

CQZDLL::CQZDLL(const char* path) : path_(path != nullptr ? path : "") {
    LoadModuleOnce(&module_, path_.c_str());  // an empty name loads nothing
}

CQZDLL::~CQZDLL() { FreeModuleHandle(&module_); }

FARPROC CQZDLL::GetProc(const char* name) const {
    if (module_ == nullptr || name == nullptr) return nullptr;
    return ::GetProcAddress(module_, name);
}
