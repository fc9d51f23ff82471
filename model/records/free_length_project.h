#pragma once
// Material without a length of its own (pictures, titles, 3D and effect
// objects and the like) can be placed at any length.

struct ProjektInfo;

// Material flags without a length of their own.
inline constexpr unsigned kFreeLengthMaterial = 0x36000;

// True for a null project or when its creation flags have a bit of 0x36000.
bool IsFreeLengthProjekt(const ProjektInfo* pi);
