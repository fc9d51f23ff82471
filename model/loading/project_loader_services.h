#pragma once
// What the project loader asks of the parts around it: the disc project
// loader, the loaders of the file kinds this build has no reader of its own
// for, the finder of files that are not where they were expected, and the
// usage statistics. The owners install their implementation at start-up;
// until then, and in tests, the defaults answer honestly: a kind without a
// loader fails, a file that is not there is not found.

#include <array>
#include <cstdint>
#include <string>

#include "model/media/project_file_name.h"
#include "platform/base/hresult.h"

struct ProjektInfo;

// What a kind loader is asked to load.
struct KindLoadRequest {
    int32_t kind = 0;
    std::string path;
    int mode = 0;
    ProjektInfo* parent = nullptr;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    int32_t readerOption = -1;
    float tempo = 120.0f;
    uint32_t surround = 0;  // the file kind's surround mark
};

// The file a load of mode 1 is about to read, as the copy into the project
// sees and changes it.
struct MediaCopyInRequest {
    std::string path;           // the file to load; the copy's path once copied
    std::string requestedName;  // the name the caller asked for
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    bool replaced = false;      // path now names a copy
};

class IProjectLoaderServices {
public:
    virtual ~IProjectLoaderServices() = default;

    // The disc project loader (".DIP", and movie projects by content):
    // null, as this build has none.
    virtual ProjektInfo* LoadDiscProject(const std::string& path, uint32_t options);

    // The loader of a kind this build does not read itself (audio projects in
    // parts, object and effect files, plug-in descriptions, synthesiser
    // objects, titles, 3D transitions). The default has none: it traces the
    // kind and answers kLoadProjectFailed.
    virtual HRESULT LoadKind(const KindLoadRequest& request, ProjektInfo** out);

    // The search for a file that is not where it was expected (mode 2): S_OK
    // with *found set to the file when found. The default looks at the path
    // itself, then at the extra places in the order 2, 1, 3, 4 (the first
    // not with kLoad2NoFirstPlace), and answers kLoadProjectMissing when none
    // holds a file.
    virtual HRESULT FindFile(const CProjectFileName& requested, const std::array<CProjectFileName, 4>& places,
                             uint32_t flags, uint32_t flags2, std::string* found);

    // An audio project (".HDP") made for the media file; the default knows none.
    virtual bool FindAudioProjectForMedia(const std::string& /*path*/, std::string* /*audioProject*/) {
        return false;
    }

    // Whether a loaded project of an import module's file must not be reused
    // (its reader answers 1 to parameter 0xA00); the default reuses it.
    virtual bool ReaderRefusesReuse(ProjektInfo* /*pi*/) { return false; }

    // A list file of another program (kind 126: albums, play-lists) read
    // into a new arrangement; null with the reason in *error. The default
    // hands it to the importer installed with SetForeignListImporter and,
    // without one, answers that such files cannot be imported.
    virtual ProjektInfo* ImportForeignProjectList(const std::string& path, std::string* error);
    // A text edit decision list (kind 109) rebuilt as an arrangement; the
    // importer installed with SetEdlFileImporter, or the answer that such
    // files cannot be imported.
    virtual ProjektInfo* ImportEdlList(const std::string& path, std::string* error);

    // The copy of media into the project that mode 1 runs before it loads a
    // file (media on CDs, DVDs and sticks, media outside the disc project's
    // folder). It may replace request.path with the copy (setting
    // request.replaced); an error ends the load. The default runs the step
    // installed with SetMediaCopyInStep and, without one, leaves the file
    // where it is.
    virtual HRESULT CopyMediaIntoProject(int mode, ProjektInfo* parent, MediaCopyInRequest& request);

    // Counts one use of a feature in the usage statistics.
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*key*/) {}
};

// The importer of kind-126 list files (the album import sits above the
// loader); null removes it.
using ForeignListImporter = ProjektInfo* (*)(const std::string& path, std::string* error);
void SetForeignListImporter(ForeignListImporter importer);
// The importer of EDL files (the EDL import sits above the loader); null removes it.
void SetEdlFileImporter(ForeignListImporter importer);

// The copy of media into the project (it sits above the loader); null removes it.
using MediaCopyInStep = HRESULT (*)(int mode, ProjektInfo* parent, MediaCopyInRequest& request);
void SetMediaCopyInStep(MediaCopyInStep step);

// The installed services, or the process-wide defaults.
IProjectLoaderServices& ProjectLoaderServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjectLoaderServices(IProjectLoaderServices* services);
