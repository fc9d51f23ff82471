// The switches of an object's plug-in parameter curves.

#include "model/arrangement/plugin_curve_map.h"

#include <algorithm>
#include <tuple>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

// ple_PluginCurveKeys is an untyped pointer to a map the object owns. The map is allocated on the
// first call with create set, so an object without switches keeps null.
PluginCurveMap* GetPluginCurveMap(PlayListEntry* ple, bool create) {
    if (ple == nullptr) return nullptr;
    if (ple->ple_PluginCurveKeys == nullptr && create) ple->ple_PluginCurveKeys = new PluginCurveMap();
    return static_cast<PluginCurveMap*>(ple->ple_PluginCurveKeys);
}

PluginCurveSwitch* FindOrAddPluginCurveSwitch(PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2) {
    PluginCurveMap* map = GetPluginCurveMap(ple, true);
    if (map == nullptr) return nullptr;
    // The binary search relies on the vector being sorted by (Key1, Key2). It yields either the
    // pair itself or the place where inserting it keeps that order.
    auto at = std::lower_bound(map->begin(), map->end(), std::tie(key1, key2), [](const PluginCurveSwitch& s, const auto& k) {
        return std::tie(s.Key1, s.Key2) < k;
    });
    if (at == map->end() || at->Key1 != key1 || at->Key2 != key2) at = map->insert(at, {key1, key2, false, false});
    // The result points into the vector. A later insert can move the entries, so use it before
    // another pair is added.
    return &*at;
}

void SetPluginCurveActive(PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2, bool on) {
    if (PluginCurveSwitch* s = FindOrAddPluginCurveSwitch(ple, key1, key2)) s->On = on;
}

bool IsPluginCurveActive(const PlayListEntry* ple, const CurveKey& key1, const CurveKey& key2) {
    // The const_cast is sound because a call without create writes nothing to the object.
    const PluginCurveMap* map = GetPluginCurveMap(const_cast<PlayListEntry*>(ple), false);
    if (map == nullptr) return false;
    for (const PluginCurveSwitch& s : *map) {
        if (s.Key1 == key1 && s.Key2 == key2) return s.On;
    }
    return false;
}

void DuplicatePluginCurveKeys(const PlayListEntry* source, PlayListEntry* target) {
    if (target == nullptr) return;
    // The map is copied as a whole, so source and target can later free their own.
    const auto* map = source != nullptr ? static_cast<const PluginCurveMap*>(source->ple_PluginCurveKeys) : nullptr;
    target->ple_PluginCurveKeys = map != nullptr ? new PluginCurveMap(*map) : nullptr;
}

void FreePluginCurveKeys(void** keys) {
    if (keys == nullptr) return;
    delete static_cast<PluginCurveMap*>(*keys);
    *keys = nullptr;
}
