#include "engine/video/readers/audio/mp3_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/video/readers/audio_reader_object.h"
#include "engine/video/readers/audio/mpeg_audio_frame.h"
#include "platform/media/acm_stream.h"

namespace {

constexpr size_t kScanBytes = 102400;  // bytes searched for the first header
constexpr int64_t kPreRollFrames = 6;  // decoding starts this many frames early
constexpr int64_t kCheckFrames = 8;  // decoded on Open to refuse undecodable data
constexpr size_t kLargestKeptBytes = size_t(1) << 20;  // decoded sound kept between reads

std::atomic<uint64_t> g_decoderStarts{0};

struct FrameHeader {
    bool mpeg1 = false;
    int layer = 0;  // 1, 2 or 3
    uint32_t kbit = 0;
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint32_t bytes = 0;    // the whole frame with its header
    uint32_t samples = 0;  // sample frames it decodes to
};

// MPEG-1 and MPEG-2 layer I, II and III headers with a listed bit rate (not
// free format) and rate; the MPEG-2.5 rates are not decoded here.
bool ParseFrameHeader(const uint8_t* p, FrameHeader& h) {
    MpegAudioFrame f;
    if (!ParseMpegAudioFrame(p, f) || f.version == 25) return false;
    h.mpeg1 = f.version == 10;
    h.layer = f.layer;
    h.kbit = f.kbit;
    h.rate = f.rate;
    h.channels = f.channels;
    h.bytes = f.bytes;
    h.samples = f.samples;
    return true;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.mpeg1 == b.mpeg1 && a.layer == b.layer && a.rate == b.rate;
}

// The whole size of a leading ID3v2 tag, 0 when there is none.
int64_t Id3v2Size(const uint8_t* p, size_t n) {
    if (n < 10 || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF) return 0;
    if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;
    const int64_t size = int64_t(p[6]) << 21 | int64_t(p[7]) << 14 | int64_t(p[8]) << 7 | p[9];
    return 10 + size + ((p[5] & 0x10) != 0 ? 10 : 0);
}

// A read-only file with a window of its bytes.
class FileWindow {
public:
    ~FileWindow() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Open(const char* path) {
        fd_ = path != nullptr ? ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        size_ = st.st_size;
        return true;
    }
    int64_t Size() const { return size_; }
    // `n` bytes at `offset`, or null past the end.
    const uint8_t* At(int64_t offset, size_t n) {
        if (offset < 0 || offset + int64_t(n) > size_) return nullptr;
        if (offset < start_ || offset + int64_t(n) > start_ + int64_t(bytes_.size())) {
            bytes_.resize(std::max<size_t>(n, 65536));
            const ssize_t got = ::pread(fd_, bytes_.data(), bytes_.size(), offset);
            if (got < static_cast<ssize_t>(n)) {
                bytes_.clear();
                return nullptr;
            }
            bytes_.resize(static_cast<size_t>(got));
            start_ = offset;
        }
        return bytes_.data() + (offset - start_);
    }
    bool Read(int64_t offset, uint8_t* out, size_t n) const {
        return ::pread(fd_, out, n, offset) == static_cast<ssize_t>(n);
    }

private:
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t start_ = 0;
    std::vector<uint8_t> bytes_;
};

// The first header after the tag: its offset in the file, or -1.
int64_t FindFirstHeader(FileWindow& file, FrameHeader& header, int64_t& blockPosition) {
    const uint8_t* head = file.At(0, static_cast<size_t>(std::min<int64_t>(file.Size(), 10)));
    const int64_t tag = head != nullptr ? Id3v2Size(head, 10) : 0;
    const size_t n = static_cast<size_t>(std::clamp<int64_t>(file.Size() - tag, 0, kScanBytes));
    const uint8_t* block = n >= 4 ? file.At(tag, n) : nullptr;
    if (block == nullptr) return -1;
    for (size_t i = 0; i + 4 <= n; ++i) {
        if (ParseFrameHeader(block + i, header)) {
            blockPosition = static_cast<int64_t>(i);
            return tag + static_cast<int64_t>(i);
        }
    }
    return -1;
}

AudioWaveFormat FormatOf(const FrameHeader& h) { return Pcm16Format(h.rate, h.channels); }

plat::media::WaveFormat MpegSource(const FrameHeader& h) {
    plat::media::WaveFormat f;
    f.formatTag = plat::media::kWaveFormatMpegLayer3;
    f.channels = h.channels;
    f.samplesPerSec = h.rate;
    f.avgBytesPerSec = h.kbit * 125;
    f.blockAlign = 1;
    return f;
}

plat::media::WaveFormat Pcm16Destination(const FrameHeader& h) {
    plat::media::WaveFormat f;
    f.channels = h.channels;
    f.samplesPerSec = h.rate;
    f.bitsPerSample = 16;
    f.blockAlign = static_cast<uint16_t>(h.channels * 2);
    f.avgBytesPerSec = h.rate * f.blockAlign;
    return f;
}

class Mp3Reader final : public AudioReaderObject {
public:
    // An open reader keeps what it reads; only a closed one takes the probe's facts.
    HRESULT Probe(const char* path) override {
        int64_t estimate = 0;
        AudioWaveFormat format{};
        uint32_t kbit = 0;
        const bool found = ScanMp3Header(path, &estimate, &format, &kbit);
        if (!open_) probed_ = found;
        if (found && !open_) {
            estimate_ = estimate;
            format_ = format;
            kbit_ = kbit;
        }
        return found ? S_OK : S_FALSE;
    }

