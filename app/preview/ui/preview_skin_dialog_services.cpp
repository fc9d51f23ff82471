/*
 * Answers the skinned dialogs' request for the main preview graphics window through one shared
 * object.
 */
#include "app/preview/ui/preview_skin_dialog_services.h"

#include "app/preview/ui/graphics_window.h"

// The leading :: selects the global function; without it this method would call itself.
HWND PreviewSkinDialogServices::GetMainGraphicsWindow() { return ::GetMainGraphicsWindow(); }

PreviewSkinDialogServices& ProgramPreviewSkinDialogServices() {
    // Allocated on the first call and never deleted, so the reference stays valid during program
    // exit.
    static PreviewSkinDialogServices* services = new PreviewSkinDialogServices();
    return *services;
}
