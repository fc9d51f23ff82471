#include "engine/video/readers/audio/acm_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/log/logger.h"
#include "engine/video/readers/audio/wave_sample_decoding.h"
#include "engine/video/readers/audio_reader_object.h"
#include "platform/base/byte_order.h"
#include "platform/media/acm_stream.h"

namespace {

using plat::media::AcmStream;
using plat::media::WaveFormat;

constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
constexpr size_t kMaxFormatBytes = 1024;  // larger "fmt " chunks are refused
constexpr size_t kSourceBlock = 65536;    // source bytes read per conversion step
constexpr int kCacheSlots = 8;
constexpr size_t kMaxFrameBytes = 16;     // 8 channels of 16 bits, the widest destination

// How a reader decodes its file's sound: plain PCM and IMA ADPCM of 4-bit codes at their
// own rate by its own loops straight into the caller's buffer, every other format through
// the codec stream.
enum class Route { Codec, Pcm, Ima };

std::atomic<uint64_t> g_relocations{0};

// Where a wave file keeps its sound, found by walking its chunks. Sizes are
// taken as far as the file really reaches (a recorder that never wrote them
// leaves 0 or 0xFFFFFFFF).
struct WaveLayout {
    WaveFormat format;           // as the file says
    WaveFormat decodable;        // the extensible form resolved to its plain format
    uint8_t head[20] = {};       // the first bytes of the "fmt " chunk
    int64_t dataOffset = -1;
    int64_t dataSize = 0;
    int64_t factFrames = -1;
};

bool ReadAt(int fd, int64_t offset, void* out, size_t bytes) {
    return ::pread(fd, out, bytes, offset) == static_cast<ssize_t>(bytes);
}

// Reads up to `bytes` at `offset`, fewer only where the file ends (or fails); how many.
size_t ReadUpTo(int fd, int64_t offset, uint8_t* out, size_t bytes) {
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, out + done, bytes - done, offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool ParseWave(int fd, int64_t fileSize, WaveLayout& out) {
    uint8_t header[12];
    if (fileSize < 12 || !ReadAt(fd, 0, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    int64_t offset = 12;
    while (offset + 8 <= fileSize) {
        uint8_t chunk[8];
        if (!ReadAt(fd, offset, chunk, 8)) return false;
        const int64_t size = plat::LoadLe32(chunk + 4);
        const int64_t body = offset + 8;
        const int64_t available = std::min(size, fileSize - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > int64_t(kMaxFormatBytes) || available < size) return false;
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            if (!ReadAt(fd, body, bytes.data(), bytes.size()) ||
                !plat::media::ParseWaveFormat(bytes.data(), bytes.size(), out.format))
                return false;
            std::memcpy(out.head, bytes.data(), std::min<size_t>(20, bytes.size()));
            haveFormat = true;
        } else if (std::memcmp(chunk, "fact", 4) == 0 && available >= 4) {
            uint8_t frames[4];
            if (ReadAt(fd, body, frames, 4)) out.factFrames = plat::LoadLe32(frames);
        } else if (std::memcmp(chunk, "data", 4) == 0 && out.dataOffset < 0) {
            out.dataOffset = body;
            out.dataSize = available;
            if (available < size) break;  // the sound runs to the end of the file
        }
        offset = body + size + (size & 1);
    }
    if (!haveFormat || out.dataOffset < 0) return false;
    out.decodable = out.format;
    if (out.format.formatTag == kWaveFormatExtensible && out.format.extra.size() >= 22) {
        // The sub-format's first two bytes are the plain format tag.
        out.decodable.formatTag = plat::LoadLe16(out.format.extra.data() + 6);
        out.decodable.extra.clear();
    }
    return true;
}

WaveFormat Pcm16Of(const WaveFormat& source, uint32_t rate) {
    WaveFormat pcm;
    pcm.formatTag = plat::media::kWaveFormatPcm;
    pcm.channels = source.channels;
    pcm.samplesPerSec = rate;
    pcm.bitsPerSample = 16;
    pcm.blockAlign = static_cast<uint16_t>(source.channels * 2);
    pcm.avgBytesPerSec = rate * pcm.blockAlign;
    return pcm;
}

// Sample frames per source block where the format fixes them; 0 when a block
// holds a varying number (MP3 in WAV).
int64_t FramesPerBlock(const WaveFormat& f) {
    switch (f.formatTag) {
        case plat::media::kWaveFormatPcm:
        case plat::media::kWaveFormatIeeeFloat:
        case plat::media::kWaveFormatALaw:
        case plat::media::kWaveFormatMuLaw: return 1;
        case plat::media::kWaveFormatMsAdpcm:
        case plat::media::kWaveFormatImaAdpcm:
        case plat::media::kWaveFormatGsm610: return f.extra.size() >= 2 ? plat::LoadLe16(f.extra.data()) : 0;
        default: return 0;
    }
}

class AcmReader final : public AudioReaderObject {
public:
    ~AcmReader() override { Close(); }

    HRESULT Probe(const char* path) override {
        const HRESULT hr = Parse(path);
        if (SUCCEEDED(hr)) {
            AcmStream stream;
            const bool convertible = !stream.Open(layout_.decodable, Pcm16Of(layout_.decodable, layout_.decodable.samplesPerSec));
            CloseFile();
            return convertible ? S_OK : S_FALSE;
        }
        return S_FALSE;
    }

    HRESULT Open(const char* path, const AudioOpenParams*, int32_t, IUnknown*) override {
        Close();
        if (FAILED(Parse(path))) return E_FAIL;
        // A format that cannot be delivered at its own rate is delivered at 44,100 Hz.
        for (uint32_t rate : {layout_.decodable.samplesPerSec, 44100u}) {
            destination_ = Pcm16Of(layout_.decodable, rate);
            AcmStream test;
            if (!test.Open(layout_.decodable, destination_)) {
                route_ = ChooseRoute();
                open_ = true;
                return S_OK;
            }
        }
        CloseFile();
        return E_FAIL;
    }

    HRESULT Close() override {
        CloseFile();
        open_ = false;
        for (Slot& slot : slots_) slot = Slot{};
        return S_OK;
    }

    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        if (info == nullptr) return E_POINTER;
        if (!parsed_) return E_FAIL;
        *info = AudioInfoRecord{};
        info->cbSize = sizeof(AudioInfoRecord);
        info->validMask = 0x3F;
        info->readerKind = 3;
        info->lengthFrames = totalFrames_;
        info->format = AudioWaveFormat{destination_.formatTag, destination_.channels, destination_.samplesPerSec,
                                       destination_.avgBytesPerSec, destination_.blockAlign,
                                       destination_.bitsPerSample, 0};
        const uint16_t tag = layout_.decodable.formatTag == plat::media::kWaveFormatIeeeFloat ? plat::media::kWaveFormatPcm
                                                                                 : layout_.decodable.formatTag;
        std::snprintf(info->description, 64, "%s  %ukbs", plat::media::WaveFormatTagName(tag),
                      (layout_.format.avgBytesPerSec & 0x1FFFFFFF) / 125);
        return S_OK;
    }

    HRESULT GetFileInfo(void* record) override {
        if (record == nullptr) return E_INVALIDARG;
        uint32_t size = 0;
        std::memcpy(&size, record, sizeof size);
        if (size == 0) return E_INVALIDARG;
        if (!parsed_) return E_FAIL;
        WaveFileInfoRecord info{};
        info.cbSize = size;
        info.totalFrames = totalFrames_;
        info.dataEnd = layout_.dataOffset + layout_.dataSize;
        std::snprintf(info.container, sizeof info.container, "Microsoft Wave");
        std::snprintf(info.formatName, sizeof info.formatName, "%s",
                      plat::media::WaveFormatTagName(layout_.decodable.formatTag));
        std::memcpy(info.format, layout_.head, sizeof info.format);
        std::memcpy(record, &info, std::min<size_t>(size, sizeof info));
        return S_OK;
    }

    // Sequential reads continue from the cache slot the previous read left;
    // a read elsewhere starts decoding at the source block that holds the
    // position. What cannot be decoded is delivered as silence.
    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t) override {
        if (!open_ || fd_ < 0 || buffer == nullptr || bytes == 0) return E_FAIL;
        const int64_t position = static_cast<int64_t>(uint64_t(high) << 32 | low);
        if (position < 0) return E_FAIL;
        for (Slot& slot : slots_)
            if (slot.next >= 0 && --slot.age < 0) slot = Slot{};
        const int inUse = static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.next >= 0; }));
        Slot* slot = nullptr;
        for (Slot& s : slots_)
            if (s.next == position) slot = &s;
        int64_t skipFrames = 0;
        if (slot == nullptr) {
            g_relocations.fetch_add(1, std::memory_order_relaxed);
            slot = &*std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) {
                return (a.next >= 0 ? a.age : -1) < (b.next >= 0 ? b.age : -1);
            });
            *slot = Slot{};
            if (route_ == Route::Codec) {
                slot->stream = std::make_unique<AcmStream>();
                if (slot->stream->Open(layout_.decodable, destination_)) {
                    *slot = Slot{};
                    return E_FAIL;
                }
            }
            const int64_t align = std::max<int64_t>(layout_.decodable.blockAlign, 1);
            const int64_t perBlock = FramesPerBlock(layout_.decodable);
            const __int128 offset = static_cast<__int128>(position) * layout_.dataSize / totalFrames_;
            slot->source = std::min<int64_t>(static_cast<int64_t>(offset), layout_.dataSize) / align * align;
            if (perBlock > 0) skipFrames = std::clamp<int64_t>(position - slot->source / align * perBlock, 0, perBlock - 1);
        }
        slot->age = 2 * (inUse + (slot->next < 0 ? 1 : 0));
        auto* out = static_cast<uint8_t*>(buffer);
        const size_t frame = destination_.blockAlign;
        const size_t whole = bytes - bytes % frame;
        size_t room = whole;
        Deliver(*slot, out, room, static_cast<size_t>(skipFrames) * frame);
        size_t done = whole - room;
        // A last frame asked for in part: its first bytes now, and the whole frame again
        // at the start of the read that follows (which starts at that frame).
        if (room == 0 && bytes > whole) {
            uint8_t next[kMaxFrameBytes];
            size_t one = frame;
            Deliver(*slot, next, one, 0);
            if (one == 0) {
                std::memcpy(out + whole, next, bytes - whole);
                std::memcpy(slot->carry, next, frame);
                slot->carried = true;
                done = bytes;
            }
        }
        if (done < bytes) std::memset(out + done, 0, bytes - done);
        slot->next = position + bytes / frame;
        return S_OK;
    }

