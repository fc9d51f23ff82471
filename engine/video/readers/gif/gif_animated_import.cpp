/*
 * Presents an animated GIF as a video stream: one reference-counted COM object shows a stream
 * face, a description face and a colour format face over a single frame decoder. ProbeFile judges
 * a file from its block structure and leaves the decoder alone, while OpenStream decodes every
 * picture. Stream information, times, frames and the colour format are then answered from that
 * decoded result, so they fail until an open has succeeded. OpenStream and ReadFrame share one
 * lock.
 */
#include "engine/video/readers/gif/gif_animated_import.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "engine/video/readers/gif/gif_frame_decoder.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/video_stream.h"
#include "model/media/file_kinds.h"
#include "platform/base/hresult.h"
#include "platform/base/media_subtypes.h"

namespace {

std::atomic<int32_t> g_livingReaders{0};

constexpr uint32_t kGifMediaKind = 0x9000000;

class CGIFAnimatedImport final : public IQZVideoStream, public IQZVideoImportPlugIn, public IQZColorFormatSupport {
public:
    // A failed allocation leaves decoder_ null instead of throwing, which is why the methods that
    // use it test it first.
    CGIFAnimatedImport() : decoder_(new (std::nothrow) CGIFFrameDecoder) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IUnknown is answered through the stream face each time, because three bases carry an
        // IUnknown and COM identity needs one constant pointer.
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream)
            *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZVideoImportPlugIn)
            *out = static_cast<IQZVideoImportPlugIn*>(this);
        else if (iid == IID_IQZColorFormatSupport)
            *out = static_cast<IQZColorFormatSupport*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override {
        const int32_t now = ++refs_;
        // A reader counts as living from its first reference, not from construction; Release takes
        // it off the count at zero.
        if (now == 1) ++g_livingReaders;
        return static_cast<ULONG>(now);
    }
    ULONG Release() override {
        // The count is kept in a local because the object no longer exists after the delete.
        const int32_t left = --refs_;
        if (left == 0) {
            --g_livingReaders;
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // -- the stream face --
    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (!decoder_) return E_FAIL;
        if (path == nullptr) return E_POINTER;
        // Outputs are cleared before the file is read, so a refused file leaves zeros behind.
        if (reserved != nullptr) *reserved = 0;
        if (kind != nullptr) *kind = 0;
        GifFileInfo info;
        if (!ReadGifFileInfo(path, &info)) return E_FAIL;
        // One picture is a still (the picture import's); the product in 64 bits.
        const uint64_t bytes = static_cast<uint64_t>(info.pageCount) * static_cast<uint64_t>(info.width) *
                               static_cast<uint64_t>(info.height) * 3;
        // At 640 x 480 a picture takes 921,600 bytes, so 34 pictures (31,334,400) pass the bound
        // of 31,457,280 and 35 are refused.
        if (info.pageCount <= 1 || bytes > kGifMaxPictureBytes) return E_FAIL;
        if (kind != nullptr) *kind = kFileKindImportModule;
        return S_OK;
    }
    HRESULT OpenStream(const char* path, GUID /*subtype*/, uint32_t /*flags*/) override {
        if (path == nullptr) return E_INVALIDARG;
        if (!decoder_) return OLE_E_BLANK;
        // Opening replaces the decoder's frames, so it must not overlap a lookup in ReadFrame.
        std::lock_guard<std::mutex> hold(lock_);
        return decoder_->Open(path) ? S_OK : E_FAIL;
    }
    // Closing frees nothing: the decoded frames stay until the next OpenStream or the last
    // Release.
    HRESULT CloseStream() override { return S_OK; }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        if (info == nullptr) return E_POINTER;
        if (!decoder_ || !decoder_->IsOpen()) return OLE_E_BLANK;
        // Only a whole record is written.
        if (info->cbSize != sizeof(StreamInfo)) return E_INVALIDARG;
        // Clearing the record also sets startMs to 0, so the video starts at once; cbSize is wiped
        // too and has to be written again.
        std::memset(info, 0, sizeof *info);
        info->cbSize = sizeof(StreamInfo);
        info->flags = kStreamInfoValidRect | kStreamInfoFrameRate | kStreamInfoAspect | kStreamInfoDisplayRect;
        info->mediaType = kGifMediaKind;
        const int32_t w = decoder_->CanvasWidth(), h = decoder_->CanvasHeight();
        info->validRect = DibRect{0, 0, w, h};
        info->displayRect = info->validRect;
        info->width = w;
        info->height = h;
        info->durationMs = decoder_->TotalDuration();
        info->frameRate = decoder_->FrameRate();
        // Pixels count as square, so 640 x 480 gives 1.333.
        info->aspectRatio = w > 0 && h > 0 ? static_cast<double>(w) / h : 4.0 / 3.0;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t unit, int64_t* position, int64_t* /*second*/, BitmapInfoHeader** bitmap,
                      int32_t /*value*/, uint32_t /*flags*/) override {
        // The lock covers only the lookup; the returned bitmap points into the decoder's memory
        // and dies with the next OpenStream or the last Release.
        std::lock_guard<std::mutex> hold(lock_);
        if (!decoder_) return OLE_E_BLANK;
        return decoder_->GetFrameAtTime(unit, position, bitmap);
    }
    HRESULT QueryAudio() override { return E_NOTIMPL; }
    HRESULT GetStreamTime(int32_t kind, int32_t unit, int64_t* time) override {
        if (time == nullptr) return E_POINTER;
        if (unit != kTimeUnitMilliseconds) return VS_E_TIME_UNIT;
        if (!decoder_ || !decoder_->IsOpen()) return OLE_E_BLANK;
        if (kind == 1) *time = 0;
        else if (kind == 2) *time = decoder_->TotalDuration();
        else return E_FAIL;
        return S_OK;
    }

    // -- the description face --
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        if (info == nullptr) return E_POINTER;
        const VideoReaderDescription* d = FindVideoReaderDescription("CGIFAnimatedImport");
        *info = ImportModuleInfo{};
        info->cbSize = kImportPlugInInfoVersion;
        info->moduleId = d->classId;
        info->kind = d->kind;
        // Both strings are fresh copies the receiver must free; excludeExtensions stays null from
        // the blank record.
        info->extensions = CopyToTaskMemory(d->extensions);
        info->displayName = CopyToTaskMemory(d->displayName);
        return S_OK;
    }

    // -- the colour format face: only asked (mode 4); RGB24 for opaque
    // animations, RGB32 for transparent ones --
    HRESULT IsColorFormatSupported(GUID subtype, int32_t /*width*/, uint32_t mode) override {
        if (!decoder_ || !decoder_->IsOpen() || mode != kColorFormatAsk) return E_UNEXPECTED;
        const GUID offered = decoder_->HasAlpha() ? MEDIASUBTYPE_RGB32 : MEDIASUBTYPE_RGB24;
        // S_FALSE passes a SUCCEEDED test, so a caller has to compare with S_OK.
        return subtype == offered ? S_OK : S_FALSE;
    }

private:
    // Private, so that outside code can end a reader only through Release.
    ~CGIFAnimatedImport() = default;

    std::unique_ptr<CGIFFrameDecoder> decoder_;
    std::mutex lock_;
    std::atomic<int32_t> refs_{0};
};

}  // namespace

IUnknown* CreateGifAnimatedImport() {
    auto* reader = new (std::nothrow) CGIFAnimatedImport;
    if (reader == nullptr) return nullptr;
    // References start at zero; this one belongs to the caller.
    reader->AddRef();
    return static_cast<IQZVideoImportPlugIn*>(reader);
}

int32_t LivingGifReaderCount() { return g_livingReaders.load(); }
