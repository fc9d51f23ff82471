/*
 * Hands all three dialog interfaces to their setters unconditionally, so a null member replaces
 * whatever was installed before.
 */
#include "engine/video/cd/cd_services.h"

#include "engine/video/cd/cd_drive_config.h"
#include "engine/video/cd/cd_import_format_dialog.h"
#include "engine/video/cd/cd_track_save.h"

void InstallCdServices(const CdServices& services) {
    SetCdImportUi(services.cdImportUi);
    SetCdImportFormatUi(services.cdImportFormatUi);
    SetCdImportSaveDialog(services.cdImportSaveDialog);
}
