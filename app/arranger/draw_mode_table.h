#pragma once
// The four draw modes of a project (pi_DrawMode 0..3) as the program-wide
// settings record holds them: two flag words per mode. The views, the
// arranger and the document commands ask here what a draw mode is.

#include <array>
#include <cstdint>

struct ProjektInfo;

struct DrawModeEntry {
    uint32_t first = 0;
    uint32_t second = 0;
};
using DrawModeTableWords = std::array<DrawModeEntry, 4>;

// First-word bits.
inline constexpr uint32_t kDrawModeStoryboard = 0x100;       // slots instead of a timeline
inline constexpr uint32_t kDrawModeAlternativeA = 0x2000;    // first alternative arranger mode
inline constexpr uint32_t kDrawModeAlternativeB = 0x10000;   // second alternative arranger mode
// Second-word bits.
inline constexpr uint32_t kDrawModeSkipCycling = 0x1;        // never reached by cycling
inline constexpr uint32_t kDrawModeStoryboardWindow = 0x2;   // shown by the storyboard's window
inline constexpr uint32_t kDrawModeUnused = 0x4;             // the entry counts as invalid
inline constexpr uint32_t kDrawModeMaxArrangerLayout = 0x8;  // may stay in the maximised-arranger layout

// The table as the settings record holds it now.
DrawModeTableWords GetDrawModeTable();
// Replaces the table in the settings record (the program settings and tests).
void SetDrawModeTable(const DrawModeTableWords& table);

// The first index whose first word meets `firstMask` or whose second word
// meets `secondMask`; -1 when none does.
int32_t FindDrawModeByFlags(uint32_t firstMask, uint32_t secondMask);
int32_t FindDrawModeByFlags(const DrawModeTableWords& table, uint32_t firstMask, uint32_t secondMask);
// 0 <= mode < 4 and not the entry marked unused.
bool IsValidDrawMode(const DrawModeTableWords& table, int32_t mode);
// The project's draw mode shows storyboard slots (a valid mode with first-word
// bit 0x100), as the views, their layout and the arranger's records see it.
bool IsStoryboardViewMode(const ProjektInfo* pi);
bool IsStoryboardMode(const DrawModeTableWords& table, int32_t mode);
