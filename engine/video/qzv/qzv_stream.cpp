/*
 * Serves a QZV file as pictures by time and as PCM audio by sample, through one reference-counted
 * object. OpenStream loads the header and the frame table, rebuilding the table when needed, and
 * must succeed before pictures or samples are read. ReadFrameMs turns a time into a frame or
 * field, LoadChunk fetches its JPEG data, and a Decode method leaves the picture in shown_. Audio
 * requests end in AudioBuffer, which shares the file and table but keeps its own cached chunk.
 * CloseFile resets this state and runs at the start of an open as well as at the end.
 */
#include "engine/video/qzv/qzv_stream.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "engine/video/frames/frame_format_converter.h"
#include "engine/video/qzv/qzv_frame_table.h"
#include "engine/video/readers/audio_reader.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/media/file_kinds.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/hresult.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/mem_jpeg.h"
#include "platform/riff/riff64.h"

namespace qzv {
namespace {

namespace img = vidcraft::image;
// shown_ is cast between the two header types, so their sizes must agree.
static_assert(sizeof(img::MemJpegDibHeader) == sizeof(BitmapInfoHeader));

// Shared by all streams and read during OpenStream. The pointer is stored without taking a
// reference, so the callback must outlive its registration.
std::atomic<video_export::IQZUserInterfaceCallback*> g_userInterface{nullptr};

bool ReadAt(plat::File& file, void* buffer, size_t size, uint64_t position) {
    return ::pread(file.Fd(), buffer, size, static_cast<off_t>(position)) == static_cast<ssize_t>(size);
}

// Either of these flags sends an interlaced file to DecodeInterpolated, unless half-height fields
// were asked for.
inline constexpr uint32_t kDeinterlaceOpenFlags =
    VS_OPEN_INTERPOLATED_FIELD | VS_OPEN_DEINTERLACE_SECOND | VS_OPEN_DEINTERLACE_FIRST;

// A frame rate that can divide: NaN, infinities and rates ≤ 0 give none.
bool UsableRate(double rate) { return std::isfinite(rate) && rate > 0.0; }

// The members fall into the open file, the picture path with its cached chunk, and the audio path
// with another. The lock in info_ is held around the chunk reads; it does not cover these caches.
class QzvStream final : public VideoStream, public IQZBasicAudioReader, public IQZColorFormatSupport {
public:
    // One object, one count: the audio and colour format faces share the
    // video faces' identity.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out != nullptr && (iid == IID_IQZBasicAudioReader || iid == IID_IQZColorFormatSupport)) {
            // The cast must go through the matching base, since each face sits at its own address
            // within the object.
            if (iid == IID_IQZBasicAudioReader)
                *out = static_cast<IQZBasicAudioReader*>(this);
            else
                *out = static_cast<IQZColorFormatSupport*>(this);
            // The pointer handed out carries its own reference, which the caller releases.
            VideoStream::AddRef();
            return S_OK;
        }
        return VideoStream::QueryInterface(iid, out);
    }

    // RGB24, YV12 and YUY2 can be delivered (S_OK, else S_FALSE); with mode
    // bit 1 the layout is taken for the frames to come. Widths other than
    // the file's are not offered: the row length is not used.
    HRESULT IsColorFormatSupported(GUID subtype, int32_t /*width*/, uint32_t mode) override {
        if (info_ == nullptr || info_->Table() == nullptr) return OLE_E_ADVF;
        if (subtype != MEDIASUBTYPE_RGB24 && subtype != MEDIASUBTYPE_YV12 && subtype != MEDIASUBTYPE_YUY2) return S_FALSE;
        // The choice lasts until the file is closed, as CloseFile puts output_ back to RGB24.
        if ((mode & 1) != 0)
            output_ = subtype == MEDIASUBTYPE_YV12 ? kCompressionYV12 : subtype == MEDIASUBTYPE_YUY2 ? kCompressionYUY2 : 0;
        return S_OK;
    }
    ULONG AddRef() override { return VideoStream::AddRef(); }
    ULONG Release() override { return VideoStream::Release(); }

