#pragma once
// What an import module is to the program: its description record, its two
// faces (the plug-in face that describes it and the stream face that probes
// and reads a file), the stream information record a reader fills, and the
// factory that makes a reader module's object.

#include <cstdint>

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
