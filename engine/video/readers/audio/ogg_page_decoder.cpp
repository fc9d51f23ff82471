#include "engine/video/readers/audio/ogg_page_decoder.h"

#include <fcntl.h>
#include <ogg/ogg.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "core/log/logger.h"
#include "platform/dsp/sample_kernels.h"
#include "platform/media/vorbis_packet_decoder.h"

namespace ogg_page_detail {

constexpr long kReadBytes = 16 * 1024;         // one read of the file
constexpr int64_t kLinearBytes = 48 * 1024;    // a bisection reads on page by page below this
constexpr int kFirstPagesChecked = 32;         // pages read for a section's first position
constexpr int kSeekRetries = 3;                // earlier pages tried when a jump lands late

// One logical stream of a chained file, as vorbisfile found it.
struct Section {
    int64_t begin = 0;   // its first page (the headers)
    int64_t data = 0;    // its first audio page
    int64_t end = 0;     // where the next one begins (or the file ends)
    uint32_t serial = 0;
    int64_t first = 0;   // the number of its first sample in the whole stream
    int64_t length = 0;  // its samples
    std::vector<uint8_t> headers;  // its three header packets one after the other
    size_t sizes[3] = {0, 0, 0};
};

struct GranulePage {
    int64_t offset = -1;
    int64_t size = 0;
    int64_t granule = -1;
};

}  // namespace ogg_page_detail

using namespace ogg_page_detail;

struct OggPageDecoder::State {
    int fd = -1;
    int64_t fileSize = 0;
    ogg_sync_state sync{};
    ogg_stream_state stream{};
    int64_t offset = 0;  // file offset of the first byte the sync layer has not yet examined
    int64_t readAt = 0;  // file offset of the next read into the sync layer
    std::vector<Section> sections;
    int current = -1;  // the section whose headers the decoder holds
    vorbis_info info{};
    vorbis_comment comment{};
    int infoOf = -1;  // the section whose headers `info` holds
    plat::media::VorbisPacketDecoder decoder;
    int channels = 0;

    // Decoding.
    bool anchored = false;    // decodePos is known
    int64_t decodePos = 0;    // number of the sample after the last packet decoded
    long lastBlock = -1;      // block size of the last packet (-1: none since a reset)
    bool primed = false;      // the decoder holds the last packet's overlap
    int64_t want = 0;         // packets wholly before this sample are not decoded
    std::vector<uint8_t> previous;  // the last packet not decoded, to prime the decoder with
    bool havePrevious = false;
    int64_t next = -1;        // where the last read ended (a read there follows on)
    int64_t seekTarget = -1;  // while the first position after a jump is not known
    int64_t seekFrom = -1;    // granule position of the page the jump started from
    int seekTries = 0;
    bool loggedDamage = false;
    // The decoded samples not yet given: planes[c][at..at+count), numbered from pendingPos.
    const float* const* planes = nullptr;
    int pendingAt = 0;
    int pendingCount = 0;
    int64_t pendingPos = 0;
    alignas(16) std::array<int16_t, 2 * 2048> scratch{};

