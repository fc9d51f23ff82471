#pragma once
// The project loader: the one entry through which a file on disk becomes a
// project of the model. A movie file (".ZUZ" and its backup names) becomes an
// arrangement, a media file a wave project that objects play. Each call makes
// one CProjectLoader, which decides how the file is to be treated, finds it
// when it is not where it was expected, hands it to the loader of its kind
// and reports a failure to the user when asked to.
//
// Loading is transactional: what a load builds is published only when it is
// complete; a failure frees it again and closes the media only it opened, so
// the program's project lists are as before.
//
// A media file becomes a wave project, which objects of an arrangement then
// play; a wave file is opened where it lies (and is never rewritten by the
// program when the project closes), other kinds go to the media import.
// User-interface thread, like every caller.

#include <array>
#include <cstdint>
#include <string>

#include "model/arrangement/media_tempo_state.h"
#include "model/media/file_kinds.h"
#include "model/media/project_file_name.h"
#include "platform/base/hresult.h"

struct ProjektInfo;

// Loads the file in a mode (1 object media, 2 media a list names, 3
// preview, 4 wizard, 5 a file for itself) for the parent (the target
// arrangement, whose tempo the project is fitted to; may be null: the
// current project then). The two option words are the loader's (`LoadFlags`,
// `LoadFlags2`); readerOption goes to the media import, tempo to the tempo
// adaption; type: the file's kind, or null to ask for it. Null when the file
// cannot be loaded; LastLoadProjectResult then says why.
// A disc project (".DIP") needs the disc project loader, which this build
// does not have: the load fails with kLoadProjectFailed and its message.
// A movie file (".ZUZ" and its backup names) is read whole
// (project_file_load.h); a damaged one shows why and gives null. A movie
// loaded in mode 5 for itself (without kLoadNotForDisc, which makes it for
// the caller alone) is shown through LoadedMovieShowServices.
ProjektInfo* LoadProject(const char* path, int mode, ProjektInfo* parent, uint32_t optionsLow, uint32_t optionsHigh,
                         int32_t readerOption, float tempo, const CFileType* type);

// The result code of the last LoadProject on this thread: 0, or
// kLoadProjectFailed (the load failed), 0x80004F03 (media for an object
// without an arrangement), kLoadProjectMissing (no such file),
// kLoadProjectEmpty (the file has no bytes), E_FAIL (no reader takes the
// file, or it holds nothing), or an answer of the file search.
inline constexpr HRESULT kLoadProjectFailed = MakeHResultFromBits(0x80004F01);
inline constexpr HRESULT kLoadProjectMissing = MakeHResultFromBits(0x80004F04);
inline constexpr HRESULT kLoadProjectEmpty = MakeHResultFromBits(0x80004F07);
HRESULT LastLoadProjectResult();

// The tempo, pitch and transpose the loader leaves in a media project:
// model/arrangement/media_tempo_state.h.

// First option word (`LoadFlags`).
inline constexpr uint32_t kLoadWaveAsAudioProject = 0x1;  // wave files through the quick wave loader
inline constexpr uint32_t kLoadNoReuse = 0x2;             // never reuse a loaded project of the file
inline constexpr uint32_t kLoadReuseEveryKind = 0x4;      // reuse also MIDI, pictures, titles, CD tracks
inline constexpr uint32_t kLoadShowFailure = 0x8;         // a failed load is shown to the user
inline constexpr uint32_t kLoadNotForDisc = 0x10;         // a movie is not added to the disc project
inline constexpr uint32_t kLoadNoRemovableCopy = 0x20;
inline constexpr uint32_t kLoadAudioFoundElsewhere = 0x40;
// Second option word (`LoadFlags2`).
inline constexpr uint32_t kLoad2DocumentByContent = 0x1000;  // a movie by content, not by extension
inline constexpr uint32_t kLoad2NoFirstPlace = 0x800;
inline constexpr uint32_t kLoad2NotSurround = 0x10000;
inline constexpr uint32_t kLoad2Surround = 0x20000;
inline constexpr uint32_t kLoad2NoQuestions = 0x100000;      // no hints, no questions

