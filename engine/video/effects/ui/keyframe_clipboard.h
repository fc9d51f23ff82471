#pragma once
// Key frames copied from the effect view's timeline and pasted at the play
// cursor: each copied key keeps its effect (and, for a plug-in parameter, the
// plug-in's and the parameter's ids), its stored value, its point flags and
// its position on its row. Pasting keeps the spacing of the keys of one
// effect and moves the first key of each run of one effect to the cursor.

#include <array>
#include <cstdint>
#include <list>

struct PlayListEntry;
class IEffectItem;

namespace vidcraft::video::effects {

struct CopiedKeyframe {
    std::array<uint8_t, 16> pluginKey{};
    std::array<uint8_t, 16> parameterKey{};
    int32_t effectId = 0;
    int32_t value = 0;
    int32_t flags = 0;  // kept; pasting does not use them
    int32_t position = 0;
};

class KeyframeClipboard {
public:
    virtual ~KeyframeClipboard() = default;

    void Clear() { keys_.clear(); }
    // Null keys are zero keys (a built-in effect).
    void Add(int32_t effectId, int32_t value, int32_t flags, int32_t position, const uint8_t* pluginKey,
             const uint8_t* parameterKey);
    // Adds every selected key of the item's key-frame row (a SimpleFxItem or
    // a PluginFxItem; other items add nothing). Answers the keys added.
    int AddSelectedKeys(IEffectItem& item);
    // Writes the keys onto the object from the cursor on (arrangement time).
    // The keys stay, so they can be pasted again elsewhere.
    void Paste(PlayListEntry* object, int32_t cursor) const;
    bool HasKeys() const { return !keys_.empty(); }
    size_t Count() const { return keys_.size(); }
    const std::list<CopiedKeyframe>& Keys() const { return keys_; }

private:
    std::list<CopiedKeyframe> keys_;
};

}  // namespace vidcraft::video::effects
