#pragma once
// The program's folder chooser and file dialog behind the lower layers'
// choices: the folder for media copied from discs and drives, the folder a
// slideshow is made from, the folder of a backup, a folder searched for video
// plug-ins and the file an audio export goes to. Each answers only the choice;
// every other question of its interface keeps the default until its owner (the
// main frame, the disc maker, the manager dialog's window layer, the transfer
// devices) exists. Without a display nothing is chosen.

#include <string>

#include "export/audio_export_dialog.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "model/backup/backup_services.h"
#include "model/import/copy_in/media_copy_in.h"
#include "model/insert/slideshow_from_folder.h"

namespace vidcraft {

class ProgramCopyInServices final : public ICopyInServices {
public:
    bool ChooseFolder(const std::string& initial, std::string& chosen) override;
};

class ProgramSlideshowServices final : public ISlideshowServices {
public:
    bool ChooseFolder(const std::string& initial, const std::string& title, const std::string& label,
                      std::string& chosen) override;
    // The new slideshow's movie is brought up to date as after a load.
    void UpdateProjectState(ProjektInfo* pi) override;
};

class ProgramBackupServices final : public IBackupServices {
public:
    bool ChooseFolder(long titleId, std::string& folder) override;
};

class ProgramVideoPluginManagerUi final : public video::vfx::IVideoPluginManagerDialogUi {
public:
    bool BrowseForFolder(const std::string& title, std::string& folder) override;
    // A preset's file: the save dialog in the folder, asking before it overwrites.
    bool ChooseSaveFile(const std::string& folder, const std::string& filter, std::string& path) override;
};

// "DIR..." of the audio export: the save dialog on the path, with the type's filter.
class ProgramAudioExportServices final : public IAudioExportServices {
public:
    bool ChooseFile(std::string& path, const std::string& filter) override;
};

ProgramCopyInServices& ProgramCopyIn();
ProgramSlideshowServices& ProgramSlideshows();
ProgramBackupServices& ProgramBackups();
ProgramVideoPluginManagerUi& ProgramVideoPluginManagerChoices();
ProgramAudioExportServices& ProgramAudioExports();

}  // namespace vidcraft
