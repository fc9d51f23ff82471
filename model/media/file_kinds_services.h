#pragma once
// What the file kind queries ask of the subsystems around the model: the file
// import controller (which reader takes a file, and what its import
// information says about surround material) and the folders of the video
// cleaning part. The owners install their implementation at start-up; until
// then, and in tests, the defaults recognise files by their contents and
// names (RecognizeFileKind) and know no such folders.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"
#include "platform/riff/mmio_file.h"

// What the built-in recognition found out about a file.
struct RecognizedFile {
    int32_t kind = 0;
    int32_t channels = 0;  // of a wave file's format, else 0
};

// Recognises a file by its contents and its extension (compared without
// case): missing -3, empty -2, not a regular file 0; RIFF forms "KTRV" by
// their first known chunk, "AUFX", "WAVE" (and RF64), "AVI ", "CDDA" and
// "RMID"; other files by extension, then by a few well-known signatures.
// Hostile and truncated headers give a kind or 0, never more reading than
// the file holds.
RecognizedFile RecognizeFileKind(const std::string& path);

// The id of the first header chunk ("SVIP", "SOBJ", "SRAP", "SHDP", the effect
// headers "S3FX", "MAFX", "SAFX", "SCFX", "SIFX", "STFX", or "trns") of a
// "KTRV" file; 0 when the file cannot be opened or has none.
uint32_t GetProjectFileChunk(const std::string& path);

// The kind of an open file of the project family by the first known child of
// its "KTRV" form ("SVIP" 100, "SHDP" 101, "SRAP" 102, "SOBJ" 103, "MAFX" and
// "SAFX" 200, "SIFX" 201, "S3FX" 203, "trns" 204, "MVPH" 208), leaving the
// file inside that chunk. Without one the file is put back at its start: a
// RIFF form "AUFX" is 200, else the name decides (".DIP" 127, ".EDL" 109,
// without case), else 0.
int32_t GetProjectFileKind(plat::MmioFile& file, const std::string& name);

// Descends into the RIFF form "WAVE" and then to its "data" chunk (its record
// in *data when asked): S_OK with the file at the samples, E_FAIL when either
// is missing.
HRESULT DescendToWaveData(plat::MmioFile& file, MMCKINFO* data = nullptr);

// The most sample bytes a "data" chunk may hold (4 GiB - 8): with its header
// the chunk must still be counted by the 32-bit size of the form around it.
// Writers refuse more.
inline constexpr uint64_t kMaxRiffDataBytes = 0xFFFFFFF8ull;
inline bool RiffDataSizeAllowed(uint64_t bytes) { return bytes <= kMaxRiffDataBytes; }

class IFileKindServices {
public:
    virtual ~IFileKindServices() = default;

    // The import controller's kind for the path (0: no reader takes it);
    // moduleId receives the accepting reader's class id (GUID_NULL here).
    virtual int32_t QueryFileKind(const std::string& path, GUID* moduleId, uint32_t flags);
    // The import information mode of a file: 0 unknown, 1 or 2 channels,
    // 3 and above surround. The default reads a wave file's channel count.
    virtual int GetImportInfoMode(const std::string& path, bool force);
    // The property word the controller keeps for the import module with that
    // class id; false when it knows no such module (the default knows none).
    virtual bool QueryModuleProperties(const GUID& /*moduleId*/, uint32_t* /*properties*/) { return false; }

    // Folders of the video cleaning part (each ends with '/'; empty: none):
    // where rendered media with companion data is kept, and the program's
    // three effect folders.
    virtual std::string RenderedMediaFolder() { return std::string(); }
    virtual std::vector<std::string> ProgramEffectFolders() { return {}; }
};

// The installed services, or the process-wide defaults.
IFileKindServices& FileKindServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetFileKindServices(IFileKindServices* services);
