#pragma once
// The loader's services as the program installs them at start-up: the
// search for moved media (project_finder.h), the missing-file question
// (load_file_missing_dialog.h) with its remembered folders, the loaders
// of the kinds the project loader hands on (kind_loaders.h), and the audio
// project made earlier for a media file (audio_project_match.h).

class IProjectLoaderServices;
class IProjectFileLoadServices;

IProjectLoaderServices& ProgramLoaderServices();
IProjectFileLoadServices& ProgramFileLoadServices();
