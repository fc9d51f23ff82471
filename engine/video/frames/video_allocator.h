#pragma once
// Frame pools: named pools that hand out reference-counted frames of a
// requested format. Frames asked for as reusable go back into their pool at
// their last release and are handed out again for the same shape, so a
// steady render allocates nothing after its first frame. A pool keeps at
// most five reusable frames (free and handed out together). Handed-out
// frames stay valid after their pool is gone: every frame holds the pool's
// shared core, which the pool's end only detaches.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/frames/video_frame.h"

// {EAF9B9D2-58AE-42E9-A63C-15A0D250BFC3}
inline constexpr IID IID_IQZVideoAllocator = {
    0xEAF9B9D2, 0x58AE, 0x42E9, {0xA6, 0x3C, 0x15, 0xA0, 0xD2, 0x50, 0xBF, 0xC3}};

// AllocateFrame flags.
inline constexpr uint32_t VA_FLAG_BLACK = 1;
inline constexpr uint32_t VA_FLAG_ALPHA = 2;
inline constexpr uint32_t VA_FLAG_OPAQUE_ALPHA = 4;
inline constexpr uint32_t VA_FLAG_REUSABLE = 8;
inline constexpr uint32_t VA_FLAG_CACHE_MEMORY = 0x10;  // counted as "Bitmap Cache"

inline constexpr int32_t kMaxReusableFrames = 5;

struct IQZVideoAllocator : IUnknown {
    // E_INVALIDARG for a null out or format or an invalid format, E_FAIL
    // when no frame could be made; on success *out holds one reference.
    virtual HRESULT AllocateFrame(IQZVideoFrame** out, const VideoFrameFormat* format, uint32_t flags,
                                  const char* file, int line) = 0;

protected:
    ~IQZVideoAllocator() = default;
};

// A new pool with one reference, entered in the registry ("Default" first).
IQZVideoAllocator* CreateVideoAllocator(const char* name);
// The program's pool "Default", made on first use, with a new reference.
IQZVideoAllocator* GetDefaultVideoAllocator();
// Process-wide bytes of pooled frames (free and handed out) and of handed-out ones.
int64_t GetVideoAllocatorTotalBytes();
int64_t GetVideoAllocatorAllocatedBytes();
// New frames a pool had to make (not taken from its free list).
int64_t GetVideoAllocatorNewFrames(IQZVideoAllocator* pool);
// Names of the registered pools, "Default" first.
std::vector<std::string> GetVideoAllocatorNames();
// Frames a pool holds: free ones and handed-out reusable ones.
int32_t CountReusableFrames(IQZVideoAllocator* pool);

// The frames of every registered pool, in registry order, for the allocator
// debug dialog: handed-out and free frames, each with one more reference
// (ReleaseVideoAllocatorFrames gives them back). Frames and pools being
// destroyed elsewhere are skipped; a pool is never read while another
// thread changes its lists.
struct VideoAllocatorFrames {
    std::string name;
    std::vector<IQZVideoFrame*> used;
    std::vector<IQZVideoFrame*> free;
};
std::vector<VideoAllocatorFrames> TakeVideoAllocatorFrames();
void ReleaseVideoAllocatorFrames(std::vector<VideoAllocatorFrames>& pools);
