#pragma once
// Video frames: a reference-counted colour bitmap with an optional 8-bit
// alpha plane of the same size, the frame format, an aspect ratio, a valid
// rectangle and a few sticky flags. Readers deliver frames, the engine renders
// into them, the preview and the exporters read them. Only the reference
// count is guarded: a frame that several holders share is read-only, and a
// holder that wants to change pixels copies it first.

#include <atomic>
#include <cstdint>

#include "engine/video/frames/video_frame_format.h"
#include "platform/com/unknown.h"

// {D11A897B-9D82-4F92-A415-755A964907D7}
inline constexpr IID IID_IQZVideoFrame = {
    0xD11A897B, 0x9D82, 0x4F92, {0xA4, 0x15, 0x75, 0x5A, 0x96, 0x49, 0x07, 0xD7}};

// Cannot be cleared by SetFlags once set: the picture cache keeps the frame,
// or it wraps bitmaps another object owns.
inline constexpr uint32_t FRAME_FLAG_CACHED = 1;
// Cannot be cleared by SetFlags once set: the frame came from a media reader.
inline constexpr uint32_t FRAME_FLAG_READER = 2;
// The frame reports no alpha plane while it keeps one; only on frames with alpha.
inline constexpr uint32_t FRAME_FLAG_ALPHA_HIDDEN = 4;
// A reader's decoded picture in a frame of the default allocator, shared with
// its reader (it also carries FRAME_FLAG_CACHED and FRAME_FLAG_READER): once
// the reader has let go of it, its only holder may claim it as its own
// (ClaimSharedPicture in frame_allocator.h).
inline constexpr uint32_t FRAME_FLAG_SHARED_PICTURE = 8;

inline constexpr uint32_t VIDEOFRAME_CREATE_BLACK = 1;
inline constexpr uint32_t VIDEOFRAME_CREATE_ALPHA = 2;
inline constexpr uint32_t VIDEOFRAME_CREATE_OPAQUE_ALPHA = 4;

// Memory types of frames: pictures and cache frames, ordinary frames.
inline constexpr int32_t kBitmapCacheMemType = 17;
inline constexpr int32_t kVideoMemType = 18;

struct IQZVideoFrame : IUnknown {
    virtual BitmapInfoHeader* GetBitmapInfoHeader() = 0;
    virtual uint8_t* GetBits() = 0;
    // Both null while the alpha plane is hidden or absent.
    virtual BitmapInfoHeader* GetAlphaBitmapInfoHeader() = 0;
    virtual uint8_t* GetAlphaBits() = 0;
    // Bytes of both bitmaps (a hidden alpha plane counts).
    virtual int64_t GetSize() = 0;
    virtual HRESULT GetFormat(VideoFrameFormat* out) = 0;
    virtual void GetDimensions(int32_t* widthHeight) = 0;
    virtual double GetAspectRatio() = 0;
    virtual int32_t GetRowLength() = 0;
    virtual void GetValidRect(DibRect* out) = 0;
    virtual uint32_t GetFlags() = 0;
    virtual HRESULT SetValidRect(const DibRect* rect) = 0;
    // E_INVALIDARG, nothing changed, when a sticky flag would be cleared or
    // the alpha would be hidden on a frame without one.
    virtual HRESULT SetFlags(uint32_t flags) = 0;

protected:
    ~IQZVideoFrame() = default;
};

class CQZVideoFrame final : public IQZVideoFrame {
public:
    CQZVideoFrame(void* colour, void* alpha, const VideoFrameFormat& format, bool owns,
                  int32_t memType);
    CQZVideoFrame(const CQZVideoFrame&) = delete;
    CQZVideoFrame& operator=(const CQZVideoFrame&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    BitmapInfoHeader* GetBitmapInfoHeader() override;
    uint8_t* GetBits() override;
    BitmapInfoHeader* GetAlphaBitmapInfoHeader() override;
    uint8_t* GetAlphaBits() override;
    int64_t GetSize() override;
    HRESULT GetFormat(VideoFrameFormat* out) override;
    void GetDimensions(int32_t* widthHeight) override;
    double GetAspectRatio() override;
    int32_t GetRowLength() override;
    void GetValidRect(DibRect* out) override;
    uint32_t GetFlags() override;
    HRESULT SetValidRect(const DibRect* rect) override;
    HRESULT SetFlags(uint32_t flags) override;

    // The alpha plane whether hidden or not: copies read it here instead of
    // toggling the flag of a frame other threads may be reading.
    BitmapInfoHeader* KeptAlphaHeader() { return static_cast<BitmapInfoHeader*>(alpha_); }
    // Takes the whole format (flags included) when it is compatible; else E_INVALIDARG.
    HRESULT ReplaceFormat(const VideoFrameFormat& format);
    // Moves the frame's bytes from its memory type's counter to the new type's.
    void ChangeMemoryType(int32_t memType);
    int32_t MemoryType() const { return memType_; }
    // A frame whose last Release hands it to the recycler instead of freeing
    // it (a frame allocator's pool); Revive gives it one reference again and
    // Destroy frees it for good.
    using Recycler = void (*)(CQZVideoFrame* frame);
    void SetRecycler(Recycler recycler) { recycler_ = recycler; }
    void Revive() { refs_.store(1, std::memory_order_release); }
    // A recycled frame over bitmaps it does not own, pointed at new ones with
    // their format (flags included). False, nothing changed, for a frame that
    // owns its bitmaps. Only while no one holds the frame (before Revive).
    bool RebindBorrowed(void* colour, void* alpha, const VideoFrameFormat& format);
    void Destroy() { delete this; }

private:
    ~CQZVideoFrame();

    void* colour_;
    void* alpha_;
    VideoFrameFormat format_;
    bool owns_;
    int32_t memType_;
    std::atomic<int32_t> refs_{1};
    Recycler recycler_ = nullptr;
};

// A frame for the format with one reference; flags VIDEOFRAME_CREATE_*. Null
// for a subtype the format code does not make, a bad size or no memory.
IQZVideoFrame* CreateVideoFrame(const VideoFrameFormat* format, uint32_t createFlags,
                                int32_t memType, const char* file, int line);
// A frame over given bitmaps. Null, with nothing freed, without a colour
// bitmap or with an alpha plane of another size.
IQZVideoFrame* CreateVideoFrameFromDIB(void* colour, void* alpha, double aspect, int32_t width,
                                       bool owns, int32_t memType);
// A copy owned by the caller: with `share` the source itself (one more
// reference) when it may be shared as it is; else real clones of its bitmaps.
IQZVideoFrame* CopyVideoFrame(IQZVideoFrame* source, int32_t memType, bool withAlpha, bool share);
IQZVideoFrame* DuplicateVideoFrame(IQZVideoFrame* source, int32_t memType);
HRESULT SetVideoFrameAlphaHidden(IQZVideoFrame* frame, bool hide);
// Equal row lengths, heights and subtypes.
bool IsVideoFrameFormatCompatible(const VideoFrameFormat& a, const VideoFrameFormat& b);
// Black colour (YUV 16/128 for packed 4:2:2) and a transparent visible alpha plane.
void SetBlack(IQZVideoFrame* frame);
// The colour (0x00BBGGRR) over the colour bitmap; the alpha plane is untouched.
void FillVideoFrame(IQZVideoFrame* frame, uint32_t colorref);
