#pragma once
// What the project loader hands to the imports above it: list files of other
// programs (albums, play-lists), text edit decision lists, and the copy of
// media into the project before a load. The program's start-up installs the
// imports; until then, and in tests, the defaults answer honestly: such lists
// cannot be imported, and a file is loaded where it is.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

// The file a load of mode 1 is about to read, as the copy into the project
// sees and changes it.
struct MediaCopyInRequest {
    std::string path;           // the file to load; the copy's path once copied
    std::string requestedName;  // the name the caller asked for
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    bool replaced = false;      // path now names a copy
};

class ILoaderImportServices {
public:
    virtual ~ILoaderImportServices() = default;

    // A list file of another program (kind 126: albums, play-lists) read
    // into a new arrangement; null with the reason in *error. The default
    // answers that such files cannot be imported.
    virtual ProjektInfo* ImportForeignProjectList(const std::string& path, std::string* error);
    // A text edit decision list (kind 109) rebuilt as an arrangement; null
    // with the reason in *error. The default answers that such files cannot
    // be imported.
    virtual ProjektInfo* ImportEdlList(const std::string& path, std::string* error);

    // The copy of media into the project that mode 1 runs before it loads a
    // file (media on CDs, DVDs and sticks, media outside the disc project's
    // folder). It may replace request.path with the copy (setting
    // request.replaced); an error ends the load. The default leaves the file
    // where it is.
    virtual HRESULT CopyMediaIntoProject(int /*mode*/, ProjektInfo* /*parent*/, MediaCopyInRequest& /*request*/) {
        return S_OK;
    }
};

// The installed imports, or the defaults.
ILoaderImportServices& LoaderImportServices();
// Installs imports (null restores the defaults). The caller keeps ownership.
void SetLoaderImportServices(ILoaderImportServices* services);
