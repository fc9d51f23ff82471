// System modules the program reaches by name ("USER32.DLL", "RICHED20.DLL")
// answered from the program's own code: no file is ever loaded for them. The
// layers that hold the functions enter them when they are linked in; a caller
// asks here where it would bind a system module's function by name.
#pragma once

#include <string_view>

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

}  // namespace plat
