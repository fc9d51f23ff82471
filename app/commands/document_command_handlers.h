#pragma once
// The handlers the document's command table names so far: the stand-ins of
// the families not built yet, the empty bodies of the accepted-and-ignored
// commands, the fixed update rules, and the save commands over the project
// savers.

#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"

// A family's command that is not built: one log line (through the document
// command services), nothing else.
void ReportCommandNotBuilt(DocumentCommandContext& context, CommandFamily family);

template <CommandFamily F>
void NotBuiltCommand(DocumentCommandContext& context) {
    ReportCommandNotBuilt(context, F);
}
template <CommandFamily F>
void NotBuiltRangeCommand(DocumentCommandContext& context, UINT) {
    ReportCommandNotBuilt(context, F);
}
// An extended command answers that it took the command, so nothing after
// the document runs it either.
template <CommandFamily F>
bool NotBuiltExtendedCommand(DocumentCommandContext& context, UINT) {
    ReportCommandNotBuilt(context, F);
    return true;
}
// The entry is disabled while its family is not built.
template <CommandFamily F>
void NotBuiltUpdate(DocumentCommandContext&, CCmdUI& ui) {
    ui.Enable(FALSE);
}

// Accepted, and nothing happens (no message either).
void AcceptAndIgnore(DocumentCommandContext& context);
void AcceptAndIgnoreRange(DocumentCommandContext& context, UINT id);
// The entry keeps the state the framework gave it.
void LeaveAsFrameworkSet(DocumentCommandContext& context, CCmdUI& ui);
// Fixed rules: enabled and nothing else; disabled without a check mark.
void EnableAlways(DocumentCommandContext& context, CCmdUI& ui);
void DisableAndUncheck(DocumentCommandContext& context, CCmdUI& ui);

// The shared availability rules as update handlers: the object rule of a
// kind, and the audio object rule of the effect rack's commands.
template <int Kind>
void UpdateByObjectRule(DocumentCommandContext& context, CCmdUI& ui) {
    CheckObjectCommand(&ui, Kind, context.project, context.id, nullptr);
}
void UpdateAudioObject(DocumentCommandContext& context, CCmdUI& ui);

// File Save: under the project's file name, else through the save-as dialog.
void SaveDocumentProject(DocumentCommandContext& context);
// File Save As, and its two variants that hand the file writer a save mode
// (with the source files' references instead of the project's own; mode 8).
void SaveDocumentProjectAs(DocumentCommandContext& context);
void SaveDocumentProjectWithSourceReferences(DocumentCommandContext& context);
void SaveDocumentProjectInMode8(DocumentCommandContext& context);
