#include "engine/video/import/file_preview.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "core/events/program_events.h"
#include "engine/video/import/compressed_audio_import.h"
#include "model/records/sample_memory_playback.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/sample_source.h"

namespace {

constexpr int kPlayStateStarted = 5;
constexpr int kPlayStateStopped = 6;

struct FilePreview {
    std::string file;
    plat::media::AudioDecoder sound;
    std::unique_ptr<plat::media::SampleSource> pictures;  // video files only
    int64_t framesShown = 0;
    bool active = false;
};

// The one preview. The fill runs on the play unit's thread, start and stop
// on the user-interface thread: every use holds the lock. Pictures are
// decoded under a lock of their own, taken before the preview's lock, so
// the sound fill never waits for a picture; the preview is only taken away
// while no picture is being decoded.
std::mutex g_picturesLock;
std::mutex g_lock;
std::unique_ptr<FilePreview> g_preview;

void Deactivate(bool broadcast) {
    std::unique_ptr<FilePreview> ending;
    {
        std::lock_guard<std::mutex> pictures(g_picturesLock);
        std::lock_guard<std::mutex> lock(g_lock);
        ending = std::move(g_preview);
    }
    if (ending == nullptr) return;
    if (IPlaybackServices* engine = GetPlaybackServices()) {
        engine->AbortPlayback();
        engine->SetPreviewFill(kFilePreviewKind, nullptr);
    }
    if (broadcast && ending->active) BroadcastPlayState(nullptr, kPlayStateStopped);
}

}  // namespace

bool StartDirectShowPreview(const std::string& path, void* user) {
    std::string running;
    bool wasActive = false;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_preview != nullptr) {
            running = g_preview->file;
            wasActive = g_preview->active;
        }
    }
    if (!running.empty()) {
        // A preview that ended by itself is only cleared away.
        Deactivate(wasActive);
        if (wasActive && running == path) return false;  // the call toggles the preview off
    }
    IPlaybackServices* engine = GetPlaybackServices();
    if (engine == nullptr) return false;

    auto preview = std::make_unique<FilePreview>();
    preview->file = path;
    plat::media::AudioOptions options;
    options.layout = plat::media::SampleLayout::Int16;
    if (preview->sound.Open(path, options)) return false;
    if (IsDirectShowVideoFile(path)) {
        preview->pictures = std::make_unique<plat::media::SampleSource>();
        if (preview->pictures->Open(path, plat::media::StreamKind::Video, plat::media::SampleSubtype::Rgb24))
            preview->pictures.reset();  // a video file without pictures plays its sound only
    }
    PreviewStart start;
    start.kind = kFilePreviewKind;
    start.channels = preview->sound.Channels();
    start.bits = 16;
    start.rate = preview->sound.SampleRate();
    start.user = user;
    preview->active = true;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_preview = std::move(preview);
    }
    engine->SetPreviewFill(kFilePreviewKind, &FillDirectShowPreviewBuffer);
    std::string error;
    if (!engine->StartPreviewPlayback(start, error)) {
        Deactivate(false);
        return false;
    }
    BroadcastPlayState(nullptr, kPlayStateStarted);
    return true;
}

void StopDirectShowPreview() { Deactivate(true); }

bool FillDirectShowPreviewBuffer(PreviewFillRequest& request) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_preview == nullptr || !g_preview->active || request.buffer == nullptr) return false;
    FilePreview& p = *g_preview;
    const int frameBytes = p.sound.BytesPerFrame();
    if (request.bits != 16 || request.channels != p.sound.Channels() || frameBytes <= 0) {
        p.active = false;
        return false;
    }
    const uint32_t frames = request.bytes / static_cast<uint32_t>(frameBytes);
    auto* out = static_cast<uint8_t*>(request.buffer);
    uint32_t filled = 0;
    while (filled < frames) {
        int got = 0;
        if (p.sound.Read(out + size_t{filled} * frameBytes, static_cast<int>(frames - filled), got) || got <= 0)
            break;
        filled += static_cast<uint32_t>(got);
    }
    std::memset(out + size_t{filled} * frameBytes, 0, request.bytes - size_t{filled} * frameBytes);
    if (filled == 0) p.active = false;  // the end of the sound ends the preview
    return filled > 0;
}

void CheckDirectShowPreview() {
    bool ended = false;
    {
        std::lock_guard<std::mutex> picturesLock(g_picturesLock);
        plat::media::SampleSource* pictures = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_lock);
            if (g_preview == nullptr || !g_preview->active || g_preview->pictures == nullptr) return;
            pictures = g_preview->pictures.get();
        }
        // The preview stays while the pictures lock is held.
        plat::media::MediaSample sample;
        ended = static_cast<bool>(pictures->NextSample(sample));
        if (!ended) {
            std::lock_guard<std::mutex> lock(g_lock);
            if (g_preview != nullptr) ++g_preview->framesShown;
        }
    }
    if (ended) StopDirectShowPreview();
}

bool IsDirectShowPreviewActive() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_preview != nullptr && g_preview->active;
}

std::string DirectShowPreviewFile() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_preview != nullptr ? g_preview->file : std::string();
}

int64_t DirectShowPreviewFramesShown() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_preview != nullptr ? g_preview->framesShown : 0;
}
