#pragma once
// The storyboard's slot commands and slot places as the storyboard's logic
// installs them. The arranger's editing and mouse answers ask this table for
// their storyboard operations; while none is installed they answer as a
// program without a storyboard (nothing done, named once in the log).
// User-interface thread.

#include <cstdint>

struct ProjektInfo;

struct StoryboardCommandTable {
    bool (*deleteSelection)(ProjektInfo* pi) = nullptr;
    bool (*cutSelection)(ProjektInfo* pi) = nullptr;
    bool (*copySelection)(ProjektInfo* pi) = nullptr;
    bool (*paste)(ProjektInfo* pi) = nullptr;
    bool (*clipboardHasEntries)() = nullptr;
    // A position of a track moved to the storyboard slot boundary a drop there lands on.
    void (*adjustInsertPosition)(ProjektInfo* pi, int32_t* position, int32_t track) = nullptr;
    // The boundary behind the slot that starts at the position.
    int32_t (*nextSlot)(ProjektInfo* pi, int32_t position) = nullptr;
};

// Null: none. The caller keeps the table alive while it is installed.
void SetStoryboardCommandTable(const StoryboardCommandTable* table);
const StoryboardCommandTable* GetStoryboardCommandTable();
