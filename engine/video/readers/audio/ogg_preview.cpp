#include "engine/video/readers/audio/ogg_preview.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "core/log/logger.h"
#include "engine/video/readers/audio/ogg_page_decoder.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "model/records/sample_memory_playback.h"

namespace {

// The preview stream: filled on the play unit's pump thread, opened and
// closed on the user-interface thread.
std::mutex g_lock;
// A stream the page layer takes is decoded by FFmpeg's decoder from g_pages (g_stream
// cleared), every other one by the library from g_stream.
OggVorbis_File g_stream{};
std::unique_ptr<OggPageDecoder> g_pages;
int64_t g_position = 0;  // the next sample g_pages gives
uint32_t g_frameBytes = 0;
bool g_open = false;

void CloseLocked() {
    if (g_open && !g_pages) ov_clear(&g_stream);
    g_pages.reset();
    g_open = false;
    std::memset(&g_stream, 0, sizeof g_stream);
}

// Fills `out` with whole frames from the page layer; the bytes written. The
// stream is closed once it gives fewer than asked (its end, or where it is cut).
uint32_t FillFromPagesLocked(char* out, uint32_t bytes) {
    const uint32_t frames = bytes / g_frameBytes;
    bool sought = false;
    const uint32_t got = frames > 0 ? g_pages->Read(g_position, out, frames, sought) : 0;
    g_position += got;
    if (got < frames || frames == 0) CloseLocked();
    return got * g_frameBytes;
}

}  // namespace

bool StartOggPreview(const char* path, int64_t* frames, uint32_t* rate) {
    int32_t channels = 0;
    uint32_t streamRate = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_open) {
            TraceLine("HEY!!! Hier spielt doch noch OGG-Preview!\n");
            CloseLocked();
        }
        if (!OpenOggStream(path, &g_stream)) return false;
        g_open = true;
        const vorbis_info* info = ov_info(&g_stream, -1);
        if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
            CloseLocked();
            return false;
        }
        channels = info->channels;
        const int64_t total = ov_pcm_total(&g_stream, -1);
        streamRate = static_cast<uint32_t>(info->rate);
        // FFmpeg's decoder over the page layer where it takes the stream; a damaged setup
        // header the library would fault on while decoding refuses the file.
        switch (OggPageDecoder::Choose(path, g_stream, g_pages)) {
            case OggPageOpen::Taken:
                ov_clear(&g_stream);
                std::memset(&g_stream, 0, sizeof g_stream);
                g_position = 0;
                g_frameBytes = static_cast<uint32_t>(channels) * 2u;
                break;
            case OggPageOpen::Damaged: CloseLocked(); return false;
            case OggPageOpen::Library:
                // The library stands in the last section of a chained file once it has found
                // them all: back to the first sample.
                if (ov_streams(&g_stream) > 1 && ov_seekable(&g_stream) != 0 && ov_pcm_seek(&g_stream, 0) != 0) {
                    CloseLocked();
                    return false;
                }
                break;
        }
        if (frames != nullptr) *frames = total > 0 ? total : 0;
        if (rate != nullptr) *rate = streamRate;
    }
    IPlaybackServices* engine = GetPlaybackServices();
    if (engine != nullptr) engine->SetPreviewFill(kOggPreviewKind, FillOggPreviewBuffer);
    PreviewStart start;
    start.kind = kOggPreviewKind;
    start.channels = channels;
    start.bits = 16;
    start.rate = static_cast<int32_t>(streamRate);
    std::string error;
    if (!StartPreviewPlayback(start, error)) {
        TraceLine("Ogg preview: %s\n", error.c_str());
        StopOggPreview();
        return false;
    }
    return true;
}

bool FillOggPreviewBuffer(PreviewFillRequest& request) {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_open || request.buffer == nullptr || request.bits != 16) return false;
    auto* out = static_cast<char*>(request.buffer);
    uint32_t done = 0;
    if (g_pages) done = FillFromPagesLocked(out, request.bytes);
    while (g_open && !g_pages && done < request.bytes) {
        int section = 0;
        const long n = ov_read(&g_stream, out + done, static_cast<int>(request.bytes - done), 0, 2, 1, &section);
        if (n <= 0) {
            CloseLocked();
            break;
        }
        done += static_cast<uint32_t>(n);
    }
    if (done < request.bytes) std::memset(out + done, 0, request.bytes - done);
    return done > 0;
}

void StopOggPreview() {
    std::lock_guard<std::mutex> hold(g_lock);
    CloseLocked();
}

bool IsOggPreviewOpen() {
    std::lock_guard<std::mutex> hold(g_lock);
    return g_open;
}
