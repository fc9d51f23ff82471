#pragma once
// The data files of a disk wave project that the program itself made, noted
// while the project's channels still exist and deleted when the project goes.
// Files the project was opened on (existing WAV files, files reused in place,
// media read through an external reader) are never among them: closing a
// project must not delete the user's material.

#include <string>
#include <vector>

struct ProjektInfo;

struct ProjektFileNotes {
    bool deleteFiles = false;          // the channels have data files of their own
    std::string externalFile;          // the last channel file read through an external reader
    std::vector<std::string> created;  // channel and overview files this project created
};

ProjektFileNotes NoteProjektFilesBeforeDelete(ProjektInfo* pi);
// Deletes the noted files (only when the notes allow it). Folders are never touched.
void DeleteCreatedProjektFiles(const ProjektFileNotes& notes);
bool ProjektFileExists(const char* path);
