#include "app/prelisten/prelisten.h"

#include <fcntl.h>
#include <unistd.h>

#include "app/prelisten/prelisten_services.h"
#include "core/log/logger.h"
#include "model/loading/file_kind_queries.h"
#include "model/media/file_kinds.h"
#include "model/projects/project_close.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/clock.h"
#include "platform/riff/mmio.h"

namespace {

// Raw PCM read from the handed-over file.
constexpr int32_t kPreviewRawPcm = 8;
// A stop that plays out nothing more.
constexpr uint32_t kStopAtOnce = 0;

PreListenState g_state;

struct BusyScope {
    BusyScope() { g_state.busy = true; }
    ~BusyScope() { g_state.busy = false; }
};

// The file offset of the wave data, or -1 when the file is not a readable
// RIFF WAVE with a "data" chunk.
int64_t WaveDataOffset(const std::string& path) {
    HMMIO file = mmioOpen(path.c_str(), MMIO_READ);
    if (file == nullptr) return -1;
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    int64_t offset = -1;
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == 0) {
        MMCKINFO data{};
        data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) == 0) offset = data.dwDataOffset;
    }
    mmioClose(file);
    return offset;
}

// The kinds that some player pre-listens (every other kind plays nothing).
bool HasPlayer(int32_t kind) {
    static constexpr int32_t kPlayed[] = {45, 48, 49, 50, 51, 53, 103, 104, 105, 111, 123, 124, 125, 200, 201, 202, 203};
    for (int32_t k : kPlayed)
        if (k == kind) return true;
    return false;
}

// Arrangement playback (a project plays); a preview plays no project.
bool ArrangementPlaying() { return IsPlaying(nullptr, 0) && GetPlayingProject() != nullptr; }

int PlayWaveFile(const std::string& path) {
    WaveFileInfo info;
    const int64_t dataOffset = WaveDataOffset(path);
    if (dataOffset < 0 || GetWaveFileInfo(path.c_str(), &info) != 0) {
        TraceLine("%s(%ld) PlayWave - ERROR failed to get IFI for %s\n", __FILE__, static_cast<long>(__LINE__),
                  path.c_str());
        return 0;
    }
    // Deeper samples are not pre-listened, and said nowhere.
    if (info.bitsPerSample > 16) return 0;
    // Arrangement playback keeps the device: nothing starts.
    if (ArrangementPlaying()) return 1;
    if (GetPlaybackServices() == nullptr) {
        TraceLine("PlayWave: audio playback is not available (%s)\n", path.c_str());
        return 0;
    }
    if (info.channels < 1 || info.channels > 8 || (info.bitsPerSample != 8 && info.bitsPerSample != 16)) return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::lseek(fd, dataOffset, SEEK_SET) != dataOffset) {
        if (fd >= 0) ::close(fd);
        TraceLine("PlayWave: cannot read %s\n", path.c_str());
        return 0;
    }
    PreviewStart start;
    start.kind = kPreviewRawPcm;
    start.channels = info.channels;
    start.bits = info.bitsPerSample;
    start.rate = SnapPreListenRate(info.sampleRate);
    start.files[0] = fd;  // the play unit takes the file over
    start.fileCount = 1;
    start.bytes = info.dataSize;
    std::string error;
    if (!StartPreviewPlayback(start, error)) {
        TraceLine("PlayWave: %s cannot be played: %s\n", path.c_str(), error.c_str());
        return 0;
    }
    return 1;
}

}  // namespace

int32_t SnapPreListenRate(int32_t rate) {
    struct Snap {
        int32_t low, high, rate;
    };
    static constexpr Snap kSnaps[] = {
        {44090, 44110, 44100}, {47990, 48010, 48000}, {22040, 22060, 22050}, {23990, 24010, 24000}};
    for (const Snap& s : kSnaps)
        if (rate >= s.low && rate <= s.high) return s.rate;
    return rate;
}

bool IsPreListenRunning(const std::string& path) {
    if (g_state.lastFile.empty() || path != g_state.lastFile) return false;
    return static_cast<int32_t>(plat::clock::TickCount() - g_state.endTime) < 0;
}

const PreListenState& GetPreListenState() { return g_state; }
void ResetPreListenState() { g_state = {}; }

int PlayWave(const std::string& path) {
    BusyScope busy;
    IPreListenServices& players = PreListenServices();
    players.StopMediaPreview();
    g_state.startTime = 0;
    // "Still playing": any playback (the preview included) or a timed pre-listen of this file.
    const bool stillPlaying = IsPlaying(nullptr, 1) || IsPreListenRunning(path);
    if (!ArrangementPlaying() && IsPlaying(nullptr, 1)) {
        StopPlayback(kStopAtOnce);
        AbortPlayback();
    }
    if (!g_state.currentFile.empty() && path == g_state.currentFile && stillPlaying) {
        g_state.currentFile.clear();
        g_state.lastFile.clear();
        return 1;
    }
    CloseUnusedWaveProjekte();
    g_state.currentFile = path;
    const int32_t kind = GetFileKindInfo(path.c_str(), "MAINFRM", __LINE__, nullptr);
    if (kind != kFileKindMpegAudio) players.StopStreamAudio();
    if (kind == kFileKindWave) return PlayWaveFile(path);
    if (kind <= kFileKindUnknown) return 0;
    if (!HasPlayer(kind)) return 1;  // a kind that plays nothing
    int64_t lengthMs = 0;
    const int result = players.PlayOtherKind(kind, path, lengthMs);
    if (result != 0 && lengthMs > 0) {
        const uint32_t now = plat::clock::TickCount();
        g_state.startTime = now;
        g_state.lastFile = path;
        g_state.endTime = now + static_cast<uint32_t>(lengthMs);
    }
    return result;
}
