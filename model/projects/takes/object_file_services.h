#pragma once
// The object file readers behind the seams that ask for them: loading files
// as objects (IMediaLoaderServices) and opening an object or preset file as
// a project of its own (IKindLoaderOwners). The program's own services
// derive from these so that the readers come with them.

#include <string>

#include "model/loading/kind_loaders.h"
#include "model/media/media_loader_services.h"

class ObjectFileLoaderServices : public IMediaLoaderServices {
public:
    // Inserts the objects of a take, combined file or preset with objects
    // at the track index and position (INT32_MAX: automatic).
    PlayListEntry* ReadObjectFile(const char* path, HMMIO file, ProjektInfo* pi, int32_t track, int32_t position,
                                  int32_t creationMode, uint32_t readerFlags) override;
    // Applies a single-object effect or title preset to the object.
    bool LoadObjectEffectsFromFile(const char* path, HMMIO file, PlayListEntry* ple) override;
    int32_t GetTakeObjectCount(const char* path) override;
    // soi_TrackCount of the file's "SCOI".
    int32_t GetScoiValue(const char* path) override;
    bool HasScoiChunk(const char* path) override;
};

class ObjectFileKindOwners : public IKindLoaderOwners {
public:
    // A new arrangement holding the file's objects from position 0 on its
    // first tracks; null when the file gives none (nothing is left open).
    ProjektInfo* CreateSmartPreviewObjectProject(const std::string& path, ProjektInfo* parent,
                                                 int32_t option) override;
};

// The project an object or preset file makes when opened on its own.
ProjektInfo* CreateObjectFileProject(const std::string& path, std::string* error = nullptr);
