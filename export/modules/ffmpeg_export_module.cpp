// The program's exporter modules, one source for all of them: each module
// file is this source built with its own name (MODULE_FILE_NAME) and serves
// the classes of its row in the table below. An exporter takes the
// engine's frames (24-bit bottom-up bitmaps) and 16-bit interleaved sound and
// writes them through the platform's FFmpeg writers; it never writes a
// container itself. A module exports only "DllGetClassObject" and
// "QZSetHost"; the host object it is given answers the project's format.
#include <algorithm>
#include <cstdint>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/export/compressed_video_export.h"
#include "engine/video/export/export_module_classes.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/mpeg_smart_copy.h"
#include "engine/video/export/still_export.h"
#include "engine/video/export/video_export.h"
#include "platform/com/class_factory.h"
#include "platform/media/audio_writer.h"
#include "platform/media/picture_span_copy.h"
#include "platform/media/video_writer.h"

#ifndef MODULE_FILE_NAME
#error "each module is built with its own MODULE_FILE_NAME"
#endif

namespace {

// Shared by the exporters this module makes and kept as a bare pointer: QZSetHost takes no
// reference, so the program must keep the host alive while SetSource may still ask it. It is
// atomic because it can be set while another thread reads it.
std::atomic<IUnknown*> g_host{nullptr};

// IQZParameter id: whether the sound is AC-3 (an integer).
constexpr uint32_t kParamAc3Audio = 17;

// One kind of file: its class, the module that serves it, what the
// exporter reports and what it hands the writer.
struct FormatRow {
    // Held by address and compared by value in RowOf. Several rows may name one module, and the
    // class identifier then picks the row.
    const CLSID* clsid;
    const char* module;  // the file's name without extension
    uint32_t formatCode;
    const char* extension;
    const char* description;
    const char* container;
    // This null also decides the interfaces offered, the properties reported and the kind of
    // writer InitWriter opens, so a new sound row needs no other mark.
    const char* videoCodec;  // null: sound only
    const char* audioCodec;
    uint32_t sampleRate;
    int64_t audioBitRate;
};

// The strings here steer behaviour as well as the writer: IsMpeg, WritesFields and KeepsChapters
// compare the codec and container names. Changing "libx264" in a row, for instance, also switches
// off its interlaced output and its quality and preset settings. Exporters hold a reference to
// their row, which works because the table lives as long as the module.
constexpr FormatRow kRows[] = {
    {&CLSID_Mpeg4Export, "qzmpeg4", kExportFormatMp4, "mp4", "MPEG-4 movie (H.264 High, AAC-LC)", "mp4", "libx264",
     "aac", 48000, 192000},
    {&CLSID_QuickTimeExport, "qzqtm", kExportFormatQuickTime, "mov", "QuickTime movie (H.264, AAC-LC)", "mov",
     "libx264", "aac", 48000, 192000},
    {&CLSID_MpegExport, "qzmcmpeg", kExportFormatMpeg, "mpg", "MPEG program stream (MPEG-2 video, MPEG audio layer 2)",
     "vob", "mpeg2video", "mp2", 48000, 224000},
    {&CLSID_AviExport, "qzexp", kExportFormatAvi, "avi", "AVI movie (MPEG-4 part 2, MP3)", "avi", "mpeg4",
     "libmp3lame", 48000, 192000},
    {&CLSID_AviExport2, "qzexp", kExportFormatAvi, "avi", "AVI movie (MPEG-4 part 2, MP3)", "avi", "mpeg4",
     "libmp3lame", 48000, 192000},
    {&CLSID_AviExport3, "qzexp", kExportFormatAvi, "avi", "AVI movie (MPEG-4 part 2, MP3)", "avi", "mpeg4",
     "libmp3lame", 48000, 192000},
    {&CLSID_WindowsMediaExport, "qzexp", kExportFormatWindowsMedia, "wmv", "Windows Media (WMV8 video, WMA2 sound)",
     "asf", "wmv2", "wmav2", 44100, 192000},
    {&CLSID_RealMediaExport, "qzexp", kExportFormatRealMedia, "rm", "RealMedia (RealVideo 2, AC-3 sound)", "rm",
     "rv20", "ac3", 48000, 192000},
    {&CLSID_Mp3Export, "qzmp3s", kExportFormatMp3, "mp3", "MP3 sound", "mp3", nullptr, "libmp3lame", 44100, 192000},
};

// An exact frame rate for the writer: the NTSC rates as n*1000/1001.
plat::media::Rational RateOf(double rate) {
    // Undoes the 1000/1001 slowdown: 29.97 gives 29.99997, close enough to 30, so the result is
    // 30000/1001. For 25 it gives 25.025, which is no whole number, and the next test takes it.
    // The second half of the condition keeps a rate that is already whole out of this branch.
    const double ntsc = rate * 1001.0 / 1000.0;
    if (std::fabs(ntsc - std::round(ntsc)) < 0.001 && std::fabs(rate - std::round(rate)) > 0.001)
        return {static_cast<int>(std::lround(ntsc)) * 1000, 1001};
    // 25.0 becomes 25/1. What is neither NTSC nor whole is kept to three decimals, so 12.5 becomes
    // 12500/1000.
    if (std::fabs(rate - std::round(rate)) < 0.0001) return {static_cast<int>(std::lround(rate)), 1};
    return {static_cast<int>(std::lround(rate * 1000.0)), 1000};
}

// The shape of the picture as the writer takes it: the common ratios exactly,
// others to a thousandth; {0, 1} (square pixels) when unknown.
plat::media::Rational AspectOf(double aspect) {
    // Written as a negated comparison so that a NaN also counts as unknown.
    if (!(aspect > 0.0)) return {0, 1};
    for (const plat::media::Rational r : {plat::media::Rational{4, 3}, plat::media::Rational{16, 9}})
        if (std::fabs(aspect - static_cast<double>(r.num) / r.den) < 0.001) return r;
    // A ratio of 1.778 lies 0.0002 from 16/9 and has already returned as 16:9; 2.35 matches
    // neither common ratio and becomes 2350/1000.
    return {static_cast<int>(std::lround(aspect * 1000.0)), 1000};
}

// One object per export. SetSource learns the movie's format, InitWriter opens a writer from it,
// the write calls feed that writer and CloseWriter finishes the file. At most one of videoWriter_
// and audioWriter_ exists at a time, and the write calls tell the state from which one is there.
// Nothing here locks, so calls on one exporter must not overlap.
class FfmpegExporter final : public VideoExport,
                             public IQZParameter,
                             public IQZStatus,
                             public IQZChapterInfo,
                             public IQZFrameBufferProvider,
                             public IQZMpegSmartCopy,
                             public IQZCompressedVideoExport,
                             public IQZStillExport {
public:
    // The row is kept by reference, so it must outlive the exporter; MakeExporter passes entries
    // of the static table.
    explicit FfmpegExporter(const FormatRow& row) : VideoExport(0), row_(row) {}

    // The interfaces offered depend on the row, so a caller can learn what the format can do by
    // asking. The casts matter: with several base classes each interface sits at its own address
    // in the object, and a plain this would hand out the wrong one.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IQZParameter) {
            *out = static_cast<IQZParameter*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IQZStatus) {
            *out = static_cast<IQZStatus*>(this);
            AddRef();
            return S_OK;
        }
        // Chapters only where the container keeps them.
        if (iid == IID_IQZChapterInfo && KeepsChapters()) {
            *out = static_cast<IQZChapterInfo*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IQZFrameBufferProvider && row_.videoCodec != nullptr) {
            *out = static_cast<IQZFrameBufferProvider*>(this);
            AddRef();
            return S_OK;
        }
        // The file built from unchanged MPEG material: the MPEG module only.
        if (iid == IID_IQZMpegSmartCopy && IsMpeg()) {
            *out = static_cast<IQZMpegSmartCopy*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IQZStillExport && row_.videoCodec != nullptr) {
            *out = static_cast<IQZStillExport*>(this);
            AddRef();
            return S_OK;
        }
        if (iid == IID_IQZCompressedVideoExport && IsMpeg()) {
            *out = static_cast<IQZCompressedVideoExport*>(this);
            AddRef();
            return S_OK;
        }
        return VideoExport::QueryInterface(iid, out);
    }
    // Each inherited interface declares its own AddRef and Release. These overrides lead them to
    // the single count in VideoExport, so a reference taken through one interface may be released
    // through another.
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    // The size argument tells what the source pointer is: the wave format size means a plain
    // AudioWaveFormat, anything else is passed to the host as a movie. This must succeed before
    // InitWriter for a rendered movie, because the picture size checked there is stored here.
    HRESULT SetSource(const void* source, uint32_t size, uint32_t, uint32_t, PrivateBlockDescriptor* block) override {
        if (source == nullptr) return E_POINTER;
        if (block != nullptr) {
            // The block is read into a copy, so settings_ changes only when the block was taken
            // whole.
            ExportModuleSettings settings = settings_;
            if (TakePrivateBlock(block, &settings, sizeof settings)) {
                // The text comes from the caller's block and may fill the array to its end.
                // InitWriter reads it as a C string, which needs this terminator.
                settings.preset[sizeof settings.preset - 1] = '\0';
                settings_ = settings;
            }
        }
        if (size == kExportSourceWaveFormat) {
            // Sound alone, in the given format.
            AudioWaveFormat wave;
            std::memcpy(&wave, source, sizeof wave);
            if (wave.channels == 0 || wave.samplesPerSecond == 0) return E_INVALIDARG;
            channels_ = wave.channels;
            // A zero width marks the picture size as unknown: GetExportInfo then leaves the frame
            // group out, and CheckCopySource skips its size comparison.
            width_ = height_ = 0;
            soundOnlySource_ = true;
            return S_OK;
        }
        soundOnlySource_ = false;
        auto* host = static_cast<IUnknown*>(g_host.load());
        IQZHostComm* comm = nullptr;
        if (host == nullptr || FAILED(host->QueryInterface(IID_IQZHostComm, reinterpret_cast<void**>(&comm))) ||
            comm == nullptr)
            return Fail(E_FAIL, "the program gave this module no host to ask for the movie's format");
        ExportFormatSettings format = MakeFormatSettings();
        format.groups = kSettingsGroupSize | kSettingsGroupFrameRate | kSettingsGroupAspect | kSettingsGroupChannels |
                        kSettingsGroupFieldOrder;
        // The source pointer is not read here; the host alone interprets it. Only S_OK counts as
        // an answer: another success code is turned into E_INVALIDARG below, so that the caller
        // does not take it for success.
        const HRESULT hr = comm->GetDefaultFormat(source, &format, 0);
        comm->Release();
        if (hr != S_OK) return Fail(FAILED(hr) ? hr : E_INVALIDARG, "the source is not a movie");
        // Halved chroma planes need an even width and height: ToYuv420 takes pixels two by two and
        // rows in pairs. Sound formats skip the check because they never use the size.
        if (row_.videoCodec != nullptr) {
            if (format.width <= 0 || format.height <= 0 || (format.width & 1) != 0 || (format.height & 1) != 0)
                return Fail(E_INVALIDARG, "the movie's size " + std::to_string(format.width) + "x" +
                                              std::to_string(format.height) + " is not even; this format needs one");
            if (!(format.frameRate > 0.0)) return Fail(E_INVALIDARG, "the movie has no frame rate");
        }
        width_ = format.width;
        height_ = format.height;
        frameRate_ = format.frameRate;
        aspect_ = format.aspectRatio > 0.0 ? format.aspectRatio : 0.0;
        // Anything but six channels is stored as two, so a mono movie is reported as stereo by
        // GetExportInfo. The sound actually written follows the format given to InitWriter, not
        // this field.
        channels_ = format.channels == 6 ? 6 : 2;
        // The host counts fields the other way round: 1 bottom first, 2 top first.
        hostFieldOrder_ = format.fieldOrder == 1   ? kExportFieldsBottomFirst
                          : format.fieldOrder == 2 ? kExportFieldsTopFirst
                                                   : kExportFieldsProgressive;
        return S_OK;
    }

    HRESULT GetSubObjects(void*, uint32_t) override { return E_NOTIMPL; }

    // Answers only the groups the caller's mask asks for and this exporter knows. The filled
    // groups are collected separately and replace the mask at the end, so the caller must look at
    // the returned mask before using a field.
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) override {
        if (info == nullptr) return E_POINTER;
        if (block != nullptr) ServePrivateBlock(block, &settings_, sizeof settings_);
        const uint32_t asked = RequestedFormatGroups(*info);
        uint32_t filled = 0;
        const bool video = row_.videoCodec != nullptr;
        if ((asked & kFormatGroupCode) != 0) {
            info->formatCode = row_.formatCode;
            filled |= kFormatGroupCode;
        }
        if ((asked & kFormatGroupProperties) != 0) {
            info->properties = video ? 0 : kExportPropertyAudioOnly;
            filled |= kFormatGroupProperties;
        }
        // Before a successful SetSource the size is zero and the group stays out of the mask,
        // instead of an empty rectangle being reported as fact.
        if (video && width_ > 0 && (asked & kFormatGroupFrame) != 0) {
            info->frame[0] = info->frame[1] = 0;
            info->frame[2] = width_;
            info->frame[3] = height_;
            filled |= kFormatGroupFrame;
        }
        if (video && frameRate_ > 0.0 && (asked & kFormatGroupFrameRate) != 0) {
            info->frameRate = frameRate_;
            filled |= kFormatGroupFrameRate;
        }
        if (video && (asked & kFormatGroupFieldOrder) != 0) {
            info->fieldOrder = FieldOrder();
            filled |= kFormatGroupFieldOrder;
        }
        if (video && aspect_ > 0.0 && (asked & kFormatGroupAspect) != 0) {
            info->aspectRatio = aspect_;
            filled |= kFormatGroupAspect;
        }
        if ((asked & kFormatGroupAudio) != 0) {
            const uint16_t channels = static_cast<uint16_t>(channels_);
            // Plain PCM (format 1) at the file's sample rate. For 48000 Hz stereo this gives 48000
            // * 2 * 2 = 192000 bytes a second and blocks of 4 bytes.
            SetFormatInfoAudio(info, AudioWaveFormat{1, channels, row_.sampleRate, row_.sampleRate * channels * 2u,
                                                     static_cast<uint16_t>(channels * 2), 16, 0});
            filled |= kFormatGroupAudio;
        }
        if ((asked & kFormatGroupDescription) != 0) {
            std::snprintf(info->description, sizeof info->description, "%s", row_.description);
            filled |= kFormatGroupDescription;
        }
        if ((asked & kFormatGroupExtension) != 0) {
            std::snprintf(info->extension, sizeof info->extension, "%s", row_.extension);
            filled |= kFormatGroupExtension;
        }
        info->mask = filled;
        return S_OK;
    }

    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t, const AudioWaveFormat* audio,
                       uint32_t) override {
        if (fileName == nullptr || fileName[0] == '\0') return E_INVALIDARG;
        // A file still open from an earlier InitWriter is aborted, not finished: callers that want
        // to keep it must call CloseWriter first. The byte count starts again at zero with the new
        // file.
        Drop();
        lastError_.clear();
        path_ = fileName;
        partSize_ = 0;
        if (audio != nullptr && audio->bitsPerSample != 16)
            return Fail(E_INVALIDARG, "the sound must come as 16-bit samples");
        if (audio != nullptr && audio->channels != 1 && audio->channels != 2)
            return Fail(E_INVALIDARG, "only mono and stereo sound can be written");
        audioChannels_ = audio != nullptr ? audio->channels : 0;
        copyArmed_ = false;
        // With neither format given, only the MPEG module goes on. No file is opened yet;
        // OpenVk4SmartCopy does that once it has read the first source, using the path stored
        // above.
        if (video == nullptr && audio == nullptr && IsMpeg()) {
            // A file made of copied material: its format comes with the first source.
            copyArmed_ = true;
            return S_OK;
        }
        // Sound formats ignore a picture format that is passed along. The file is stereo even for
        // mono input; inputRate and inputChannels tell the writer what it has to convert from.
        if (row_.videoCodec == nullptr) {
            if (audio == nullptr) return Fail(E_INVALIDARG, "a sound file needs sound");
            plat::media::AudioWriteOptions options;
            options.container = row_.container;
            options.codec = row_.audioCodec;
            options.sampleRate = static_cast<int>(row_.sampleRate);
            options.channels = 2;
            options.bitRate = row_.audioBitRate;
            options.input = plat::media::SampleLayout::Int16;
            options.inputRate = static_cast<int>(audio->samplesPerSecond);
            options.inputChannels = audio->channels;
            audioWriter_ = std::make_unique<plat::media::AudioWriter>();
            if (auto error = audioWriter_->Open(path_, options)) return WriterFailed(error);
            return S_OK;
        }
        if (video == nullptr) return Fail(E_INVALIDARG, "a movie needs pictures");
        const int64_t height = std::llabs(static_cast<int64_t>(video->biHeight));  // INT_MIN too
        // The header must match the size stored by SetSource, since the planes and all row
        // arithmetic are built from width_ and height_. The height is compared without its sign,
        // which only tells the row order.
        if (video->biWidth != width_ || height != height_ || video->biBitCount != 24)
            return Fail(E_INVALIDARG, "the pictures are not 24-bit pictures of the movie's size");
        plat::media::VideoWriteOptions options;
        options.container = row_.container;
        options.codec = row_.videoCodec;
        options.width = width_;
        options.height = height_;
        options.frameRate = RateOf(frameRate_);
        if (std::strcmp(row_.videoCodec, "libx264") == 0) {
            // A negative quality means that none was chosen, as in a new exporter or after a reset
            // by SetStatus; 20 is used then. Zero is a real choice and is passed on.
            options.quality = settings_.quality >= 0 ? settings_.quality : 20;
            options.preset = settings_.preset[0] != '\0' ? settings_.preset : "medium";
            options.profile = "high";
            // The index first, so that a player starts at once.
            options.fastStart = true;
        }
        // The colours are tagged as they were converted below; the picture keeps its shape.
        options.colour = plat::media::ColourStandard::Auto;
        options.displayAspect = AspectOf(aspect_);
        options.input = plat::media::PixelLayout::Yuv420;
        // Copied groups of pictures come between the encoded ones.
        options.copiesPictures = mpegInput_;
        // A run left over from an earlier file must not be copied into this one. With runFile_
        // empty, WriteCompressedFrame declines pictures until a source has been named again.
        runOpen_ = false;
        runFile_.clear();
        interlaced_ = FieldOrder() != kExportFieldsProgressive;
        if (interlaced_) {
            // Interlaced chroma is built from groups of four rows. With a height of 1082 there
            // would be 541 chroma rows, and the last one, c = 540, would read picture rows 1080
            // and 1082, the second of them past the final row 1081.
            if (height_ % 4 != 0)
                return Fail(E_INVALIDARG, "interlaced pictures need a height divisible by 4, not " +
                                              std::to_string(height_));
            options.fieldOrder = FieldOrder() == kExportFieldsTopFirst ? plat::media::FieldOrder::TopFirst
                                                                       : plat::media::FieldOrder::BottomFirst;
        }
        // The chapters belong to the whole movie: a later part of a split file has none.
        options.chapters = std::move(chapters_);
        // A moved-from vector holds unspecified contents, so it is emptied explicitly. This is
        // what keeps the chapters out of the next file unless they are given again.
        chapters_.clear();
        if (audio != nullptr) {
            options.withAudio = true;
            options.audio.codec = row_.audioCodec;
            options.audio.sampleRate = static_cast<int>(row_.sampleRate);
            options.audio.channels = 2;
            options.audio.bitRate = row_.audioBitRate;
            options.audio.input = plat::media::SampleLayout::Int16;
            options.audio.inputRate = static_cast<int>(audio->samplesPerSecond);
            options.audio.inputChannels = audio->channels;
        }
        // The engine's bottom-up BGR rows become top-down 4:2:0 planes here, in
        // one buffer made for the run (limited range).
        const size_t luma = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        // A full-size Y plane and two quarter-size ones: for 720x576 that is 414720 + 207360 =
        // 622080 bytes. WritePlanes and ToYuv420 both derive the plane positions from this layout
        // and must change together with it.
        planes_.assign(luma + luma / 2, 0);
        // The picture buffer lent to the engine: the header and bottom-up rows.
        frame_.assign(sizeof(BITMAPINFOHEADER) + (static_cast<size_t>(width_) * 3 + 3) / 4 * 4 *
                                                     static_cast<size_t>(height_),
                      0);
        // The writer's rule for the tag: BT.709 above 576 lines or 1024 columns.
        hd_ = height_ > 576 || width_ > 1024;
        videoWriter_ = std::make_unique<plat::media::VideoWriter>();
        // On failure WriterFailed stores the text and drops the writer, so later write calls find
        // none and return E_UNEXPECTED.
        if (auto error = videoWriter_->Open(path_, options)) return WriterFailed(error);
        return S_OK;
    }

    HRESULT CloseWriter() override {
        // Pictures still held as a run exist nowhere in the file yet, so they must be copied
        // before Finish. If that fails the file is aborted, because finishing it would leave a
        // movie with pictures missing.
        HRESULT hr = FlushRun(nullptr);
        runFile_.clear();
        copyArmed_ = false;
        copyOpen_ = false;
        if (FAILED(hr)) {
            Drop();
            return hr;
        }
        // With no writer open nothing is done and S_OK comes back, as after an earlier close or
        // when a copy was armed but never got a source.
        if (videoWriter_ != nullptr) {
            if (auto error = videoWriter_->Finish()) hr = WriterFailed(error);
        } else if (audioWriter_ != nullptr) {
            if (auto error = audioWriter_->Finish()) hr = WriterFailed(error);
        }
        Drop();
        return hr;
    }

    HRESULT WriteVideoFrame(uint32_t, int64_t, const void* bitmap, uint32_t* bytesWritten, uint32_t) override {
        if (bytesWritten != nullptr) *bytesWritten = 0;
        if (videoWriter_ == nullptr) return E_UNEXPECTED;
        // The held run comes before this picture in the movie. The writer gets pictures in call
        // order, and the frame number and time passed in are not used, so flushing later would
        // swap them.
        if (HRESULT hr = FlushRun(nullptr); FAILED(hr)) return hr;
        if (HRESULT hr = ConvertPicture(bitmap); FAILED(hr)) return hr;
        // The rendered picture has replaced the still in the shared planes. This is cleared only
        // after the conversion succeeded, since a refused bitmap leaves the planes untouched and
        // the still usable.
        stillReady_ = false;
        return WritePlanes(bytesWritten);
    }

    // IQZStillExport: the picture converted once, written again for every frame of it.
    HRESULT SetStillPicture(uint32_t, int64_t, const void* bitmap, uint32_t) override {
        if (videoWriter_ == nullptr) return E_UNEXPECTED;
        // No flush is needed here: converting touches only the planes, while a held run is copied
        // from its source file. WriteStillFrame flushes before it writes.
        if (HRESULT hr = ConvertPicture(bitmap); FAILED(hr)) return hr;
        stillReady_ = true;
        return S_OK;
    }
    HRESULT WriteStillFrame(uint32_t, int64_t, uint32_t* bytesWritten, uint32_t) override {
        if (bytesWritten != nullptr) *bytesWritten = 0;
        if (videoWriter_ == nullptr) return E_UNEXPECTED;
        if (!stillReady_) return Fail(E_UNEXPECTED, "no still picture was set");
        if (HRESULT hr = FlushRun(nullptr); FAILED(hr)) return hr;
        return WritePlanes(bytesWritten);
    }

    // The engine's bitmap into the module's planes.
    HRESULT ConvertPicture(const void* bitmap) {
        if (bitmap == nullptr) return E_POINTER;
        BITMAPINFOHEADER header;
        // Copied out rather than read in place, so the caller's bitmap needs no particular
        // alignment. The whole check comes before the first plane byte is written.
        std::memcpy(&header, bitmap, sizeof header);
        const int64_t height = std::llabs(static_cast<int64_t>(header.biHeight));  // INT_MIN too
        if (header.biWidth != width_ || height != height_ || header.biBitCount != 24)
            return Fail(E_INVALIDARG, "a picture of another size or depth");
        // The rows are expected directly after the header. A header size of zero is read as the
        // usual 40 bytes, which suits a caller that filled in only the size and depth fields.
        const auto* rows = static_cast<const uint8_t*>(bitmap) + (header.biSize != 0 ? header.biSize : 40);
        // Bitmap rows are padded to a multiple of four bytes: a width of 722 needs 2166 bytes and
        // takes 2168.
        const size_t stride = (static_cast<size_t>(width_) * 3 + 3) / 4 * 4;
        // A positive height means the bottom row is stored first, a negative one the top row.
        ToYuv420(rows, stride, header.biHeight > 0);
        return S_OK;
    }

    HRESULT WritePlanes(uint32_t* bytesWritten) {
        // For 720x576 the U plane starts at byte 414720 and the V plane at 518400, each with rows
        // of 360 bytes.
        const size_t luma = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        plat::media::VideoWriter::Picture picture;
        picture.planes[0] = planes_.data();
        picture.planes[1] = planes_.data() + luma;
        picture.planes[2] = planes_.data() + luma + luma / 4;
        picture.strides[0] = width_;
        picture.strides[1] = picture.strides[2] = width_ / 2;
        if (auto error = videoWriter_->WritePicture(picture)) return WriterFailed(error);
        CountBytes(bytesWritten);
        return S_OK;
    }

    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void* samples, uint32_t count, uint32_t* bytesWritten,
                             uint32_t) override {
        if (bytesWritten != nullptr) *bytesWritten = 0;
        if (samples == nullptr) return E_POINTER;
        if (count == 0) return S_OK;
        plat::media::MediaError error;
        // A movie opened without sound has audioChannels_ at zero and refuses samples here. The
        // same holds for a file made by smart copy, whose sound comes from the copied sources.
        if (videoWriter_ != nullptr && audioChannels_ != 0) {
            error = videoWriter_->WriteAudio(samples, static_cast<int>(count));
        } else if (audioWriter_ != nullptr) {
            error = audioWriter_->Write(samples, static_cast<int>(count));
        } else {
            return E_UNEXPECTED;
        }
        if (error) return WriterFailed(error);
        CountBytes(bytesWritten);
        return S_OK;
    }

    // IQZMpegSmartCopy: the file takes the first source's formats; every
    // piece must be of them.
    HRESULT OpenVk4SmartCopy(const void* source) override {
        // The untyped source is read as a null-terminated file path. Order: InitWriter without
        // formats, this call, one AddVk4SmartCopySegment for each piece, CloseVk4SmartCopy, then
        // CloseWriter. A source refused by the checks leaves the copy armed, so another one may be
        // tried.
        if (source == nullptr) return E_POINTER;
        if (!copyArmed_ || videoWriter_ != nullptr)
            return Fail(E_UNEXPECTED, "a copy needs a writer opened without formats");
        const std::string path = static_cast<const char*>(source);
        plat::media::CopySourceFacts facts;
        if (auto error = plat::media::ReadCopySourceFacts(path, &facts)) return Fail(E_FAIL, error.text);
        if (HRESULT hr = CheckCopySource(path, facts); FAILED(hr)) return hr;
        plat::media::VideoWriteOptions options;
        options.container = row_.container;
        options.codec = row_.videoCodec;
        options.width = facts.width;
        options.height = facts.height;
        options.frameRate = facts.frameRate;
        // Pictures that have to be encoded again should match the copied ones, so the source's own
        // bit rate is used; a fixed quality steps in when the source does not tell its rate.
        options.bitRate = facts.videoBitRate;
        if (facts.videoBitRate <= 0) options.quality = 3;
        options.keyFrameInterval = 12;
        options.copiesPictures = true;
        options.input = plat::media::PixelLayout::Yuv420;
        // The display shape is the pixel shape times the picture size. For 720x576 with 16:15
        // pixels that is 11520:8640, which equals 4:3. The products are made in 64 bits because
        // the source's numbers may be large enough to overflow an int.
        if (facts.sampleAspect.num > 0) {
            // Products of the source's own numbers: a display aspect that does not fit is left to the encoder.
            const int64_t num = int64_t{facts.sampleAspect.num} * facts.width;
            const int64_t den = int64_t{facts.sampleAspect.den} * facts.height;
            if (num > 0 && den > 0 && num <= INT32_MAX && den <= INT32_MAX)
                options.displayAspect = {static_cast<int>(num), static_cast<int>(den)};
        }
        if (!facts.audioCodec.empty()) {
            options.withAudio = true;
            options.audio.codec = facts.audioCodec;
            options.audio.sampleRate = facts.sampleRate;
            options.audio.channels = facts.channels;
            options.audio.bitRate = facts.audioBitRate;
            options.audio.input = plat::media::SampleLayout::Int16;
            options.audio.inputRate = facts.sampleRate;
            options.audio.inputChannels = facts.channels;
        }
        videoWriter_ = std::make_unique<plat::media::VideoWriter>();
        if (auto error = videoWriter_->Open(path_, options)) return WriterFailed(error);
        // Kept for comparison: each further piece must match these facts, because the writer's
        // streams are now fixed to them.
        copyFacts_ = facts;
        copyOpen_ = true;
        return S_OK;
    }
    HRESULT AddVk4SmartCopySegment(const char* file, int64_t firstFrame, int64_t lastFrame, uint32_t) override {
        if (file == nullptr) return E_POINTER;
        if (!copyOpen_ || videoWriter_ == nullptr) return Fail(E_UNEXPECTED, "no copy is open");
        // Both ends belong to the piece, so equal numbers mean a single picture.
        if (firstFrame < 0 || lastFrame < firstFrame)
            return Fail(E_INVALIDARG, "pictures " + std::to_string(firstFrame) + "-" + std::to_string(lastFrame));
        plat::media::CopySourceFacts facts;
        if (auto error = plat::media::ReadCopySourceFacts(file, &facts)) return Fail(E_FAIL, error.text);
        // Rates are compared by numerator and denominator, not by value, and must agree exactly;
        // the 0.01 tolerance of CheckCopySource applies only to the first source against the
        // movie.
        if (facts.videoCodec != copyFacts_.videoCodec || facts.width != copyFacts_.width ||
            facts.height != copyFacts_.height || facts.frameRate.num != copyFacts_.frameRate.num ||
            facts.frameRate.den != copyFacts_.frameRate.den || facts.audioCodec != copyFacts_.audioCodec ||
            facts.sampleRate != copyFacts_.sampleRate || facts.channels != copyFacts_.channels)
            return Fail(E_FAIL, std::string(file) + " is not of the first piece's format");
        // The piece's sound goes along when the first source had any. FlushRun passes false
        // instead, since there the sound arrives through WriteAudioBuffer.
        if (auto error = plat::media::CopyPictureSpan(*videoWriter_, file, firstFrame, lastFrame,
                                                      !copyFacts_.audioCodec.empty(), nullptr))
            return WriterFailed(error);
        return S_OK;
    }
    HRESULT CloseVk4SmartCopy() override {
        // Only stops further pieces. The writer stays open, and the file is complete only after
        // CloseWriter.
        copyOpen_ = false;
        return S_OK;
    }

    // IQZCompressedVideoExport: pictures of MPEG-2 sources handed in one by
    // one between rendered ones (told before InitWriter, so that the encoder
    // makes no B-frames). Consecutive pictures of one source are held as a
    // run and copied when the run ends: whole groups as they lie, only those
    // the run's ends cut encoded again.
    HRESULT WriteCompressedFrame(const CompressedFrameRequest* request, uint32_t* bytesWritten) override {
        if (bytesWritten != nullptr) *bytesWritten = 0;
        if (request == nullptr) return E_POINTER;
        // S_FALSE declines a picture without recording an error, and nothing of it is kept. A
        // different structure size, another stream type, input that was not announced or an open
        // smart copy all end here.
        if (request->size != sizeof(CompressedFrameRequest) ||
            (request->type & kCompressedTypeMask) != kCompressedTypeMpeg || !mpegInput_ || videoWriter_ == nullptr ||
            copyOpen_)
            return S_FALSE;
        const int64_t frame = request->firstFrame;
        if (frame < 0 || request->lastFrame != frame) return S_FALSE;
        // The sample holds the path of the source file, not picture data, and its length comes
        // from the size field. Following pictures of the same source may come without a sample.
        if (request->sample != nullptr && request->sample->data != nullptr) {
            // A run begins: its source must be of the file's own shape.
            const std::string file(reinterpret_cast<const char*>(request->sample->data), request->sample->size);
            if (file != runFile_) {
                // The old run must go out before runFile_ changes, because FlushRun copies from
                // the file that runFile_ names.
                if (HRESULT hr = FlushRun(bytesWritten); FAILED(hr)) return hr;
                plat::media::CopySourceFacts facts;
                // The tolerance accepts 30000/1001 for a movie at 29.97 but refuses 30, which is
                // 0.03 away. The max guards against a zero denominator.
                if (plat::media::ReadCopySourceFacts(file, &facts) || facts.videoCodec != row_.videoCodec ||
                    facts.width != width_ || facts.height != height_ ||
                    std::fabs(static_cast<double>(facts.frameRate.num) / std::max(facts.frameRate.den, 1) -
                              frameRate_) > 0.01) {
                    // Also makes later pictures without a sample be declined, until an acceptable
                    // source is named.
                    runFile_.clear();
                    return S_FALSE;
                }
                runFile_ = file;
            }
        }
        if (runFile_.empty()) return S_FALSE;
        // Pictures 100, 101 and 102 grow one run. If 200 follows, 100-102 are copied and a new run
        // 200-200 begins. Accepting a picture here only notes it, so an error in copying it shows
        // up in a later call.
        if (runOpen_ && frame == runLast_ + 1) {
            runLast_ = frame;
            return S_OK;
        }
        if (HRESULT hr = FlushRun(bytesWritten); FAILED(hr)) return hr;
        runOpen_ = true;
        runFirst_ = runLast_ = frame;
        return S_OK;
    }
    HRESULT CanPassThrough(IUnknown*) override { return S_FALSE; }
    HRESULT EnableCompressedInput(uint32_t type, const void*, uint32_t) override {
        // smartRender_ is read only when input is announced, so switching it off afterwards does
        // not stop pictures already agreed to.
        if (type != kCompressedTypeMpeg || !IsMpeg() || !smartRender_)
            return Fail(E_NOTIMPL, "this module takes only MPEG pictures copied with smart rendering on");
        // InitWriter hands mpegInput_ to the encoder as copiesPictures, and an open writer cannot
        // be told later. The setting lasts over several files until DisableCompressedInput.
        if (videoWriter_ != nullptr) return Fail(E_UNEXPECTED, "copied pictures must be announced before InitWriter");
        mpegInput_ = true;
        return S_OK;
    }
    HRESULT DisableCompressedInput() override {
        mpegInput_ = false;
        return S_OK;
    }
    // The held run into the file.
    HRESULT FlushRun(uint32_t* bytesWritten) {
        if (!runOpen_) return S_OK;
        // Cleared before the copy, so that a failed run is not tried again by the next call that
        // flushes.
        runOpen_ = false;
        if (videoWriter_ == nullptr) return E_UNEXPECTED;
        if (auto error = plat::media::CopyPictureSpan(*videoWriter_, runFile_, runFirst_, runLast_, false, nullptr))
            return WriterFailed(error);
        // CountBytes overwrites its argument, so the growth is taken separately and added: the
        // caller's total may already hold bytes.
        uint32_t grown = 0;
        CountBytes(&grown);
        if (bytesWritten != nullptr) *bytesWritten += grown;
        return S_OK;
    }

    // IQZStatus: the settings as a preset keeps them.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t) override {
        if (size == nullptr) return E_POINTER;
        // The usual two calls: without a block the needed size is returned, then the caller comes
        // back with a buffer. A buffer that is too small is refused without writing to it.
        if (block == nullptr) {
            *size = sizeof(ExportModuleStatus);
            return S_OK;
        }
        if (*size < static_cast<int64_t>(sizeof(ExportModuleStatus))) return E_INVALIDARG;
        ExportModuleStatus status{};
        status.magic = kExportModuleStatusMagic;
        // The codec names travel with the settings so that SetStatus can recognise a preset meant
        // for other codecs. A sound format stores an empty video name.
        std::snprintf(status.videoCodec, sizeof status.videoCodec, "%s", row_.videoCodec != nullptr ? row_.videoCodec : "");
        std::snprintf(status.audioCodec, sizeof status.audioCodec, "%s", row_.audioCodec);
        status.settings = settings_;
        std::memcpy(block, &status, sizeof status);
        *size = sizeof status;
        return S_OK;
    }
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override {
        // A reset needs no block and comes before the null check for that reason.
        if ((flags & kExportModuleStatusReset) != 0) {
            settings_ = ExportModuleSettings{-1, {}};
            return S_OK;
        }
        if (block == nullptr) return E_POINTER;
        ExportModuleStatus status{};
        if (!ReadExportModuleStatus(block, size, &status)) return Fail(E_INVALIDARG, "the settings are not this module's");
        const char* video = row_.videoCodec != nullptr ? row_.videoCodec : "";
        // What counts is the pair of codecs, not the module: an MP4 preset also fits the QuickTime
        // module, as both write libx264 and aac. A refused preset leaves the current settings
        // alone.
        if (std::strcmp(status.videoCodec, video) != 0 || std::strcmp(status.audioCodec, row_.audioCodec) != 0)
            return Fail(E_INVALIDARG, std::string("the preset asks for ") + Named(status.videoCodec) + " and " +
                                          Named(status.audioCodec) + ", which this module cannot write; it writes " +
                                          Named(video) + " and " + Named(row_.audioCodec));
        settings_ = status.settings;
        return S_OK;
    }

    // IQZChapterInfo: the chapters of the next file, as starts from its
    // beginning; the closing entry gives the end of the last one.
    HRESULT BeginChapters() override {
        // Drops the finished list as well as the collected starts, so an unfinished second attempt
        // cannot leave old chapters for the next InitWriter.
        chapters_.clear();
        chapterStarts_.clear();
        return S_OK;
    }
    HRESULT ClearChapters() override { return BeginChapters(); }
    HRESULT AddChapter(const ChapterInfoEntry* entry) override {
        if (entry == nullptr) return E_POINTER;
        if (entry->size != sizeof(ChapterInfoEntry) || entry->kind != kChapterEntryTime || entry->time < 0)
            return Fail(E_INVALIDARG, "a chapter entry of another kind");
        // Times come in units of 100 nanoseconds, ten to the microsecond: 50000000 becomes 5000000
        // microseconds, or 5 seconds. Equal neighbours pass the order check and are sorted out at
        // the end.
        const int64_t micros = entry->time / 10;
        if (!chapterStarts_.empty() && micros < chapterStarts_.back())
            return Fail(E_INVALIDARG, "chapters out of order");
        if (entry->last == 0) {
            chapterStarts_.push_back(micros);
            return S_OK;
        }
        // Markers at 5, 5 and 10 seconds with a closing entry at 20 become the starts 0, 5, 5, 10
        // and give three chapters: 0-5, 5-10 and 10-20. With no marker at all the list stays
        // empty.
        chapters_.clear();
        // A player's chapter list starts at the beginning: the part before
        // the first marker is a chapter of its own.
        if (!chapterStarts_.empty() && chapterStarts_.front() > 0) chapterStarts_.insert(chapterStarts_.begin(), 0);
        for (size_t i = 0; i < chapterStarts_.size(); ++i) {
            const int64_t end = i + 1 < chapterStarts_.size() ? chapterStarts_[i + 1] : micros;
            if (end <= chapterStarts_[i]) continue;  // two markers at one place, or one at the end
            // Numbered by the chapters kept so far, so a skipped empty one leaves no gap in the
            // names.
            chapters_.push_back({chapterStarts_[i], end, "Chapter " + std::to_string(chapters_.size() + 1)});
        }
        chapterStarts_.clear();
        return S_OK;
    }

    // IQZFrameBufferProvider: the engine renders into the module's own buffer.
    HRESULT GetFrameBuffer(void** buffer, uint32_t* size) override {
        if (buffer == nullptr || size == nullptr) return E_POINTER;
        // Empty until InitWriter has opened a movie. The buffer lives in a vector that the next
        // InitWriter assigns anew, so the engine must ask for the pointer again for each file. For
        // 720x576 it holds 40 + 2160 * 576 = 1244200 bytes.
        if (frame_.empty()) return E_UNEXPECTED;
        *buffer = frame_.data();
        *size = static_cast<uint32_t>(frame_.size());
        return S_OK;
    }

    // IQZParameter: the last failure's text, and the module's settings.
    HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t) override {
        // Values are fetched in two steps: a null value returns the needed size with S_OK, a
        // buffer that is too small returns the size with E_OUTOFMEMORY.
        if (type == nullptr || size == nullptr) return E_POINTER;
        if (id == kParamAc3Audio) {
            // Whether the sound is AC-3: only RealMedia's is.
            *type = kParameterInteger;
            if (value == nullptr || *size < 4) {
                *size = 4;
                return value == nullptr ? S_OK : E_OUTOFMEMORY;
            }
            const uint32_t ac3 = std::strcmp(row_.audioCodec, "ac3") == 0 ? 1 : 0;
            std::memcpy(value, &ac3, 4);
            *size = 4;
            return S_OK;
        }
        // For modules other than MPEG the smart rendering id falls through and ends as
        // E_INVALIDARG, so a caller can tell that the setting does not exist.
        if (id == kExporterParamFieldOrder || (IsMpeg() && id == kExporterParamSmartRender)) {
            *type = kParameterInteger;
            if (value == nullptr || *size < 4) {
                *size = 4;
                return value == nullptr ? S_OK : E_OUTOFMEMORY;
            }
            const uint32_t answer = id == kExporterParamFieldOrder ? fieldChoice_ : (smartRender_ ? 1u : 0u);
            std::memcpy(value, &answer, 4);
            *size = 4;
            return S_OK;
        }
        if (id != kExporterParamLastError) return E_INVALIDARG;
        *type = kParameterText;
        // Counts the terminator, so even an empty text needs one byte. The text stays until the
        // next failure replaces it or InitWriter clears it.
        const uint32_t need = static_cast<uint32_t>(lastError_.size() + 1);
        if (value == nullptr || *size < need) {
            *size = need;
            return value == nullptr ? S_OK : E_OUTOFMEMORY;
        }
        std::memcpy(value, lastError_.c_str(), need);
        *size = need;
        return S_OK;
    }
    HRESULT SetParameter(uint32_t id, uint32_t, const void* value, uint32_t size, uint32_t) override {
        if (id == kExporterParamSmartRender && IsMpeg()) {
            if (value == nullptr || size < 4) return E_POINTER;
            uint32_t on = 0;
            std::memcpy(&on, value, 4);
            if (on > 1) return Fail(E_INVALIDARG, "smart rendering is 0 or 1, not " + std::to_string(on));
            smartRender_ = on == 1;
            return S_OK;
        }
        if (id == kExporterParamFieldOrder) {
            if (value == nullptr || size < 4) return E_POINTER;
            uint32_t choice = 0;
            std::memcpy(&choice, value, 4);
            // Relies on the as-host choice being the highest field order value; a new choice must
            // be numbered below it or this limit moved.
            if (choice > kExportFieldsAsHost) return Fail(E_INVALIDARG, "unknown field order " + std::to_string(choice));
            // Progressive is accepted by each module. The as-host choice is refused along with the
            // two interlaced ones where the codec writes no fields.
            if (choice != kExportFieldsProgressive && !WritesFields())
                return Fail(E_INVALIDARG, std::string("this module writes ") + row_.extension +
                                              " files with progressive pictures only");
            // GetExportInfo reports the new order at once, but a writer already open keeps the
            // order InitWriter gave it.
            fieldChoice_ = choice;
            return S_OK;
        }
        if (id != kExporterParamAbort) return E_NOTIMPL;
        // Aborting discards the open file. Later write calls then find no writer and fail, while a
        // CloseWriter after it has nothing to finish and succeeds.
        Drop();
        return S_OK;
    }

