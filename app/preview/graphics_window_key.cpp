/*
 * Builds and compares role keys in which a word's index and its value agree, so testing a role
 * takes one array lookup.
 */
#include "app/preview/graphics_window_key.h"

void MakeGraphicsWindowKey(GraphicsWindowKey* key, int32_t kind) {
    if (key == nullptr) return;
    *key = GraphicsWindowKey{};
    if (kind >= 1 && kind <= 4) key->words[kind] = kind;
}

GraphicsWindowKey GraphicsWindowKeyOf(int32_t kind) {
    GraphicsWindowKey key;
    MakeGraphicsWindowKey(&key, kind);
    return key;
}

void CopyGraphicsWindowKey(GraphicsWindowKey* destination, const GraphicsWindowKey* source) {
    if (destination == nullptr || source == nullptr || destination == source) return;
    *destination = *source;
}

bool GraphicsWindowKeyHasKind(const GraphicsWindowKey& key, int32_t kind) {
    // The range test comes first because it guards the index. Kind 0 holds for a key made here,
    // whose word 0 stays 0.
    return kind >= 0 && kind <= 4 && key.words[kind] == kind;
}

bool GraphicsWindowKeysOverlap(const GraphicsWindowKey& a, const GraphicsWindowKey& b) {
    for (int k = 1; k <= 4; ++k)
        if (a.words[k] != 0 && a.words[k] == b.words[k]) return true;
    return false;
}
