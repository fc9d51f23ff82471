#pragma once
// The object dialogs answer the commands that open them ("Object
// properties...", "Change photo length...", "Set transition length...")
// and the arranger's properties zone. Start-up installs them.

void InstallObjectDialogs();
void UninstallObjectDialogs();
