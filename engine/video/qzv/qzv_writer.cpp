/*
 * Writes video frames as JPEG chunks, mixed with audio chunks, to a file that ends in a table of
 * their positions. InitWriter lays down the header records and opens the frames list; after that,
 * chunks are appended at writePos_ and entered in table_ once they are on disk. Frames may come
 * plain, by number or by position, and the last two turn gaps into repeated table entries. Before
 * a frame is written, a size limit can make SplitNow finish the file and carry on in the next one.
 * CloseWriter writes the table and then the headers that point to it, so a file without that step
 * keeps the unfinished mark in its header.
 */
#include "engine/video/qzv/qzv_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "platform/base/clock.h"

namespace qzv {

namespace img = vidcraft::image;

namespace {

// The id must supply 8 bytes. The size counts the data only, not these 16 header bytes.
void PutChunkHeader(uint8_t* at, const char* id, uint64_t dataSize) {
    std::memcpy(at, id, 8);
    std::memcpy(at + 8, &dataSize, 8);
}

// Writing by position leaves the file's own offset where it was, which is why callers seek to
// writePos_ before they ascend a list. A short write counts as a failure.
bool WriteAt(plat::File& file, const void* bytes, size_t size, uint64_t position) {
    return ::pwrite(file.Fd(), bytes, size, static_cast<off_t>(position)) == static_cast<ssize_t>(size);
}

// A plain chunk with its data at the current end of the file.
bool WritePlainChunk(plat::File& file, const char* id, const void* data, size_t size) {
    std::vector<uint8_t> bytes(16 + size);
    PutChunkHeader(bytes.data(), id, size);
    std::memcpy(bytes.data() + 16, data, size);
    return file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
}

// Positions of the two header records' data: the form header (24 bytes),
// "QZJVH264" first, "QZJVHD64" right behind it.
constexpr uint64_t kHeaderDataPos = 24 + 16;
// Both positions hold only while InitWriter writes the two header records straight after the form
// header, in this order and without anything between.
constexpr uint64_t kShortHeaderDataPos = kHeaderDataPos + sizeof(QzvHeader) + 16;

}  // namespace

// Closed files whose tables are still deferred also need CloseWriter, since it writes those
// tables.
CJpegVideoExport::~CJpegVideoExport() {
    if (file_.IsOpen() || !deferred_.empty()) CloseWriter();
    Reset();
}

// Releases the per-file resources without finishing the file. The deferred files are left alone,
// so they outlive the InitWriter call of a split.
void CJpegVideoExport::Reset() {
    plat::R64FreeChunk(&form_);
    plat::R64FreeChunk(&frames_);
    img::DestroyMemJpegContext(&jpeg_);
    file_.Close();
}

// Starts a file and sets the per-file state back, including the file list, the frame clock and the
// audio sample count. SplitNow therefore has to save what must continue and put it back
// afterwards.
HRESULT CJpegVideoExport::InitWriter(const std::string& path, const QzvExportSettings& settings,
                                     uint32_t pictureCompression) {
    if (file_.IsOpen()) CloseWriter();
    Reset();
    if (!IsValidExportSettings(settings)) return E_INVALIDARG;
    // Fields are cut from RGB or packed YUV pictures only.
    if (pictureCompression != 0 && pictureCompression != kCompressionYUY2 &&
        (pictureCompression != kCompressionYV12 || settings.fieldMode != 0))
        return E_INVALIDARG;
    settings_ = settings;
    pictureCompression_ = pictureCompression;
    files_.assign(1, path);
    splitter_.ClearFiles();
    splitter_.AddFile(path.c_str(), nullptr);
    // Unit 0 means that no position has been seen yet; WriteVideoFrameAtPosition tests for it.
    prevUnit_ = 0;
    prevPos_ = 0;
    diskTiming_ = DiskTiming{};
    // A negative number means that no numbered frame came before, so the first one never counts as
    // following a gap.
    lastFrameNumber_ = -1;
    startFramesLost_ = 0;
    table_ = CQZVFrameTable{};
    audioSamples_ = 0;
    writeError_ = false;

    header_ = QzvHeader{};
    header_.size = sizeof(QzvHeader);
    header_.version = kHeaderVersion;
    // Stays in the file until the table is written, so a reader can tell that the table is
    // missing.
    header_.tablePosition = kUnfinishedTablePosition;
    header_.quality = settings.quality;
    header_.one = 1;
    header_.frameRate = settings.frameRate;
    header_.qzv_width = header_.width2 = settings.width;
    header_.qzv_height = header_.height2 = settings.height;
    header_.flags = settings.audioMode == 1 ? kFlagVideoOnly : QZV_FLAG_AVI;
    if (settings.fieldMode == 1) header_.flags |= kFlagFieldsOddFirst;
    if (settings.fieldMode == 2) header_.flags |= kFlagFieldsEvenFirst;
    if (scrambled_) header_.flags |= kFlagScrambled;
    header_.aspectRatio = settings.aspectRatio;
    // YUY2 input is recorded as YV12 in the header, so incoming frames are compared with
    // pictureCompression_ and not with this field.
    header_.qzv_compression = pictureCompression == kCompressionYUY2 ? kCompressionYV12 : pictureCompression;

    file_ = plat::File::Open(path, plat::kReadWrite | plat::kCreate);
    if (!file_.IsOpen() || !HoldWriteMark(file_.Fd()) || !img::CreateMemJpegContext(&jpeg_)) {
        Reset();
        return E_FAIL;
    }
    const uint32_t version[5] = {16, 2, kWriterVersionMs, kWriterVersionLs, 0};
    // The order matters: RewriteHeaders and WriteDeferredTables later overwrite both header
    // records at fixed positions.
    bool ok = plat::R64CreateList(&file_, &form_, plat::kR64Form, kFormType) &&
              WritePlainChunk(file_, kHeaderChunk, &header_, sizeof header_) &&
              WritePlainChunk(file_, kShortHeaderChunk, &header_, kShortHeaderSize);
    if (ok && (header_.flags & QZV_FLAG_AVI) != 0)
        ok = WritePlainChunk(file_, kAudioFormatChunk, &settings.audioFormat, sizeof(WaveFormat));
    ok = ok && WritePlainChunk(file_, kCodecChunk, kCodecRecord, sizeof kCodecRecord) &&
         WritePlainChunk(file_, kVersionChunk, version, sizeof version);
    ScrambleRecord scramble{};
    std::memcpy(scramble.stamp, kScrambleStamp, sizeof scramble.stamp);
    scramble.value = kScrambleValue;
    if (ok && scrambled_) ok = WritePlainChunk(file_, kScrambleChunk, &scramble, sizeof scramble);
    // Opened last, so that the video and audio chunks that follow land inside this list.
    ok = ok && plat::R64CreateList(&file_, &frames_, plat::kR64List64, kFramesListType);
    const int64_t here = ok ? file_.Tell() : -1;
    if (here < 0) {
        Reset();
        ::unlink(path.c_str());
        return E_FAIL;
    }
    // From here on chunks are placed by writePos_, and the file offset no longer follows the end
    // of the data.
    writePos_ = static_cast<uint64_t>(here);
    levels_.reset();
    // The level file is fed 16-bit samples, so other sample sizes get a log line and no level
    // file; the export itself goes on.
    if (wantLevels_ && (header_.flags & QZV_FLAG_AVI) != 0) {
        if (settings.audioFormat.bitsPerSample == 16) {
            levels_ = std::make_unique<video_export::CSubFileWriter>();
            levels_->OpenSubFile(MakeChannelDataFileName(path));
            levels_->SetChannels(settings.audioFormat.channels);
            if (levelSink_ != nullptr) levels_->SetStatusSink(levelSink_);
        } else {
            TraceLine("QZV writer: no level file for %u-bit audio in %s", settings.audioFormat.bitsPerSample, path.c_str());
        }
    }
    return S_OK;
}

// Appends at writePos_ and moves it only on success. A caller adds its table entry after this
// returns S_OK, so the table does not name a chunk that failed.
HRESULT CJpegVideoExport::WriteChunk(const uint8_t* bytes, size_t size) {
    if (WriteAt(file_, bytes, size, writePos_)) {
        writePos_ += size;
        return S_OK;
    }
    // Whatever part of the chunk reached the disk is taken back, so the
    // frames written before stay a readable file.
    writeError_ = true;
    // If the file cannot be shortened, the size field at byte 8 of the broken chunk is set to
    // zero, so the chunk claims no data.
    if (!file_.Truncate(static_cast<int64_t>(writePos_))) {
        const uint64_t zero = 0;
        WriteAt(file_, &zero, sizeof zero, writePos_ + 8);
    }
    return QZV_E_WRITE_FAILED;
}

// Cuts the picture into two half-height pictures and leaves them in chunk_ as tag, 32-bit length
// and JPEG, one after the other. The first 16 bytes stay free for the chunk header, which
// WriteFrame fills in.
HRESULT CJpegVideoExport::EncodeFields(const img::MemJpegDibHeader* header, const uint8_t* pixels) {
    const int32_t w = header->width;
    const int32_t h = std::abs(header->height);
    // Rounded up, so both fields get the same height: 5 lines give two fields of 3.
    const int32_t fieldLines = (h + 1) / 2;
    // RGB rows are padded to 4 bytes and bottom-up for a positive height;
    // packed YUV rows are 2 bytes a pixel, top row first.
    const bool packed = header->compression == kCompressionYUY2;
    // A width of 5 gives 15 bytes of RGB padded to 16, or 10 bytes of packed YUV.
    const size_t rowBytes = static_cast<size_t>(packed ? w * 2 : (w * 3 + 3) & ~3);
    const bool bottomUp = !packed && header->height > 0;
    fieldPixels_.resize(rowBytes * static_cast<size_t>(fieldLines));
    chunk_.assign(16, 0);
    const int firstParity = (header_.flags & kFlagFieldsEvenFirst) != 0 ? 0 : 1;
    for (int field = 0; field < 2; ++field) {
        const int parity = field == 0 ? firstParity : 1 - firstParity;
        for (int32_t i = 0; i < fieldLines; ++i) {
            int32_t line = parity + 2 * i;
            // The shorter field of an odd height repeats its own last line.
            if (line >= h) line -= 2;
            const int32_t memoryRow = bottomUp ? h - 1 - line : line;
            std::memcpy(fieldPixels_.data() + rowBytes * static_cast<size_t>(i),
                        pixels + rowBytes * static_cast<size_t>(memoryRow), rowBytes);
        }
        img::MemJpegDibHeader fieldHeader = *header;
        // The lines were gathered top row first, which an RGB header states with a negative
        // height.
        fieldHeader.height = packed ? fieldLines : -fieldLines;
        fieldHeader.size_image = static_cast<uint32_t>(fieldPixels_.size());
        uint8_t* out = nullptr;
        size_t length = 0;
        if (img::CopyDibToJpegBuff(jpeg_, &out, &length, &fieldHeader, fieldPixels_.data(),
                                   static_cast<int>(header_.quality)) != 1 ||
            length > UINT32_MAX)
            return E_FAIL;
        const uint32_t length32 = static_cast<uint32_t>(length);
        // Kept as an offset because the resize may move the buffer.
        const size_t at = chunk_.size();
        chunk_.resize(at + 8 + length);
        // The tags give the order in time and not the parity: FLDA holds the even lines when the
        // even-first flag is set, otherwise the odd ones.
        std::memcpy(chunk_.data() + at, field == 0 ? "FLDA" : "FLDB", 4);
        std::memcpy(chunk_.data() + at + 4, &length32, 4);
        std::memcpy(chunk_.data() + at + 8, out, length);
    }
    return S_OK;
}

HRESULT CJpegVideoExport::WriteVideoFrame(const img::MemJpegDibHeader* header, const uint8_t* pixels) {
    if (paused_) return S_OK;
    if (!file_.IsOpen()) return QZV_E_NOT_WRITING;
    const DWORD started = plat::clock::TickCount();
    const HRESULT hr = WriteFrame(header, pixels);
    // The unsigned difference stays right when the tick counter wraps. The time covers the
    // compression and any split as well as the disk write, and frames that fail are not measured.
    if (hr == S_OK) MeasureDiskTime(static_cast<DWORD>(plat::clock::TickCount() - started));
    return hr;
}

void CJpegVideoExport::MeasureDiskTime(DWORD ms) {
    // Written as a negation so that a NaN rate is turned away too, before the division.
    if (!(settings_.frameRate > 0)) {
        TraceLine("QZV writer: no frame rate, the disk timing is not measured");
        return;
    }
    const double duration = 1000.0 / settings_.frameRate;
    // At 25 frames a second a frame has 40 ms; one that took 50 ms adds 1.25 to the sum, gives a
    // peak of 125 percent and is logged, after which the peak starts again from zero.
    diskTiming_.loadSum += ms / duration;
    diskTiming_.peakPercent = std::max(diskTiming_.peakPercent, static_cast<int>(ms * 100 / duration));
    ++diskTiming_.frames;
    if (ms > duration) {
        TraceLine(" ----- Write JPEG: %u ms (@ frame %zu)", static_cast<unsigned>(ms), table_.video.size());
        TraceLine(" ===== PEAK HD Utilisation: %d", diskTiming_.peakPercent);
        diskTiming_.peakPercent = 0;
    }
}

HRESULT CJpegVideoExport::WriteFrame(const img::MemJpegDibHeader* header, const uint8_t* pixels) {
    if (header == nullptr || pixels == nullptr) return E_POINTER;
    // Must come first: a split replaces header_, the JPEG context and writePos_, all of which are
    // used below.
    if (const HRESULT hr = SplitIfDue(); hr != S_OK) return hr;
    // Work on a copy: the caller's frame may be shared and read-only.
    img::MemJpegDibHeader local = *header;
    // The picture size is fixed for the whole file, and RGB is taken with 24 bits only. The sign
    // of the height may vary.
    if (local.width != static_cast<int32_t>(header_.qzv_width) ||
        std::abs(local.height) != static_cast<int32_t>(header_.qzv_height) ||
        (local.compression == 0 && local.bit_count != 24))
        return E_INVALIDARG;
    if (local.compression != pictureCompression_) {
        // Another picture format within the file: taken when the writer can
        // compress it (YV12 only as whole frames), and the headers say so at once.
        const bool fields = (header_.flags & (kFlagFieldsEvenFirst | kFlagFieldsOddFirst)) != 0;
        if (local.compression != 0 && local.compression != kCompressionYUY2 &&
            (local.compression != kCompressionYV12 || fields))
            return E_INVALIDARG;
        pictureCompression_ = local.compression;
        header_.qzv_compression = local.compression == kCompressionYUY2 ? kCompressionYV12 : local.compression;
        if (!RewriteHeaders()) return E_FAIL;
    }
    // YUV pictures are top row first whatever the sign of their height.
    if (local.compression != 0) local.height = std::abs(local.height);
    const uint8_t* chunk = nullptr;
    size_t chunkSize = 0;
    if ((header_.flags & (kFlagFieldsEvenFirst | kFlagFieldsOddFirst)) != 0) {
        if (EncodeFields(&local, pixels) != S_OK) return E_FAIL;
        chunk = chunk_.data();
        chunkSize = chunk_.size();
    } else {
        uint8_t* out = nullptr;
        // Goes in as the room to leave in front and comes back as the JPEG's length alone, hence
        // the 16 added again below.
        size_t length = 16;  // room for the chunk header in front of the JPEG
        if (img::CopyDibToJpegBuff(jpeg_, &out, &length, &local, pixels, static_cast<int>(header_.quality)) != 1)
            return E_FAIL;
        chunk = out;
        chunkSize = 16 + length;
    }
    // Table entries keep chunk sizes in 32 bits.
    if (chunkSize > UINT32_MAX) return E_FAIL;
    PutChunkHeader(const_cast<uint8_t*>(chunk), kVideoChunk, chunkSize - 16);
    // Only the data behind the chunk header is scrambled, so id and size stay readable.
    if (scrambled_) ScrambleData(const_cast<uint8_t*>(chunk) + 16, chunkSize - 16, kScrambleValue);
    const uint64_t position = writePos_;
    if (const HRESULT hr = WriteChunk(chunk, chunkSize); hr != S_OK) return hr;
    // The entry's size includes the 16-byte chunk header, while the maximum in the header below
    // leaves it out.
    table_.video.push_back({position, static_cast<uint32_t>(chunkSize)});
    header_.jpgvh_ulMaxVideoFrameSize = std::max(header_.jpgvh_ulMaxVideoFrameSize, static_cast<uint32_t>(chunkSize - 16));
    return S_OK;
}

// Called before a frame is written. A limit of 0 or UINT64_MAX means no splitting, and a file
// without frames is never split, so even a tiny limit gives each file a frame.
HRESULT CJpegVideoExport::SplitIfDue() {
    uint64_t limit = 0;
    splitter_.GetSplitSize(&limit);
    if (limit == 0 || limit == UINT64_MAX || table_.video.empty()) return S_OK;
    // Split when the next frame (half again the largest so far, 1 MiB while
    // none is known) and the table could take the file past the limit.
    const uint64_t frame = header_.jpgvh_ulMaxVideoFrameSize != 0 ? header_.jpgvh_ulMaxVideoFrameSize + 16ull : 1ull << 20;
    const uint64_t videoEntries = table_.video.size() + 1;
    // The table grows with every entry, so its size is worked out as if the next frame were
    // already in it.
    const uint64_t table = 16 + 8 * (videoEntries + 1) + 24 + videoEntries * (8 + sizeof(VideoEntryRecord)) +
                           table_.audio.size() * (8 + sizeof(AudioEntryRecord));
    // With a largest frame of 100000 bytes, frame is 100016 and 150024 bytes are kept free for the
    // next one.
    if (writePos_ + table + frame * 3 / 2 <= limit) return S_OK;
    return SplitNow();
}

// Compares the frame's number with the number the wall clock calls for. Returns true when the
// frame is to be dropped, and otherwise may move position and step forward so that the caller
// fills a gap with repeats. The first call only starts the clock.
bool CJpegVideoExport::JitterDrops(int unit, int64_t* position, int64_t* step) {
    const uint32_t now = plat::clock::TickCount();
    if (!jitterStarted_) {
        jitterStarted_ = true;
        jitterStartMs_ = now;
        return false;
    }
    const uint32_t elapsed = now - jitterStartMs_;
    const double rate = settings_.frameRate;
    // At 25 frames a second, 2000 ms after the start, frame 51 is expected.
    const double expected = elapsed * rate * 0.001 + 1;
    const int64_t frame = PosToFrames(unit, prevPos_, rate, kRoundNearest) + *step;
    const double diff = expected - static_cast<double>(frame);
    // Being behind is ignored for the first kJitterCountdown frames, and an exact match needs
    // nothing; both cancel a running countdown.
    if (!(diff < 0 || (diff > 0 && frame > kJitterCountdown))) {
        jitterCountdown_ = 0;
        return false;
    }
    if (diff > kJitterInsertThreshold) {
        // Frames are inserted only when the lag lasts: the first late frame starts the countdown,
        // later ones run it down, and a frame back within the threshold clears it.
        if (jitterCountdown_ == 0) {
            jitterCountdown_ = kJitterCountdown;
            TraceLine("\tNoWritingAfterJitter insert THRESHOLD: Diff: %f ExpectedFrame: %.0f FrameNum %lld TimePassed %u",
                      diff, expected, static_cast<long long>(frame), elapsed);
        } else if (--jitterCountdown_ == 0) {
            // Whole frames only, added to step and position alike so that the frame number and
            // prevPos_ keep in step.
            const auto inserted = static_cast<int64_t>(diff);
            *step += inserted;
            jitterInserted_ += inserted;
            *position += FramesToPos(unit, inserted, rate);
            TraceLine("\tNoWritingAfterJitter inserted FRAMEs: %lld, altogether %lld -- Diff: %f", static_cast<long long>(inserted),
                      static_cast<long long>(jitterInserted_), diff);
        }
        return false;
    }
    // The count of drops lowers later positions. If frame 10 is dropped after frame 9, frame 11
    // arrives as 10, one step after 9, and no gap is filled.
    if (diff < -kJitterDropThreshold) {
        ++jitterDropped_;
        TraceLine("\tNoWritingAfterJitter dropped one FRAME, altogether %lld -- Diff: %f", static_cast<long long>(jitterDropped_), diff);
        return true;
    }
    jitterCountdown_ = 0;
    return false;
}

// Turns a position into a frame number by adding the distance from the previous position to the
// last number, then hands over to WriteVideoFrameAt, which fills the gaps.
HRESULT CJpegVideoExport::WriteVideoFrameAtPosition(int unit, int64_t position, const img::MemJpegDibHeader* header,
                                                    const uint8_t* pixels) {
    if (paused_) return S_OK;
    if (!file_.IsOpen()) return QZV_E_NOT_WRITING;
    if (header == nullptr || pixels == nullptr) return E_POINTER;
    const double rate = settings_.frameRate;
    const bool jitter = (settings_.options & kOptionJitterCorrection) != 0;
    if (jitter) position += FramesToPos(unit, jitterInserted_ - jitterDropped_, rate);
    int64_t step = 0;
    // Positions in different units cannot be subtracted. After a change step stays 0, so the frame
    // takes the previous number and nothing counts as lost.
    if (prevUnit_ == 0 || prevUnit_ == unit) {
        step = PosToFrames(unit, position, rate, kRoundNearest) -
               (prevUnit_ == 0 ? 0 : PosToFrames(unit, prevPos_, rate, kRoundNearest));
    } else {
        TraceLine("QZV writer: the frame position unit changed, lost frames cannot be counted");
    }
    const bool hasPrevious = prevUnit_ != 0;
    prevUnit_ = unit;
    if (jitter && JitterDrops(unit, &position, &step)) return S_OK;
    // The repeats are counted on the frame clock of the previous frame.
    const int64_t number = hasPrevious ? lastFrameNumber_ + step : PosToFrames(unit, position, rate, kRoundNearest);
    const HRESULT hr = WriteVideoFrameAt(number, header, pixels);
    // Moves only on success, so a frame that failed shows up as a gap at the next one.
    if (hr == S_OK) prevPos_ = position;
    return hr;
}

HRESULT CJpegVideoExport::WriteVideoFrameAt(int64_t frameNumber, const img::MemJpegDibHeader* header,
                                            const uint8_t* pixels) {
    if (paused_) return S_OK;
    if (!file_.IsOpen()) return QZV_E_NOT_WRITING;
    if (header == nullptr || pixels == nullptr) return E_POINTER;
    // A split first, so frames lost at it count for the next file.
    if (const HRESULT hr = SplitIfDue(); hr != S_OK) return hr;
    // After frame 10, frame 14 means 3 lost frames, and three more entries for the last picture go
    // into the table. They take no picture data on disk.
    const int64_t lost = lastFrameNumber_ >= 0 && frameNumber > lastFrameNumber_ + 1
                             ? frameNumber - lastFrameNumber_ - 1
                             : 0;
    const size_t before = table_.video.size();
    if (lost > 0 && !table_.video.empty()) table_.video.insert(table_.video.end(), static_cast<size_t>(lost), table_.video.back());
    if (const HRESULT hr = WriteVideoFrame(header, pixels); hr != S_OK) {
        table_.video.resize(before);
        return hr;
    }
    // Without an earlier picture in this file there is nothing to repeat, which happens after a
    // split. The count waits for InsertStartFrames.
    if (lost > 0 && before == 0) startFramesLost_ += lost;
    lastFrameNumber_ = frameNumber;
    return S_OK;
}

// Puts the frames lost before this file's first picture in front as repeats of that picture. The
// count is cleared, so a second call during the same close adds nothing.
void CJpegVideoExport::InsertStartFrames() {
    if (startFramesLost_ > 0 && !table_.video.empty())
        table_.video.insert(table_.video.begin(), static_cast<size_t>(startFramesLost_), table_.video.front());
    startFramesLost_ = 0;
}

HRESULT CJpegVideoExport::WriteAudioBuffer(const uint8_t* data, uint32_t bytes) {
    if (paused_) return S_OK;
    if (!file_.IsOpen()) return QZV_E_NOT_WRITING;
    if ((header_.flags & QZV_FLAG_AVI) == 0) return S_OK;  // video only: audio is not kept
    if (data == nullptr) return E_POINTER;
    const uint32_t block = settings_.audioFormat.blockAlign;
    // Only whole sample blocks are taken, because the table counts samples and a split cuts
    // between blocks.
    if (block == 0 || bytes % block != 0) return E_INVALIDARG;
    if (bytes == 0) return S_OK;
    const uint32_t whole = kAudioChunkHeaderSize + bytes;
    // A sum that wrapped around in 32 bits comes out smaller than bytes.
    if (whole < bytes) return E_INVALIDARG;
    chunk_.resize(whole);
    PutChunkHeader(chunk_.data(), kAudioChunk, whole - 16);
    // Start and length are in sample blocks: 4096 bytes with a block of 4 are 1024 samples.
    const AudioFrameHeader audio{16, audioSamples_, bytes / block};
    std::memcpy(chunk_.data() + 16, &audio, sizeof audio);
    std::memcpy(chunk_.data() + kAudioChunkHeaderSize, data, bytes);
    const uint64_t position = writePos_;
    if (const HRESULT hr = WriteChunk(chunk_.data(), whole); hr != S_OK) return hr;
    table_.audio.push_back({position, whole, audioSamples_, audio.sampleCount});
    // Gets the copy in chunk_ after it has been written, so the caller's buffer is not handed out
    // as writable.
    if (levels_ != nullptr)
        levels_->ProcessBuffer(reinterpret_cast<int16_t*>(chunk_.data() + kAudioChunkHeaderSize), bytes);
    audioSamples_ += audio.sampleCount;
    header_.maxAudioChunk = std::max(header_.maxAudioChunk, whole);
    return S_OK;
}

bool CJpegVideoExport::RewriteHeaders() {
    return WriteAt(file_, &header_, sizeof header_, kHeaderDataPos) &&
           WriteAt(file_, &header_, kShortHeaderSize, kShortHeaderDataPos);
}

// Moves writePos_ past the table, so the caller must note the table's position beforehand. On
// failure WriteChunk takes the partial table back.
bool CJpegVideoExport::AppendTables() {
    const std::vector<uint8_t> bytes = TableBytes(table_, (header_.flags & kFlagScrambled) != 0);
    return WriteChunk(bytes.data(), bytes.size()) == S_OK;
}

// Needs at least one video entry. With entries A, B, B the first call removes only the repeat; the
// second also cuts B's bytes and the audio behind them, which makes room for the table.
void CJpegVideoExport::DropLastFrame() {
    const uint64_t from = table_.video.back().position;
    table_.video.pop_back();
    // A repeated entry has no bytes of its own: the picture stays for the entries before.
    for (const VideoEntry& e : table_.video)
        if (e.position == from) return;
    while (!table_.audio.empty() && table_.audio.back().position > from) table_.audio.pop_back();
    writePos_ = from;
    file_.Truncate(static_cast<int64_t>(from));
}

void CJpegVideoExport::SetHeaderCounts() {
    header_.videoFrames = table_.video.size();
    header_.audioFrames = table_.audio.size();
    header_.audioLength = table_.AudioLength();
    uint64_t distance = 0;
    // The largest distance from one frame's start to the next, audio between them included; the
    // last frame counts with its own size. Frames at 1000, 5000 and 12000, the last of 3000 bytes,
    // give 7000.
    for (size_t k = 0; k < table_.video.size(); ++k) {
        const uint64_t next = k + 1 < table_.video.size() ? table_.video[k + 1].position - table_.video[k].position
                                                          : table_.video[k].size;
        distance = std::max(distance, next);
    }
    // A distance too big for the 32-bit field falls back to the largest frame plus the largest
    // audio chunk.
    if (distance > UINT32_MAX) distance = 0;
    header_.maxFrameDistance =
        distance != 0 ? static_cast<uint32_t>(distance) : header_.jpgvh_ulMaxVideoFrameSize + header_.maxAudioChunk;
}

// Ends the frames list but leaves table, form size and final headers to WriteDeferredTables,
// keeping the open file with copies of its table and header. After a write error, or without
// frames, it closes the normal way.
HRESULT CJpegVideoExport::CloseWithTableDeferred() {
    InsertStartFrames();
    if (writeError_ || table_.video.empty()) return CloseWriter();
    HRESULT result = S_OK;
    if (file_.Seek(static_cast<int64_t>(writePos_)) < 0 || !plat::R64AscendList(&file_, frames_)) result = E_FAIL;
    // Nothing more is appended to this file, so the table will start exactly here.
    header_.tablePosition = writePos_;
    SetHeaderCounts();
    if (::fdatasync(file_.Fd()) != 0) result = E_FAIL;
    if (levels_ != nullptr) levels_->CloseSubFile(table_.AudioLength());
    levels_.reset();
    // The file keeps its write mark until its table is written.
    deferred_.push_back({std::move(file_), table_, header_});
    Reset();
    return result;
}

HRESULT CJpegVideoExport::WriteDeferredTables() {
    HRESULT result = S_OK;
    for (DeferredFile& d : deferred_) {
        const std::vector<uint8_t> bytes = TableBytes(d.table, (d.header.flags & kFlagScrambled) != 0);
        // The form's size leaves out its own 24-byte header: a table of 500 bytes at 1000000 gives
        // 1000476. It is written by hand because the form list of these files was never ascended.
        const uint64_t formSize = d.header.tablePosition + bytes.size() - 24;
        // Stops at the first failure, so the headers do not point to a table that was not written.
        // The other files are still handled.
        if (!WriteAt(d.file, bytes.data(), bytes.size(), d.header.tablePosition) ||
            !WriteAt(d.file, &formSize, sizeof formSize, 8) || !WriteAt(d.file, &d.header, sizeof d.header, kHeaderDataPos) ||
            !WriteAt(d.file, &d.header, kShortHeaderSize, kShortHeaderDataPos) || ::fdatasync(d.file.Fd()) != 0)
            result = E_FAIL;
        d.file.Close();
    }
    deferred_.clear();
    return result;
}

// Writes the deferred tables of earlier files first, then finishes the open one. Later steps still
// run after a failure, and the first error is the one returned.
HRESULT CJpegVideoExport::CloseWriter() {
    HRESULT result = WriteDeferredTables();
    if (!file_.IsOpen()) return result == S_OK ? QZV_E_NOT_WRITING : result;
    const auto fail = [&result](HRESULT hr) {
        if (result == S_OK) result = hr;
    };
    InsertStartFrames();
    if (!table_.video.empty()) {
        // A disk that cannot take the table costs the last frames (and their
        // audio) until it fits; the close still reports the failure.
        bool written = false;
        while (!written && !table_.video.empty()) {
            // Repeated on each pass, because dropping a frame changes where the frames list ends.
            if (file_.Seek(static_cast<int64_t>(writePos_)) < 0 || !plat::R64AscendList(&file_, frames_)) {
                fail(E_FAIL);
                break;
            }
            const uint64_t tablePos = writePos_;
            written = AppendTables();
            if (written) {
                header_.tablePosition = tablePos;
            } else {
                fail(E_FAIL);
                DropLastFrame();
            }
        }
        // Counted after the loop, so the header leaves out frames that were dropped to make room.
        if (written) SetHeaderCounts();
    }
    // The form ends behind the table, so this has to wait until the table is in place.
    if (file_.Seek(static_cast<int64_t>(writePos_)) < 0 || !plat::R64AscendList(&file_, form_)) fail(E_FAIL);
    if (!RewriteHeaders()) fail(E_FAIL);
    if (::fdatasync(file_.Fd()) != 0) fail(E_FAIL);
    if (levels_ != nullptr) levels_->CloseSubFile(table_.AudioLength());
    levels_.reset();
    Reset();
    return result;
}

// Cuts the audio behind the last frame at the sample where the video ends. What lies beyond goes
// to moved for the next file, and movedStart receives the number of its first sample.
bool CJpegVideoExport::CutAudioAtVideoEnd(std::vector<uint8_t>* moved, uint64_t* movedStart) {
    moved->clear();
    *movedStart = audioSamples_;
    if (table_.audio.empty() || table_.video.empty()) return true;
    const uint32_t block = settings_.audioFormat.blockAlign;
    const uint64_t base = table_.audio.front().startSample;
    // The sample where the video ends, relative to the first audio chunk.
    const uint64_t videoEnd = static_cast<uint64_t>(
        std::floor(static_cast<double>(table_.video.size()) * settings_.audioFormat.samplesPerSec / settings_.frameRate));
    // 250 frames at 25 a second and 48000 Hz end at sample 480000; with 500000 samples written,
    // the cut falls there. Audio shorter than the video is not cut.
    const uint64_t cut = base + std::min<uint64_t>(videoEnd, audioSamples_ - base);
    *movedStart = cut;
    const VideoEntry& lastVideo = table_.video.back();
    // Kept audio is packed from the end of the last frame onwards.
    uint64_t write = lastVideo.position + lastVideo.size;
    std::vector<AudioEntry> kept;
    std::vector<uint8_t> chunk;
    for (const AudioEntry& e : table_.audio) {
        const uint64_t end = e.startSample + e.sampleCount;
        // Chunks in front of the last frame stay where they are.
        if (e.position < write) {
            kept.push_back(e);
            continue;
        }
        chunk.resize(e.size);
        if (::pread(file_.Fd(), chunk.data(), e.size, static_cast<off_t>(e.position)) != static_cast<ssize_t>(e.size))
            return false;
        // With the cut at 480000, a chunk of 1000 samples from 479500 keeps 500 and passes on 500.
        const uint64_t keep = e.startSample >= cut ? 0 : std::min<uint64_t>(end, cut) - e.startSample;
        if (keep < e.sampleCount) {
            const uint8_t* tail = chunk.data() + kAudioChunkHeaderSize + keep * block;
            moved->insert(moved->end(), tail, tail + (e.sampleCount - keep) * block);
        }
        if (keep == 0) continue;
        // The kept part, moved down behind what stays and shortened when cut.
        const uint32_t whole = static_cast<uint32_t>(kAudioChunkHeaderSize + keep * block);
        PutChunkHeader(chunk.data(), kAudioChunk, whole - 16);
        const AudioFrameHeader audio{16, e.startSample, static_cast<uint32_t>(keep)};
        std::memcpy(chunk.data() + 16, &audio, sizeof audio);
        // Chunks only move towards the start and each is read whole before it is written, so
        // chunks not yet read are not overwritten.
        if (!WriteAt(file_, chunk.data(), whole, write)) return false;
        kept.push_back({write, whole, e.startSample, static_cast<uint32_t>(keep)});
        write += whole;
    }
    table_.audio = std::move(kept);
    writePos_ = write;
    // Removes the bytes left behind by the chunks that moved or went.
    return file_.Truncate(static_cast<int64_t>(write));
}

// Finishes the current file and goes on in the next numbered one. The audio must be cut before the
// close writes the table, and the state is copied before InitWriter clears it.
HRESULT CJpegVideoExport::SplitNow() {
    if (!file_.IsOpen()) return QZV_E_NOT_WRITING;
    // A file of the next name is replaced (one that cannot be deleted is skipped).
    std::string next = files_.back();
    if (MakeNumberedFileName(&next, true) != S_OK) next.clear();
    std::vector<uint8_t> moved;
    uint64_t movedStart = 0;
    HRESULT result = CutAudioAtVideoEnd(&moved, &movedStart) ? S_OK : E_FAIL;
    const QzvExportSettings settings = settings_;
    const uint32_t compression = pictureCompression_;
    const int64_t lastFrame = lastFrameNumber_;
    const int prevUnit = prevUnit_;
    const int64_t prevPos = prevPos_;
    std::vector<std::string> files = files_;
    const video_export::CExportFileSplitter splitter = splitter_;
    // An error here is remembered and returned at the end, but the next file is still opened.
    if (const HRESULT hr = deferTables_ ? CloseWithTableDeferred() : CloseWriter(); result == S_OK) result = hr;
    // Without a usable name the current file is still finished, and no file is open afterwards.
    if (next.empty()) return E_FAIL;
    if (const HRESULT hr = InitWriter(next, settings, compression); hr != S_OK) return hr;
    files.push_back(next);
    // Has to follow InitWriter, which cuts both file lists down to the new name.
    files_ = std::move(files);
    splitter_ = splitter;
    splitter_.AddFile(next.c_str(), nullptr);
    lastFrameNumber_ = lastFrame;
    prevUnit_ = prevUnit;
    prevPos_ = prevPos;
    // The next file's audio continues the previous file's sample count.
    audioSamples_ = movedStart;
    if (!moved.empty()) {
        // Takes the normal path, so the moved samples get their own chunk and table entry,
        // numbered from movedStart.
        if (const HRESULT hr = WriteAudioBuffer(moved.data(), static_cast<uint32_t>(moved.size())); result == S_OK)
            result = hr;
    }
    return result;
}

}  // namespace qzv
