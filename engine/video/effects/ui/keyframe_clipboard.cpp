/*
 * Collects selected key frames from effect rows and writes them back onto an object relative to a
 * cursor. Copying walks an item's marker row and appends to one list; pasting reads that list
 * front to back, so the order of copying decides where the runs begin. Built-in keys are gathered
 * into batches, while plug-in keys are converted to display values and written singly.
 */
#include "engine/video/effects/ui/keyframe_clipboard.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>
#include <limits>
#include <memory>

#include "engine/video/effects/effect_items.h"
#include "model/records/effect_parameter_table.h"

namespace vidcraft::video::effects {

namespace {

GUID ToGuid(const std::array<uint8_t, 16>& bytes) {
    GUID g{};
    std::memcpy(&g, bytes.data(), sizeof g);
    return g;
}

// cursor + position − base in 64 bits, held to the 32-bit time range.
int32_t Shifted(int32_t cursor, int32_t position, int32_t base) {
    // With cursor 2147483000, position 1000 and base 0 the sum is 2147484000, which is held to
    // 2147483647 instead of wrapping.
    const int64_t at = static_cast<int64_t>(cursor) + position - base;
    if (at > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (at < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(at);
}

}  // namespace

void KeyframeClipboard::Add(int32_t effectId, int32_t value, int32_t flags, int32_t position, const uint8_t* pluginKey,
                            const uint8_t* parameterKey) {
    CopiedKeyframe key;
    key.effectId = effectId;
    key.value = value;
    key.flags = flags;
    key.position = position;
    if (pluginKey != nullptr) std::memcpy(key.pluginKey.data(), pluginKey, key.pluginKey.size());
    if (parameterKey != nullptr) std::memcpy(key.parameterKey.data(), parameterKey, key.parameterKey.size());
    keys_.push_back(key);
}

int KeyframeClipboard::AddSelectedKeys(IEffectItem& item) {
    auto* simple = dynamic_cast<SimpleFxItem*>(&item);
    if (simple == nullptr) return 0;
    const bool plugin = dynamic_cast<PluginFxItem*>(&item) != nullptr;
    std::shared_ptr<ITimeLineMarkerData> row = item.GetSharedObject();
    if (!row) return 0;
    TimeLineMarker marker;
    TimeLineMarker last;
    if (!row->GetFirst(&marker) || !row->GetLast(&last)) return 0;
    const ParamKey& key = simple->Key();
    int added = 0;
    // The walk ends at a position of -1, at the marker fetched as last, or when the row has no
    // successor.
    while (marker.position != -1) {
        if (marker.selected != 0) {
            Add(key.id, marker.value, marker.flags, marker.position, plugin ? key.key1.data() : nullptr,
                plugin ? key.key2.data() : nullptr);
            ++added;
        }
        if (marker.SameAs(last) || !row->GetNext(&marker)) break;
    }
    return added;
}

void KeyframeClipboard::Paste(PlayListEntry* object, int32_t cursor) const {
    if (object == nullptr) return;
    // Keys of one built-in effect that follow each other are written as one
    // batch (one pass over the curve); plug-in parameter keys one by one.
    std::vector<std::pair<int32_t, double>> batch;
    int32_t batchEffect = -1;
    auto flush = [&]() {
        if (batch.empty()) return;
        // Stable, so keys that end up at one position keep their copying order.
        std::stable_sort(batch.begin(), batch.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        SimpleFxItem(object, batchEffect).SetValuesAt(batch);
        batch.clear();
    };
    const CopiedKeyframe* runStart = nullptr;
    const CopiedKeyframe* previous = nullptr;
    for (const CopiedKeyframe& k : keys_) {
        if (previous == nullptr || previous->effectId != k.effectId) {
            runStart = &k;
            // Must run before batchEffect takes the new id, because flush writes to the effect
            // named there.
            flush();
        }
        previous = &k;
        // With the cursor at 1000, keys at 100 and 150 of one run land at 1000 and 1050. Since
        // runs are split by effect id alone, neighbouring keys of different plug-in parameters
        // share one base.
        const int32_t at = Shifted(cursor, k.position, runStart->position);
        if (k.effectId == FX_GENERAL_VFX_PLUGIN_EFFECT) {
            double value = SFXValueToDisplay(k.effectId, k.value, ToGuid(k.pluginKey), ToGuid(k.parameterKey));
            EffectValueRecord record;
            record.position = at;
            record.value = &value;
            record.force = true;
            PluginFxItem(object, k.pluginKey.data(), k.parameterKey.data()).SetValueAt(record);
        } else {
            batchEffect = k.effectId;
            batch.emplace_back(at, static_cast<double>(k.value));
        }
    }
    // The last run has no change of effect after it, so its batch is written here.
    flush();
}

}  // namespace vidcraft::video::effects
