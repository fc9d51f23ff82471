// The WAV-file device: records exactly the frames it is given, so a test can
// compare them with what should have been played. Sizes are fixed up on Close.
#include <cstdio>

#include "platform/audio/pcm_sink.h"
#include "platform/base/byte_order.h"

namespace plat::audio {

namespace {

// Open writes a header with a data size of zero, Write appends samples and counts them in
// dataBytes_, and Close overwrites the header in place.
class WavFileSink final : public PcmSink {
public:
    explicit WavFileSink(std::string path) : path_(std::move(path)) {}
    ~WavFileSink() override { Close(); }

    MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) override {
        // Checked before fopen, because mode "wb" creates the file or empties an existing one.
        if (!CheckFormat(format).empty()) return kBadFormat;
        if (file_) return kAllocated;
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) return kNoDriver;
        format_ = format;
        settings_ = settings;
        // Header reads format_, so the format has to be stored first.
        const std::string header = Header(0);
        if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
            Close();
            return kNoDriver;
        }
        return kOk;
    }

    int64_t Write(const void* data, uint32_t frames) override {
        if (!file_) return -static_cast<int64_t>(kInvalidHandle);
        // Zero means that no frames were taken, so the caller still holds them and has to offer
        // them again.
        if (paused_) return 0;
        // Widened before the multiplication, so that a large frame count does not overflow 32
        // bits.
        const size_t bytes = static_cast<size_t>(frames) * format_.BlockAlign();
        // RIFF sizes are 32 bits: a file that would pass 4 GiB is refused.
        if (dataBytes_ + bytes > 0xFFFFFFFFull - 64) return -static_cast<int64_t>(kNoMemory);
        // A short write counts as a failed device, and dataBytes_ then stays as it was.
        if (std::fwrite(data, 1, bytes, file_) != bytes) return -static_cast<int64_t>(kNoDriver);
        dataBytes_ += bytes;
        return frames;
    }

    void WaitForRoom(uint32_t) override {}
    uint64_t Delay() override { return 0; }
    void Pause(bool on) override { paused_ = on; }
    void Drop() override {}

    void Close() override {
        if (!file_) return;
        if (dataBytes_ & 1) std::fputc(0, file_);  // chunks are padded to even size
        // The pad byte has to be written before the seek to the front. The format is unchanged, so
        // this header has the length of the first one and does not run into the samples.
        const std::string header = Header(static_cast<uint32_t>(dataBytes_));
        std::fseek(file_, 0, SEEK_SET);
        std::fwrite(header.data(), 1, header.size(), file_);
        std::fclose(file_);
        file_ = nullptr;
    }

    uint32_t UnderRuns() const override { return 0; }
    SinkSettings Actual() const override { return settings_; }

private:
    std::string Header(uint32_t dataBytes) const {
        const std::string fmt = FormatChunk(format_);
        std::string h = "RIFF";
        // The pad byte counts in the RIFF size but not in the data chunk's own size. With a
        // 40-byte format chunk this adds at most 61 to the data, which fits in the 64 that Write
        // keeps free.
        AppendLe32(h, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + dataBytes + (dataBytes & 1)));
        h += "WAVEfmt ";
        AppendLe32(h, static_cast<uint32_t>(fmt.size()));
        h += fmt;
        h += "data";
        AppendLe32(h, dataBytes);
        return h;
    }

    std::string path_;
    std::FILE* file_ = nullptr;
    WaveFormat format_;
    SinkSettings settings_;
    uint64_t dataBytes_ = 0;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<PcmSink> MakeWavFileSink(const std::string& path) { return std::make_unique<WavFileSink>(path); }

}  // namespace plat::audio