// Modes of a load.
inline constexpr int kLoadModeObject = 1;    // media that becomes an object of the parent
inline constexpr int kLoadModeNamed = 2;     // media an object or list names
inline constexpr int kLoadModePreview = 3;   // a preview, or a file inside a project being read
inline constexpr int kLoadModeWizard = 4;
inline constexpr int kLoadModeDocument = 5;  // a file opened for itself

// More result codes of a load (beside kLoadProjectFailed, kLoadProjectMissing
// and kLoadProjectEmpty above).
inline constexpr HRESULT kLoadProjectNoParent = MakeHResultFromBits(0x80004F03);

// The converters of option words.
struct LoadFlagWords {
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    bool operator==(const LoadFlagWords&) const = default;
};
// An object's media options (16 bits) as the project reader hands them on.
LoadFlagWords LoadFlagsFromObjectOptions(uint16_t options);
// The options of importing a file as an object (the second word is 0).
uint32_t LoadFlagsFromImportOptions(uint32_t options);
// The open flags of the project and audio project readers.
uint32_t MakeReaderOpenFlags(uint32_t flags, uint32_t flags2);

class CProjectLoader {
public:
    // A file, with its kind when the caller knows it already (may be null).
    CProjectLoader(const char* path, const CFileType* knownType);
    // A media file of a project being read, with the places it was last seen
    // (each may be null or empty): Load in mode 2 at once.
    CProjectLoader(const char* path, const char* place1, const char* place2, const char* place3,
                   const char* place4);
    virtual ~CProjectLoader() = default;
    CProjectLoader(const CProjectLoader&) = delete;
    CProjectLoader& operator=(const CProjectLoader&) = delete;

    // Loads the file; *out is the project on success (0), else null. The
    // reader option goes to the import modules, the tempo to the MPEG audio
    // loader and the tempo adaption of mode 1.
    HRESULT Load(ProjektInfo** out, int mode, ProjektInfo* parent, uint32_t flags, uint32_t flags2,
                 int32_t readerOption, float tempo);

    const CProjectFileName& LoadName() const { return loadName; }
    const CProjectFileName& RequestedName() const { return requestedName; }
    bool PathReplaced() const { return pathReplaced != 0; }

private:
    HRESULT LoadVirtual(ProjektInfo** out, int mode, uint32_t flags, uint32_t flags2);
    HRESULT LoadPhysical(ProjektInfo** out, int mode, ProjektInfo* parent, uint32_t flags, uint32_t flags2,
                         int32_t readerOption, float tempo, bool& reported);
    HRESULT DispatchByKind(ProjektInfo** out, int mode, ProjektInfo* parent, uint32_t flags, uint32_t flags2,
                           int32_t readerOption, float tempo, bool& reported);
    void ShowFailure(HRESULT code) const;
    void SetLoadPath(const std::string& path);

    CProjectFileName loadName;
    CProjectFileName requestedName;
    std::array<CProjectFileName, 4> searchNames;
    CFileType fileType;
    int32_t waveFoundElsewhere = 0;
    int32_t pathReplaced = 0;
};

// LoadProject with its result code; *out receives the project (or null).
HRESULT LoadProjectResult(ProjektInfo** out, const char* path, int mode, ProjektInfo* parent, uint32_t flags,
                          uint32_t flags2, int32_t readerOption, float tempo, const CFileType* type);
// The loaded project a load of the wave file `path` would reuse, found
// without reading the file: a project of that source whose samples lie in a
// wave file of its own format (no picture, title, MIDI, synthesiser or
// reader media, which may be loaded anew), while the file is still there.
// Null otherwise: the caller loads the file as usual.
ProjektInfo* FindLoadedWaveFileProject(const char* path);
// LoadProject in mode 5 without a parent, reader option -1 and tempo 120.
ProjektInfo* LoadProjectDefault(const char* path, const CFileType* type, uint32_t flags, uint32_t flags2);

// The path the last load could not find (empty when none): emptied when a
// loader is made, set by the search for a missing file.
std::string GetLastMissingPath();
