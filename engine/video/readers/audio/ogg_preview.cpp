#include "engine/video/readers/audio/ogg_preview.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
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
OggVorbis_File g_stream{};
bool g_open = false;

void CloseLocked() {
    if (g_open) ov_clear(&g_stream);
    g_open = false;
    std::memset(&g_stream, 0, sizeof g_stream);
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
        // A damaged setup header the library would fault on while decoding.
        if (!OggPageDecoder::HeadersDecodable(path, g_stream)) {
            CloseLocked();
            return false;
        }
        const vorbis_info* info = ov_info(&g_stream, -1);
        if (info == nullptr || info->channels < 1 || info->channels > 8 || info->rate <= 0) {
            CloseLocked();
            return false;
        }
        channels = info->channels;
        const int64_t total = ov_pcm_total(&g_stream, -1);
        if (frames != nullptr) *frames = total > 0 ? total : 0;
        streamRate = static_cast<uint32_t>(info->rate);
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
    while (done < request.bytes) {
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