    State() {
        ogg_sync_init(&sync);
        ogg_stream_init(&stream, 0);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~State() {
        ogg_sync_clear(&sync);
        ogg_stream_clear(&stream);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        if (fd >= 0) ::close(fd);
    }

    void Damage(const char* what) {
        if (!loggedDamage) TraceLine("Ogg Vorbis: %s: silence until the next position mark\n", what);
        loggedDamage = true;
    }

    // ---- pages

    void SeekBytes(int64_t at) {
        ogg_sync_reset(&sync);
        offset = readAt = at;
    }

    // The next page beginning before `limit` (its offset), or -1.
    int64_t NextPage(ogg_page& page, int64_t limit) {
        for (;;) {
            if (offset >= limit) return -1;
            const long n = ogg_sync_pageseek(&sync, &page);
            if (n > 0) {
                const int64_t at = offset;
                offset += n;
                return at < limit ? at : -1;
            }
            if (n < 0) {
                offset -= n;
                continue;
            }
            if (readAt >= fileSize) return -1;
            char* buffer = ogg_sync_buffer(&sync, kReadBytes);
            if (buffer == nullptr) return -1;
            const ssize_t got = ::pread(fd, buffer, kReadBytes, readAt);
            if (got <= 0) return -1;
            ogg_sync_wrote(&sync, static_cast<long>(got));
            readAt += got;
        }
    }

    // The next page of `serial` with a granule position, beginning before `limit`.
    GranulePage NextGranulePage(uint32_t serial, int64_t limit) {
        ogg_page page;
        for (int64_t at; (at = NextPage(page, limit)) >= 0;) {
            if (static_cast<uint32_t>(ogg_page_serialno(&page)) != serial) continue;
            const int64_t granule = ogg_page_granulepos(&page);
            if (granule >= 0) return {at, page.header_len + page.body_len, granule};
        }
        return {};
    }

    // ---- sections

    // Section `s`'s three header packets, checked by the Vorbis library.
    bool ReadHeaders(int index) {
        Section& s = sections[size_t(index)];
        infoOf = -1;
        SeekBytes(s.begin);
        ogg_stream_reset_serialno(&stream, static_cast<int>(s.serial));
        vorbis_info_clear(&info);
        vorbis_comment_clear(&comment);
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        s.headers.clear();
        int got = 0;
        ogg_page page;
        while (got < 3) {
            ogg_packet packet;
            const int r = ogg_stream_packetout(&stream, &packet);
            if (r < 0) return false;
            if (r == 0) {
                if (NextPage(page, s.end) < 0) return false;
                if (static_cast<uint32_t>(ogg_page_serialno(&page)) == s.serial) ogg_stream_pagein(&stream, &page);
                continue;
            }
            if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) return false;
            s.headers.insert(s.headers.end(), packet.packet, packet.packet + packet.bytes);
            s.sizes[got++] = static_cast<size_t>(packet.bytes);
        }
        // Sound begins on a page of its own, after the page that ends the headers.
        s.data = offset;
        infoOf = index;
        return true;
    }

    // Section `s` starts at sample 0 as the library counts: its first page's
    // granule position is the number of samples its packets give (none to
    // skip, no later start), or, on a stream of one page, no more than that.
    bool StartsAtZero(const Section& s) {
        SeekBytes(s.data);
        ogg_stream_reset_serialno(&stream, static_cast<int>(s.serial));
        int64_t decoded = 0;
        long last = -1;
        ogg_page page;
        for (int pages = 0; pages < kFirstPagesChecked;) {
            ogg_packet packet;
            const int r = ogg_stream_packetout(&stream, &packet);
            if (r < 0) return false;
            if (r == 0) {
                if (NextPage(page, s.end) < 0) return false;
                if (static_cast<uint32_t>(ogg_page_serialno(&page)) != s.serial) continue;
                if (ogg_stream_pagein(&stream, &page) != 0) return false;
                ++pages;
                continue;
            }
            const long block = vorbis_packet_blocksize(&info, &packet);
            if (block >= 0) {
                if (last >= 0) decoded += (last + block) / 4;
                last = block;
            }
            if (packet.granulepos >= 0) return packet.granulepos == decoded || (packet.e_o_s && packet.granulepos < decoded);
        }
        return false;
    }

    bool OpenFile(const char* path, const OggVorbis_File& library);
    enum class HeaderCheck { Sound, Refused, Unread };
    HeaderCheck CheckHeaders();

