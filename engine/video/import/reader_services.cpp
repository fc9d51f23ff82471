/*
 * Answers the model's thumbnail and soundtrack requests with the program's video readers. For
 * thumbnails, a path is matched to a reader module in the import table, a wrapper of that module
 * is created, and the reader object around it delivers frames as packed bitmaps between Start and
 * Stop. Soundtrack requests bypass those wrappers and go straight to the audio extraction. Both
 * services hold no data of their own, so one shared instance of each is enough.
 */
#include "engine/video/import/reader_services.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/files/path_helpers.h"
#include "engine/video/bitmaps/cdib.h"
#include "engine/video/import/compressed_audio_import.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/project_info.h"
#include "model/import/video_soundtrack_services.h"
#include "model/thumbnails/thumbnails_services.h"

namespace {

// One video through a reader wrapper of the module that takes it.
class WrapperThumbnailReader final : public IThumbnailVideoReader {
public:
    // Takes over the caller's reference to the wrapper, which the destructor releases. The stream
    // interface may be null here; Start then returns false.
    WrapperThumbnailReader(IUnknown* wrapper, std::string path) : wrapper_(wrapper), path_(std::move(path)) {
        stream_ = QueryFace<IQZVideoStream>(wrapper_, IID_IQZVideoStream);
    }
    ~WrapperThumbnailReader() override {
        // Reading has to end and the stream has to close while the stream reference is still held,
        // so Stop precedes both releases.
        Stop();
        if (stream_ != nullptr) stream_->Release();
        wrapper_->Release();
    }
    bool Start() override {
        if (stream_ == nullptr) return false;
        open_ = SUCCEEDED(stream_->OpenStream(path_.c_str(), MEDIASUBTYPE_RGB24, 0));
        if (!open_) return false;
        // Readers hand out pictures only between these two calls.
        stream_->PrepareReading(2, 0, 0);
        info_.cbSize = sizeof info_;
        // Missing stream information does not fail Start: frames can still be read, while Duration
        // gives 0 and GetAspectRatio returns false.
        haveInfo_ = SUCCEEDED(stream_->GetStreamInfo(&info_));
        return true;
    }
    int64_t Duration() override { return haveInfo_ ? info_.durationMs : 0; }
    bool GetFrameRGB24(int64_t positionMs, std::vector<uint8_t>& frame) override {
        if (!open_) return false;
        IQZVideoFrame* picture = nullptr;
        int64_t at = positionMs;
        if (FAILED(VideoReader_GetFrameRGB24(wrapper_, &at, &picture, 0, __FILE__, __LINE__))) return false;
        const BitmapInfoHeader* h = picture->GetBitmapInfoHeader();
        // A negative height marks a top-down bitmap; the size needs its absolute value, while the
        // copied header keeps the sign.
        const int64_t rows = h->biHeight < 0 ? -int64_t{h->biHeight} : h->biHeight;
        // Rows are padded to 4 bytes: 5 pixels of 24 bits give (120 + 31) / 8 = 18, masked down to
        // 16. The 64-bit operands keep the product from overflowing 32 bits.
        const int64_t bytes = (((int64_t{h->biWidth} * h->biBitCount + 31) / 8) & ~int64_t{3}) * rows;
        frame.resize(sizeof(BitmapInfoHeader) + static_cast<size_t>(bytes));
        BitmapInfoHeader head = *h;
        head.biSize = sizeof head;
        // No palette is copied, so the header must claim none; the pixels start right behind it.
        head.biClrUsed = 0;
        head.biSizeImage = static_cast<uint32_t>(bytes);
        std::memcpy(frame.data(), &head, sizeof head);
        std::memcpy(frame.data() + sizeof head, picture->GetBits(), static_cast<size_t>(bytes));
        // The header pointer and the bits are read from the picture, so it is released only after
        // both copies.
        picture->Release();
        return true;
    }
    bool GetAspectRatio(double& aspect) override {
        if (!haveInfo_ || info_.aspectRatio <= 0) return false;
        aspect = info_.aspectRatio;
        return true;
    }
    void Stop() override {
        if (open_ && stream_ != nullptr) {
            stream_->EndReading();
            stream_->CloseStream();
        }
        // Cleared so that a second Stop, such as the destructor's after an explicit one, does not
        // close the stream twice.
        open_ = false;
    }

private:
    IUnknown* wrapper_;
    std::string path_;
    IQZVideoStream* stream_ = nullptr;
    bool open_ = false;
    StreamInfo info_{};
    bool haveInfo_ = false;
};

class ReaderThumbnails final : public IThumbnailServices {
public:
    std::unique_ptr<IThumbnailVideoReader> OpenVideoReader(const std::string& path,
                                                           const VideoReaderArguments&) override {
        const FileImportController* controller = GetFileImportController();
        if (controller == nullptr) return nullptr;
        GUID module = GUID_NULL;
        if (controller->FindImportModule(path, &module, 0) <= 0) return nullptr;
        IUnknown* wrapper = nullptr;
        if (FAILED(controller->CreateReader(module, &wrapper, 2)) || wrapper == nullptr) return nullptr;
        // The new object now owns the wrapper reference. It is not opened yet: until Start
        // succeeds, GetFrameRGB24 returns false.
        return std::make_unique<WrapperThumbnailReader>(wrapper, path);
    }
    // The window's context (the screen for none); 0 when the bitmap is not a
    // sound packed bitmap or no context or bitmap can be had.
    ThumbnailBitmap CreateBitmapFromDIB(ThumbnailWindow window, const void* dib, int64_t size, int width,
                                        int height, COLORREF background, const DrawingRect& dest) override {
        const BitmapInfoHeader* header = CheckPackedDib(dib, size);
        if (header == nullptr || header->biSize != 40 || width <= 0 || height <= 0) return 0;
        auto* hwnd = reinterpret_cast<HWND>(window);
        HDC dc = GetDC(hwnd);
        if (dc == nullptr) return 0;
        const RECT source{0, 0, header->biWidth, std::abs(header->biHeight)};
        const RECT target{dest.left, dest.top, dest.right, dest.bottom};
        HBITMAP bitmap = DrawDIBIntoNewBitmap(dc, width, height, header, source, target, background);
        ReleaseDC(hwnd, dc);
        return reinterpret_cast<ThumbnailBitmap>(bitmap);
    }
};

class ReaderSoundtracks final : public IVideoSoundtrackServices {
public:
    bool CanReadVideo() override {
        const FileImportController* controller = GetFileImportController();
        return controller != nullptr && controller->HasVideoReaderRow();
    }
    // The media file's sound extracted into the audio working folder.
    ProjektInfo* LoadSoundtrackProject(const std::string& path, uint32_t /*loaderFlags*/,
                                       double /*tempo*/) override {
        std::string target;
        return ImportCompressedAudioFile(path, nullptr, nullptr, 0, target, 0);
    }
    // The video's sound extracted beside the audio project's path.
    ProjektInfo* ExtractSoundtrackProject(ProjektInfo* video, const std::string& hdpPath) override {
        if (video == nullptr || hdpPath.empty()) return nullptr;
        // The extraction takes its target by non-const reference, so it gets a copy and the
        // caller's path stays as it was.
        std::string target = hdpPath;
        return ImportCompressedAudioFile(MakePathStr(video->pi_DirName, video->pi_FileName), nullptr, nullptr, 0,
                                         target, 0);
    }
};

}  // namespace

IThumbnailServices& ReaderThumbnailServices() {
    // Built on the first call and kept until the program ends; callers must not delete it.
    static ReaderThumbnails services;
    return services;
}

IVideoSoundtrackServices& ReaderVideoSoundtrackServices() {
    static ReaderSoundtracks services;
    return services;
}
