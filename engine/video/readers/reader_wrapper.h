#pragma once
// The reader wrapper: what CreateReader hands out with flag 2. To its users
// it is a reader; behind it the real reader can be exchanged. A wrapper of a
// pooled module borrows its readers from the reader pool (reader_pool.h) and
// keeps a record of everything set on it (open file, status blob, colour
// format, audio reader state); when the pool takes its reader away for
// another wrapper, the next call obtains a reader again and replays the
// record onto it before the call goes on. A plain wrapper owns one reader.
//
// Locks: the program-wide reader lock (GetReaderLock), then the wrapper's
// own lock, never the other way round. The wrapper's frame (GetVideoFrame)
// holds the wrapper lock from its AddRef to its Release, so a thread that
// holds such a frame must release it on the same thread and must not wait
// for the reader lock meanwhile.

#include <cstdint>
#include <mutex>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/frames/video_frame.h"

// Flag of the wrapper: the creator wished for a hardware-decoding reader.
inline constexpr uint32_t kReaderWrapperHardwareWish = 4;

// {8D69F388-7DC9-4DAA-9A35-A5CC3E309887}
inline constexpr IID IID_IQZStatus = {0x8D69F388, 0x7DC9, 0x4DAA, {0x9A, 0x35, 0xA5, 0xCC, 0x3E, 0x30, 0x98, 0x87}};
// {2BD138D9-090E-47EE-9BB7-77FE63150E3B}
inline constexpr IID IID_IQZColorFormatSupport = {
    0x2BD138D9, 0x090E, 0x47EE, {0x9B, 0xB7, 0x77, 0xFE, 0x63, 0x15, 0x0E, 0x3B}};
// {2A680792-AA4C-4141-926F-F0325135A62A}
inline constexpr IID IID_IQZVideoStreamWrapperSafeBuffer = {
    0x2A680792, 0xAA4C, 0x4141, {0x92, 0x6F, 0xF0, 0x32, 0x51, 0x35, 0xA6, 0x2A}};
// {9CCA5823-A5C4-4BBF-AAA3-9870F7E4B0AA}
inline constexpr IID IID_IQZVideoStreamFrameGetter = {
    0x9CCA5823, 0xA5C4, 0x4BBF, {0xAA, 0xA3, 0x98, 0x70, 0xF7, 0xE4, 0xB0, 0xAA}};

// {4E0C6D1B-92A7-4F3E-B5C8-1D7A3E9F6B24}
inline constexpr IID IID_IQZSharedPicture = {0x4E0C6D1B, 0x92A7, 0x4F3E, {0xB5, 0xC8, 0x1D, 0x7A, 0x3E, 0x9F, 0x6B, 0x24}};

// A module's state as one opaque block: a reader's (an index it built) or
// an exporter's settings (stored by the program between runs). The size is
// one 64-bit word: an exporter's size and its reserved word, which must be
// 0, or a reader's low and high size. `flags` are the caller's: exporters
// define the low bits; kStatusResetToDefaults in SetStatus gives the module
// its defaults and ignores block and size. Readers take 0.
inline constexpr uint32_t kStatusResetToDefaults = 0x100000;
struct IQZStatus : IUnknown {
    // With a null block only *size is set; else the block of *size bytes is filled.
    virtual HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) = 0;
    virtual HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) = 0;
    // The project's parameters for the reader (a ReaderParameterBlock); readers
    // that take none keep "not implemented".
    virtual HRESULT SetNotify(const void* /*block*/) { return E_NOTIMPL; }
    // What the reader found out about a file it could not open: item 1 the
    // video FourCC (4 bytes into `data`); items 2-7 answer S_OK when the file
    // lacks that part (2 no file of its kind, 3/4 no video stream or format
    // header, 5/6 no audio stream or format header, 7 no index), else S_FALSE.
    virtual HRESULT GetDiagnostic(int32_t /*item*/, void* /*data*/, int32_t /*size*/) { return E_NOTIMPL; }

protected:
    ~IQZStatus() = default;
};

