/*
 * Forwards both pointers of the record, nulls included, to the audio export's setters.
 */
#include "export/export_library_services.h"

#include "export/audio_export_dialog.h"

void InstallExportLibraryServices(const ExportLibraryServices& services) {
    SetAudioExportServices(services.audioExportServices);
    SetAudioExportUi(services.audioExportUi);
}
