#pragma once
// What every video reader of the program shares: the base class of the
// readers (reference count, the two faces, the argument checks of the
// stream calls), the open flags that ask for fields, the field operations
// and the YUY2 to RGB conversion the frame conversion uses, and the
// descriptions the readers give of themselves.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/video/frames/frame_conversions.h"
#include "engine/video/readers/import_module_interfaces.h"

// Results of the readers.
inline constexpr HRESULT VS_E_WRONG_STATE = static_cast<HRESULT>(0x80040001);  // not open, or reading not begun
inline constexpr HRESULT VS_E_TIME_UNIT = static_cast<HRESULT>(0x80040003);    // a unit other than milliseconds
inline constexpr int32_t kTimeUnitMilliseconds = 2;
inline constexpr uint32_t kImportPlugInInfoVersion = 36;  // the size of the first description record

// Open flags (InitVideoStream).
inline constexpr uint32_t VS_OPEN_FIELD = 0x10;            // one field per picture, doubled
inline constexpr uint32_t VS_OPEN_HALF_HEIGHT_FIELD = 0x20;
inline constexpr uint32_t VS_OPEN_INTERPOLATED_FIELD = 0x40;
inline constexpr uint32_t VS_OPEN_DEINTERLACE_SECOND = 0x80;
inline constexpr uint32_t VS_OPEN_DEINTERLACE_FIRST = 0x100;
inline constexpr uint32_t VS_OPEN_FIRST_LINE_FIRST = 0x200;
inline constexpr uint32_t VS_OPEN_OTHER_FIELD_FIRST = 0x400;
inline constexpr uint32_t VS_OPEN_PROGRESSIVE = 0x8000;

// Field operations of the frame conversion.
inline constexpr uint32_t VS_FIELD_DEINTERLACE_FIRST = 4;
inline constexpr uint32_t VS_FIELD_DEINTERLACE_SECOND = 8;
inline constexpr uint32_t VS_FIELD_DOUBLE_FIRST = 16;
inline constexpr uint32_t VS_FIELD_DOUBLE_SECOND = 32;

// The base of the readers. IUnknown and the stream face are the object; the
// description face is a second face whose calls go to the object. The last
// Release deletes the reader. Readers implement the stream calls below and
// describe themselves through Describe.
class VideoStream : public IQZVideoStream, public IQZVideoImportPlugIn {
public:
    VideoStream() = default;
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // E_POINTER for null, E_INVALIDARG (record untouched) unless cbSize is
    // 608; then the reader's StreamInfoOf.
    HRESULT GetStreamInfo(StreamInfo* info) final;
    // VS_E_TIME_UNIT unless the unit (first argument) is milliseconds; then ReadFrameMs.
    HRESULT ReadFrame(int32_t unit, int64_t* position, int64_t* second, BitmapInfoHeader** bitmap, int32_t value,
                      uint32_t flags) final;
    // E_POINTER for no result, VS_E_TIME_UNIT for another unit; then StreamTimeMs.
    HRESULT GetStreamTime(int32_t kind, int32_t unit, int64_t* time) final;
    // Fills the description (E_POINTER for null): size 36, texts from CoTaskMemAlloc.
    HRESULT GetModuleInfo(ImportModuleInfo* info) final;

protected:
    virtual ~VideoStream() = default;

    struct Description {
        GUID classId;
        uint32_t kind;
        std::string extensions;
        std::string displayName;
    };
    virtual Description Describe() const = 0;
    virtual HRESULT StreamInfoOf(StreamInfo* info) = 0;
    virtual HRESULT ReadFrameMs(int64_t* position, int64_t* second, BitmapInfoHeader** bitmap, int32_t value,
                                uint32_t flags) = 0;
    virtual HRESULT StreamTimeMs(int32_t kind, int64_t* time) = 0;

private:
    std::atomic<int32_t> refs_{0};
};

// What the program's readers say of themselves.
struct VideoReaderDescription {
    const char* className;
    GUID classId;  // GUID_NULL: the reader takes its inner object's
    uint32_t kind;
    const char* extensions;  // null: its inner object's
    const char* displayName;
};
inline constexpr int kVideoReaderDescriptionCount = 6;
extern const VideoReaderDescription kVideoReaderDescriptions[kVideoReaderDescriptionCount];
// The description of the reader class, or null.
const VideoReaderDescription* FindVideoReaderDescription(const char* className);

// The field operation for a frame at the position (milliseconds): 8 for
// 0x80, 4 for 0x100, 0 without 0x10; with 0x10 the field whose half of the
// frame holds the position (16 first when 0x200 is set, else 32 first). 0
// for another time unit or a rate below 1.
uint32_t GetFieldConversionFlags(uint32_t openFlags, int32_t unit, int64_t positionMs, double frameRate);
