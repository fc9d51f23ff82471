// Loading the program's own code modules (shared objects) by the names the
// program gives them, and binding their functions by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"
#include "platform/module/module_lookup.h"

namespace plat {

// One loaded module (dlopen with RTLD_NOW | RTLD_LOCAL, always by absolute
// path). Movable; the destructor unloads. Loading the same file twice gives two
// independent handles, each to be unloaded once. Not shared between threads
// without outside locking.
class Module {
public:
    Module() = default;
    ~Module();
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Unloads any module held, then loads module `name` from `folder` (see
    // FindModuleFile). False on failure: Error() and ErrorText() say why and the
    // thread's last error is set to Error().
    bool Load(std::string_view folder, std::string_view name);
    // Loads the file at `path` (absolute) as it is, without name mapping.
    bool LoadFile(const std::string& path);
    void Unload();

    bool IsLoaded() const { return handle_ != nullptr; }
    // Absolute path of the loaded file ("" when nothing is loaded).
    const std::string& Path() const { return path_; }

    // Address of the exported symbol `name`; null when the module is not loaded
    // or has no such symbol (Error() is then ERROR_PROC_NOT_FOUND and the last
    // error is set).
    void* Symbol(const char* name);
    // Symbol(name) as a function pointer of type F.
    template <class F>
    F Function(const char* name) {
        return reinterpret_cast<F>(Symbol(name));
    }

    // Error of the last failed Load, LoadFile or Symbol; ERROR_SUCCESS and "" after a success.
    DWORD Error() const { return error_; }
    const std::string& ErrorText() const { return errorText_; }

private:
    bool Fail(DWORD error, std::string text);

    void* handle_ = nullptr;
    std::string path_;
    DWORD error_ = 0;
    std::string errorText_;
};

}  // namespace plat
