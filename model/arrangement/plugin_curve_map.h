#pragma once
// The switches of an object's plug-in parameter curves (effect 109): one
// entry per key pair (plug-in class id, parameter id), ascending by the pair,
// kept in ple_PluginCurveKeys and copied with the object. The per-id curve switches
// (ple_CurveFXFlags) cannot tell the parameters of effect 109 apart.

#include <cstdint>
#include <vector>

#include "model/arrangement/object_curves.h"

struct PluginCurveSwitch {
    CurveKey Key1;  // plug-in class id
    CurveKey Key2;  // parameter id
    bool On;
    bool Second = false;  // a second switch kept with it
};
using PluginCurveMap = std::vector<PluginCurveSwitch>;

// The object's map; null when it has none and `create` is false.
PluginCurveMap* GetPluginCurveMap(PlayListEntry* ple, bool create);
// Enters the pair (in order) when new and returns it; null for no object
// or short memory.
PluginCurveSwitch* FindOrAddPluginCurveSwitch(PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2);
// Enters or changes the pair's switch.
void SetPluginCurveActive(PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2, bool on);
// False for a pair the map does not hold.
bool IsPluginCurveActive(const PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2);