private:
    // Private, so that outside code cannot delete an exporter or put one on the stack; its life is
    // governed by Release.
    ~FfmpegExporter() override = default;

    bool IsMpeg() const { return row_.videoCodec != nullptr && std::strcmp(row_.videoCodec, "mpeg2video") == 0; }
    // A source whose pictures and sound this module copies into its files.
    HRESULT CheckCopySource(const std::string& path, const plat::media::CopySourceFacts& facts) {
        if (facts.videoCodec != row_.videoCodec)
            return Fail(E_FAIL, path + " holds " + facts.videoCodec + ", not " + row_.videoCodec);
        // Size and rate are compared only when SetSource has supplied them. A copy without a known
        // movie takes both from its first source.
        if (width_ > 0 && (facts.width != width_ || facts.height != height_))
            return Fail(E_FAIL, path + " is " + std::to_string(facts.width) + "x" + std::to_string(facts.height) +
                                    ", the movie " + std::to_string(width_) + "x" + std::to_string(height_));
        if (frameRate_ > 0.0 && std::fabs(static_cast<double>(facts.frameRate.num) / facts.frameRate.den - frameRate_) > 0.01)
            return Fail(E_FAIL, path + " has another frame rate than the movie");
        // A source without sound passes. Other sound is refused here because the copy does not
        // convert it.
        if (!facts.audioCodec.empty() && facts.audioCodec != "mp2" && facts.audioCodec != "ac3")
            return Fail(E_FAIL, path + ": " + facts.audioCodec + " sound cannot be copied into an MPEG file");
        return S_OK;
    }

    bool KeepsChapters() const {
        return std::strcmp(row_.container, "mp4") == 0 || std::strcmp(row_.container, "mov") == 0;
    }
    bool WritesFields() const { return row_.videoCodec != nullptr && std::strcmp(row_.videoCodec, "libx264") == 0; }
    // The pictures' field order as the engine reads it: 0 progressive, 1 top first, 2 bottom first.
    uint32_t FieldOrder() const {
        // Modules without interlaced output answer progressive whatever the host said, so an
        // interlaced project does not make InitWriter demand a height divisible by 4 there.
        if (!WritesFields()) return kExportFieldsProgressive;
        return fieldChoice_ == kExportFieldsAsHost ? hostFieldOrder_ : fieldChoice_;
    }

    // 24-bit BGR rows (bottom-up when `bottomUp`) into the Y, U and V planes:
    // each chroma sample from the mean of its 2x2 pixels; in an interlaced
    // picture the two rows are of one field (chroma row c from picture rows
    // 4(c/2) + c%2 and two below), so neither field's colour bleeds into the other.
    void ToYuv420(const uint8_t* rows, size_t stride, bool bottomUp) {
        // Limited-range coefficients in 1/256: Y from R, G, B; U and V likewise.
        const int yr = hd_ ? 47 : 66, yg = hd_ ? 157 : 129, yb = hd_ ? 16 : 25;
        // No clamping is needed. White gives (220 * 255 + 128) >> 8 = 219, plus 16 makes 235, and
        // black gives 16; full blue gives the highest U, 240. Coefficients changed here must keep
        // the results within a byte.
        const int ur = hd_ ? -26 : -38, ug = hd_ ? -87 : -74, ub = 112;
        const int vr = 112, vg = hd_ ? -102 : -94, vb = hd_ ? -10 : -18;
        const size_t width = static_cast<size_t>(width_);
        uint8_t* yPlane = planes_.data();
        uint8_t* uPlane = yPlane + width * static_cast<size_t>(height_);
        uint8_t* vPlane = uPlane + width * static_cast<size_t>(height_) / 4;
        const auto rowAt = [&](int line) { return rows + stride * static_cast<size_t>(bottomUp ? height_ - 1 - line : line); };
        for (int c = 0; c < height_ / 2; ++c) {
            // Interlaced, the chroma rows 0, 1, 2, 3 come from the picture rows 0+2, 1+3, 4+6 and
            // 5+7, so even chroma rows belong to one field and odd ones to the other. Progressive,
            // they come from 0+1, 2+3 and so on.
            const int first = interlaced_ ? 4 * (c / 2) + c % 2 : 2 * c;
            const int second = interlaced_ ? first + 2 : first + 1;
            const uint8_t* top = rowAt(first);
            const uint8_t* bottom = rowAt(second);
            uint8_t* yTop = yPlane + width * static_cast<size_t>(first);
            uint8_t* yBottom = yPlane + width * static_cast<size_t>(second);
            uint8_t* u = uPlane + width / 2 * static_cast<size_t>(c);
            uint8_t* v = vPlane + width / 2 * static_cast<size_t>(c);
            for (size_t x = 0; x < width; x += 2) {
                const uint8_t* p[4] = {top + 3 * x, top + 3 * x + 3, bottom + 3 * x, bottom + 3 * x + 3};
                uint8_t* out[4] = {yTop + x, yTop + x + 1, yBottom + x, yBottom + x + 1};
                int b = 0, g = 0, r = 0;
                for (int i = 0; i < 4; ++i) {
                    *out[i] = static_cast<uint8_t>(((yr * p[i][2] + yg * p[i][1] + yb * p[i][0] + 128) >> 8) + 16);
                    b += p[i][0];
                    g += p[i][1];
                    r += p[i][2];
                }
                // The sums run over four pixels and the coefficients are in 1/256, so the shift by
                // 10 divides by 1024; adding 512 first rounds to the nearest value.
                u[x / 2] = static_cast<uint8_t>(((ur * r + ug * g + ub * b + 512) >> 10) + 128);
                v[x / 2] = static_cast<uint8_t>(((vr * r + vg * g + vb * b + 512) >> 10) + 128);
            }
        }
    }

    static std::string Named(const char* codec) { return codec[0] != '\0' ? codec : "no stream"; }

    // Records the text for GetParameter and leaves an open writer alone, so a refused call does
    // not end the export. WriterFailed is the one that gives up the file.
    HRESULT Fail(HRESULT hr, const std::string& text) {
        lastError_ = text;
        return hr;
    }
    // For errors of the writer itself, after which the file cannot be continued. A full disk gets
    // its own code so that the caller can tell it from other failures.
    HRESULT WriterFailed(const plat::media::MediaError& error) {
        lastError_ = error.text;
        Drop();
        return error.code == plat::media::MediaErrc::DiskFull ? kExportModuleDiskFull : E_FAIL;
    }
    // Drops the writers; an unfinished file goes with them.
    void Drop() {
        // A held run is forgotten, not copied. copyOpen_ is left as it is, which is why
        // AddVk4SmartCopySegment also checks that there is a writer.
        runOpen_ = false;
        if (videoWriter_ != nullptr) videoWriter_->Abort();
        if (audioWriter_ != nullptr) audioWriter_->Abort();
        videoWriter_.reset();
        audioWriter_.reset();
    }
    // The bytes the file grew by since the last call.
    void CountBytes(uint32_t* bytesWritten) {
        // With no writer the size equals the last one and the growth is zero. The caller's number
        // is written only for real growth, so callers set it to zero beforehand. A writer may hold
        // data back, so one call can report nothing and a later one more than its own picture.
        const int64_t size = videoWriter_ != nullptr   ? videoWriter_->BytesWritten()
                             : audioWriter_ != nullptr ? audioWriter_->BytesWritten()
                                                       : partSize_;
        const int64_t grown = size - partSize_;
        partSize_ = size;
        if (bytesWritten != nullptr && grown > 0) *bytesWritten = static_cast<uint32_t>(grown);
    }

    const FormatRow& row_;
    ExportModuleSettings settings_{-1, {}};
    bool soundOnlySource_ = false;
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 0.0;
    double aspect_ = 0.0;
    // What GetExportInfo reports; it comes from the source.
    int channels_ = 2;
    // The channels of the sound given to InitWriter, zero when the open file takes none.
    int audioChannels_ = 0;
    std::string path_;
    // The file size at the last CountBytes.
    int64_t partSize_ = 0;
    std::string lastError_;
    std::vector<uint8_t> planes_;  // Y, then U, then V
    std::vector<uint8_t> frame_;   // the picture buffer lent to the engine
    // Microseconds, in rising order, collected until the closing entry turns them into chapters_.
    std::vector<int64_t> chapterStarts_;
    std::vector<plat::media::WriteChapter> chapters_;
    bool hd_ = false;
    uint32_t fieldChoice_ = kExportFieldsProgressive;
    // From the movie, in the engine's numbering; used only when fieldChoice_ is the as-host
    // choice.
    uint32_t hostFieldOrder_ = kExportFieldsProgressive;
    bool interlaced_ = false;  // the planes' chroma is made field by field
    bool stillReady_ = false;   // the planes hold the still picture
    bool smartRender_ = true;   // unchanged MPEG material is copied
    bool mpegInput_ = false;    // pictures copied from MPEG sources come between the rendered ones
    std::string runFile_;       // the source of the pictures handed in, empty: none may be
    bool runOpen_ = false;      // pictures runFirst_..runLast_ of it wait to be copied
    int64_t runFirst_ = 0;
    int64_t runLast_ = 0;
    bool copyArmed_ = false;    // the writer waits for the first source's formats
    bool copyOpen_ = false;
    // The first source's formats, meaningful while copyOpen_ is set.
    plat::media::CopySourceFacts copyFacts_;
    std::unique_ptr<plat::media::VideoWriter> videoWriter_;
    std::unique_ptr<plat::media::AudioWriter> audioWriter_;
};