    // The audio face: the file's PCM audio for the audio mixer.
    HRESULT Probe(const char* path) override {
        if (path == nullptr) return E_POINTER;
        // A reader with an open file answers from its name alone, so a probe does not disturb it.
        if (info_ != nullptr) return info_->Name() == path ? S_OK : E_FAIL;
        // Otherwise the probe is a full open, including a table rebuild and the repair question,
        // followed by a close.
        const HRESULT hr = OpenStream(path, GUID_NULL, 0);
        CloseFile();
        return hr;
    }
    HRESULT Open(const char* path, const AudioOpenParams*, int32_t, IUnknown*) override {
        if (path == nullptr) return E_POINTER;
        // A file already open under this name is kept, so the audio face can join a reader that is
        // delivering pictures.
        if (info_ != nullptr && info_->Name() == path) return S_OK;
        // openFlags_ survives CloseFile, so a file opened for audio takes over the flags of the
        // last successful open.
        return OpenStream(path, GUID_NULL, openFlags_);
    }
    HRESULT Close() override {
        CloseStream();
        return S_OK;
    }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        if (info == nullptr) return E_POINTER;
        const int64_t length = AudioLength();
        if (info_ == nullptr || !hasAudio_ || length < 0) return OLE_E_ADVF;
        info->validMask = 63;
        info->readerKind = 6;
        info->readerFlags = info_->IsCaptureFile() ? 1 : 0;
        info->lengthFrames = length;
        // The limit is 2,013,265,920 samples, about 12.7 hours at 44100. Beyond it 44100 samples
        // are reported; reading still goes by the table.
        if (length > 0x78000000) {
            TraceLine("QZV reader: %s has no valid audio length (%lld samples)", info_->Name().c_str(), static_cast<long long>(length));
            info->lengthFrames = 44100;
        }
        static_assert(sizeof(AudioWaveFormat) == sizeof(WaveFormat));
        std::memcpy(&info->format, &audioFormat_, sizeof info->format);
        info->hasExtraData = 0;
        info->extraDataBytes = 0;
        info->extraData = nullptr;
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t) override { return info_ != nullptr ? S_OK : VS_E_WRONG_STATE; }
    HRESULT Read(uint32_t positionLow, uint32_t positionHigh, void* buffer, uint32_t bytes, int32_t) override {
        if (bytes > static_cast<uint32_t>(INT32_MAX)) return E_INVALIDARG;
        // The position counts sample frames, not bytes: high 1 and low 5 give 4,294,967,301.
        const auto first = static_cast<int64_t>((uint64_t{positionHigh} << 32) | positionLow);
        return AudioBuffer(first, static_cast<uint8_t*>(buffer), static_cast<int32_t>(bytes));
    }
    HRESULT GetFileInfo(void* record) override {
        if (record == nullptr || *static_cast<const uint32_t*>(record) == 0) return E_INVALIDARG;
        return info_ != nullptr && hasAudio_ ? E_NOTIMPL : OLE_E_ADVF;
    }

    HRESULT ProbeFile(const char* path, int32_t* reserved, int32_t* kind) override {
        if (reserved != nullptr) *reserved = 0;
        if (kind != nullptr) *kind = 0;
        if (path == nullptr) return E_POINTER;
        plat::File file = plat::File::Open(path, plat::kRead);
        char head[24];
        // The id and form type in the first 24 bytes decide; the form size between them is
        // ignored. A file that cannot be opened also gives S_FALSE.
        if (!file.IsOpen() || !ReadAt(file, head, sizeof head, 0) || std::memcmp(head, plat::kR64Form, 8) != 0 ||
            std::memcmp(head + 16, kFormType, 8) != 0)
            return S_FALSE;
        if (kind != nullptr) *kind = kFileKindImportModule;
        return S_OK;
    }

    HRESULT OpenStream(const char* path, GUID subtype, uint32_t flags) override {
        if (path == nullptr) return E_POINTER;
        // Closing comes before the other checks, so a refused subtype or a failed open leaves the
        // reader without a file.
        CloseFile();
        if (subtype != MEDIASUBTYPE_RGB24 && subtype != GUID_NULL && subtype != MEDIASUBTYPE_YV12 &&
            subtype != MEDIASUBTYPE_YUY2)
            return E_INVALIDARG;
        // Must follow CloseFile, which clears output_.
        output_ = subtype == MEDIASUBTYPE_YV12 ? kCompressionYV12 : subtype == MEDIASUBTYPE_YUY2 ? kCompressionYUY2 : 0;
        info_ = CQZVFileInfo::Create(path, plat::kRead);
        if (info_ == nullptr) return E_FAIL;
        // Noted before the table is examined, because the mark decides whether a repair may be
        // offered.
        info_->SetCaptureFile(IsBeingWritten(info_->FileHandle().Fd()));
        QzvHeaderChunks chunks;
        if (!ReadHeaderChunks(&info_->FileHandle(), &chunks)) return CloseWith(E_FAIL);
        header_ = chunks.header;
        if (chunks.hasAudioFormat) audioFormat_ = chunks.audioFormat;
        hasAudio_ = chunks.hasAudioFormat;
        // Value 0 means no scrambling, since an exclusive or with 0 changes nothing.
        scramble_ = (header_.flags & kFlagScrambled) != 0 && chunks.hasScramble ? chunks.scramble.value : 0;
        // The sides are widened to 64 bits so that w * h cannot overflow before it is compared.
        const uint64_t w = header_.qzv_width, h = header_.qzv_height;
        if (w == 0 || h == 0 || w > static_cast<uint64_t>(kMaxDibSide) || h > static_cast<uint64_t>(kMaxDibSide) ||
            w * h > img::kMemJpegMaxPixels)
            return CloseWith(E_FAIL);
        auto table = std::make_unique<CQZVFrameTable>();
        // A stored table is preferred; when it is refused the table is empty again and the scan
        // fills it.
        if (!ReadStoredTable(&info_->FileHandle(), header_, table.get())) {
            video_export::IQZUserInterfaceCallback* ui = g_userInterface.load();
            if (!BuildTable(&info_->FileHandle(), chunks.framesData, table.get(), ui)) return CloseWith(E_FAIL);
            // A capture still being written is never asked about. S_OK repairs,
            // another success leaves the file, a failure refuses to open it.
            HRESULT answer = S_FALSE;
            // Without a callback that can ask, the answer stays S_FALSE and the rebuilt table is
            // used in memory alone.
            if (!info_->IsCaptureFile()) {
                if (video_export::IQZUserInterfaceCallback2* ask = video_export::QueryCallback2(ui)) {
                    answer = ask->QueryHost(video_export::kQuestionRepairQzvFile, nullptr, 0);
                    ask->Release();
                }
            }
            if (FAILED(answer)) return CloseWith(E_FAIL);
            // When the repair cannot be written, opening goes on with the table in memory.
            if (answer == S_OK && AppendFrameTableToFile(path, *table, chunks)) {
                // The descriptor saw the file before the cut: open it again.
                CQZVFileInfo* repaired = CQZVFileInfo::Create(path, plat::kRead);
                // The new record is opened before the old one is released. Its capture mark can
                // stay false, since captures do not reach this branch.
                if (repaired == nullptr) return CloseWith(E_FAIL);
                info_->Release();
                info_ = repaired;
            }
        }
        // A rebuilt table gives the counts the header never received.
        header_.videoFrames = table->video.size();
        header_.audioFrames = table->audio.size();
        for (const VideoEntry& e : table->video)
            if (e.size > 16) header_.jpgvh_ulMaxVideoFrameSize = std::max(header_.jpgvh_ulMaxVideoFrameSize, e.size - 16);
        // A format chunk without audio entries counts as no audio. AudioBuffer relies on this when
        // it takes the first entry.
        if (table->audio.empty()) hasAudio_ = false;
        info_->SetTable(std::move(table));
        openFlags_ = flags;
        width_ = static_cast<int32_t>(w);
        height_ = static_cast<int32_t>(h);
        const int64_t rowBytes = DibRowBytes(width_, 24);
        // The buffer for woven or doubled fields is made once per open, with a fixed bottom-up
        // 24-bit header that DecodeFields reuses.
        picture_.assign(sizeof(BitmapInfoHeader) + static_cast<size_t>(rowBytes * height_), 0);
        *reinterpret_cast<BitmapInfoHeader*>(picture_.data()) =
            BitmapInfoHeader{sizeof(BitmapInfoHeader), width_, height_, 1, 24, kBiRgb,
                             static_cast<uint32_t>(rowBytes * height_), 0, 0, 0, 0};
        if (!img::CreateMemJpegContext(&jpeg_)) return CloseWith(E_OUTOFMEMORY);
        return S_OK;
    }
    HRESULT CloseStream() override {
        CloseFile();
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t, int32_t) override { return info_ != nullptr ? S_OK : VS_E_WRONG_STATE; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT QueryAudio() override { return E_NOTIMPL; }

    HRESULT AudioBuffer(int64_t first, uint8_t* destination, int32_t bytes);
    int64_t AudioLength() const {
        // Returns -1 without a file or audio.
        return info_ != nullptr && hasAudio_ ? info_->Table()->AudioLength() : -1;
    }

protected:
    Description Describe() const override {
        const VideoReaderDescription* d = FindVideoReaderDescription("CJpegVideoStream");
        return {d->classId, d->kind, d->extensions, d->displayName};
    }
    HRESULT StreamInfoOf(StreamInfo* info) override {
        if (info_ == nullptr) return VS_E_WRONG_STATE;
        // The caller's size field is saved across the clearing and put back.
        const uint32_t size = info->cbSize;
        std::memset(info, 0, sizeof *info);
        info->cbSize = size;
        const uint32_t order = FieldOrder();
        info->flags = kStreamInfoValidRect | kStreamInfoFrameRate | kStreamInfoAspect |
                      (order != VS_OPEN_PROGRESSIVE ? kStreamInfoFieldOrder : 0) | kStreamInfoFormatFlags;
        info->mediaType = 0x400;
        info->validRect = DibRect{0, 0, width_, height_};
        info->displayRect = info->validRect;
        info->fieldOrder = order == VS_OPEN_FIRST_LINE_FIRST ? 1 : order == VS_OPEN_OTHER_FIELD_FIRST ? 2 : 0;
        info->width = width_;
        info->height = height_;
        info->durationMs = DurationMs();
        // An interlaced file reports its field rate, 50 for 25 frames a second, while the duration
        // still comes from the frame count. An unusable rate gives -1.
        info->frameRate = UsableRate(header_.frameRate)
                              ? header_.frameRate * (order != VS_OPEN_PROGRESSIVE ? 2.0 : 1.0)
                              : -1.0;
        // A missing aspect ratio is taken as square pixels: 640 × 480 gives 1.333.
        info->aspectRatio = header_.aspectRatio > 0.0 ? header_.aspectRatio
                                                      : static_cast<double>(width_) / static_cast<double>(height_);
        info->formatFlags = info_->IsCaptureFile() ? kFormatCaptureFile : 0;
        return S_OK;
    }
    HRESULT ReadFrameMs(int64_t* position, int64_t* /*second*/, BitmapInfoHeader** bitmap, int32_t /*value*/,
                        uint32_t /*flags*/) override {
        if (position == nullptr || bitmap == nullptr) return E_POINTER;
        *bitmap = nullptr;
        if (info_ == nullptr) return VS_E_WRONG_STATE;
        if (*position < 0) return E_INVALIDARG;
        const int64_t frames = info_->Table()->NumVideoFrames();
        // A field a picture, timed by fields, for the doubled and the interpolated field.
        const bool oneField =
            (openFlags_ & (VS_OPEN_FIELD | VS_OPEN_HALF_HEIGHT_FIELD | VS_OPEN_INTERPOLATED_FIELD)) != 0 &&
            FieldOrder() != VS_OPEN_PROGRESSIVE;
        // Frame (or field) shown at the position; past the end the last one.
        const double rate = UsableRate(header_.frameRate) ? header_.frameRate * (oneField ? 2.0 : 1.0) : 0.0;
        // An opened table has at least one video entry, so steps - 1 is not negative.
        const int64_t steps = oneField ? frames * 2 : frames;
        // Clamped as a double: a huge rate from the file must not overflow the conversion.
        const double wanted = std::floor(static_cast<double>(*position) * rate / 1000.0 + 1e-6);
        // Without a usable rate wanted is 0, and the first picture is shown at any position.
        const int64_t step = wanted >= static_cast<double>(steps - 1) ? steps - 1
                             : wanted > 0.0                            ? static_cast<int64_t>(wanted)
                                                                       : 0;
        const int64_t frame = oneField ? step / 2 : step;
        if (!LoadChunk(frame)) return E_FAIL;
        // YUV layouts come straight from the decoder; a file it cannot
        // serve so is read in RGB from then on.
        if (output_ != 0 && !yuvFailed_ && FieldOrder() == VS_OPEN_PROGRESSIVE) {
            if (DecodeYuv()) {
                *bitmap = shown_;
                return S_OK;
            }
            // Remembered until the file is closed, so later frames skip the failed attempt.
            yuvFailed_ = true;
        }
        const bool deinterlace = (openFlags_ & kDeinterlaceOpenFlags) != 0;
        // The order of the tests sets the priority: whole frames, half-height fields,
        // interpolation, one field doubled, and last both fields woven. With
        // VS_OPEN_DEINTERLACE_FIRST or VS_OPEN_DEINTERLACE_SECOND alone, step counts frames and
        // the flag picks the field.
        const bool ok = FieldOrder() == VS_OPEN_PROGRESSIVE                   ? DecodeWhole()
                        : (openFlags_ & VS_OPEN_HALF_HEIGHT_FIELD) != 0 ? DecodeHalfHeight(step)
                        : deinterlace                                   ? DecodeInterpolated(step)
                        : oneField                          ? DecodeFields(static_cast<int>(step % 2))
                                                            : DecodeFields(-1);
        if (!ok) return E_FAIL;
        *bitmap = shown_;
        return S_OK;
    }
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        if (info_ == nullptr) return VS_E_WRONG_STATE;
        if (kind == 1) *time = 0;
        else if (kind == 2) *time = DurationMs();
        else return E_FAIL;
        return S_OK;
    }

