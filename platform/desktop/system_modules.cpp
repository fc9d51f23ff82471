/*
 * Puts the addresses of this layer's own functions into the built-in module table, one name at a
 * time, then enters riched20.dll as a bare module name with no function under it.
 */
#include "platform/desktop/system_modules.h"

#include "platform/desktop/menus.h"
#include "platform/desktop/painting.h"
#include "platform/module/built_in_modules.h"

bool plat::desktop::EnterSystemModules() {
    plat::AddBuiltInFunction("user32.dll", "SetMenuInfo", reinterpret_cast<void*>(&::SetMenuInfo));
    plat::AddBuiltInFunction("user32.dll", "SetLayeredWindowAttributes",
                             reinterpret_cast<void*>(&::SetLayeredWindowAttributes));
    plat::AddBuiltInFunction("user32.dll", "GetLayeredWindowAttributes",
                             reinterpret_cast<void*>(&::GetLayeredWindowAttributes));
    plat::AddBuiltInFunction("user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(&::UpdateLayeredWindow));
    plat::AddBuiltInModule("riched20.dll");
    // A constant: no call above reports a failure here.
    return true;
}
