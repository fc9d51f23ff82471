#include "engine/video/readers/audio/ogg_reader.h"

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/log/logger.h"
#include "engine/video/readers/audio/ogg_page_decoder.h"
#include "engine/video/readers/audio_reader_object.h"
#include "platform/dsp/sample_kernels.h"

namespace {

std::atomic<uint64_t> g_seeks{0};

bool IsUsable(const vorbis_info* info) {
    return info != nullptr && info->channels >= 1 && info->channels <= 255 && info->rate > 0;
}

class OggReader final : public AudioReaderObject {
public:
    ~OggReader() override { Close(); }

    // Probes with a stream of its own: a reader that is open stays open.
    HRESULT Probe(const char* path) override {
        OggVorbis_File probe{};
        if (!OpenOggStream(path, &probe)) return S_FALSE;
        const vorbis_info* info = ov_info(&probe, -1);
        const bool usable = IsUsable(info) && OggPageDecoder::HeadersDecodable(path, probe);
        ov_clear(&probe);
        return usable ? S_OK : S_FALSE;
    }

    HRESULT Open(const char* path, const AudioOpenParams*, int32_t, IUnknown*) override {
        Close();
        return OpenStream(path) ? S_OK : E_FAIL;
    }

    HRESULT Close() override {
        if (open_ && !pages_) ov_clear(&file_);
        pages_.reset();
        open_ = false;
        std::memset(&file_, 0, sizeof file_);
        return S_OK;
    }

    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        if (info == nullptr) return E_POINTER;
        *info = AudioInfoRecord{};
        info->cbSize = sizeof(AudioInfoRecord);
        // The length is given but not flagged: it comes from the stream's
        // last page, which a cut file does not have.
        info->validMask = 0xF3;
        info->readerKind = 5;
        info->lengthFrames = total_;
        info->bitRateKbit = static_cast<uint32_t>(bitRate_ / 1000);
        info->format = format_;
        info->hasExtraData = 1;
        info->extraDataBytes = sizeof format_;
        info->extraData = &format_;
        FormatStreamDescription(info->description, format_, info->bitRateKbit);
        return S_OK;
    }

    // Sequential reads never seek. What cannot be delivered (a failed seek,
    // the end of the stream) is silence: stale samples in the destination
    // would otherwise be mixed in at the end of the file.
    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t) override {
        if (!open_ || buffer == nullptr || bytes == 0) return E_FAIL;
        const int64_t position = static_cast<int64_t>(uint64_t(high) << 32 | low);
        auto* out = static_cast<char*>(buffer);
        if (pages_) {
            bool sought = false;
            const uint32_t got = pages_->Read(position, out, bytes / format_.blockAlign, sought);
            if (sought) g_seeks.fetch_add(1, std::memory_order_relaxed);
            const size_t done = size_t(got) * format_.blockAlign;
            if (done < bytes) std::memset(out + done, 0, bytes - done);
            return S_OK;
        }
        if (position != position_) {
            g_seeks.fetch_add(1, std::memory_order_relaxed);
            if (const int err = ov_pcm_seek(&file_, position); err != 0) {
                TraceLine("seek failed: %s\n", OggErrorText(err));
                std::memset(out, 0, bytes);
                return S_OK;
            }
            position_ = position;
        }
        uint32_t done = 0;
        if (planar_ && reinterpret_cast<uintptr_t>(out) % alignof(int16_t) == 0) {
            // The decoder's float samples interleaved into the destination straight away: the
            // same samples as its own 16-bit output, without its one-sample-at-a-time loop.
            const uint32_t frames = bytes / format_.blockAlign;
            auto* samples = reinterpret_cast<int16_t*>(out);
            uint32_t got = 0;
            while (got < frames) {
                float** pcm = nullptr;
                int section = 0;
                const long n = ov_read_float(&file_, &pcm, static_cast<int>(frames - got), &section);
                if (n <= 0) break;
                plat::dsp::InterleaveToInt16(samples + size_t(got) * format_.channels, pcm, format_.channels,
                                             static_cast<size_t>(n));
                got += static_cast<uint32_t>(n);
            }
            done = got * format_.blockAlign;
        } else {
            while (done < bytes) {
                int section = 0;
                const long n = ov_read(&file_, out + done, static_cast<int>(bytes - done), 0, 2, 1, &section);
                if (n <= 0) break;
                done += static_cast<uint32_t>(n);
            }
        }
        position_ += done / format_.blockAlign;
        if (done < bytes) std::memset(out + done, 0, bytes - done);
        return S_OK;
    }

