/*
 * Writes a picture file as a JPEG, either unchanged or fitted into a target frame. BitmapToJPEG
 * loads the file and saves it directly when size and sides allow; otherwise WriteFitted scales the
 * loaded pixels or has the object rendered. SavePictureObjectAsJPEG only finds the file path of an
 * object first. The replaceable frame source is shared by the whole process and guarded by a lock.
 */
#include "engine/video/phototools/picture_to_jpeg.h"

#include <mutex>

#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_paths.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/base/media_subtypes.h"

namespace {

// Guards g_source, which may be replaced while another thread renders.
std::mutex g_sourceLock;
PictureJpegFrameSource g_source;

IQZVideoFrame* RenderFrame(PlayListEntry* object, int32_t position, const VideoFrameFormat* format, uint32_t flags,
                           IQZVideoAllocator* allocator) {
    // The source is copied under the lock and called after it is released, so a long rendering
    // does not block SetPictureJpegFrameSource, and a replacement cannot destroy the function
    // being run.
    PictureJpegFrameSource source;
    {
        std::lock_guard<std::mutex> hold(g_sourceLock);
        source = g_source;
    }
    if (source) return source(object, position, format, flags, allocator);
    return GetObjectVideoFrame(object, position, format, flags, allocator);
}

// A black RGB24 frame of the size from the allocator; null when none.
IQZVideoFrame* BlackFrame(IQZVideoAllocator* allocator, int32_t width, int32_t height) {
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, width, height, -1.0);
    IQZVideoFrame* frame = nullptr;
    // On success the caller owns the frame and must release it. It may still lack a header or
    // bits, so callers check it with UsableFrame.
    if (FAILED(allocator->AllocateFrame(&frame, &format, VA_FLAG_BLACK, __FILE__, __LINE__))) return nullptr;
    // The bands beside the picture must never carry what the memory held before.
    if (frame != nullptr && frame->GetBitmapInfoHeader() != nullptr)
        ClearDIBRect(frame->GetBitmapInfoHeader(), static_cast<uint8_t*>(frame->GetBits()), nullptr);
    return frame;
}

bool UsableFrame(IQZVideoFrame* frame) {
    return frame != nullptr && frame->GetBitmapInfoHeader() != nullptr && frame->GetBits() != nullptr;
}

// Sets the pointer to null as well, so a second Release of the same variable does nothing and
// UsableFrame then reports false.
void Release(IQZVideoFrame*& frame) {
    if (frame != nullptr) frame->Release();
    frame = nullptr;
}

// Fits the scaled frame (frameWidth × h); 0 when nothing was written.
int32_t WriteFitted(const std::string& destination, const BitmapInfoHeader* picture, const uint8_t* pixels,
                    int32_t targetWidth, int32_t targetHeight, PlayListEntry* object, int32_t renderPosition) {
    const bool render = renderPosition >= 0;
    const bool portrait = IsPortraitAfterRotation(picture->biWidth, picture->biHeight, object);
    int32_t tw = targetWidth, th = targetHeight;
    // Only a rendered portrait swaps the sides: a target of 720 by 576 becomes a frame of 576 by
    // 720.
    if (render && portrait) std::swap(tw, th);
    // Both sides are rounded down to multiples of 4, so 722 becomes 720 and a side below 4 becomes
    // 0, which is refused below.
    const int32_t w = tw & ~3, h = th & ~3;
    int32_t frameWidth = w;
    // The portrait is rendered in the shape of the unturned target and cropped later. For 720 by
    // 576 the height is 720 and the rendering is 720 * 720 / 576 = 900 wide; 64-bit arithmetic
    // keeps the product from overflowing.
    if (render && portrait && targetHeight > 0)
        frameWidth = int32_t(int64_t(h) * targetWidth / targetHeight) & ~3;
    if (frameWidth <= 0 || h <= 0) return 0;

    IQZVideoAllocator* allocator = CreateVideoAllocator("BitmapToJPEG");
    if (allocator == nullptr) return 0;
    IQZVideoFrame* frame = nullptr;
    IQZVideoFrame* part = nullptr;
    if (render) {
        FlushObjectPictureCache(object, 1);
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, frameWidth, h, -1.0);
        frame = RenderFrame(object, renderPosition, &format, 5, allocator);
        if (UsableFrame(frame) && portrait) {
            // The centre of the wide rendering, as wide as the turned frame.
            part = BlackFrame(allocator, w, h);
            // With a rendering 900 wide and a frame of 576, the cut runs from x = 162 to 738.
            const DibRect centre{(frameWidth - w) / 2, 0, (frameWidth - w) / 2 + w, h};
            if (!UsableFrame(part) ||
                !CopyDIBRect(part->GetBitmapInfoHeader(), static_cast<uint8_t*>(part->GetBits()), 0, 0,
                             frame->GetBitmapInfoHeader(), static_cast<const uint8_t*>(frame->GetBits()), centre))
                Release(part);
            // The wide frame is done with, and frame takes over the reference held by part. If the
            // crop failed, part is null here, so nothing is saved and the result is 0.
            Release(frame);
            frame = part;
        }
    } else {
        frame = BlackFrame(allocator, frameWidth, h);
        if (UsableFrame(frame)) {
            // Aspect kept: full height and a narrower width, or full width and a lower height.
            const double k = double(picture->biWidth) / picture->biHeight;
            int32_t x = 0, y = 0, sw = frameWidth, sh = h;
            // In a frame of 720 by 576, a square picture becomes 576 by 576 at x = 72, and a 3:2
            // picture becomes 720 by 480 at y = 48.
            if (double(frameWidth) / h >= k) {
                sw = int32_t(k * h) & ~3;
                x = (frameWidth - sw) / 2;
            } else {
                sh = int32_t(frameWidth / k) & ~3;
                y = (h - sh) / 2;
            }
            if (sw <= 0 || sh <= 0 ||
                !ResizeRGB24Bilinear(picture, pixels, frame->GetBitmapInfoHeader(),
                                     static_cast<uint8_t*>(frame->GetBits()), x, y, sw, sh))
                Release(frame);
        }
    }
    int32_t result = 0;
    if (UsableFrame(frame))
        result = vidcraft::video::SaveDIBAsJPEGFile(destination, frame->GetBitmapInfoHeader(),
                                   static_cast<const uint8_t*>(frame->GetBits()), -1)
                     ? 1
                     : 0;
    // The frame goes before the allocator it came from.
    Release(frame);
    allocator->Release();
    return result;
}

}  // namespace

