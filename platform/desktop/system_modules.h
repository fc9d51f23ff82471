// The system modules this layer answers from its own code (platform/module's
// built-in names): "USER32.DLL" with SetMenuInfo and the layered-window
// functions, and "RICHED20.DLL", whose "RichEdit20A" class this layer
// registers. Entered once when the layer is linked (the painting set-up calls it).
#pragma once

namespace plat::desktop {

bool EnterSystemModules();

}  // namespace plat::desktop
