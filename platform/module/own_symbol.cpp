#include "platform/module/own_symbol.h"

#include <dlfcn.h>
#include <sys/stat.h>

namespace plat {

void* OwnModuleSymbol(Module& module, const char* name) {
    void* address = module.Symbol(name);
    if (address == nullptr) return nullptr;
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    // The same file as the module's: compared by device and inode, since the
    // loader may name it by another path.
    struct stat own, found;
    if (stat(module.Path().c_str(), &own) != 0 || stat(info.dli_fname, &found) != 0) return nullptr;
    return own.st_dev == found.st_dev && own.st_ino == found.st_ino ? address : nullptr;
}

}  // namespace plat
