#pragma once
// The loader's services as the program installs them at start-up: the
// search for moved media (project_finder.h), the missing-file question
// (load_file_missing_dialog.h) with its remembered folders, and the loaders
// of the kinds the project loader hands on (kind_loaders.h).

class IProjectLoaderServices;
class IProjectFileLoadServices;

IProjectLoaderServices& ProgramLoaderServices();
IProjectFileLoadServices& ProgramFileLoadServices();
