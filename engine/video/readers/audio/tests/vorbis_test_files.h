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

// An Ogg Vorbis stream written by libvorbisenc (quality 0.4) with exactly the comments
// given: `sample(channel, frame)`, or by default a tone, an upper partial and a little
// noise in every channel, each channel a little different. Empty when
// libvorbisenc refuses the rate and channels.
inline std::string EncodeWithLibrary(int rate, int channels, int frames, int serial = 7,
                                     const std::vector<std::string>& comments = {},
                                     std::function<float(int, int)> sample = {}) {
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
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const std::string& c : comments) vorbis_comment_add(&vc, c.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    ogg_packet header, commentPacket, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &commentPacket, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &commentPacket);
    ogg_stream_packetin(&os, &code);
    std::string out;
    ogg_page page;
    auto take = [&](ogg_page& pg) {
        out.append(reinterpret_cast<const char*>(pg.header), static_cast<size_t>(pg.header_len));
        out.append(reinterpret_cast<const char*>(pg.body), static_cast<size_t>(pg.body_len));
    };
    while (ogg_stream_flush(&os, &page) != 0) take(page);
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
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) take(page);
            }
        }
    }
    while (ogg_stream_flush(&os, &page) != 0) take(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
}  // namespace vorbis_test_files