    // `info` holds section `index`'s headers.
    bool ParseInfo(int index) {
        Section& s = sections[size_t(index)];
        if (s.headers.empty() && !ReadHeaders(index)) return false;
        if (infoOf != index) {
            // The library's view of the headers (block sizes), parsed again from the copy.
            infoOf = -1;
            vorbis_info_clear(&info);
            vorbis_comment_clear(&comment);
            vorbis_info_init(&info);
            vorbis_comment_init(&comment);
            size_t at = 0;
            for (int i = 0; i < 3; ++i) {
                ogg_packet packet{};
                packet.packet = s.headers.data() + at;
                packet.bytes = static_cast<long>(s.sizes[i]);
                packet.b_o_s = i == 0;
                packet.packetno = i;
                if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) return false;
                at += s.sizes[i];
            }
            infoOf = index;
        }
        return true;
    }

    // The decoder set up for section `index`.
    bool LoadSection(int index) {
        if (index == current) return true;
        current = -1;
        if (!ParseInfo(index)) return false;
        const Section& s = sections[size_t(index)];
        const uint8_t* packets[3] = {s.headers.data(), s.headers.data() + s.sizes[0],
                                     s.headers.data() + s.sizes[0] + s.sizes[1]};
        if (const plat::media::MediaError e = decoder.Open(packets, s.sizes)) {
            TraceLine("Ogg Vorbis: %s\n", e.text.c_str());
            return false;
        }
        if (decoder.Channels() != channels || decoder.Channels() != info.channels) return false;
        current = index;
        return true;
    }

    // ---- decoding

    void Restart(int64_t byteOffset, bool anchorAt, int64_t position) {
        const Section& s = sections[size_t(current)];
        SeekBytes(byteOffset);
        ogg_stream_reset_serialno(&stream, static_cast<int>(s.serial));
        lastBlock = -1;
        primed = false;
        havePrevious = false;
        pendingCount = 0;
        anchored = anchorAt;
        decodePos = position;
    }

    void KeepPrevious(const ogg_packet& packet) {
        previous.assign(packet.packet, packet.packet + packet.bytes);
        havePrevious = true;
    }

    void Unanchor() {
        anchored = false;
        primed = false;
        lastBlock = -1;
        havePrevious = false;
    }

    // The page of section `s` to decode from for local sample `target`: the
    // last one whose granule position is at most the target (offset -1: the
    // section's start).
    GranulePage Bisect(const Section& s, int64_t target) {
        GranulePage best;
        int64_t lo = s.data, hi = s.end;
        while (hi - lo > kLinearBytes) {
            const int64_t mid = lo + (hi - lo) / 2;
            SeekBytes(mid);
            const GranulePage found = NextGranulePage(s.serial, hi);
            if (found.offset >= 0 && found.granule <= target) {
                best = found;
                lo = found.offset + found.size;
            } else {
                hi = mid;
            }
        }
        SeekBytes(lo);
        for (;;) {
            const GranulePage found = NextGranulePage(s.serial, s.end);
            if (found.offset < 0 || found.granule > target) break;
            best = found;
        }
        return best;
    }

    // Sets decoding up so that the samples from `position` come next, from the
    // last page whose granule position is at most the position in its section
    // and at most `atMost` (-1: any).
    bool Seek(int64_t position, int64_t atMost) {
        size_t index = 0;
        while (index + 1 < sections.size() && sections[index + 1].first <= position) ++index;
        if (!LoadSection(static_cast<int>(index))) {
            current = -1;
            return false;
        }
        const Section& s = sections[index];
        const int64_t local = position - s.first;
        const int64_t target = atMost >= 0 ? std::min(local, atMost) : local;
        const GranulePage page = target > 0 ? Bisect(s, target) : GranulePage{};
        want = position;
        if (page.offset < 0) {
            Restart(s.data, true, s.first);
            seekTarget = -1;
        } else {
            Restart(page.offset, false, 0);
            seekTarget = position;
            seekFrom = page.granule;
        }
        return true;
    }

    bool NextSection() {
        const int index = current + 1;
        if (index >= static_cast<int>(sections.size()) || !LoadSection(index)) return false;
        Restart(sections[size_t(index)].data, true, sections[size_t(index)].first);
        want = sections[size_t(index)].first;
        return true;
    }

    // A jump whose page did not tell the position in time starts again a page earlier
    // (its granule position less than the one tried), at most kSeekRetries times; then
    // from the section's start, which always knows its position.
    bool RetryEarlier() {
        const int64_t target = seekTarget;
        if (target < 0) return false;
        ++seekTries;
        return Seek(target, seekTries < kSeekRetries ? std::max<int64_t>(seekFrom - 1, 0) : 0);
    }

    // Decodes packets until some samples are pending; false at the end.
    bool Produce() {
        for (;;) {
            if (current < 0) return false;
            const Section& s = sections[size_t(current)];
            const int64_t end = s.first + s.length;
            if (anchored && decodePos >= end) {
                if (!NextSection()) return false;
                continue;
            }
            ogg_packet packet;
            const int r = ogg_stream_packetout(&stream, &packet);
            if (r < 0) {
                Damage("a page is missing");
                Unanchor();
                continue;
            }
            if (r == 0) {
                ogg_page page;
                if (NextPage(page, s.end) < 0) {
                    if (!anchored && seekTarget >= 0) {
                        if (!RetryEarlier()) return false;
                    } else if (!NextSection()) {
                        return false;
                    }
                    continue;
                }
                if (static_cast<uint32_t>(ogg_page_serialno(&page)) == s.serial) ogg_stream_pagein(&stream, &page);
                continue;
            }
            const long block = vorbis_packet_blocksize(&info, &packet);
            if (block < 0) continue;  // not an audio packet: the library passes it by too
            // The samples a packet completes: the later half of the one before and the
            // earlier half of its own (none for the first after a reset).
            const int span = lastBlock < 0 ? 0 : static_cast<int>((lastBlock + block) / 4);
            lastBlock = block;
            if (!anchored) {
                // Not decoded: the end of a page tells the position (except the stream's
                // last, trimmed one), and what lies before it lies before the target.
                KeepPrevious(packet);
                if (packet.granulepos < 0) continue;
                if (packet.e_o_s) {
                    if (!RetryEarlier()) return false;
                    continue;
                }
                decodePos = s.first + packet.granulepos;
                if (seekTarget >= 0 && decodePos > seekTarget) {
                    // The target passed unseen: the jump started at a page that holds only
                    // the end of a packet begun before it.
                    if (!RetryEarlier()) return false;
                    continue;
                }
                anchored = true;
                seekTarget = -1;
                continue;
            }
            if (!primed) {
                // Packets wholly before the first sample wanted are only counted; the one
                // before the first decoded primes the decoder's overlap.
                if (decodePos + span <= want) {
                    decodePos += span;
                    KeepPrevious(packet);
                    continue;
                }
                decoder.Reset();
                if (havePrevious) {
                    const float* const* none = nullptr;
                    int zero = 0;
                    if (decoder.Decode(previous.data(), previous.size(), none, zero) || zero != 0) {
                        Damage("a packet the decoder refused");
                        Unanchor();
                        continue;
                    }
                }
                primed = true;
            }
            const float* const* samples = nullptr;
            int frames = 0;
            if (decoder.Decode(packet.packet, static_cast<size_t>(packet.bytes), samples, frames)) {
                Damage("a packet the decoder refused");
                Unanchor();
                continue;
            }
            if (frames != span) {
                Damage("a packet of unexpected length");
                Unanchor();
                continue;
            }
            pendingPos = decodePos;
            decodePos += frames;
            int count = frames;
            if (pendingPos + count > end) count = static_cast<int>(std::max<int64_t>(end - pendingPos, 0));
            if (count <= 0) continue;
            planes = samples;
            pendingAt = 0;
            pendingCount = count;
            return true;
        }
    }

    // Pending samples into `out` (16-bit interleaved, any address).
    void Give(uint8_t* out, int frames) {
        const float* at[2] = {planes[0] + pendingAt, channels > 1 ? planes[1] + pendingAt : nullptr};
        if (reinterpret_cast<uintptr_t>(out) % alignof(int16_t) == 0) {
            plat::dsp::InterleaveToInt16(reinterpret_cast<int16_t*>(out), at, size_t(channels), size_t(frames));
        } else {
            const int step = static_cast<int>(scratch.size()) / channels;
            for (int done = 0; done < frames;) {
                const int n = std::min(step, frames - done);
                const float* part[2] = {at[0] + done, channels > 1 ? at[1] + done : nullptr};
                plat::dsp::InterleaveToInt16(scratch.data(), part, size_t(channels), size_t(n));
                std::memcpy(out + size_t(done) * 2 * channels, scratch.data(), size_t(n) * 2 * channels);
                done += n;
            }
        }
        pendingAt += frames;
        pendingCount -= frames;
        pendingPos += frames;
    }
};