private:
    // The file's field order, or the open flags' when they name one for an interlaced file.
    uint32_t FieldOrder() const {
        const bool interlaced = (header_.flags & (kFlagFieldsEvenFirst | kFlagFieldsOddFirst)) != 0;
        if (!interlaced) return VS_OPEN_PROGRESSIVE;
        // When the open flags name both orders, the first-line order wins.
        if ((openFlags_ & VS_OPEN_FIRST_LINE_FIRST) != 0) return VS_OPEN_FIRST_LINE_FIRST;
        if ((openFlags_ & VS_OPEN_OTHER_FIELD_FIRST) != 0) return VS_OPEN_OTHER_FIELD_FIRST;
        return (header_.flags & kFlagFieldsEvenFirst) != 0 ? VS_OPEN_FIRST_LINE_FIRST : VS_OPEN_OTHER_FIELD_FIRST;
    }

    int64_t DurationMs() const {
        if (info_ == nullptr || !UsableRate(header_.frameRate)) return 0;
        const double ms = static_cast<double>(info_->Table()->NumVideoFrames()) / header_.frameRate * 1000.0;
        // The limit lies just under the largest 64-bit value, so the conversion cannot overflow.
        // For example, 250 frames at 25 give 10000 ms.
        return ms > 0.0 && ms < 9.2e18 ? static_cast<int64_t>(ms) : 0;
    }

    // Lets a failed open drop what it has set up so far and still return its own error.
    HRESULT CloseWith(HRESULT hr) {
        CloseFile();
        return hr;
    }
    void CloseFile() {
        if (info_ != nullptr) info_->Release();
        info_ = nullptr;
        img::DestroyMemJpegContext(&jpeg_);
        picture_.clear();
        // The pointer may lead into the decoder's bitmap or a buffer released here, so it is
        // cleared with them.
        shown_ = nullptr;
        output_ = 0;
        yuvFailed_ = false;
        packed_.clear();
        chunk_.clear();
        // No chunk lies at this position, so a frame of the next file at the same offset cannot be
        // mistaken for the cached one.
        chunkPos_ = UINT64_MAX;
        audioChunk_.clear();
        audioIndex_ = -1;
        header_ = QzvHeader{};
        hasAudio_ = false;
    }

    // The chunk of the frame's picture into chunk_ (kept for repeats and fields).
    bool LoadChunk(int64_t frame) {
        const VideoEntry* e = info_->Table()->VideoFrameTableEntry(frame);
        // A chunk of 16 bytes or less has no data behind its header.
        if (e == nullptr || e->position == 0 || e->size <= 16) return false;
        // Repeated frames and the two fields of one frame resolve to the same entry, and then
        // neither a read nor unscrambling is needed.
        if (e->position == chunkPos_ && e->size == chunkEntrySize_) return true;
        // The key is dropped before the buffer changes, so a failed load cannot later pass as a
        // hit.
        chunkPos_ = UINT64_MAX;
        chunk_.resize(e->size);
        {
            std::lock_guard<std::recursive_mutex> hold(info_->Lock());
            if (!ReadAt(info_->FileHandle(), chunk_.data(), e->size, e->position)) return false;
        }
        uint64_t recorded = 0;
        std::memcpy(&recorded, chunk_.data() + 8, 8);
        if (std::memcmp(chunk_.data(), kVideoChunk, 8) != 0 || recorded == 0 || recorded > e->size - 16) return false;
        // Trimmed to the recorded size, because the decoders take the data length as chunk_.size()
        // - 16.
        chunk_.resize(16 + recorded);
        // Done once per load and in place; a second pass over the cached chunk would scramble it
        // again.
        ScrambleData(chunk_.data() + 16, recorded, scramble_);
        chunkPos_ = e->position;
        chunkEntrySize_ = e->size;
        return true;
    }

    // A JPEG of exactly width × lines into a bottom-up 24-bit bitmap; null when it is not.
    const img::MemJpegDibHeader* Decode(const uint8_t* data, size_t size, int32_t lines) {
        img::MemJpegDibHeader* dib = nullptr;
        // The size and depth must match exactly, as DecodeFields copies rows by offsets computed
        // from width_ and lines.
        if (img::CopyJpegBuffToDib(jpeg_, data, size, &dib, 0, width_, lines) != 1 || dib == nullptr ||
            dib->width != width_ || dib->height != lines || dib->bit_count != 24)
            return nullptr;
        return dib;
    }

    // A whole frame is handed out in the decoder's own bitmap (the same
    // header layout), valid until the next decode: no copy of the picture.
    bool DecodeWhole() {
        const img::MemJpegDibHeader* dib = Decode(chunk_.data() + 16, chunk_.size() - 16, height_);
        if (dib == nullptr) return false;
        shown_ = reinterpret_cast<BitmapInfoHeader*>(const_cast<img::MemJpegDibHeader*>(dib));
        return true;
    }

    // The frame in planar YV12, or packed YUY2 made from it (each chroma
    // sample serving two lines).
    bool DecodeYuv() {
        img::MemJpegDibHeader* dib = nullptr;
        // Chroma is halved in both directions, so odd sides cannot be split evenly and are left to
        // the RGB path.
        if (width_ % 2 != 0 || height_ % 2 != 0 ||
            img::CopyJpegBuffToDib(jpeg_, chunk_.data() + 16, chunk_.size() - 16, &dib, kCompressionYV12, width_,
                                   height_) != 1 ||
            dib == nullptr || dib->width != width_ || std::abs(dib->height) != height_ ||
            dib->compression != kCompressionYV12)
            return false;
        if (output_ == kCompressionYV12) {
            shown_ = reinterpret_cast<BitmapInfoHeader*>(dib);
            return true;
        }
        const size_t w = static_cast<size_t>(width_), h = static_cast<size_t>(height_);
        const uint8_t* y = reinterpret_cast<const uint8_t*>(dib) + sizeof *dib;
        // The V plane comes before U. At 640 × 480, V starts 307,200 bytes into the pixels and U
        // 76,800 later, at 384,000.
        const uint8_t* v = y + w * h;
        const uint8_t* u = v + (w / 2) * (h / 2);
        packed_.resize(sizeof(BitmapInfoHeader) + w * h * 2);
        *reinterpret_cast<BitmapInfoHeader*>(packed_.data()) = BitmapInfoHeader{
            sizeof(BitmapInfoHeader), width_, height_, 1, 16, kCompressionYUY2, static_cast<uint32_t>(w * h * 2), 0, 0, 0, 0};
        uint8_t* out = packed_.data() + sizeof(BitmapInfoHeader);
        for (size_t row = 0; row < h; ++row) {
            const uint8_t* yRow = y + row * w;
            const uint8_t* uRow = u + (row / 2) * (w / 2);
            const uint8_t* vRow = v + (row / 2) * (w / 2);
            // Two pixels become four bytes: luma, U, luma, V.
            for (size_t x = 0; x < w / 2; ++x, out += 4) {
                out[0] = yRow[2 * x];
                out[1] = uRow[x];
                out[2] = yRow[2 * x + 1];
                out[3] = vRow[x];
            }
        }
        shown_ = reinterpret_cast<BitmapInfoHeader*>(packed_.data());
        return true;
    }

    // One field kept and the other interpolated between its lines: the
    // field on lines 1, 3, 5 … (from the top) for VS_OPEN_DEINTERLACE_SECOND,
    // on lines 0, 2, 4 … for VS_OPEN_DEINTERLACE_FIRST, else the one shown at
    // the step (0 the first in time).
    bool DecodeInterpolated(int64_t step) {
        const int parityA = FieldOrder() == VS_OPEN_OTHER_FIELD_FIRST ? 1 : 0;
        int parity = 0;
        if ((openFlags_ & VS_OPEN_DEINTERLACE_SECOND) != 0)
            parity = 1;
        else if ((openFlags_ & VS_OPEN_DEINTERLACE_FIRST) != 0)
            parity = 0;
        else
            parity = step % 2 == 0 ? parityA : 1 - parityA;
        // Turns the line parity back into a field number. With odd lines first, step 3 wants
        // parity 0, which is field 1, "FLDB". The field goes on its own lines alone; the others
        // may hold an older picture until the converter fills them.
        if (!DecodeFields(parity == parityA ? 0 : 1, false)) return false;
        // The target repeats the source's format, so the conversion interpolates without changing
        // size or layout.
        const BitmapInfoHeader target = *shown_;
        BitmapInfoHeader* out = nullptr;
        if (converter_.Convert(shown_, &target, &out,
                               parity == 0 ? video_export::kKeepTopFieldInterpolated
                                           : video_export::kKeepBottomFieldInterpolated) != S_OK)
            return false;
        // From here the picture lies in the converter's output, no longer in picture_.
        shown_ = out;
        return true;
    }

    // Both fields woven (field < 0), or the field given (0 the first in
    // time) on its own lines, doubled onto the other field's unless told not to.
    // The JPEG data of both fields of the loaded chunk: "FLDA", then "FLDB",
    // each with a length that is not 0 and lies inside the chunk.
    bool FieldData(const uint8_t** dataA, uint32_t* lengthA, const uint8_t** dataB, uint32_t* lengthB) const {
        const uint8_t* data = chunk_.data() + 16;
        const size_t size = chunk_.size() - 16;
        if (size < 8 || std::memcmp(data, "FLDA", 4) != 0) return false;
        std::memcpy(lengthA, data + 4, 4);
        // The tests run in this order so that neither subtraction can wrap. With 1000 bytes and a
        // first length of 400, "FLDB" is at 408, its length at 412 and its data at 416.
        if (*lengthA == 0 || *lengthA > size - 8 || size - 8 - *lengthA < 8 ||
            std::memcmp(data + 8 + *lengthA, "FLDB", 4) != 0)
            return false;
        std::memcpy(lengthB, data + 12 + *lengthA, 4);
        // In the same example at most 584 bytes are left for the second field.
        if (*lengthB == 0 || *lengthB > size - 16 - *lengthA) return false;
        *dataA = data + 8;
        *dataB = data + 16 + *lengthA;
        return true;
    }

    // One field as a picture of half the height (the taller half for an odd
    // height): the field on lines 1, 3, 5 … (from the top) for
    // VS_OPEN_DEINTERLACE_SECOND, on lines 0, 2, 4 … for
    // VS_OPEN_DEINTERLACE_FIRST, else the one shown at the step.
    bool DecodeHalfHeight(int64_t step) {
        const uint8_t *dataA = nullptr, *dataB = nullptr;
        uint32_t lengthA = 0, lengthB = 0;
        if (!FieldData(&dataA, &lengthA, &dataB, &lengthB)) return false;
        const int parityA = FieldOrder() == VS_OPEN_OTHER_FIELD_FIRST ? 1 : 0;
        // Field 0 is "FLDA", the first in time; a de-interlace flag below replaces this choice
        // with a fixed set of lines.
        int which = static_cast<int>(step % 2);
        if ((openFlags_ & VS_OPEN_DEINTERLACE_SECOND) != 0) which = parityA == 1 ? 0 : 1;
        if ((openFlags_ & VS_OPEN_DEINTERLACE_FIRST) != 0) which = parityA == 0 ? 0 : 1;
        // Both fields are stored with the taller half's line count, so a height of 5 means 3 lines
        // for either.
        const img::MemJpegDibHeader* dib =
            Decode(which == 0 ? dataA : dataB, which == 0 ? lengthA : lengthB, (height_ + 1) / 2);
        if (dib == nullptr) return false;
        shown_ = reinterpret_cast<BitmapInfoHeader*>(const_cast<img::MemJpegDibHeader*>(dib));
        return true;
    }

    bool DecodeFields(int field, bool doubled = true) {
        const uint8_t *dataA = nullptr, *dataB = nullptr;
        uint32_t lengthA = 0, lengthB = 0;
        if (!FieldData(&dataA, &lengthA, &dataB, &lengthB)) return false;
        const int32_t lines = (height_ + 1) / 2;
        const int64_t rowBytes = DibRowBytes(width_, 24);
        // Set before decoding, so after a failure shown_ may point at a partly filled picture;
        // callers use it just on success.
        shown_ = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        uint8_t* pixels = picture_.data() + sizeof(BitmapInfoHeader);
        // "FLDA" lies on lines 0, 2, 4 … (from the top) unless the order says otherwise.
        const int parityA = FieldOrder() == VS_OPEN_OTHER_FIELD_FIRST ? 1 : 0;
        for (int which = 0; which < 2; ++which) {
            if (field >= 0 && which != field) continue;
            const uint8_t* jpeg = which == 0 ? dataA : dataB;
            // The decoder's bitmap is valid until the next decode, so one field's rows are copied
            // out before the other field is decoded.
            const img::MemJpegDibHeader* dib = Decode(jpeg, which == 0 ? lengthA : lengthB, lines);
            if (dib == nullptr) return false;
            const uint8_t* from = reinterpret_cast<const uint8_t*>(dib) + sizeof *dib;
            const int parity = which == 0 ? parityA : 1 - parityA;
            for (int32_t i = 0; i < lines; ++i) {
                // Both bitmaps are stored bottom-up, so line i from the top is row lines - 1 - i
                // in memory.
                const uint8_t* row = from + (lines - 1 - i) * rowBytes;
                for (int copy = 0; copy < (field >= 0 && doubled ? 2 : 1); ++copy) {
                    const int32_t line = field >= 0 && doubled ? 2 * i + copy : 2 * i + parity;
                    if (line < height_) std::memcpy(pixels + (height_ - 1 - line) * rowBytes, row, static_cast<size_t>(rowBytes));
                }
            }
        }
        return true;
    }

    // Being private, it keeps outside code from deleting the reader directly. The file record and
    // the decoder are raw pointers, so CloseFile has to let them go.
    ~QzvStream() override { CloseFile(); }

    // Holds one reference; null means no file is open, which the reading methods test first.
    CQZVFileInfo* info_ = nullptr;
    QzvHeader header_{};
    WaveFormat audioFormat_{};
    bool hasAudio_ = false;
    uint32_t scramble_ = 0;
    uint32_t openFlags_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    img::MemJpegContext* jpeg_ = nullptr;
    std::vector<uint8_t> picture_;       // woven or doubled fields
    BitmapInfoHeader* shown_ = nullptr;  // the last picture handed out
    uint32_t output_ = 0;                // 0 (RGB24), "YV12" or "YUY2"
    bool yuvFailed_ = false;
    std::vector<uint8_t> packed_;        // a YUY2 picture
    video_export::FrameFormatConverter converter_;  // de-interlaces the field picture
    // Chunk header and unscrambled data of the last video chunk, valid while chunkPos_ and
    // chunkEntrySize_ name its entry.
    std::vector<uint8_t> chunk_;
    uint64_t chunkPos_ = UINT64_MAX;
    uint32_t chunkEntrySize_ = 0;
    std::vector<uint8_t> audioChunk_;
    // Table index of the chunk in audioChunk_, or -1 when it holds nothing usable.
    int64_t audioIndex_ = -1;
};

