/*
 * Owns at most one dlopen handle and turns loader failures into a Win32 code and a text. Load
 * finds the file and passes it to LoadFile, which checks path, file kind and ELF header before
 * dlopen; Symbol then resolves names until Unload. Failures go through Fail, which also sets the
 * last error. Addresses from Symbol must not be used once the module is unloaded.
 */
#include "platform/module/module.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <utility>

#include "platform/base/hresult.h"
#include "platform/module/elf_check.h"

namespace plat {

namespace {

std::string DlError() {
    // dlerror clears its text as it returns it, so it can be read only once per failure.
    const char* e = dlerror();
    return e ? std::string(e) : std::string("unknown loader error");
}

// The loader only gives text; pick the Win32 code that callers test for.
DWORD LoadErrorCode(const std::string& text) {
    if (text.find("undefined symbol") != std::string::npos) return ERROR_PROC_NOT_FOUND;
    // LoadFile has already found the file itself, so this text usually means that a library it
    // depends on is missing.
    if (text.find("cannot open shared object file") != std::string::npos)
        return ERROR_MOD_NOT_FOUND;
    return ERROR_BAD_FORMAT;
}

}  // namespace

Module::~Module() { Unload(); }

Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(other.error_),
      errorText_(std::move(other.errorText_)) {
    // A moved-from string has no specified content, so it is emptied to match the null handle.
    other.path_.clear();
}

Module& Module::operator=(Module&& other) noexcept {
    // Without this test a self-move would close the very handle it is meant to keep.
    if (this != &other) {
        Unload();
        handle_ = std::exchange(other.handle_, nullptr);
        path_ = std::move(other.path_);
        other.path_.clear();
        error_ = other.error_;
        errorText_ = std::move(other.errorText_);
    }
    return *this;
}

bool Module::Fail(DWORD error, std::string text) {
    error_ = error;
    errorText_ = std::move(text);
    SetLastError(error);
    return false;
}

bool Module::Load(std::string_view folder, std::string_view name) {
    // The former module is gone even when the new one fails to load.
    Unload();
    DWORD error = ERROR_SUCCESS;
    std::string message;
    const std::string path = FindModuleFile(folder, name, &error, &message);
    if (path.empty()) return Fail(error, std::move(message));
    return LoadFile(path);
}

bool Module::LoadFile(const std::string& path) {
    Unload();
    // An absolute path keeps the loader from searching anywhere else.
    if (path.empty() || path[0] != '/')
        return Fail(ERROR_BAD_PATHNAME, "module path \"" + path + "\" is not absolute");
    struct stat st;
    // stat follows symbolic links; a directory or device is answered like a missing file.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(ERROR_MOD_NOT_FOUND, "module file " + path + " does not exist");
    // The loader runs a file's initialisers: only a shared object of this
    // machine ever reaches it.
    DWORD headerError = ERROR_SUCCESS;
    std::string headerWhy;
    if (!IsLoadableModuleFile(path, &headerError, &headerWhy)) return Fail(headerError, std::move(headerWhy));
    // Drops any older error, so that the text read after a failure belongs to this dlopen.
    dlerror();
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols from serving modules loaded later.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const std::string why = DlError();
        return Fail(LoadErrorCode(why), "cannot load module " + path + ": " + why);
    }
    handle_ = handle;
    path_ = path;
    error_ = ERROR_SUCCESS;
    errorText_.clear();
    return true;
}

// Does nothing harmful without a module, and leaves the last error code and text in place.
void Module::Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

void* Module::Symbol(const char* name) {
    if (!handle_) {
        Fail(ERROR_INVALID_HANDLE, "no module is loaded");
        return nullptr;
    }
    if (!name || !*name) {
        Fail(ERROR_INVALID_PARAMETER, "empty function name");
        return nullptr;
    }
    dlerror();
    void* address = dlsym(handle_, name);
    // A symbol whose value is null also counts as not found; dlerror then has no text and the
    // message ends at the path.
    if (!address) {
        const char* why = dlerror();
        Fail(ERROR_PROC_NOT_FOUND, std::string("function \"") + name + "\" not found in module " +
                                       path_ + (why ? std::string(": ") + why : std::string()));
        return nullptr;
    }
    error_ = ERROR_SUCCESS;
    errorText_.clear();
    return address;
}

}  // namespace plat