OggPageDecoder::OggPageDecoder() = default;
OggPageDecoder::~OggPageDecoder() = default;

namespace ogg_page_detail {

// The library handle has the tables of a seekable stream of sections.
bool HasSections(const OggVorbis_File& library) {
    return library.seekable != 0 && library.links >= 1 && library.links <= kMaxOggSections &&
           library.vi != nullptr && library.offsets != nullptr && library.dataoffsets != nullptr &&
           library.serialnos != nullptr && library.pcmlengths != nullptr;
}

}  // namespace ogg_page_detail

bool OggPageDecoder::State::OpenFile(const char* path, const OggVorbis_File& library) {
    if (path == nullptr || !HasSections(library)) return false;
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    fileSize = st.st_size;
    int64_t first = 0;
    for (int i = 0; i < library.links; ++i) {
        Section s;
        s.begin = library.offsets[i];
        s.data = library.dataoffsets[i];
        // The library's last offset is the start of the last page: the last section runs to
        // the end of the file.
        s.end = i + 1 < library.links ? std::min<int64_t>(library.offsets[i + 1], fileSize) : fileSize;
        s.serial = static_cast<uint32_t>(library.serialnos[i]);
        s.first = first;
        s.length = library.pcmlengths[2 * i + 1];
        if (s.length < 0 || s.begin < 0 || s.begin > s.end) return false;
        first += s.length;
        sections.push_back(std::move(s));
    }
    return true;
}

