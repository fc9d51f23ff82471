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

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/com/unknown.h"

// Kind bits of ImportModuleInfo.
inline constexpr uint32_t IMK_INCLUDE = 1;    // `extensions` admits files
inline constexpr uint32_t IMK_EXCLUDE = 2;    // `excludeExtensions` keeps files out
inline constexpr uint32_t IMK_PROBE = 4;      // the module's own content check decides
inline constexpr uint32_t IMK_AUDIO = 8;
inline constexpr uint32_t IMK_NOFILTER = 16;
inline constexpr uint32_t IMK_CDAUDIO = 32;

// Filled by a module; the strings ("|"-separated upper-case extensions
// without dots) come from CoTaskMemAlloc and the receiver frees them.
struct ImportModuleInfo {
    uint32_t cbSize;  // sizeof(ImportModuleInfo)
    GUID moduleId;
    uint32_t kind;
    char* excludeExtensions;
    char* extensions;
    char* displayName;
};

// A copy of the text from CoTaskMemAlloc (null for null), as module
// information records hand their strings over.
char* CopyToTaskMemory(const char* text);

// {ABE74954-06A8-4516-B27F-2C942A0DCE1E}
inline constexpr IID IID_IQZVideoImportPlugIn = {
    0xABE74954, 0x06A8, 0x4516, {0xB2, 0x7F, 0x2C, 0x94, 0x2A, 0x0D, 0xCE, 0x1E}};
// {C128C7C3-FFD2-4E82-9837-5E8E6C4F67C2}
inline constexpr IID IID_IQZVideoStream = {
    0xC128C7C3, 0xFFD2, 0x4E82, {0x98, 0x37, 0x5E, 0x8E, 0x6C, 0x4F, 0x67, 0xC2}};

struct IQZVideoImportPlugIn : IUnknown {
    virtual HRESULT GetModuleInfo(ImportModuleInfo* info) = 0;

protected:
    ~IQZVideoImportPlugIn() = default;
};

// What GetStreamInfo tells of an open stream: 608 bytes, cbSize set by the caller.
struct StreamInfo {
    uint32_t cbSize;     // 608
    uint32_t flags;      // kStreamInfoValidRect, kStreamInfoFieldOrder
    uint32_t mediaType;  // 4, 0x2000, 0xA000000: still pictures
    DibRect validRect;
    int32_t fieldOrder;  // 1 or 2: which field comes first
    int32_t width;
    int32_t height;
    int64_t durationMs;
    double aspectRatio;  // display aspect; 0 or less: unknown
    double frameRate;    // frames per second; 0 or less: unknown
    int64_t startMs;     // where the video stream starts; no frame before it
    DibRect displayRect; // the shown part when kStreamInfoDisplayRect is set
    uint32_t formatFlags;  // how the file is decoded (0x2000 capture file, 0x200000, 0x400000)
    uint8_t reserved[516];
};
static_assert(sizeof(StreamInfo) == 608, "readers fill 608 bytes");
inline constexpr uint32_t kStreamInfoValidRect = 4;
inline constexpr uint32_t kStreamInfoFrameRate = 8;
inline constexpr uint32_t kStreamInfoFieldOrder = 16;
inline constexpr uint32_t kStreamInfoAspect = 0x200;
inline constexpr uint32_t kStreamInfoDisplayRect = 0x400;
inline constexpr uint32_t kStreamInfoFormatFlags = 0x2;  // formatFlags holds values
// formatFlags bits.
inline constexpr uint32_t kFormatDisplaySize = 0x400;  // displayRect holds the size the file is shown at
inline constexpr uint32_t kFormatCaptureFile = 0x2000;  // a capture file still being written
inline constexpr uint32_t kFormatCodecKitDecoded = 0x200000;  // MPEG-4 or AVC video
inline constexpr uint32_t kFormatTransportFile = 0x400000;    // an MPEG-2 transport file

// A reader's stream face. Modules that only take part in the probe (the
// internal rows) keep the reading slots' answer "not implemented".
struct IQZVideoStream : IUnknown {
    // S_OK when the module takes the file, with its kind code (0: 45).
    virtual HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) = 0;
    virtual HRESULT OpenStream(const char* /*path*/, GUID /*subtype*/, uint32_t /*flags*/) { return E_NOTIMPL; }
    virtual HRESULT CloseStream() { return E_NOTIMPL; }
    virtual HRESULT GetStreamInfo(StreamInfo* /*info*/) { return E_NOTIMPL; }
    virtual HRESULT PrepareReading(int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) { return E_NOTIMPL; }
    virtual HRESULT EndReading() { return E_NOTIMPL; }
    // The frame at *position (milliseconds) as a packed bitmap that stays the
    // reader's and is valid until its next read.
    virtual HRESULT ReadFrame(int32_t /*stream*/, int64_t* /*position*/, int64_t* /*second*/,
                              BitmapInfoHeader** /*bitmap*/, int32_t /*value*/, uint32_t /*flags*/) {
        return E_NOTIMPL;
    }
    // Whether the file carries audio the program can take from the reader.
    virtual HRESULT QueryAudio() { return E_NOTIMPL; }
    // Kind 1 the start, kind 2 the end of the video in the time unit (2: milliseconds).
    virtual HRESULT GetStreamTime(int32_t /*kind*/, int32_t /*unit*/, int64_t* /*time*/) { return E_NOTIMPL; }

protected:
    ~IQZVideoStream() = default;
};

// QueryInterface of a module object with both faces: IUnknown and the
// plug-in face answer the primary pointer, the stream face the second.
template <class Module>
HRESULT QueryImportModuleInterface(Module* module, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IQZVideoImportPlugIn)
        *out = static_cast<IQZVideoImportPlugIn*>(module);
    else if (iid == IID_IQZVideoStream)
        *out = static_cast<IQZVideoStream*>(module);
    else
        return E_NOINTERFACE;
    module->AddRef();
    return S_OK;
}

// Creates one reader object of a reader module (null: the module is absent).
using ReaderModuleFactory = IUnknown* (*)();
// The reader rows of the table (9, 10, 11, 12, 13, 18, 19, 21, 23, 24, 25 and
// 28) take their object from these factories when Init runs. By default the
// rows of outside reader modules (9, 10, 18, 23, 25, 28) load their module
// from the "RegModule" folder (reader_modules.h); row 24 is the program's own
// movie reader (readers/video/dshow_stream.h), row 19 its AVI reader
// (readers/video/avi_stream.h), row 21 the animated GIF reader
// (gif/gif_animated_import.h), row 13 the web stream reader
// (streams/web_stream.h), row 12 the visualisation reader
// (streams/visualisation.h) and row 11 the QZV reader.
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
// Without one (null), a shared object exporting "xEffect" counts, read and
// never loaded.
using VideoEffectFileProbe = bool (*)(const std::string& path);
void SetVideoEffectFileProbe(VideoEffectFileProbe probe);

class IFileKindServices;
// The model's file kind queries answered through the controller. While no
// reader module rows exist, a file no module takes is still recognised by
// the model's own rules (video files among them), so no file that opened
// before stops opening; without a controller those rules answer alone.
IFileKindServices& ImportControllerFileKinds();