// The row of the class when this module serves it, else null.
const FormatRow* RowOf(REFCLSID clsid) {
    // The module name is compared too, since the table is the same in each module file: without it
    // "qzmp3s" would also serve the MP4 class.
    for (const FormatRow& row : kRows)
        if (std::strcmp(row.module, MODULE_FILE_NAME) == 0 && IsEqualCLSID(clsid, *row.clsid)) return &row;
    return nullptr;
}

HRESULT MakeExporter(const FormatRow& row, IUnknown* outer, REFIID iid, void** out) {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* exporter = new FfmpegExporter(row);
    // Holds the object while QueryInterface runs. The Release after it gives this reference back,
    // so on success the caller's is the one that remains, and a refused interface leaves none
    // behind.
    exporter->AddRef();
    const HRESULT hr = exporter->QueryInterface(iid, out);
    exporter->Release();
    return hr;
}

}  // namespace

// A null host is accepted; SetSource for a movie then fails with a text saying so. Exporters read
// the host at each SetSource, so a new one also serves those already made.
extern "C" __attribute__((visibility("default"))) HRESULT QZSetHost(IUnknown* host, int32_t) {
    g_host.store(host);
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // The result was set to null first, so a caller sees no stale pointer when the class is
    // unknown.
    const FormatRow* row = RowOf(clsid);
    if (row == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    // The factory may be used long after this call returns. Capturing the row pointer is sound
    // because it points into the static table. The local reference ends here, and the caller keeps
    // the one QueryInterface adds.
    plat::ComPtr<IClassFactory> factory = plat::ClassFactory::Make(
        [row](IUnknown* outer, REFIID iid, void** made) { return MakeExporter(*row, outer, iid, made); });
    return factory->QueryInterface(iid, out);
}
