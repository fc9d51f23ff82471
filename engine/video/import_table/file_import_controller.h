#pragma once
// The file import controller: the one ordered table of import modules that
// says, for any file, which module takes it and what kind code results, and
// hands out a module's object. Internal modules decide by extension lists and
// a content check of their own; reader modules come from factories (none
// exist yet, so their rows are absent). The table is built on the
// user-interface thread and only read afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"

// The reader rows of the table (9, 10, 11, 12, 13, 18, 19, 21, 23, 24, 25 and
// 28) take their object from these factories when Init runs. By default the
// rows of outside reader modules (9, 10, 18, 23, 25, 28) load their module
// from the "RegModule" folder (reader_modules.h); row 24 is the program's own
// movie reader (readers/movie/dshow_stream.h), row 19 its AVI reader
// (readers/avi/avi_stream.h), row 21 the animated GIF reader
// (readers/gif/gif_animated_import.h), row 13 the web stream reader
// (readers/streams/web_stream.h), row 12 the visualisation reader
// (readers/streams/visualisation.h) and row 11 the QZV reader.
// Tests set fakes; null clears; DefaultReaderModuleFactory restores.
void SetReaderModuleFactory(int row, ReaderModuleFactory factory);
ReaderModuleFactory DefaultReaderModuleFactory(int row);

class FileImportController {
public:
    FileImportController() = default;
    ~FileImportController() { ReleaseModules(); }
    FileImportController(const FileImportController&) = delete;
    FileImportController& operator=(const FileImportController&) = delete;

    // Builds the table in its fixed order; rows whose module cannot be made are left out.
    HRESULT Init();
    // The kind code of the module that takes the file (> 0), 0 when none does,
    // -3 for a missing file, -2 for an empty one. Mode bit 0: extension lists
    // only (no content check for modules without IMK_PROBE); mode 4: start
    // after the row of *moduleId. *moduleId receives the accepting row's id.
    int32_t FindImportModule(const std::string& path, GUID* moduleId, uint32_t mode) const;
    HRESULT GetModuleCount(int32_t* count) const;
    // Flags 0: the row's module object itself (not AddRef'd). Flag 2: a new
    // reader wrapper over a fresh reader of the row (one reference for the
    // caller; flag 4 records the wish for a hardware reader); E_FAIL and null
    // for a row without reader factory (every internal row) or when the
    // factory makes none. E_FAIL for an unknown id.
    HRESULT CreateReader(const GUID& moduleId, IUnknown** reader, uint32_t flags) const;
    HRESULT GetModule(int32_t index, IUnknown** module) const;
    HRESULT GetModuleFlags(const GUID& moduleId, int32_t* flags, int32_t* kind) const;
    HRESULT SetModuleFlags(const GUID& moduleId, int32_t flags);
    void ReleaseModules();
    // A row made by a reader factory whose module reads more than sound.
    bool HasVideoReaderRow() const;
    // The extension of the path (whole "|"-separated items, any case) is
    // listed by a row whose kind shares a bit with includeKinds (0: any) and
    // none with excludeKinds (0: none).
    bool IsExtensionOfImportModule(const std::string& path, uint32_t includeKinds,
                                   uint32_t excludeKinds) const;

private:
    struct Row {
        int32_t flags = 0;
        ImportModuleInfo info{};
        ReaderModuleFactory createReader = nullptr;
        IUnknown* module = nullptr;
    };
    bool AddRow(IUnknown* module, ReaderModuleFactory factory);
    const Row* FindRow(const GUID& moduleId) const;

    std::vector<Row> rows_;
};

// Only reader modules count (IMK_PROBE rows are left out).
bool IsReaderModuleExtension(const FileImportController& controller, const std::string& path);

// The program's one controller: made and filled at start-up, released at
// exit (both on the user-interface thread); null before and after.
FileImportController* CreateFileImportController();
void ReleaseFileImportController();
FileImportController* GetFileImportController();

// The effect host's probe for the internal VFX row (kind 104): whether a file
// is a usable effect description or an effect module of the plug-in folders.
// The default, until the effect host installs its own: a shared object
// exporting "xEffect" counts, read and never loaded.
class IVideoEffectFileProbe {
public:
    virtual ~IVideoEffectFileProbe() = default;
    virtual bool IsEffectFile(const std::string& path);
};
// The installed probe, or the default.
IVideoEffectFileProbe& VideoEffectFileProbe();
// Null restores the default. The caller keeps ownership.
void SetVideoEffectFileProbe(IVideoEffectFileProbe* probe);

class IFileKindServices;
// The model's file kind queries answered through the controller. While no
// reader module rows exist, a file no module takes is still recognised by
// the model's own rules (video files among them), so no file that opened
// before stops opening; without a controller those rules answer alone.
IFileKindServices& ImportControllerFileKinds();