// What SetNotify hands a reader: kind 7, the project's resolution (width and
// height as the second and third values of a 40-byte block), its tempo and
// the reader host object. Pointers are this build's own size.
struct ReaderParameterBlock {
    uint32_t kind;  // 7
    uint32_t reserved[7];
    const uint32_t* resolution;
    int32_t tempo;
    uint32_t reserved2;
    IUnknown* host;
};

// Whether a module takes or gives frames of a media subtype: S_OK when it
// does, S_FALSE when not. An exporter answers the question alone; a reader
// takes flag 4 as the question and otherwise sets its output to the subtype
// (1: its own row length, 9: the row length given as `width`).
inline constexpr uint32_t kColorFormatAsk = 4;
struct IQZColorFormatSupport : IUnknown {
    virtual HRESULT IsColorFormatSupported(GUID subtype, int32_t width, uint32_t flags) = 0;

protected:
    ~IQZColorFormatSupport() = default;
};

// A frame that is the reader's own picture, valid until its Release.
struct IQZVideoStreamWrapperSafeBuffer : IUnknown {
    virtual HRESULT GetVideoFrame(int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame,
                                  int32_t value, const GUID* subtype, int32_t rowLength, uint32_t flags) = 0;

protected:
    ~IQZVideoStreamWrapperSafeBuffer() = default;
};

// The frame getter of a hardware (GPU) reader; none exists on this system.
struct IQZVideoStreamFrameGetter : IUnknown {
    virtual HRESULT GetFrame(int32_t stream, int64_t* position, int64_t* second, IQZVideoFrame** frame,
                             int32_t value, uint32_t flags) = 0;

protected:
    ~IQZVideoStreamFrameGetter() = default;
};

// A reader whose decoded pictures live in reference-counted frames: the
// picture its last ReadFrame gave, as such a frame, shared with the reader
// (FRAME_FLAG_SHARED_PICTURE and the sticky flags: never written while the
// reader holds it too). S_FALSE and null for a picture that is not one.
struct IQZSharedPicture : IUnknown {
    virtual HRESULT SharePicture(const BitmapInfoHeader* picture, IQZVideoFrame** frame) = 0;

protected:
    ~IQZSharedPicture() = default;
};

// The object's face for the interface (one reference), or null.
template <class T>
T* QueryFace(IUnknown* object, const IID& iid) {
    void* out = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(iid, &out))) return nullptr;
    return static_cast<T*>(out);
}

// A wrapper with one reference: pooled (no reader until first use) for the
// four pooled modules, else plain over a fresh reader of `factory`. Null
// when the factory is missing or a plain wrapper's factory makes no reader.
// `flags` are CreateReader's (4: a hardware reader is wished for).
IUnknown* CreateReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags);
IUnknown* CreatePlainReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags);
IUnknown* CreatePooledReaderWrapper(ReaderModuleFactory factory, const GUID& moduleId, uint32_t flags);

// The wrapper's module id and flags (false when `object` is not a wrapper).
bool GetReaderWrapperInfo(IUnknown* object, GUID* moduleId, uint32_t* flags);
// Queries of other parts; false or 0 for an object that is no wrapper.
bool IsWrapperReady(IUnknown* object);       // it holds a reader now
bool IsWrapperGpuWanted(IUnknown* object);
bool SetWrapperGpuWanted(IUnknown* object);  // the old wish
bool DropWrapperReader(IUnknown* object);
uint32_t GetWrapperOpenFlags(IUnknown* object);

// The picture of a wrapper's frame (its GetVideoFrame, still held by the
// calling thread) as a frame of its own that holds no lock, when the reader
// shares its pictures (IQZSharedPicture); null otherwise. The caller then
// releases the wrapper's frame and keeps the shared one.
IQZVideoFrame* ShareWrapperPicture(IUnknown* wrapperObject, IQZVideoFrame* lent);

// The program-wide reader lock (re-entrant, never destroyed).
std::recursive_mutex& GetReaderLock();
