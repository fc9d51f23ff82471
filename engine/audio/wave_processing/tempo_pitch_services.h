#pragma once
// What the rendering of a wave project through the tempo/pitch effect asks
// of the audio effect framework: an effect of type 150 made for the source,
// its stretch part (148) and speed part (149), their parameters, and the
// rendering of every track of the source through it into the destination.
// Until a renderer is installed no effect can be made, and the callers
// report that nothing was rendered.

#include <cstdint>
#include <memory>

struct ProjektInfo;

inline constexpr int32_t kTempoPitchStretchPart = 0;  // effect type 148
inline constexpr int32_t kTempoPitchSpeedPart = 1;    // effect type 149

class ITempoPitchEffect {
public:
    virtual ~ITempoPitchEffect() = default;
    // Sets parameter `index` of a part (switching nothing on or off).
    virtual void SetPartParameter(int32_t part, int32_t index, float value) = 0;
    // Makes the part the active one: switches it on and the other off.
    virtual void ActivatePart(int32_t part) = 0;
    // Whether the part runs in its alternative mode.
    virtual bool IsAlternativeMode(int32_t part) = 0;
    // Renders every track of the source over its whole length through the
    // effect into the matching tracks of the destination; false on failure.
    virtual bool RenderProject(ProjektInfo* source, ProjektInfo* destination) = 0;
};

class ITempoPitchServices {
public:
    virtual ~ITempoPitchServices() = default;
    // A tempo/pitch effect for the source, or null when none can be made.
    virtual std::unique_ptr<ITempoPitchEffect> CreateTempoPitchEffect(ProjektInfo* source) = 0;
};

// The installed renderer, or the one that makes no effect.
ITempoPitchServices& TempoPitchServices();
// Installs a renderer (null: none).
void SetTempoPitchServices(ITempoPitchServices* services);
