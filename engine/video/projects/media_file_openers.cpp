/*
 * Opens a media file as a project when the import controller names an import module for it and a
 * reader of that module can really be made; other files go to the base class's import. A failed
 * opening is shown in a message box and returns null instead of falling back to that import.
 */
#include "engine/video/projects/media_file_openers.h"

#include <string>

#include "core/messages/message_box.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/readers/file_import_controller.h"
#include "model/media/file_kinds.h"
#include "model/media/wave_import_services.h"

namespace {

class MediaFileOpenerServices final : public IWaveImportServices {
public:
    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo* target, double tempo) override {
        FileImportController* controller = GetFileImportController();
        GUID readerClass = GUID_NULL;
        if (controller == nullptr || controller->FindImportModule(path, &readerClass, 0) != kFileKindImportModule ||
            !HasReaderRow(*controller, readerClass))
            return IWaveImportServices::ImportFileNameOldStyle(path, target, tempo);
        std::string error;
        // The target gives both the sample rate and the arrangement settings; -1 asks for the
        // default read flags, and true allows sharing an open reader of the same file.
        ProjektInfo* media = CreateMediaFileProject(path, target, readerClass, -1, true, target, &error);
        if (media == nullptr) {
            // The codec hints begin with their own line breaks.
            const std::string reason = error.empty() || error[0] == '\n' ? error : " " + error;
            ShowMessage(("The file " + path + " cannot be opened." + reason).c_str());
        }
        return media;
    }

private:
    // Only rows with a reader make media projects; the probe rows answer for kinds alone.
    static bool HasReaderRow(const FileImportController& controller, const GUID& moduleId) {
        // This reader is only a trial and is released at once.
        IUnknown* reader = nullptr;
        if (FAILED(controller.CreateReader(moduleId, &reader, 2)) || reader == nullptr) return false;
        reader->Release();
        return true;
    }
};

}  // namespace

IWaveImportServices& MediaFileOpeners() {
    static MediaFileOpenerServices services;
    return services;
}
