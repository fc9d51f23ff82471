#pragma once
// Ogg Vorbis files for the tests and the fuzz seeds: streams written by
// libvorbisenc, and pages edited in place with their checksums made again.

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorbis_test_files {

// The Ogg page checksum (polynomial 0x04C11DB7, most significant bit first, no final xor).
inline uint32_t OggChecksum(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Every whole page of `file` through `edit` (the page, its number from 0), the checksums
// made again. A page the edit empties (returns false) is left out.
inline std::string EditPages(const std::string& file, const std::function<bool(std::string&, int)>& edit) {
    std::string out;
    int index = 0;
    for (size_t at = 0; at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0; ++index) {
        const auto* head = reinterpret_cast<const uint8_t*>(file.data() + at);
        size_t size = 27 + head[26];
        if (at + size > file.size()) break;
        for (int i = 0; i < head[26]; ++i) size += head[27 + i];
        if (at + size > file.size()) break;
        std::string page = file.substr(at, size);
        at += size;
        if (!edit(page, index)) continue;
        auto* bytes = reinterpret_cast<uint8_t*>(page.data());
        for (int i = 0; i < 4; ++i) bytes[22 + i] = 0;
        const uint32_t crc = OggChecksum(bytes, page.size());
        for (int i = 0; i < 4; ++i) bytes[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        out += page;
    }
    return out;
}

// The whole pages of `file`, one after the other.
inline std::vector<std::string> Pages(const std::string& file) {
    std::vector<std::string> pages;
    EditPages(file, [&pages](std::string& page, int) {
        pages.push_back(page);
        return true;
    });
    return pages;
}

inline int64_t PageGranule(const std::string& page) {
    uint64_t g = 0;
    for (int i = 7; i >= 0; --i) g = g << 8 | uint8_t(page[size_t(6 + i)]);
    return static_cast<int64_t>(g);
}
inline void SetPageGranule(std::string& page, int64_t granule) {
    for (int i = 0; i < 8; ++i) page[size_t(6 + i)] = static_cast<char>(uint64_t(granule) >> (8 * i));
}

// The same Ogg file with every page's stream serial number set to `serial`, so that two
// encodes can follow each other as the sections of one stream.
inline std::string WithSerial(const std::string& file, uint32_t serial) {
    return EditPages(file, [serial](std::string& page, int) {
        for (int i = 0; i < 4; ++i) page[size_t(14 + i)] = static_cast<char>(serial >> (8 * i));
        return true;
    });
}

// The pages that carry sound (a granule position past the headers' 0).
inline int SoundPages(const std::string& file) {
    int pages = 0;
    EditPages(file, [&pages](std::string& page, int) {
        pages += PageGranule(page) > 0;
        return true;
    });
    return pages;
}

// Ogg pages laid by hand: sound packets cut across pages of about `bytes`
// bytes each, so that packets span pages, some pages end no packet (granule
// position -1) and some end only a packet begun on an earlier page.
class SmallPages {
public:
    SmallPages(uint32_t serial, size_t bytes) : serial_(serial), bytes_(bytes) {}
    void Add(const uint8_t* packet, size_t size, int64_t granule) {
        size_t at = 0;
        for (;;) {
            const size_t segment = std::min<size_t>(255, size - at);
            lacing_.push_back(static_cast<char>(segment));
            body_.append(reinterpret_cast<const char*>(packet) + at, segment);
            at += segment;
            const bool last = segment < 255;
            if (last) granule_ = granule;
            if (lacing_.size() == 255 || body_.size() >= bytes_) Emit(false, !last);
            if (last) return;
        }
    }
    // Closes the page (the headers end on a page of their own).
    void Flush() {
        if (!lacing_.empty()) Emit(false, false);
    }
    std::string Finish() {
        Emit(true, false);
        return out_;
    }

private:
    void Emit(bool eos, bool continuesAfter) {
        std::string page = "OggS";
        page += '\0';
        page += static_cast<char>((continued_ ? 1 : 0) | (bos_ ? 2 : 0) | (eos ? 4 : 0));
        for (int i = 0; i < 8; ++i) page += static_cast<char>(uint64_t(granule_) >> (8 * i));
        for (int i = 0; i < 4; ++i) page += static_cast<char>(serial_ >> (8 * i));
        for (int i = 0; i < 4; ++i) page += static_cast<char>(sequence_ >> (8 * i));
        page += std::string(4, '\0');
        page += static_cast<char>(lacing_.size());
        page += lacing_ + body_;
        const uint32_t crc = OggChecksum(reinterpret_cast<const uint8_t*>(page.data()), page.size());
        for (int i = 0; i < 4; ++i) page[size_t(22 + i)] = static_cast<char>(crc >> (8 * i));
        out_ += page;
        ++sequence_;
        lacing_.clear();
        body_.clear();
        granule_ = -1;
        continued_ = continuesAfter;
        bos_ = false;
    }
    uint32_t serial_;
    size_t bytes_;
    uint32_t sequence_ = 0;
    std::string lacing_, body_, out_;
    int64_t granule_ = -1;
    bool continued_ = false, bos_ = true;
};

struct VorbisFileOptions {
    int serial = 7;
    std::vector<std::string> comments;
    std::function<float(int, int)> sample;  // (channel, frame) -> -1..1
    float quality = 0.4f;                   // -0.1..1
    size_t pageBytes = 0;                   // 0: libogg's pages, else SmallPages of this size
};

// An Ogg Vorbis stream written by libvorbisenc with exactly the comments given: the
// options' sound or by default a tone, an upper partial and a little noise in every
// channel, each channel a little different. Empty when libvorbisenc refuses the rate and
// channels.
inline std::string EncodeWithLibrary(int rate, int channels, int frames, VorbisFileOptions options = {}) {
    std::function<float(int, int)> sample = options.sample;
    if (!sample) {
        sample = [rate, noise = uint32_t(12345)](int c, int i) mutable {
            const double t = double(i) / rate;
            noise = noise * 1664525u + 1013904223u;
            return static_cast<float>(0.35 * std::sin(2 * M_PI * (440 + 110 * c) * t) +
                                      0.1 * std::sin(2 * M_PI * rate * 0.23 * t) +
                                      0.02 * (int32_t(noise) / 2147483648.0));
        };
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, options.quality) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const std::string& c : options.comments) vorbis_comment_add(&vc, c.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, options.serial);
    SmallPages small(static_cast<uint32_t>(options.serial), options.pageBytes);
    const bool bySmallPages = options.pageBytes > 0;
    ogg_packet header, commentPacket, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &commentPacket, &code);
    std::string out;
    ogg_page page;
    auto take = [&](ogg_page& pg) {
        out.append(reinterpret_cast<const char*>(pg.header), static_cast<size_t>(pg.header_len));
        out.append(reinterpret_cast<const char*>(pg.body), static_cast<size_t>(pg.body_len));
    };
    if (bySmallPages) {
        small.Add(header.packet, size_t(header.bytes), 0);
        small.Flush();
        small.Add(commentPacket.packet, size_t(commentPacket.bytes), 0);
        small.Add(code.packet, size_t(code.bytes), 0);
        small.Flush();
    } else {
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &commentPacket);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &page) != 0) take(page);
    }
    for (int done = 0; done <= frames;) {
        const int n = std::min(4096, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = sample(c, done + i);
        }
        vorbis_analysis_wrote(&vd, n);
        done += n > 0 ? n : 1;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                if (bySmallPages) {
                    small.Add(packet.packet, size_t(packet.bytes), packet.granulepos);
                    continue;
                }
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) take(page);
            }
        }
    }
    if (bySmallPages) {
        out = small.Finish();
    } else {
        while (ogg_stream_flush(&os, &page) != 0) take(page);
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
}  // namespace vorbis_test_files
