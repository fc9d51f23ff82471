#pragma once
// The identity key of a preview graphics window: which roles it plays.
// Word 0 carries no role; word k (1 to 4) holds k when the window plays
// role k, else 0. A window may play several roles.

#include <cstdint>

// Role 1: the program monitor, which shows arrangements.
inline constexpr int32_t kGraphicsRoleProgram = 1;
// Role 2: the window was made as the layout's "Source" window.
inline constexpr int32_t kGraphicsRoleSourceWindow = 2;
// Role 3: the source monitor, which shows media previews.
inline constexpr int32_t kGraphicsRoleSource = 3;
// Role 4: the main window (looked up without a search).
inline constexpr int32_t kGraphicsRoleMainWindow = 4;

struct GraphicsWindowKey {
    int32_t words[5] = {0, 0, 0, 0, 0};
    bool operator==(const GraphicsWindowKey&) const = default;
};

// All words zero, then word `kind` set to `kind` (nothing for a kind outside 1..4).
void MakeGraphicsWindowKey(GraphicsWindowKey* key, int32_t kind);
GraphicsWindowKey GraphicsWindowKeyOf(int32_t kind);
void CopyGraphicsWindowKey(GraphicsWindowKey* destination, const GraphicsWindowKey* source);
// Word `kind` equals `kind` (false for a kind outside 0..4).
bool GraphicsWindowKeyHasKind(const GraphicsWindowKey& key, int32_t kind);
// Some role 1..4 is set, and equal, in both keys.
bool GraphicsWindowKeysOverlap(const GraphicsWindowKey& a, const GraphicsWindowKey& b);