HRESULT QzvStream::AudioBuffer(int64_t first, uint8_t* destination, int32_t bytes) {
    if (destination == nullptr) return E_POINTER;
    if (bytes < 0) return E_INVALIDARG;
    if (info_ == nullptr || !hasAudio_) return OLE_E_ADVF;
    // The sample frame size comes from bits and channels, not from blockAlign: 16 × 2 = 32 bits,
    // or 4 bytes.
    const uint32_t frameBits = static_cast<uint32_t>(audioFormat_.bitsPerSample) * audioFormat_.channels;
    if (frameBits == 0 || frameBits % 8 != 0) return OLE_E_ADVF;
    const uint32_t block = frameBits / 8;
    const CQZVFrameTable& table = *info_->Table();
    int64_t index = table.AudioFrameAtSample(first);
    // A request starting in a gap or past the end is refused, while gaps met later in it are
    // filled with silence.
    if (index < 0) return E_INVALIDARG;
    const uint64_t base = table.audio.front().startSample;
    uint64_t sample = base + static_cast<uint64_t>(first);
    uint8_t* out = destination;
    // Rounded down to whole sample frames: with 4-byte frames, 1002 bytes become 1000 and the
    // result is S_FALSE.
    size_t left = static_cast<size_t>(bytes) / block * block;
    // Clearing the whole buffer first means gaps and short chunks need just be stepped over.
    std::memset(destination, 0, static_cast<size_t>(bytes));
    bool padded = left != static_cast<size_t>(bytes);
    // With entries of 1000 samples at 0 and 1200, a request for 400 from sample 900 takes 100 from
    // the first, leaves 200 silent and takes 100 from the second, returning S_FALSE.
    for (; left > 0 && index < table.NumAudioFrames(); ++index) {
        const AudioEntry& e = table.audio[static_cast<size_t>(index)];
        if (e.startSample > sample) {  // a gap between chunks stays silent
            const size_t gap = std::min<uint64_t>(e.startSample - sample, left / block) * block;
            out += gap;
            left -= gap;
            sample += gap / block;
            padded = true;
            if (left == 0) break;
        }
        const uint64_t offset = sample - e.startSample;
        // The chunk ends before the wanted sample, as overlapping entries can, so the next one is
        // tried.
        if (offset >= e.sampleCount) continue;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(e.sampleCount - offset, left / block)) * block;
        // The chunk's own data bounds every copy, whatever the entry says.
        if (audioIndex_ != index) {
            // Marked empty before the read, so a chunk that fails the checks stays silent and is
            // not reused.
            audioIndex_ = -1;
            audioChunk_.resize(e.size);
            std::lock_guard<std::recursive_mutex> hold(info_->Lock());
            uint64_t recorded = 0;
            // The recorded size must cover the 16-byte audio header, whose own size field is
            // checked byte by byte as 16. The samples are used as stored; unscrambling applies to
            // video chunks.
            if (e.size >= kAudioChunkHeaderSize && ReadAt(info_->FileHandle(), audioChunk_.data(), e.size, e.position) &&
                std::memcmp(audioChunk_.data(), kAudioChunk, 8) == 0 &&
                (std::memcpy(&recorded, audioChunk_.data() + 8, 8), recorded >= 16 && recorded <= e.size - 16) &&
                audioChunk_[16] == 16 && audioChunk_[17] == 0 && audioChunk_[18] == 0 && audioChunk_[19] == 0) {
                audioChunk_.resize(16 + recorded);
                audioIndex_ = index;
            }
        }
        // An accepted chunk has at least 32 bytes, so the subtraction cannot wrap. A rejected one
        // offers 0 bytes.
        const size_t have = audioIndex_ == index ? audioChunk_.size() - kAudioChunkHeaderSize : 0;
        const size_t from = static_cast<size_t>(offset) * block;
        const size_t copy = from < have ? std::min(want, have - from) : 0;
        if (copy > 0) std::memcpy(out, audioChunk_.data() + kAudioChunkHeaderSize + from, copy);
        if (copy < want) padded = true;
        // Advances by the wanted length even after a shorter copy, so later samples keep their
        // place in time.
        out += want;
        left -= want;
        sample += want / block;
    }
    if (left > 0) padded = true;  // beyond the end of the material
    return padded ? S_FALSE : S_OK;
}

