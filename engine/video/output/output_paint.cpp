/*
 * Turns a rendered frame into the picture an output shows and puts it there. Preparation has a
 * fixed order: safe area lines on the frame as rendered, fitting to the device, then the time and
 * the debug marks on the fitted picture, and last the video mode is told the format. Painting goes
 * through the video mode when that has video output, and otherwise, or when it fails, through the
 * device's DC. A function that returns a frame gives the caller a reference to release, even where
 * it is the input frame itself.
 */
#include "engine/video/output/output_paint.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/video/bitmaps/text_bitmaps.h"
#include "engine/video/frames/frame_copies.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/output/device_frame.h"
#include "engine/video/output/time_display.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"

namespace {

int32_t RectWidth(const DibRect& r) { return r.right - r.left; }
int32_t RectHeight(const DibRect& r) { return r.bottom - r.top; }
bool SameRect(const DibRect& a, const DibRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool KeepAspect() { return OutputSettings().keepAspectForMonitor.load() != 0; }
int32_t DebugBits() { return OutputSettings().debugMarkFrames.load(); }
bool ExportRunning() { return OutputWindowServices().ExportState() != 0; }

// A pixel of an uncompressed 24- or 32-bit packed bitmap, (x, y) from the top.
void PutPixel(BitmapInfoHeader* h, int32_t x, int32_t y, uint8_t b, uint8_t g, uint8_t r) {
    // A negative biHeight marks a top-down bitmap, so the number of rows is its magnitude. Points
    // outside the picture are dropped, which lets callers draw lines that run past an edge.
    const int32_t height = std::abs(h->biHeight);
    if (x < 0 || y < 0 || x >= h->biWidth || y >= height) return;
    // A bottom-up bitmap stores its last picture row first: with 480 rows, y = 0 lies in memory
    // row 479. The 64-bit type keeps the byte offset from overflowing.
    const int64_t row = h->biHeight > 0 ? height - 1 - y : y;
    uint8_t* p = DibPixels(h) + row * DibRowBytes(h->biWidth, h->biBitCount) + int64_t{x} * (h->biBitCount / 8);
    // The bytes lie in the order blue, green, red; the fourth byte of a 32-bit pixel is left as it
    // was.
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

bool SafeAreaShown() {
    ProgramSettingsAccess settings;
    return settings->AntiCroppingShowFrame != 0;
}

// PutPixel writes three whole bytes per pixel, so palette, 16-bit and compressed bitmaps must be
// kept from it.
bool IsPlainRgb(const BitmapInfoHeader* h) {
    return h != nullptr && h->biCompression == 0 && (h->biBitCount == 24 || h->biBitCount == 32);
}

}  // namespace

uint32_t GetOverlayFlags(uint32_t flags) {
    // During an export the user's display settings do not count: only the debug bit can ask for
    // the time, and no other overlay is set.
    if (ExportRunning()) return (DebugBits() & kDebugTimeDuringExport) != 0 ? kOverlayTime : 0;
    // Two values read in place: a snapshot would copy every setting (and its
    // strings) on every drawn frame.
    int32_t timeWindow = 0;
    int32_t safeArea = 0;
    {
        ProgramSettingsAccess settings;
        timeWindow = settings->TimeWindowFlags;
        safeArea = settings->AntiCroppingShowFrame;
    }
    uint32_t overlay = 0;
    if ((timeWindow & 1) != 0) overlay |= kOverlayTime;
    // The caller's flag can only take the safe area away, not switch it on against the setting.
    if (safeArea != 0 && (flags & kDrawNoSafeArea) == 0) overlay |= kOverlaySafeArea;
    if ((DebugBits() & kDebugSizeAndMode) != 0) overlay |= kOverlayDebugMarks;
    return overlay;
}

DibRect GetPaintRect(const DibRect& rect, double aspect) {
    return KeepAspect() ? FitRectToAspect(rect, aspect, kFitInside) : rect;
}

bool StretchFrameIntoRect(BitmapInfoHeader* destination, const DibRect& rect, BitmapInfoHeader* source,
                          double aspect) {
    // The fill below counts its row bytes for 24 bits, so the destination must have that depth;
    // the source may differ.
    if (destination == nullptr || source == nullptr || destination->biBitCount != 24) return false;
    DibRect target = rect;
    // A ratio outside 0.1 to 10, such as 0.0, turns the fitting off and the rectangle is used as
    // given.
    if (aspect >= 0.1 && aspect <= 10.0) target = FitRectToAspect(rect, aspect, kFitInside);
    const DibRect whole{0, 0, destination->biWidth, std::abs(destination->biHeight)};
    // Bars are needed only where the target leaves part of the bitmap uncovered. The whole bitmap
    // is filled before the stretch, which then covers all but the bars. Black and white have three
    // equal bytes per pixel, so memset is enough.
    if (!SameRect(target, whole)) {
        const uint8_t fill = (DebugBits() & kDebugWhiteBars) != 0 ? 0xFF : 0x00;
        std::memset(DibPixels(destination), fill,
                    static_cast<size_t>(DibRowBytes(whole.right, 24) * whole.bottom));
    }
    const DibRect from{0, 0, source->biWidth, std::abs(source->biHeight)};
    return StretchCopyDIBRect(source, GetPackedDIBSize(source), from, destination, GetPackedDIBSize(destination),
                              target);
}

IQZVideoFrame* FitVideo(const DibRect& rect, IQZVideoFrame* frame, bool keepAspect, IQZVideoAllocator* pool) {
    // An empty or inverted rectangle gives null, and the draw then ends without painting.
    if (frame == nullptr || RectWidth(rect) <= 0 || RectHeight(rect) <= 0) return nullptr;
    const double aspect = frame->GetAspectRatio();
    const DibRect target = keepAspect ? FitRectToAspect(rect, aspect, kFitInside) : rect;
    int32_t size[2] = {0, 0};
    frame->GetDimensions(size);
    // Nothing to scale and no bars: the input itself is returned with one more reference. The
    // result may thus be shared, and code that draws on it must ask for a writeable frame first.
    if (SameRect(target, rect) && size[0] == RectWidth(rect) && size[1] == RectHeight(rect)) {
        frame->AddRef();
        return frame;
    }
    VideoFrameFormat format{};
    // The bitmap has the size of the whole rectangle, not of the fitted target, so the bars become
    // part of the picture.
    format.Set(MEDIASUBTYPE_RGB24, RectWidth(rect), RectHeight(rect), -1.0);
    IQZVideoFrame* paint = nullptr;
    if (pool != nullptr) {
        // Reusable: a steady preview paints without allocating.
        if (pool->AllocateFrame(&paint, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__) != S_OK) paint = nullptr;
    } else {
        paint = CreateVideoFrame(&format, 0, kVideoMemType, __FILE__, __LINE__);
    }
    if (paint == nullptr) {
        VideoEngineTrace("%s(%ld): FitVideo error: couldn't generate paint bitmap\n", __FILE__,
                         static_cast<long>(__LINE__));
        return nullptr;
    }
    // The letterbox is decided above: without keep aspect the frame fills the
    // rectangle whatever its own aspect ratio says.
    const DibRect local{target.left - rect.left, target.top - rect.top, target.right - rect.left,
                        target.bottom - rect.top};
    // The target is moved to the bitmap's own origin: one that starts at 100, 110 in a rectangle
    // at 100, 50 lands at 0, 60. The ratio 0.0 lies below the limit of 0.1, so the stretch does
    // not fit a second time.
    if (!StretchFrameIntoRect(paint->GetBitmapInfoHeader(), local, frame->GetBitmapInfoHeader(), 0.0)) {
        paint->Release();
        return nullptr;
    }
    return paint;
}

IQZVideoFrame* FitVideoToDevice(VideoOutputDevice* device, IQZVideoFrame* frame, IQZVideoAllocator* pool) {
    if (frame == nullptr) return nullptr;
    if (device == nullptr) {
        VideoEngineTrace("%s(%ld): FitVideo ERROR: no output device\n", __FILE__, static_cast<long>(__LINE__));
        frame->AddRef();
        return frame;
    }
    // Compressed data cannot be stretched here, and a mode that scales frames does the fitting
    // itself. Both get the frame unchanged.
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    if (header == nullptr || header->biCompression != 0 ||
        (device->videoMode != nullptr && device->videoMode->ScalesFrames())) {
        frame->AddRef();
        return frame;
    }
    // Only the size matters for the paint bitmap, so the rectangle starts at 0, 0; its place in
    // the window comes in when PaintVideoDirect passes the device rectangle.
    const DibRect rect{0, 0, device->rect.right - device->rect.left, device->rect.bottom - device->rect.top};
    return FitVideo(rect, frame, KeepAspect(), pool);
}

IQZVideoFrame* DrawTVCropFrame(ProjektInfo* project, IQZVideoFrame* frame, IQZVideoAllocator* pool) {
    if (frame == nullptr) return nullptr;
    frame->AddRef();
    if (project == nullptr || !SafeAreaShown() || ExportRunning()) return frame;
    // The call below gets the address of this pointer and may put another frame there, so from
    // here on only writeable is used and returned.
    IQZVideoFrame* writeable = frame;
    if (MakeVideoFrameWriteable(&writeable, pool) != S_OK || writeable == nullptr) {
        VideoEngineTrace("%s(%ld) DrawTVCropFrame: failed\n", __FILE__, static_cast<long>(__LINE__));
        return writeable;
    }
    BitmapInfoHeader* h = writeable->GetBitmapInfoHeader();
    if (!IsPlainRgb(h)) return writeable;
    const int32_t w = h->biWidth, hh = std::abs(h->biHeight);
    // The four margins are left, top, right and bottom, in steps of half a percent of the width or
    // height. A value of 10 on a width of 720 gives 720 * 10 * 0.005 = 36 for left and 719 - 36 =
    // 683 for right.
    const int32_t* m = project->pi_AntiCrop;
    const auto left = static_cast<int32_t>(w * m[0] * 0.005);
    const auto top = static_cast<int32_t>(hh * m[1] * 0.005);
    // Measured from the last pixel and not from the width, so a margin of 0 puts the line on
    // column 719 of 720, still inside the picture.
    const auto right = static_cast<int32_t>((w - 1) - w * m[2] * 0.005);
    const auto bottom = static_cast<int32_t>((hh - 1) - hh * m[3] * 0.005);
    for (int32_t x = left; x <= right; ++x) {
        PutPixel(h, x, top, 0xFF, 0xFF, 0xFF);
        PutPixel(h, x, bottom, 0xFF, 0xFF, 0xFF);
    }
    for (int32_t y = top; y <= bottom; ++y) {
        PutPixel(h, left, y, 0xFF, 0xFF, 0xFF);
        PutPixel(h, right, y, 0xFF, 0xFF, 0xFF);
    }
    return writeable;
}

HRESULT MarkFramesForDebugging(IQZVideoFrame** frame, IQZVideoAllocator* pool, VideoOutputDevice* device) {
    // The frame behind the pointer may be exchanged for a writeable one, so the caller must go on
    // with *frame and not with an older copy of the pointer.
    if (frame == nullptr || *frame == nullptr || MakeVideoFrameWriteable(frame, pool) != S_OK) {
        VideoEngineTrace("%s(%ld) MarkFramesForDebugging: failed\n", __FILE__, static_cast<long>(__LINE__));
        return E_FAIL;
    }
    int32_t size[2] = {0, 0};
    (*frame)->GetDimensions(size);
    char text[32];
    std::snprintf(text, sizeof text, "%ldx%ld", static_cast<long>(size[0]), static_cast<long>(size[1]));
    for (char* c = text; *c != 0; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // The glyph set has capitals only, so the mode's name is upper-cased as well.
    std::string mode = device != nullptr && device->videoMode != nullptr ? device->videoMode->TypeName()
                                                                          : "no video mode";
    for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A thirtieth of the picture's height, but at least 12 so that small pictures stay readable:
    // 1080 rows give 36, while 240 rows would give 8 and get 12.
    const int32_t a = std::max(size[1] / 30, 12);
    BitmapInfoHeader* h = (*frame)->GetBitmapInfoHeader();
    // The text call counts memory rows; a bottom-up bitmap has its top row last.
    const auto row = [&](int32_t top) { return h->biHeight > 0 ? std::max(0, size[1] - top - a) : top; };
    // With 576 rows the text height is 19, and on a bottom-up bitmap the first line starts at
    // memory row 576 - 10 - 19 = 547. The second line begins at 19 + 12 = 31, two rows below the
    // end of the first.
    DrawTextToBitmap(h, 10, row(10), a, text, 0x00FF00, 0, false);
    DrawTextToBitmap(h, 10, row(a + 12), a, mode.c_str(), 0x00FF00, 0, false);
    return S_OK;
}

IQZVideoFrame* PreparePaintFrame(VideoOutputDevice* device, IQZVideoFrame* frame, IQZVideoAllocator* pool,
                                 ProjektInfo* project, int32_t position, uint32_t overlay) {
    if (frame == nullptr) return nullptr;
    IQZVideoFrame* work = nullptr;
    // The safe area is drawn before the fit because its margins are shares of the project's
    // picture; after the fit they would count the letterbox bars as well.
    if ((overlay & kOverlaySafeArea) != 0) {
        work = DrawTVCropFrame(project, frame, pool);
    } else {
        frame->AddRef();
        work = frame;
    }
    IQZVideoFrame* paint = FitVideoToDevice(device, work, pool);
    // The fitted frame has its own reference, even when it is the same object, so this one can go.
    // A null from a failed safe area step passes through both lines.
    if (work != nullptr) work->Release();
    // Time and marks follow the fit, so they are drawn at the output's size and not scaled with
    // the picture.
    if (paint != nullptr && (overlay & kOverlayTime) != 0) DrawTime(&paint, pool, project, position);
    if (paint != nullptr && (overlay & kOverlayDebugMarks) != 0) MarkFramesForDebugging(&paint, pool, device);
    IPreviewVideoMode* mode = device != nullptr ? device->videoMode : nullptr;
    if (paint != nullptr && mode != nullptr) {
        const GUID none{};
        // Each area is activated before its format is set, since SetFormat itself names no area.
        // Without areas there is one pass.
        const size_t count = std::max<size_t>(device->areas.size(), 1);
        for (size_t i = 0; i < count; ++i) {
            DeviceActionRecord record;
            record.area = device->areas.empty() ? none : device->areas[i];
            mode->DeviceAction(record, kDeviceActionActivate);
            VideoFrameFormat format{};
            if (paint->GetFormat(&format) == S_OK) mode->SetFormat(format);
        }
    }
    return paint;
}

void PaintVideoDirect(VideoOutputDevice* device, ProjektInfo* project, IQZVideoFrame* frame) {
    if (device == nullptr || frame == nullptr || frame->GetBitmapInfoHeader() == nullptr) {
        VideoEngineTrace("%s(%ld): ERROR: PaintVideoDirect called with bad parameters\n", __FILE__,
                         static_cast<long>(__LINE__));
        return;
    }
    bool painted = false;
    IPreviewVideoMode* mode = device->videoMode;
    if (mode != nullptr && mode->HasVideoOutput()) {
        // Without bits there is no use in trying the DC either, as PaintVideo below needs the same
        // bits.
        if (frame->GetBits() == nullptr) {
            VideoEngineTrace("%s(%ld): ERROR: PaintVideoDirect: GetBits() failed \n", __FILE__,
                             static_cast<long>(__LINE__));
            return;
        }
        // Keeps the latest failure: a second area that paints well does not hide a first one that
        // failed, and the DC is then tried for the whole picture.
        HRESULT hr = S_OK;
        if (device->areas.empty()) {
            hr = mode->PaintFrame(frame);
        } else {
            for (const GUID& area : device->areas) {
                DeviceActionRecord record;
                record.area = area;
                mode->DeviceAction(record, kDeviceActionActivate);
                // One reference per area, because the call below may exchange the frame while the
                // next area needs the original again.
                IQZVideoFrame* picture = frame;
                picture->AddRef();
                GetFrameForArea(&area, &picture);  // a plain frame stays as it is
                const HRESULT one = mode->PaintFrame(picture);
                picture->Release();
                if (one < 0) hr = one;
            }
        }
        if (hr < 0)
            VideoEngineTrace("%s(%ld): PaintVideoDirect: PaintVideoFrame with active videomode failed!\n", __FILE__,
                             static_cast<long>(__LINE__));
        painted = hr >= 0;
    }
    // The DC is used when there is no mode, when the mode has no video output or when its painting
    // failed.
    if (painted || device->hdc == nullptr) return;
    int32_t size[2] = {0, 0};
    frame->GetDimensions(size);
    // The ratio is only checked against the pixel size for the trace; a mismatch does not stop the
    // painting.
    const double aspect = frame->GetAspectRatio();
    if (!IsAspectOfSize(aspect, size[0], size[1]))
        VideoEngineTrace("%s(%ld) PaintVideoDirect() - VFWPaintVideo: ASPECT RATIO ERROR - paint bitmap aspect ratio "
                         "(%g) incompatible with paint aspect ratio (%g) (error in PaintVideoPrepareLPBI?)\n",
                         __FILE__, static_cast<long>(__LINE__),
                         size[1] > 0 ? static_cast<double>(size[0]) / size[1] : -1.0, aspect);
    // The device rectangle's corners go in as they are, so the picture lands at its place in the
    // window.
    PaintVideo(GetDrawDib(project), device->hdc, device->rect.left, device->rect.top, device->rect.right,
               device->rect.bottom, frame->GetBitmapInfoHeader(), frame->GetBits(), 0, 0, size[0], size[1], false);
}

void DrawPaint(VideoOutputDevice* device, IQZVideoFrame* frame, IQZVideoAllocator* pool, ProjektInfo* project,
               int32_t position, uint32_t overlay) {
    // The live player gets the frame unfitted, and no flag holds it back here as one can in
    // RenderAndDraw. The frame cache and the separate path for hardware mixers are not used
    // either: the picture goes straight to PaintVideoDirect.
    OutputWindowServices().HandToLivePlayer(frame);
    IQZVideoFrame* paint = PreparePaintFrame(device, frame, pool, project, position, overlay);
    if (paint == nullptr) return;
    PaintVideoDirect(device, project, paint);
    paint->Release();
}
