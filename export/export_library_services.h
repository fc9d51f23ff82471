#pragma once
// The index of the export library's seams: one member per seam (null: the
// head-less default) and one install function. The program fills it at
// start-up; installing an empty record resets every seam.

class IAudioExportServices;
class IAudioExportUi;

struct ExportLibraryServices {
    IAudioExportServices* audioExportServices = nullptr;  // export/audio_export_dialog.h
    IAudioExportUi* audioExportUi = nullptr;              // export/audio_export_dialog.h
};

// Installs every seam of the library at once. The caller keeps ownership and
// installs an empty record again before destroying them.
void InstallExportLibraryServices(const ExportLibraryServices& services);
