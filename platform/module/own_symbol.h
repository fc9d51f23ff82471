// A function the module itself exports. The loader's look-up by handle also
// searches the libraries a module depends on, so a module lacking "close"
// would hand out the C library's close(); only a symbol defined in the
// module's own file is taken.
#pragma once

#include "platform/module/module.h"

namespace plat {

// The module's own export `name`, or null (also when only a library it
// depends on defines the name).
void* OwnModuleSymbol(Module& module, const char* name);

template <class F>
F OwnModuleFunction(Module& module, const char* name) {
    return reinterpret_cast<F>(OwnModuleSymbol(module, name));
}

}  // namespace plat
