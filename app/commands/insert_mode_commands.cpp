/*
 * Maps command ids to insert modes by arithmetic on two parallel id ranges, then sets, applies or
 * displays the mode. Menu ids are shifted into the button range first, so both families share
 * InsertModeOfCommand and, for their display state, UpdateMode. The mode is kept behind
 * GetInsertMode and SetInsertMode, so a choice from the menu decides how a later apply command
 * without a mode of its own inserts the files.
 */
#include "app/commands/insert_mode_commands.h"

#include "app/arranger/arranger_mouse_services.h"
#include "app/views/mode_drop_downs.h"
#include "core/usage/feature_use.h"
#include "media/explorer_choice_services.h"
#include "model/insert/insert_mode.h"
#include "platform/afx/wnd.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr UINT kLastModeCommand = 34565;
constexpr const char* kInsertModeKeys[] = {"APPEND", "INSERT", "INSERT_TRACK", "INSERT_RANGE", "REPLACE", "OVERWRITE"};

// The two ranges run in step: item 35196 is two past the first and gives button 34561, which is
// mode 3.
UINT ButtonOfMenuItem(UINT id) { return kFirstInsertModeCommand + (id - kFirstInsertModeMenuItem); }

void UpdateMode(CCmdUI& ui, UINT button) {
    ui.Enable(ExplorerChoiceServices().HasChosenFiles());
    const int mode = InsertModeOfCommand(button);
    const bool current = mode != 0 && mode == GetInsertMode();
    // Without a menu the update is for a control. In a draw-mode window the state is shown by
    // visibility, and the return keeps SetCheck away from it.
    if (ui.m_hMenu == nullptr && ui.m_pOther != nullptr && ui.m_pOther->m_hWnd != nullptr) {
        CWnd* parent = CWnd::FromHandlePermanent(::GetParent(ui.m_pOther->m_hWnd));
        if (dynamic_cast<CDrawModeWndBase*>(parent) != nullptr) {
            ui.m_pOther->ShowWindow(current ? SW_SHOW : SW_HIDE);
            return;
        }
    }
    ui.SetCheck(current ? 1 : 0);
}

}  // namespace

int InsertModeOfCommand(UINT id) {
    return id >= kFirstInsertModeCommand && id <= kLastModeCommand ? static_cast<int>(id - (kFirstInsertModeCommand - 1))
                                                                    : 0;
}

const char* InsertModeUseKey(UINT id) {
    const UINT i = id - kFirstInsertModeCommand;
    return i < std::size(kInsertModeKeys) ? kInsertModeKeys[i] : "MODE_UNKNOWN";
}

void ApplyInsertModeCommand(DocumentCommandContext& context, UINT id) {
    vidcraft::RecordFeatureUse(InsertModeUseKey(id), "ARRANGER_ACTIONS");
    if (const int mode = InsertModeOfCommand(id); mode != 0) SetInsertMode(mode);  // the same mode stays
    // Reads the mode back instead of using the id's, because 34566 to 34569 have none and insert
    // in the mode already set.
    if (ExplorerChoiceServices().ApplyChosenFiles(context.project, GetInsertMode()) > 0)
        ArrangerMouseServices().RefreshExplorerUsedMarks();
}

void ChooseInsertModeCommand(DocumentCommandContext&, UINT id) {
    if (const int mode = InsertModeOfCommand(ButtonOfMenuItem(id)); mode != 0) SetInsertMode(mode);
}

void UpdateInsertModeButton(DocumentCommandContext&, CCmdUI& ui) { UpdateMode(ui, ui.m_nID); }
void UpdateInsertModeMenuItem(DocumentCommandContext&, CCmdUI& ui) { UpdateMode(ui, ButtonOfMenuItem(ui.m_nID)); }
