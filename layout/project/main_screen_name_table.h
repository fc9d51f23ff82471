// The main screen's named controls: one table of 145 names and ids that the
// draw-mode windows, the tool dialogs and the free project window register
// with their dialog designers before they read their layout files, so that a
// skin may place any of these controls in any of these windows. The table is
// generated at build time from layout/project/main_screen_controls.txt.
#pragma once

#include <cstddef>
#include <cstdint>

class CQZ_BeautyDialogDesigner;

namespace layout {

struct MainScreenControlName {
    int32_t id;
    const char* name;
};

extern const MainScreenControlName MainScreenControlNames[];
extern const size_t MainScreenControlNameCount;

// Gives its class the table.
class CMainScreenNameTable {
public:
    static int GetDrawModeControlCount() { return static_cast<int>(MainScreenControlNameCount); }
    static const MainScreenControlName* GetDrawModeControls() { return MainScreenControlNames; }
    // Registers every entry in table order (no control object, no sub-dialog).
    // The designer keeps a name registered before, so the table's second
    // ID_EXPORT_ARRANGEMENT, and a name the window registered itself, stay.
    static void RegisterDrawModeControlNames(CQZ_BeautyDialogDesigner& designer);
};

// A skinned dialog class T joined with the table.
template <class T>
class CMainScreenNameTableTmpl : public T, public CMainScreenNameTable {
public:
    using T::T;
};

}  // namespace layout
