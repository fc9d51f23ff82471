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

    // Counts one use of a feature in the usage statistics.
    virtual void RecordFeatureUse(const char* /*section*/, const char* /*key*/) {}
};

// Showing a movie the loader loaded for itself (a file opened as a
// document, not made part of another project): the program shows it in a
// window of its own. The default, in tests and runs without windows, shows
// nothing: the movie stays loaded for its caller.
class ILoadedMovieShowServices {
public:
    virtual ~ILoadedMovieShowServices() = default;
    virtual void ShowLoadedMovie(ProjektInfo* /*movie*/) {}
};

// The installed services, or the process-wide defaults.
IProjectLoaderServices& ProjectLoaderServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetProjectLoaderServices(IProjectLoaderServices* services);
ILoadedMovieShowServices& LoadedMovieShowServices();
// Null restores the default. The caller keeps ownership.
void SetLoadedMovieShowServices(ILoadedMovieShowServices* services);
