// System modules the program reaches by name ("USER32.DLL", "RICHED20.DLL")
// answered from the program's own code: no file is ever loaded for them. The
// layers that hold the functions enter them when they are linked in; a caller
// asks here where it would bind a system module's function by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/base/wintypes.h"

namespace plat {

// Module names compare without ASCII case, with or without ".dll"; function
// names compare exactly. Entering a module or function again keeps the first.
void AddBuiltInModule(std::string_view module);
void AddBuiltInFunction(std::string_view module, std::string_view name, void* function);

// True when `module` is built in and present; else false with ERROR_MOD_NOT_FOUND.
bool IsBuiltInModule(std::string_view module);
// The function `name` of a built-in module; null with ERROR_MOD_NOT_FOUND
// (no such module, or it is absent) or ERROR_PROC_NOT_FOUND (no such
// function, or it is absent), so the caller takes its path without it.
void* BuiltInFunction(std::string_view module, std::string_view name);
template <class F>
F BuiltInFunctionAs(std::string_view module, std::string_view name) {
    return reinterpret_cast<F>(BuiltInFunction(module, name));
}

// Test switch: while set, the module (`function` empty) or one of its
// functions answers as absent.
void SetBuiltInAbsent(std::string_view module, std::string_view function, bool absent);

// How often LoadLibrary has loaded the built-in module so far (every
// successful call counts), and how many of those references are still held;
// 0 for a name that is not built in.
int BuiltInModuleLoads(std::string_view module);
int BuiltInModuleReferences(std::string_view module);

}  // namespace plat

// Binding a built-in module by name as the program's callers do: LoadLibrary
// and GetModuleHandle take the same names (without case, ".dll" optional).
// Each LoadLibrary of a present built-in module counts a reference and
// answers its handle; GetModuleHandle answers it while the count is above 0;
// FreeLibrary gives one back, and after the last one GetModuleHandle and
// GetProcAddress answer null. Names that are not built in, or are switched
// absent, give null with ERROR_MOD_NOT_FOUND; no file is ever loaded.
// FreeLibrary of a handle that holds no reference is FALSE
// (ERROR_INVALID_HANDLE), as GetProcAddress is null.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;
using FARPROC = intptr_t (*)();
HMODULE LoadLibrary(const char* name);
HMODULE GetModuleHandle(const char* name);
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, const char* name);

