#pragma once
// The index of the key-frame curves library's seams: what the curve edits ask of
// the application (the usage statistics). The program leaves it empty, so the
// edits count into the program-wide statistics; tests install a fake through it.

namespace vidcraft::video::keyframes {

class ICurveEditServices;

// One member per seam of the library; null leaves the default.
struct KeyframesServices {
    ICurveEditServices* curveEditServices = nullptr;  // engine/video/keyframes/curve_edits.h
};

// Installs every seam of the library at once: the given answers, and the
// defaults for the null members. Installing an empty record resets them.
void InstallKeyframesServices(const KeyframesServices& services);

}  // namespace vidcraft::video::keyframes
