#pragma once
// The model's questions for working folders answered by the program's
// working folders: installed at start-up after the folders are loaded, so
// every folder a model operation asks for by kind (projects, takes, the audio
// temporary folder, exports) is the one the user set, or the project's own.

#include <string>

#include "model/arrangement/project_lookup_services.h"

class WorkingFolderLookup final : public IProjectLookupServices {
public:
    // The folder of the kind for the project (ending with '/'), as the
    // working folders give it with flags 1: a project's own folder is made
    // when missing. Empty for an invalid kind, a folder that does not fit or
    // a project folder that cannot be used.
    std::string GetFolderByType(int kind, ProjektInfo* pi) override;
};

// Routes the model's folder lookups to the working folders (one process-wide
// lookup; the model's other questions keep their default answers).
void InstallWorkingFolderLookup();
// Back to the model's defaults.
void RemoveWorkingFolderLookup();
