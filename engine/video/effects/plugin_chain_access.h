#pragma once
// What the effect items and the effect view read of an object's video
// plug-in chain: the colour-correction entries' effect instance and their
// parameters. The chain code sits above these folders and installs its answers
// at start-up; without it no object has a plug-in instance.

#include <array>
#include <cstdint>
#include <vector>

struct IUnknown;
struct PlayListEntry;

namespace vidcraft::video::effects {

// A parameter of a colour-correction entry: the plug-in's class id and the
// parameter's id, 16 bytes each.
struct PluginParameterKeys {
    std::array<uint8_t, 16> plugin{};
    std::array<uint8_t, 16> parameter{};
};

class IPluginChainAccess {
public:
    virtual ~IPluginChainAccess() = default;
    // The effect instance of the first colour-correction entry (kind 6) of the
    // object's chain, with one reference added; null when it has none.
    virtual IUnknown* FindColourCorrectionInstance(PlayListEntry* object) = 0;
    // For every kind-6 entry with an instance, each of its parameters in order.
    virtual std::vector<PluginParameterKeys> ColourCorrectionParameters(PlayListEntry* object) = 0;
};

// Null: none installed.
void SetPluginChainAccess(IPluginChainAccess* access);
IPluginChainAccess* PluginChainAccess();

}  // namespace vidcraft::video::effects
