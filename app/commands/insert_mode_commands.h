#pragma once
// The document's insert-mode commands: the mode in which the files chosen in
// the media explorer go into a movie. The tool bar's buttons choose the mode
// and apply the chosen files in it; the items of the apply button's menu only
// choose the mode. User-interface thread only.

#include "app/commands/document_commands.h"

inline constexpr UINT kFirstInsertModeCommand = 34559;
inline constexpr UINT kLastInsertModeCommand = 34569;
inline constexpr UINT kFirstInsertModeMenuItem = 35194;
inline constexpr UINT kLastInsertModeMenuItem = 35204;

// The mode of a command: 1..7 for 34559..34565, else 0 (no mode).
int InsertModeOfCommand(UINT id);
// The usage key of a command ("APPEND" ... "OVERWRITE", "MODE_UNKNOWN").
const char* InsertModeUseKey(UINT id);

// 34559-34569: counts the use, sets the mode (no mode or the same mode leave
// it) and applies the chosen files; the explorer's marks follow when files went in.
void ApplyInsertModeCommand(DocumentCommandContext& context, UINT id);
// 35194-35204: sets the mode of the matching button only.
void ChooseInsertModeCommand(DocumentCommandContext& context, UINT id);
// Enabled while files are chosen; a button of a draw-mode window is shown only
// for the current mode, anything else is checked for it.
void UpdateInsertModeButton(DocumentCommandContext& context, CCmdUI& ui);
void UpdateInsertModeMenuItem(DocumentCommandContext& context, CCmdUI& ui);