int32_t BitmapToJPEG(const std::string& source, const std::string& destination, int64_t byteBudget,
                     int32_t targetWidth, int32_t targetHeight, PlayListEntry* object, int32_t renderPosition) {
    if (source.empty() || destination.empty()) return 0;
    void* colour = nullptr;
    void* alpha = nullptr;
    int64_t colourSize = 0, alphaSize = 0;
    uint32_t flags = LOADPIC_QUIET_OPEN;
    // Success without a colour bitmap counts as a failure too; an alpha bitmap that did arrive is
    // still freed.
    if (!LoadPictureAsDIB(&colour, &colourSize, &alpha, &alphaSize, source.c_str(), &flags) || colour == nullptr) {
        if (alpha != nullptr) FreePackedDIB(alpha, alphaSize);
        return 0;
    }
    const auto* header = static_cast<const BitmapInfoHeader*>(colour);
    const uint8_t* pixels = DibPixels(colour);
    int32_t result = 0;
    // A budget of 0 sets no limit. A 24-bit picture of 1024 by 768 packs to 40 + 2359296 bytes, so
    // a budget of 2000000 sends it to WriteFitted.
    const bool fits = byteBudget == 0 || colourSize <= byteBudget;
    // On this direct path the target size, the object and the render position have no effect.
    if (fits && header->biWidth % 4 == 0 && header->biHeight % 4 == 0)
        result = vidcraft::video::SaveDIBAsJPEGFile(destination, header, pixels, -1) ? 1 : 0;
    else
        result = WriteFitted(destination, header, pixels, targetWidth, targetHeight, object, renderPosition);
    // header and pixels point into the colour block, so it is freed only after the writing.
    FreePackedDIB(colour, colourSize, kThumbnailMemType);
    if (alpha != nullptr) FreePackedDIB(alpha, alphaSize);
    return result;
}

int32_t SavePictureObjectAsJPEG(PlayListEntry* object, const std::string& destination, int64_t byteBudget,
                                int32_t targetWidth, int32_t targetHeight, int32_t renderPosition) {
    const ProjektInfo* media = object != nullptr ? object->ple_Projekt : nullptr;
    // Both name parts must be present, as they are joined into the source path.
    if (media == nullptr || destination.empty() || media->pi_DirName[0] == '\0' || media->pi_FileName[0] == '\0')
        return 0;
    return BitmapToJPEG(JoinProjektPath(media->pi_DirName, media->pi_FileName), destination, byteBudget,
                        targetWidth, targetHeight, object, renderPosition);
}

// RenderFrame tests the stored function on each call, so an empty one brings back
// GetObjectVideoFrame.
void SetPictureJpegFrameSource(PictureJpegFrameSource source) {
    std::lock_guard<std::mutex> hold(g_sourceLock);
    g_source = std::move(source);
}
