#pragma once
// The program's project savers: wave projects held in memory (or paged from
// a data file) are written as WAVE files under their own name; the rest
// keeps the defaults of IProjektSaveServices.

class IProjektSaveServices;

// Installed at start-up. SaveWaveProjekt writes a wave project under its
// own folder and name as a WAVE file. A file-backed project whose own data
// file that name is gets its changed pages written back instead. An ".HDP"
// or ".RAP" name writes an audio project (audio_project_file.h). A project
// without a folder has no place of its own: false, with a trace line,
// nothing written. The arrangements using a saved wave project are redrawn
// (clip_projects.h).
IProjektSaveServices& WaveProjectSaveServices();