private:
    struct Slot {
        int64_t next = -1;    // the position the next sequential read starts at
        int64_t source = 0;   // source bytes consumed, from the start of the data
        int age = 0;
        std::unique_ptr<AcmStream> stream;  // the codec route: holds decoded bytes not yet delivered
        std::vector<uint8_t> pending;       // the IMA route: the last block decoded, from pendingAt on not delivered
        size_t pendingAt = 0;
        uint8_t carry[kMaxFrameBytes] = {};  // a frame the last read delivered only in part
        bool carried = false;
    };

    Route ChooseRoute() const {
        const WaveFormat& f = layout_.decodable;
        if (destination_.samplesPerSec != f.samplesPerSec || destination_.channels != f.channels) return Route::Codec;
        const int bits = f.bitsPerSample;
        if (f.formatTag == plat::media::kWaveFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32) &&
            f.blockAlign == f.channels * bits / 8)
            return Route::Pcm;
        if (f.formatTag == plat::media::kWaveFormatImaAdpcm && bits == 4 && f.channels <= 2 &&
            wave_decoding::ImaBlockFrames(f.blockAlign, f.channels) > 0)
            return Route::Ima;
        return Route::Codec;
    }

    // Delivers whole frames into `out` until `room` is used up or the sound ends, first
    // dropping `skip` bytes of output (the part of a block before the position asked for).
    void Deliver(Slot& slot, uint8_t* out, size_t& room, size_t skip) {
        const size_t frame = destination_.blockAlign;
        if (slot.carried && room >= frame) {  // only on a sequential read, so nothing to skip
            std::memcpy(out, slot.carry, frame);
            out += frame;
            room -= frame;
            slot.carried = false;
        }
        switch (route_) {
            case Route::Pcm: return DecodePcm(slot, out, room);
            case Route::Ima: return DecodeIma(slot, out, room, skip);
            case Route::Codec: return Decode(slot, out, room, skip);
        }
    }

    // The data's bytes from `offset` on, at least `need` of them unless the file ends
    // first (`available` says how many), from one read-ahead block of the data.
    const uint8_t* SourceAt(int64_t offset, size_t need, size_t& available) {
        if (offset < cacheFrom_ || offset + static_cast<int64_t>(need) > cacheFrom_ + static_cast<int64_t>(cacheBytes_)) {
            if (source_.size() < kSourceBlock) source_.resize(kSourceBlock);
            const size_t want = static_cast<size_t>(std::clamp<int64_t>(layout_.dataSize - offset, 0, kSourceBlock));
            cacheFrom_ = offset;
            cacheBytes_ = ReadUpTo(fd_, layout_.dataOffset + offset, source_.data(), want);
        }
        available = static_cast<size_t>(cacheFrom_ + static_cast<int64_t>(cacheBytes_) - offset);
        return source_.data() + (offset - cacheFrom_);
    }

    void DecodePcm(Slot& slot, uint8_t* out, size_t& room) {
        const WaveFormat& from = layout_.decodable;
        const size_t in = from.blockAlign, frame = destination_.blockAlign;
        while (room >= frame) {
            const int64_t left = std::max<int64_t>(layout_.dataSize - slot.source, 0);
            const size_t frames = static_cast<size_t>(std::min<int64_t>(room / frame, left / int64_t(in)));
            if (frames == 0) break;
            size_t got = 0;
            if (from.bitsPerSample == 16 && frames * in >= kSourceBlock) {
                // A long read goes into the caller's buffer in one step.
                got = ReadUpTo(fd_, layout_.dataOffset + slot.source, out, frames * in) / in;
            } else {
                size_t available = 0;
                const uint8_t* source = SourceAt(slot.source, in, available);
                got = std::min(frames, available / in);
                wave_decoding::PcmToInt16(source, from.bitsPerSample, got * from.channels, out);
            }
            if (got == 0) break;  // the file is shorter than it was
            slot.source += static_cast<int64_t>(got * in);
            out += got * frame;
            room -= got * frame;
        }
    }

    // Whole blocks that fit decode into the caller's buffer; a block needed in part (or
    // after a skip) into the slot, whose rest the next sequential read takes first. A
    // part block at the end of the data holds no whole block and gives nothing, as for
    // the codec route; a block with a damaged header is a block of silence.
    void DecodeIma(Slot& slot, uint8_t* out, size_t& room, size_t skip) {
        const WaveFormat& from = layout_.decodable;
        const size_t align = from.blockAlign;
        const size_t blockOut = wave_decoding::ImaBlockFrames(align, from.channels) * destination_.blockAlign;
        while (room > 0 || skip > 0) {
            if (slot.pendingAt < slot.pending.size()) {
                const size_t take = std::min(skip > 0 ? skip : room, slot.pending.size() - slot.pendingAt);
                if (skip > 0) {
                    skip -= take;
                } else {
                    std::memcpy(out, slot.pending.data() + slot.pendingAt, take);
                    out += take;
                    room -= take;
                }
                slot.pendingAt += take;
                continue;
            }
            if (layout_.dataSize - slot.source < static_cast<int64_t>(align)) break;
            size_t available = 0;
            const uint8_t* block = SourceAt(slot.source, align, available);
            if (available < align) break;  // the file is shorter than it was
            slot.source += static_cast<int64_t>(align);
            const bool direct = skip == 0 && room >= blockOut;
            if (!direct) {
                slot.pending.resize(blockOut);
                slot.pendingAt = 0;
            }
            uint8_t* target = direct ? out : slot.pending.data();
            if (!wave_decoding::DecodeImaBlock(block, align, from.channels, target)) std::memset(target, 0, blockOut);
            if (direct) {
                out += blockOut;
                room -= blockOut;
            }
        }
    }

    HRESULT Parse(const char* path) {
        CloseFile();
        parsed_ = false;
        if (path == nullptr) return E_FAIL;
        fd_ = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            CloseFile();
            return E_FAIL;
        }
        layout_ = WaveLayout{};
        cacheFrom_ = 0;
        cacheBytes_ = 0;
        route_ = Route::Codec;
        if (!ParseWave(fd_, st.st_size, layout_) || layout_.decodable.channels == 0 ||
            layout_.decodable.samplesPerSec == 0) {
            CloseFile();
            return E_FAIL;
        }
        destination_ = Pcm16Of(layout_.decodable, layout_.decodable.samplesPerSec);
        if (layout_.factFrames >= 0) {
            totalFrames_ = layout_.factFrames;
        } else if (layout_.format.avgBytesPerSec != 0) {
            totalFrames_ = static_cast<int64_t>(static_cast<double>(layout_.dataSize) * destination_.samplesPerSec /
                                                layout_.format.avgBytesPerSec);
        } else {
            totalFrames_ = 0;
        }
        // Without a byte rate or frames no position can be found in the data.
        if (totalFrames_ <= 0 || layout_.dataSize <= 0) {
            CloseFile();
            return E_FAIL;
        }
        parsed_ = true;
        return S_OK;
    }

    void CloseFile() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    // Decodes from the slot's source offset into out, first dropping `skip`
    // bytes of output (the part of a block before the position asked for).
    void Decode(Slot& slot, uint8_t* out, size_t& room, size_t skip) {
        if (source_.size() < kSourceBlock) source_.resize(kSourceBlock);
        std::vector<uint8_t> discard;
        int idle = 0;
        // Source bytes for what is still wanted, by the two byte rates, with a
        // margin of a block: decoding far ahead of a read is wasted after a jump.
        const WaveFormat& from = layout_.decodable;
        const int64_t align = std::max<int64_t>(from.blockAlign, 1);
        const int64_t margin = std::max<int64_t>(256, align);
        const int64_t perBlock = FramesPerBlock(from);
        while ((room > 0 || skip > 0) && idle < 3) {
            const int64_t left = std::max<int64_t>(layout_.dataSize - slot.source, 0);
            int64_t want = kSourceBlock;
            const int64_t output = static_cast<int64_t>(room + skip);
            if (perBlock > 0 && from.samplesPerSec == destination_.samplesPerSec) {
                const int64_t frames = output / destination_.blockAlign + 1;
                want = (frames + perBlock - 1) / perBlock * align + margin;
            } else if (from.avgBytesPerSec != 0 && destination_.avgBytesPerSec != 0) {
                want = output * from.avgBytesPerSec / destination_.avgBytesPerSec + margin;
            }
            want = std::min<int64_t>((want + align - 1) / align * align, kSourceBlock);
            size_t n = static_cast<size_t>(std::min<int64_t>(left, want));
            if (n > 0 && !ReadAt(fd_, layout_.dataOffset + slot.source, source_.data(), n)) {
                const ssize_t got = ::pread(fd_, source_.data(), n, layout_.dataOffset + slot.source);
                n = got > 0 ? static_cast<size_t>(got) : 0;
            }
            const bool end = idle > 0 || static_cast<int64_t>(n) >= left;
            uint8_t* target = out;
            size_t capacity = room;
            if (skip > 0) {
                discard.resize(std::min(skip, kSourceBlock));
                target = discard.data();
                capacity = discard.size();
            }
            size_t used = 0, produced = 0;
            if (slot.stream->Convert(source_.data(), n, target, capacity, end, used, produced)) break;
            slot.source += static_cast<int64_t>(used);
            if (skip > 0) {
                skip -= produced;
            } else {
                out += produced;
                room -= produced;
            }
            idle = used == 0 && produced == 0 ? idle + 1 : 0;
        }
    }

    int fd_ = -1;
    bool parsed_ = false;
    bool open_ = false;
    WaveLayout layout_;
    WaveFormat destination_;
    int64_t totalFrames_ = 0;
    std::array<Slot, kCacheSlots> slots_;
    Route route_ = Route::Codec;
    std::vector<uint8_t> source_;  // the codec route's source bytes; the read-ahead block of the others
    int64_t cacheFrom_ = 0;        // the read-ahead block: data bytes [cacheFrom_, cacheFrom_ + cacheBytes_)
    size_t cacheBytes_ = 0;
};

}  // namespace

uint64_t AcmReaderRelocationCount() { return g_relocations.load(std::memory_order_relaxed); }

IQZBasicAudioReader* CreateACMReader() { return new (std::nothrow) AcmReader; }
