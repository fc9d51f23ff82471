/*
 * Looks up the extension and name of a numbered save format, and streams stereo 16-bit frames to
 * disk or to an encoder. Incoming frames collect in one buffer; a full buffer goes out through
 * Flush, to the exporter if there is one and otherwise into the wave file's data chunk, and then
 * to the peak file. Close flushes the rest and finalises the chunk sizes, so it has to run before
 * the buffer and the exporter are let go. A setup error or a failed write is sticky: later frames
 * are refused.
 */
#include "engine/video/export/audio_save_formats.h"

#include <cstring>

#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"

namespace {

constexpr int32_t kTemporaryMemory = 12;  // allocation class of the frame buffer
constexpr uint32_t kFrameBytes = 4;

struct FormatRow {
    int32_t format;
    const char* extension;
    const char* name;
};
constexpr FormatRow kFormats[] = {
    {kAudioSaveWave, ".WAV", "Wave Audio"},       {kAudioSaveMp3, ".MP3", "MP3"},
    {kAudioSaveMpeg, ".MPG", "MPEG Audio"},       {kAudioSaveWindowsMedia, ".WMA", "Windows Media"},
    {kAudioSaveRealAudio, ".RA", "Real Audio"},   {kAudioSaveOgg, ".OGG", "Ogg Vorbis"},
    {kAudioSaveAiff, ".AIF", "AIFF Audio"},
};
// The format numbers have gaps (5 and 7 are not in the table), so the row is searched for, not
// indexed. Null means an unknown number, which both callers turn into their wave defaults.
const FormatRow* FindFormat(int32_t format) {
    for (const FormatRow& row : kFormats)
        if (row.format == format) return &row;
    return nullptr;
}

}  // namespace

const char* GetAudioFormatExtension(int32_t format) {
    const FormatRow* row = FindFormat(format);
    return row != nullptr ? row->extension : ".WAV";
}

const char* GetAudioFormatName(int32_t format) {
    const FormatRow* row = FindFormat(format);
    return row != nullptr ? row->name : "Wave";
}

bool IsEditableAudioFormat(int32_t format) { return format == kAudioSaveWave || format == kAudioSaveMp3; }

CFormatSave::CFormatSave(IQZVideoExport* exporter, int32_t /*reserved*/, const std::string& path, bool peaks)
    : peaks_(peaks), exporter_(exporter) {
    // Errors below return normally instead of throwing, so the destructor still runs and gives
    // this reference back.
    if (exporter_ != nullptr) exporter_->AddRef();
    buffer_ = static_cast<uint8_t*>(TrackedAlloc(kBufferBytes, kTemporaryMemory));
    if (buffer_ == nullptr) {
        error_ = kFormatSaveError;
        return;
    }
    if (exporter_ == nullptr) {
        wave_ = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE);
        if (wave_ == nullptr) {
            TraceLine("CFormatSave: cannot create %s", path.c_str());
            error_ = kFormatSaveError;
            return;
        }
        // A file without its "data" chunk must not take frames: any failing
        // chunk step makes the saver unusable.
        riff_.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        MMCKINFO format{};
        format.ckid = mmioFOURCC('f', 'm', 't', ' ');
        const AudioWaveFormat pcm{1, 2, 44100, 176400, 4, 16, 0};
        data_.ckid = mmioFOURCC('d', 'a', 't', 'a');
        // The order is the file's layout: the RIFF chunk encloses the rest, "fmt " is closed by
        // the ascend, and "data" stays open so that the frames follow its header directly.
        if (mmioCreateChunk(wave_, &riff_, MMIO_CREATERIFF) != 0 || mmioCreateChunk(wave_, &format, 0) != 0 ||
            mmioWrite(wave_, &pcm, sizeof pcm) != static_cast<LONG>(sizeof pcm) ||
            mmioAscend(wave_, &format, 0) != 0 || mmioCreateChunk(wave_, &data_, 0) != 0) {
            TraceLine("CFormatSave: cannot write the chunks of %s", path.c_str());
            error_ = kFormatSaveError;
            return;
        }
    }
    if (peaks_) {
        peakFile_.OpenSubFile(path);
        if (!peakFile_.IsOpen()) error_ = kFormatSaveError;
    }
}