QzvStream* AsQzvStream(IUnknown* reader) {
    if (reader == nullptr) return nullptr;
    IQZVideoStream* stream = nullptr;
    if (FAILED(reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream))) || stream == nullptr)
        return nullptr;
    // Gives null for a video stream of another class.
    auto* qzv = dynamic_cast<QzvStream*>(stream);
    // The reference is returned at once, so the result is borrowed and holds as long as the caller
    // keeps the reader.
    stream->Release();
    return qzv;
}

}  // namespace

void SetQzvUserInterfaceCallback(video_export::IQZUserInterfaceCallback* callback) { g_userInterface.store(callback); }

HRESULT GetQzvAudioBuffer(IUnknown* reader, int64_t firstSample, uint8_t* destination, int32_t bytes) {
    QzvStream* stream = AsQzvStream(reader);
    return stream != nullptr ? stream->AudioBuffer(firstSample, destination, bytes) : E_INVALIDARG;
}

int64_t QzvAudioTotalLengthSamples(IUnknown* reader) {
    QzvStream* stream = AsQzvStream(reader);
    // The -1 covers both a foreign reader and a QZV file without audio.
    return stream != nullptr ? stream->AudioLength() : -1;
}

}  // namespace qzv

IUnknown* CreateQzvStreamReader() {
    auto* reader = new qzv::QzvStream;
    // This reference goes to the caller, who must release it.
    reader->AddRef();
    // The cast names one base, because the object reaches IUnknown through several faces and a
    // direct conversion would be ambiguous.
    return static_cast<IQZVideoStream*>(reader);
}
