#include "gui/treelist/dynamic_library_handle.h"

CQZDLL::CQZDLL(const char* path) : path_(path != nullptr ? path : "") {
    if (!path_.empty()) module_ = ::LoadLibrary(path_.c_str());
}

CQZDLL::~CQZDLL() {
    if (module_ != nullptr) ::FreeLibrary(module_);
    module_ = nullptr;
}

FARPROC CQZDLL::GetProcAddress(const char* name) const {
    if (module_ == nullptr || name == nullptr) return nullptr;
    return ::GetProcAddress(module_, name);
}
