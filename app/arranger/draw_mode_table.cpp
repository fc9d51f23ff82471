/*
 * Copies the four draw modes' flag words between the program settings and a plain table, and
 * answers questions about a mode from such a table. IsStoryboardViewMode takes a fresh copy and
 * goes through IsStoryboardMode and IsValidDrawMode to the flag search. A change to a copy reaches
 * the settings only through SetDrawModeTable.
 */
#include "app/arranger/draw_mode_table.h"

#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"

DrawModeTableWords GetDrawModeTable() {
    DrawModeTableWords table;
    ProgramSettingsAccess settings;
    for (int m = 0; m < 4; ++m) {
        table[m].first = static_cast<uint32_t>(settings->DrawModeTable[m]);
        table[m].second = static_cast<uint32_t>(settings->DrawModeSecondWords[m]);
    }
    return table;
}

void SetDrawModeTable(const DrawModeTableWords& table) {
    ProgramSettingsAccess settings;
    for (int m = 0; m < 4; ++m) {
        settings->DrawModeTable[m] = static_cast<int32_t>(table[m].first);
        settings->DrawModeSecondWords[m] = static_cast<int32_t>(table[m].second);
    }
}

int32_t FindDrawModeByFlags(const DrawModeTableWords& table, uint32_t firstMask, uint32_t secondMask) {
    for (int32_t m = 0; m < 4; ++m)
        if ((table[m].first & firstMask) != 0 || (table[m].second & secondMask) != 0) return m;
    return -1;
}

int32_t FindDrawModeByFlags(uint32_t firstMask, uint32_t secondMask) {
    return FindDrawModeByFlags(GetDrawModeTable(), firstMask, secondMask);
}

bool IsValidDrawMode(const DrawModeTableWords& table, int32_t mode) {
    // With no entry marked unused the search gives -1, which no mode from 0 to 3 equals, so all
    // four are valid.
    return mode >= 0 && mode < 4 && mode != FindDrawModeByFlags(table, 0, kDrawModeUnused);
}

bool IsStoryboardMode(const DrawModeTableWords& table, int32_t mode) {
    // Validity comes first because it also bounds the index into the table.
    return IsValidDrawMode(table, mode) && (table[mode].first & kDrawModeStoryboard) != 0;
}

bool IsStoryboardViewMode(const ProjektInfo* pi) {
    return pi != nullptr && IsStoryboardMode(GetDrawModeTable(), pi->pi_DrawMode);
}
