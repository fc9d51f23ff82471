// The switches of an object's plug-in parameter curves.

#include "model/arrangement/plugin_curve_map.h"

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

PluginCurveMap* GetPluginCurveMap(PlayListEntry* ple, bool create) {
    if (ple == nullptr) return nullptr;
    if (ple->ple_PluginCurveKeys == nullptr && create) ple->ple_PluginCurveKeys = new PluginCurveMap();
    return static_cast<PluginCurveMap*>(ple->ple_PluginCurveKeys);
}

void SetPluginCurveActive(PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2, bool on) {
    PluginCurveMap* map = GetPluginCurveMap(ple, true);
    if (map == nullptr) return;
    for (PluginCurveSwitch& s : *map) {
        if (s.Key1 == key1 && s.Key2 == key2) {
            s.On = on;
            return;
        }
    }
    map->push_back({key1, key2, on});
}

bool IsPluginCurveActive(const PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2) {
    const PluginCurveMap* map = GetPluginCurveMap(const_cast<PlayListEntry*>(ple), false);
    if (map == nullptr) return false;
    for (const PluginCurveSwitch& s : *map) {
        if (s.Key1 == key1 && s.Key2 == key2) return s.On;
    }
    return false;
}

void DuplicatePluginCurveKeys(const PlayListEntry* source, PlayListEntry* target) {
    if (target == nullptr) return;
    const auto* map = source != nullptr ? static_cast<const PluginCurveMap*>(source->ple_PluginCurveKeys) : nullptr;
    target->ple_PluginCurveKeys = map != nullptr ? new PluginCurveMap(*map) : nullptr;
}

void FreePluginCurveKeys(void** keys) {
    if (keys == nullptr) return;
    delete static_cast<PluginCurveMap*>(*keys);
    *keys = nullptr;
}