OggPageDecoder::State::HeaderCheck OggPageDecoder::State::CheckHeaders() {
    for (size_t i = 0; i < sections.size(); ++i) {
        if (!ReadHeaders(static_cast<int>(i))) return HeaderCheck::Unread;
        const Section& s = sections[i];
        const uint8_t* packets[3] = {s.headers.data(), s.headers.data() + s.sizes[0],
                                     s.headers.data() + s.sizes[0] + s.sizes[1]};
        current = -1;
        if (const plat::media::MediaError e = decoder.Open(packets, s.sizes)) {
            TraceLine("Ogg Vorbis: section %zu: %s\n", i, e.text.c_str());
            return HeaderCheck::Refused;
        }
        current = static_cast<int>(i);
    }
    return HeaderCheck::Sound;
}

OggPageOpen OggPageDecoder::Open(const char* path, const OggVorbis_File& library) {
    state_.reset();
    length_ = 0;
    channels_ = 0;
    auto state = std::make_unique<State>();
    if (!state->OpenFile(path, library)) return OggPageOpen::Library;
    switch (state->CheckHeaders()) {
        case State::HeaderCheck::Refused: return OggPageOpen::Damaged;
        case State::HeaderCheck::Unread: return OggPageOpen::Library;
        case State::HeaderCheck::Sound: break;
    }
    const int channels = library.vi[0].channels;
    const long rate = library.vi[0].rate;
    if (channels < 1 || channels > 2) return OggPageOpen::Library;
    state->channels = channels;
    for (int i = 0; i < library.links; ++i) {
        if (library.vi[i].channels != channels || library.vi[i].rate != rate || library.pcmlengths[2 * i] != 0 ||
            state->decoder.Channels() != channels) {
            TraceLine("Ogg Vorbis: section %d differs from the first or starts later: decoded by the library\n", i);
            return OggPageOpen::Library;
        }
    }
    for (size_t i = 0; i < state->sections.size(); ++i) {
        if (!state->ParseInfo(static_cast<int>(i)) || !state->StartsAtZero(state->sections[i])) {
            TraceLine("Ogg Vorbis: section %zu has samples to skip or starts later: decoded by the library\n", i);
            return OggPageOpen::Library;
        }
    }
    if (!state->LoadSection(0)) return OggPageOpen::Library;
    state->Restart(state->sections[0].data, true, 0);
    state->next = 0;
    length_ = state->sections.back().first + state->sections.back().length;
    channels_ = channels;
    state_ = std::move(state);
    return OggPageOpen::Taken;
}

