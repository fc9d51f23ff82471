#pragma once
// The index of the CD audio import library's seams: the dialogs it asks. The
// program's start-up installs them all through InstallCdServices.

class ICdImportFormatUi;
class ICdImportSaveDialog;
class ICdImportUi;

// One member per seam of the library; null leaves the head-less default.
struct CdServices {
    ICdImportUi* cdImportUi = nullptr;  // engine/video/cd/cd_drive_config.h
    ICdImportFormatUi* cdImportFormatUi = nullptr;  // engine/video/cd/cd_import_format_dialog.h
    ICdImportSaveDialog* cdImportSaveDialog = nullptr;  // engine/video/cd/cd_track_save.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallCdServices(const CdServices& services);