    HRESULT Open(const char* path, const AudioOpenParams* params, int32_t, IUnknown*) override {
        if (open_) return E_FAIL;
        Close();
        auto file = std::make_unique<FileWindow>();
        int64_t blockPosition = 0;
        if (!file->Open(path) || file->Size() >= (int64_t(1) << 32) ||
            FindFirstHeader(*file, first_, blockPosition) < 0)
            return E_FAIL;
        file_ = std::move(file);
        if (params == nullptr || params->kind != 1 || !AdoptTable(*params)) BuildTable();
        if (table_.size() <= 2) {
            Close();
            return E_FAIL;
        }
        format_ = FormatOf(first_);
        kbit_ = first_.kbit;
        bytesPerFrame_ = first_.samples * format_.blockAlign;
        // Headers alone prove little: the first frames must decode to sound.
        size_t produced = 0;
        if (!Decode(0, std::min<int64_t>(kCheckFrames, static_cast<int64_t>(table_.size())), produced) ||
            produced == 0) {
            Close();
            return E_FAIL;
        }
        open_ = true;
        return S_OK;
    }

    HRESULT Close() override {
        file_.reset();
        streaming_ = false;
        pcmBytes_ = 0;
        table_.clear();
        table_.shrink_to_fit();
        open_ = false;
        probed_ = false;
        return S_OK;
    }

    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        if (info == nullptr || (!open_ && !probed_)) return E_FAIL;
        *info = AudioInfoRecord{};
        info->cbSize = sizeof(AudioInfoRecord);
        info->readerKind = 1;
        info->format = format_;
        info->bitRateKbit = kbit_;
        if (open_) {
            info->validMask = 0xFB;
            info->lengthFrames = int64_t(bytesPerFrame_) * int64_t(table_.size()) / format_.blockAlign;
            info->hasExtraData = 1;
            info->extraDataBytes = static_cast<uint32_t>(table_.size() * sizeof(uint32_t));
            info->extraData = table_.data();
        } else {
            info->validMask = 0xB3;
            info->lengthFrames = estimate_;
        }
        FormatStreamDescription(info->description, format_, kbit_);
        return S_OK;
    }

    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t) override {
        if (!open_ || buffer == nullptr || bytes == 0) return E_FAIL;
        const int64_t position = static_cast<int64_t>(uint64_t(high) << 32 | low);
        if (position < 0) return E_FAIL;
        std::memset(buffer, 0, bytes);
        const int64_t entries = static_cast<int64_t>(table_.size());
        // Past the last frame there is nothing to decode (and a far position
        // would overflow the byte arithmetic below).
        if (position >= entries * first_.samples) return S_OK;
        // A read that starts inside or just behind what the running decoder
        // gave goes on from there; anywhere else the decoder starts afresh a
        // few frames early, so that the bit reservoir is filled again.
        const int64_t decodedEnd = pcmStart_ + static_cast<int64_t>(pcmBytes_ / format_.blockAlign);
        if (!streaming_ || position < pcmStart_ || position > decodedEnd + kPreRollFrames * first_.samples) {
            if (!Restart(position)) return E_FAIL;
        }
        Discard(position);
        if (!DecodeAhead(position, bytes)) {
            streaming_ = false;
            return E_FAIL;
        }
        // Decoding starts before the position only after a restart; otherwise
        // the buffer begins at it.
        const size_t skip = static_cast<size_t>(std::max<int64_t>(position - pcmStart_, 0) * format_.blockAlign);
        if (pcmBytes_ > skip) std::memcpy(buffer, pcm_.data() + skip, std::min<size_t>(pcmBytes_ - skip, bytes));
        // After a very long read only the sound behind it is kept.
        if (pcm_.size() > kLargestKeptBytes) {
            Discard(position + bytes / format_.blockAlign);
            std::vector<uint8_t>(pcm_.begin(), pcm_.begin() + static_cast<ptrdiff_t>(pcmBytes_)).swap(pcm_);
        }
        return S_OK;
    }