namespace ogg_page_detail {
std::atomic<uint64_t> g_takes{0};
}  // namespace ogg_page_detail

OggPageOpen OggPageDecoder::Choose(const char* path, const OggVorbis_File& library,
                                   std::unique_ptr<OggPageDecoder>& pages) {
    pages.reset();
    auto decoder = std::make_unique<OggPageDecoder>();
    switch (decoder->Open(path, library)) {
        case OggPageOpen::Taken: {
            // The library's length is the stream's: a disagreement leaves the stream to it.
            int64_t total = ov_pcm_total(const_cast<OggVorbis_File*>(&library), -1);
            if (total < 0) total = 0;
            if (decoder->Length() != total) return OggPageOpen::Library;
            pages = std::move(decoder);
            g_takes.fetch_add(1, std::memory_order_relaxed);
            return OggPageOpen::Taken;
        }
        case OggPageOpen::Damaged:
            TraceLine("Ogg Vorbis: a damaged setup header: not opened\n");
            return OggPageOpen::Damaged;
        case OggPageOpen::Library: break;
    }
    return OggPageOpen::Library;
}

uint64_t OggPageDecoder::Takes() { return g_takes.load(std::memory_order_relaxed); }

bool OggPageDecoder::HeadersDecodable(const char* path, const OggVorbis_File& library) {
    State state;
    if (!state.OpenFile(path, library)) return true;  // not checked: the library's word stands
    return state.CheckHeaders() != State::HeaderCheck::Refused;
}

uint32_t OggPageDecoder::Read(int64_t position, void* out, uint32_t frames, bool& sought) {
    sought = false;
    if (!state_ || position < 0 || position >= length_) return 0;
    State& st = *state_;
    const uint64_t frameBytes = 2 * uint64_t(channels_);
    auto* bytes = static_cast<uint8_t*>(out);
    if (position != st.next) {
        sought = true;
        st.seekTries = 0;
        st.next = -1;
        if (!st.Seek(position, -1)) return 0;
    }
    if (st.current < 0) return 0;
    uint32_t got = 0;
    while (got < frames) {
        const int64_t need = position + got;
        if (st.pendingCount > 0) {
            if (st.pendingPos < need) {
                const int skip = static_cast<int>(std::min<int64_t>(st.pendingCount, need - st.pendingPos));
                st.pendingAt += skip;
                st.pendingCount -= skip;
                st.pendingPos += skip;
            } else if (st.pendingPos > need) {
                // What could not be decoded (a lost page) is silence.
                const auto gap = static_cast<uint32_t>(std::min<int64_t>(st.pendingPos - need, frames - got));
                std::memset(bytes + got * frameBytes, 0, gap * frameBytes);
                got += gap;
            } else {
                const int n = static_cast<int>(std::min<int64_t>(st.pendingCount, frames - got));
                st.Give(bytes + got * frameBytes, n);
                got += static_cast<uint32_t>(n);
            }
            continue;
        }
        if (!st.Produce()) break;
    }
    st.next = got == frames ? position + got : -1;
    return got;
}
