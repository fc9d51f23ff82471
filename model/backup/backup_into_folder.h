#pragma once
// Backing up one movie, or the whole disc project with all its movies, into
// a folder the user chooses, with every media file it uses, through the
// project saver with media. The folder loads on its own.

#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

inline constexpr long kStringCreateBackupIn = 2706;

// Saves the project with its media into the folder; E_FAIL for a folder on a
// CD/DVD (string 1645). The project's audio temporary folder points at the
// backup folder during the save and is set back in every case.
HRESULT BackupProjectIntoFolder(ProjektInfo* project, const std::string& folder);
// Asks for the folder and backs the movie up there; E_FAIL when cancelled.
HRESULT BackupFilmIntoFolderCommand(ProjektInfo* project);
// Saves the disc project, asks for the folder and backs the disc project up
// there with every shown movie. E_FAIL when the disc project cannot be
// saved, the user declines or cancels, or there is no disc project.
HRESULT BackupDiscProjectIntoFolderCommand();