private:
    // A fresh decoder at the table entry a few frames before the position.
    bool Restart(int64_t position) {
        streaming_ = false;
        if (stream_.Open(MpegSource(first_), Pcm16Destination(first_))) return false;
        g_decoderStarts.fetch_add(1, std::memory_order_relaxed);
        nextEntry_ = std::max<int64_t>(position / first_.samples - kPreRollFrames, 0);
        pcmStart_ = nextEntry_ * first_.samples;
        pcmBytes_ = 0;
        flushed_ = false;
        streaming_ = true;
        return true;
    }

    // Drops the decoded sound before the position (kept from an earlier read).
    void Discard(int64_t position) {
        if (position <= pcmStart_) return;
        const size_t drop = std::min(pcmBytes_, static_cast<size_t>(position - pcmStart_) * format_.blockAlign);
        if (drop == 0) return;
        std::memmove(pcm_.data(), pcm_.data() + drop, pcmBytes_ - drop);
        pcmBytes_ -= drop;
        pcmStart_ += static_cast<int64_t>(drop / format_.blockAlign);
    }

    // Feeds frames to the running decoder until the buffer covers `bytes`
    // from the position or the file ends; false when the file can't be read
    // or the decoder fails.
    bool DecodeAhead(int64_t position, uint32_t bytes) {
        const int64_t entries = static_cast<int64_t>(table_.size());
        const size_t lead = static_cast<size_t>(std::max<int64_t>(position - pcmStart_, 0) * format_.blockAlign);
        const size_t need = lead + bytes;
        while (pcmBytes_ < need && !flushed_) {
            const int64_t missing = static_cast<int64_t>((need - pcmBytes_ + bytesPerFrame_ - 1) / bytesPerFrame_);
            const int64_t count =
                std::clamp<int64_t>(std::min<int64_t>(missing, 64), 0, std::max<int64_t>(entries - nextEntry_, 0));
            const bool end = nextEntry_ + count >= entries;
            const int64_t from = count > 0 ? table_[static_cast<size_t>(nextEntry_)] : 0;
            const int64_t to = count == 0 ? 0 : end ? file_->Size() : table_[static_cast<size_t>(nextEntry_ + count)];
            const size_t inputBytes = static_cast<size_t>(std::max<int64_t>(to - from, 0));
            if (input_.size() < inputBytes) input_.resize(inputBytes);
            if (inputBytes > 0 && !file_->Read(from, input_.data(), inputBytes)) return false;
            nextEntry_ += count;
            // Room for every frame fed, twice over: the decoder keeps what does
            // not fit, and a frame held back by the parser comes out later.
            size_t offered = 0;
            do {
                const size_t room = (static_cast<size_t>(count) + 4) * bytesPerFrame_ * 2;
                if (pcm_.size() < pcmBytes_ + room) pcm_.resize(pcmBytes_ + room);
                size_t used = 0, produced = 0;
                if (stream_.Convert(input_.data() + offered, inputBytes - offered, pcm_.data() + pcmBytes_,
                                    pcm_.size() - pcmBytes_, end, used, produced))
                    return false;
                offered += used;
                pcmBytes_ += produced;
                if (used == 0 && produced == 0) break;
            } while (offered < inputBytes);
            flushed_ = end;
        }
        return true;
    }

    // `count` frames from table entry `first` with a decoder of their own
    // (the check on Open); false when the file can't be read or the decoder refuses
    // the data.
    bool Decode(int64_t first, int64_t count, size_t& produced) {
        produced = 0;
        const int64_t entries = static_cast<int64_t>(table_.size());
        const int64_t from = table_[static_cast<size_t>(first)];
        const int64_t to = first + count < entries ? table_[static_cast<size_t>(first + count)] : file_->Size();
        if (to <= from) return true;
        input_.resize(static_cast<size_t>(to - from));
        if (!file_->Read(from, input_.data(), input_.size())) return false;
        plat::media::AcmStream decoder;
        if (decoder.Open(MpegSource(first_), Pcm16Destination(first_))) return false;
        std::vector<uint8_t> output(static_cast<size_t>(count) * bytesPerFrame_ * 2);
        size_t used = 0;
        return !decoder.Convert(input_.data(), input_.size(), output.data(), output.size(), true, used, produced);
    }

    // A stored table is used when it still fits the file: rising offsets
    // inside it, the first and the last at a frame header.
    bool AdoptTable(const AudioOpenParams& params) {
        const size_t entries = params.bytes / sizeof(uint32_t);
        if (params.data == nullptr || entries <= 2) return false;
        std::vector<uint32_t> table(entries);
        std::memcpy(table.data(), params.data, entries * sizeof(uint32_t));
        for (size_t i = 1; i < entries; ++i)
            if (table[i] <= table[i - 1]) return false;
        FrameHeader h;
        for (uint32_t offset : {table.front(), table.back()}) {
            const uint8_t* p = file_->At(offset, 4);
            if (p == nullptr || !ParseFrameHeader(p, h) || !SameStream(h, first_)) return false;
        }
        table_ = std::move(table);
        return true;
    }

    // Every frame from the first header on; after damage the next header of
    // the same stream is searched byte by byte.
    void BuildTable() {
        table_.clear();
        int64_t blockPosition = 0;
        FrameHeader h;
        int64_t offset = FindFirstHeader(*file_, h, blockPosition);
        while (offset >= 0 && offset + 4 <= file_->Size()) {
            const uint8_t* p = file_->At(offset, 4);
            if (p != nullptr && ParseFrameHeader(p, h) && SameStream(h, first_)) {
                table_.push_back(static_cast<uint32_t>(offset));
                offset += h.bytes;
            } else {
                ++offset;
            }
        }
    }

    std::unique_ptr<FileWindow> file_;
    FrameHeader first_;
    std::vector<uint32_t> table_;
    std::vector<uint8_t> input_;
    // The running decoder of sequential reads: the next table entry it is
    // fed, and the sound it gave that was not yet read (pcmBytes_ bytes from
    // sample frame pcmStart_).
    plat::media::AcmStream stream_;
    bool streaming_ = false;
    bool flushed_ = false;
    int64_t nextEntry_ = 0;
    int64_t pcmStart_ = 0;
    size_t pcmBytes_ = 0;
    std::vector<uint8_t> pcm_;
    AudioWaveFormat format_ = Pcm16Format(44100, 2);
    uint32_t kbit_ = 0;
    uint32_t bytesPerFrame_ = 0;
    int64_t estimate_ = 0;
    bool open_ = false;
    bool probed_ = false;
};

}  // namespace

bool ScanMp3Header(const char* path, int64_t* lengthFrames, AudioWaveFormat* format, uint32_t* bitRateKbit) {
    FileWindow file;
    FrameHeader h;
    int64_t blockPosition = 0;
    if (!file.Open(path) || FindFirstHeader(file, h, blockPosition) < 0) return false;
    if (format != nullptr) *format = FormatOf(h);
    if (bitRateKbit != nullptr) *bitRateKbit = h.kbit;
    // The bytes from the header on at the header's bit rate.
    if (lengthFrames != nullptr)
        *lengthFrames = (file.Size() - blockPosition) * 8 * int64_t(h.rate) / (int64_t(h.kbit) * 1000);
    return true;
}

uint64_t Mp3DecoderStartCount() { return g_decoderStarts.load(std::memory_order_relaxed); }

int64_t GetMp3SampleCount(const char* path, uint32_t* sampleRate) {
    int64_t length = 0;
    AudioWaveFormat format{};
    if (!ScanMp3Header(path, &length, &format, nullptr)) return 0;
    if (sampleRate != nullptr) *sampleRate = format.samplesPerSecond;
    return length;
}

IQZBasicAudioReader* CreateMP3Reader() { return new (std::nothrow) Mp3Reader; }
