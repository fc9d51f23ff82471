#pragma once
// The 3D title reader module is not part of the program yet: what asks it
// does nothing.

struct ProjektInfo;

// A 3D title media project whose reader asks for the default template would
// take the path of "Default/default.def" here; without a 3D reader no media
// project asks, so the project is left as it is.
void UseDefaultX3dTemplateName(ProjektInfo* media);
