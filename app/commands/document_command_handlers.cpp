/*
 * Supplies the simple handlers of the command table: fixed entry states, empty bodies, the report
 * for families not built, and saving. The save handlers differ only in the mode they pass on, and
 * each does nothing without a project.
 */
#include "app/commands/document_command_handlers.h"

#include "model/projects/project_save.h"

namespace {

// Save modes the project file writer is handed.
constexpr int32_t kSaveOrdinary = 0;
constexpr int32_t kSaveWithSourceReferences = 1;
constexpr int32_t kSaveMode8 = 8;

// The three null arguments are passed on for every mode; only the mode tells the save-as commands
// apart.
void SaveAs(DocumentCommandContext& context, int32_t mode) {
    // Without a project there is nothing to save.
    if (context.project != nullptr) SaveProjektAs(context.project, mode, nullptr, nullptr, nullptr);
}

}  // namespace

void ReportCommandNotBuilt(DocumentCommandContext& context, CommandFamily family) {
    DocumentCommandServices().CommandNotAvailable(context.id, family);
}

void AcceptAndIgnore(DocumentCommandContext&) {}
void AcceptAndIgnoreRange(DocumentCommandContext&, UINT) {}
// Calls nothing on the entry, unlike EnableAlways, which sets its state explicitly.
void LeaveAsFrameworkSet(DocumentCommandContext&, CCmdUI&) {}

void EnableAlways(DocumentCommandContext&, CCmdUI& ui) { ui.Enable(TRUE); }

void DisableAndUncheck(DocumentCommandContext&, CCmdUI& ui) {
    ui.Enable(FALSE);
    ui.SetCheck(0);
}

void UpdateAudioObject(DocumentCommandContext& context, CCmdUI& ui) { UpdateAudioObjectCommand(&ui, context.project); }

void SaveDocumentProject(DocumentCommandContext& context) {
    if (context.project != nullptr) SaveProjektOrAsk(context.project, kSaveOrdinary);
}
void SaveDocumentProjectAs(DocumentCommandContext& context) { SaveAs(context, kSaveOrdinary); }
void SaveDocumentProjectWithSourceReferences(DocumentCommandContext& context) {
    SaveAs(context, kSaveWithSourceReferences);
}
void SaveDocumentProjectInMode8(DocumentCommandContext& context) { SaveAs(context, kSaveMode8); }