CFormatSave::~CFormatSave() {
    Close();
    if (buffer_ != nullptr) TrackedFree(buffer_, kBufferBytes, kTemporaryMemory);
    if (exporter_ != nullptr) exporter_->Release();
}

HRESULT CFormatSave::WriteFrames(uint32_t frames, const void* data) {
    if (data == nullptr) return E_POINTER;
    if (error_ != 0 || failed_ || closed_) return E_FAIL;
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint32_t capacity = kBufferBytes / kFrameBytes;
    while (frames > 0) {
        // With 10000 frames buffered and 10000 more coming in, the first round takes 6384 and
        // flushes 16384, the second keeps 3616. A full buffer is flushed at once, so there is room
        // for at least one frame here and the loop advances.
        const uint32_t take = std::min(frames, capacity - bufferedFrames_);
        std::memcpy(buffer_ + static_cast<size_t>(bufferedFrames_) * kFrameBytes, bytes,
                    static_cast<size_t>(take) * kFrameBytes);
        bufferedFrames_ += take;
        bytes += static_cast<size_t>(take) * kFrameBytes;
        frames -= take;
        if (bufferedFrames_ == capacity && FAILED(Flush())) return E_FAIL;
    }
    return S_OK;
}

HRESULT CFormatSave::Flush() {
    if (bufferedFrames_ == 0) return S_OK;
    const uint32_t bytes = bufferedFrames_ * kFrameBytes;
    if (exporter_ != nullptr) {
        uint32_t taken = 0;
        if (FAILED(exporter_->WriteAudioBuffer(kExportUnitSamples, framesWritten_, buffer_, bufferedFrames_, &taken, 0)))
            failed_ = true;
    } else {
        // The end is a place in the file, headers included, and is computed in 64 bits so that it
        // cannot wrap before the comparison. With a limit of 100000 and data starting at byte 44,
        // a first full buffer ends at 65580 and goes out; a second would end at 131116 and is
        // refused whole.
        const uint64_t end = static_cast<uint64_t>(data_.dwDataOffset) + static_cast<uint64_t>(bytesWritten_) + bytes;
        if (end > sizeLimit_) {
            TraceLine("CFormatSave: the wave file would pass its size limit; nothing more is written");
            failed_ = true;
        } else if (mmioWrite(wave_, buffer_, static_cast<LONG>(bytes)) != static_cast<LONG>(bytes)) {
            failed_ = true;
        }
    }
    if (failed_) {
        bufferedFrames_ = 0;
        return E_FAIL;
    }
    if (peaks_) peakFile_.ProcessBuffer(reinterpret_cast<int16_t*>(buffer_), bytes);
    bytesWritten_ += bytes;
    framesWritten_ += bufferedFrames_;
    bufferedFrames_ = 0;
    return S_OK;
}

HRESULT CFormatSave::Close() {
    if (closed_) return S_OK;
    // Set before the flush, so that a second call, such as the destructor's after an explicit
    // Close, does nothing.
    closed_ = true;
    if (error_ == 0 && !failed_) Flush();
    bool ok = !failed_;
    if (wave_ != nullptr) {
        // A dirty chunk still has a provisional size in its header. Ascending corrects it from the
        // current position, hence the seek to the end, and the inner chunk comes before the RIFF
        // chunk around it.
        if (data_.dwFlags & MMIO_DIRTY) {
            mmioSeek(wave_, 0, SEEK_END);
            if (mmioAscend(wave_, &data_, 0) != 0) ok = false;
        }
        if ((riff_.dwFlags & MMIO_DIRTY) && mmioAscend(wave_, &riff_, 0) != 0) ok = false;
        if (mmioClose(wave_) != 0) ok = false;
        wave_ = nullptr;
    }
    if (peakFile_.IsOpen()) {
        peakFile_.WriteOpenBlock();
        // The last block covers the frames that remain: keep it whole.
        const int64_t blocks = (framesWritten_ + video_export::kLevelBlockFrames - 1) / video_export::kLevelBlockFrames;
        // Rounded up to whole blocks: if a block had 256 frames, 1000 frames would give 4 blocks
        // and 1024 here, while 1024 would stay 1024.
        peakFile_.CloseSubFile(blocks * video_export::kLevelBlockFrames);
    }
    return ok ? S_OK : E_FAIL;
}
