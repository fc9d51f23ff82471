/*
 * Passes the shared control table to a dialog designer in table order, so the first of two equal
 * names wins.
 */
#include "layout/project/main_screen_name_table.h"

#include "gui/dialogs/beauty_dialog_designer.h"

namespace layout {

void CMainScreenNameTable::RegisterDrawModeControlNames(CQZ_BeautyDialogDesigner& designer) {
    for (size_t i = 0; i < MainScreenControlNameCount; ++i)
        designer.RegisterControlName(MainScreenControlNames[i].name, MainScreenControlNames[i].id, nullptr, nullptr);
}

}  // namespace layout
