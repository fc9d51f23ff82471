#pragma once
// One library bound by name for as long as the object lives: loaded when the
// object is made, asked for the addresses of its functions by name, and freed
// when the object goes. The names are the system modules the program binds
// ("USER32.DLL"), which platform/module answers from the program's own code;
// no file is loaded. A library that is not there gives null addresses, and the
// caller goes without the function.

#include <string>

#include "platform/module/built_in_modules.h"

// Loads `path` into `*slot` unless the slot already holds a library: false
// without a slot or a path (null or empty), true at once when the slot is filled, otherwise
// whether the load gave a handle (stored in the slot either way).
bool LoadModuleOnce(HMODULE* slot, const char* path);

// Frees the library the slot holds, if any, and clears it; false only
// without a slot.
bool FreeModuleHandle(HMODULE* slot);

class CQZDLL {
public:
    // Keeps the name (null is taken as "") and loads the library once; a
    // failed load leaves nothing held and is not tried again.
    explicit CQZDLL(const char* path);
    virtual ~CQZDLL();
    CQZDLL(const CQZDLL&) = delete;
    CQZDLL& operator=(const CQZDLL&) = delete;

    // The function's address; null when the library is not loaded or has no
    // function of that name.
    FARPROC GetProc(const char* name) const;
    FARPROC GetProcAddress(const char* name) const { return GetProc(name); }

    const std::string& GetPath() const { return path_; }
    bool IsLoaded() const { return module_ != nullptr; }

private:
    std::string path_;
    HMODULE module_ = nullptr;
};