private:
    bool OpenStream(const char* path) {
        if (!OpenOggStream(path, &file_)) return false;
        open_ = true;
        const vorbis_info* info = ov_info(&file_, -1);
        if (!IsUsable(info)) {
            Close();
            return false;
        }
        format_ = Pcm16Format(static_cast<uint32_t>(info->rate), static_cast<uint16_t>(info->channels));
        total_ = ov_pcm_total(&file_, -1);
        if (total_ < 0) total_ = 0;
        // vorbisfile gives no average for a short stream: its nominal rate then.
        bitRate_ = ov_bitrate(&file_, -1);
        if (bitRate_ <= 0) bitRate_ = info->bitrate_nominal > 0 ? info->bitrate_nominal : 0;
        position_ = 0;
        // FFmpeg's Vorbis decoder over the program's own page layer takes the streams whose
        // numbering it keeps (see OggPageDecoder); the library decodes the others.
        switch (OggPageDecoder::Choose(path, file_, pages_)) {
            case OggPageOpen::Taken:
                ov_clear(&file_);
                std::memset(&file_, 0, sizeof file_);
                return true;
            case OggPageOpen::Damaged: Close(); return false;
            case OggPageOpen::Library: break;
        }
        // The library leaves a chained stream at the start of its last section once it has
        // found the sections: back to the first sample, where reads begin.
        if (ov_streams(&file_) > 1 && ov_seekable(&file_) != 0) {
            if (const int err = ov_pcm_seek(&file_, 0); err != 0) {
                TraceLine("ov_pcm_seek() to the start failed:\t%s\n", OggErrorText(err));
                Close();
                return false;
            }
        }
        // Float samples are taken only where every section of the stream has the first one's
        // channels (a section with more would not fit the frames asked for), and only on x86,
        // where the library's own conversion is the one InterleaveToInt16 repeats.
#if defined(__x86_64__)
        planar_ = ov_seekable(&file_) != 0;
#else
        planar_ = false;
#endif
        for (long link = 0; planar_ && link < ov_streams(&file_); ++link) {
            const vorbis_info* section = ov_info(&file_, static_cast<int>(link));
            planar_ = section != nullptr && section->channels == info->channels;
        }
        return true;
    }

    OggVorbis_File file_{};
    std::unique_ptr<OggPageDecoder> pages_;  // set: decoded by FFmpeg's decoder, file_ cleared
    bool open_ = false;
    bool planar_ = false;  // reads take the decoder's float samples (see OpenStream)
    AudioWaveFormat format_ = Pcm16Format(44100, 2);
    int64_t position_ = 0;
    int64_t total_ = 0;
    long bitRate_ = 0;
};

}  // namespace

const char* OggErrorText(int code) {
    switch (code) {
        case 0: return "success";
        case OV_FALSE: return "OV_FALSE";
        case OV_EOF: return "OV_EOF";
        case OV_HOLE: return "interruption in the data";
        case OV_EREAD: return "read error";
        case OV_EFAULT: return "internal logic fault";
        case OV_EIMPL: return "OV_EIMPL";
        case OV_EINVAL: return "OV_EINVAL";
        case OV_ENOTVORBIS: return "bitstream is not vorbis data";
        case OV_EBADHEADER: return "invalid vorbis bitstream header";
        case OV_EVERSION: return "vorbis version mismatch";
        case OV_ENOTAUDIO: return "OV_ENOTAUDIO";
        case OV_EBADPACKET: return "OV_EBADPACKET";
        case OV_EBADLINK: return "invalid stream section supplied or link corrupt";
        case OV_ENOSEEK: return "OV_ENOSEEK";
        default: return "unknown error code from vorbis library";
    }
}

bool OpenOggStream(const char* path, OggVorbis_File* stream) {
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) return false;
    std::memset(stream, 0, sizeof *stream);
    if (const int err = ov_open(file, stream, nullptr, 0); err != 0) {
        TraceLine("ov_open() failed:\t%s\n", OggErrorText(err));
        std::fclose(file);
        std::memset(stream, 0, sizeof *stream);
        return false;
    }
    // From here the file belongs to the vorbisfile handle.
    return true;
}

uint64_t OggReaderPageDecoderOpens() { return OggPageDecoder::Takes(); }

uint64_t OggReaderSeekCount() { return g_seeks.load(std::memory_order_relaxed); }

IQZBasicAudioReader* CreateOGGReader() { return new (std::nothrow) OggReader; }
