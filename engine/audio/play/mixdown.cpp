/*
 * Mixing runs through MixRangeIntoBuffers, which drives play unit 0 in a loop and hands each
 * filled buffer to a sink; MixRangeIntoFile supplies a sink that writes to a descriptor,
 * WriteMixToWaveFile puts a WAV header around that, and MixToFile opens the result as a project.
 * Session recording is a separate path that shares only the header and write helpers:
 * OpenMixToFileIfAsked, then FinishPlayBuffer for each buffer, then CloseMixToFile, with g_session
 * as the state between them. Both paths write a header with a data size of zero first and patch it
 * once the length is known.
 */
#include "engine/audio/play/mixdown.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "core/log/logger.h"
#include "engine/audio/play/play_questions_ui.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/media/wave_file_open.h"
#include "model/records/arrangement_mixdown.h"
#include "model/records/program_settings.h"
#include "platform/audio/wave_format.h"
#include "platform/base/byte_order.h"

namespace {

// Guards g_session. It is not recursive, so a function holding it must not call another one here
// that takes it.
std::mutex g_sessionMutex;

// The one recording in progress; fd -1 means there is none.
struct SessionFile {
    int fd = -1;
    std::string path;
    // Grows only after a buffer is written in full, so the patched header never counts a partly
    // written one.
    int64_t dataBytes = 0;
    // Set by the first failed write; later buffers are then skipped, but the file stays open until
    // CloseMixToFile.
    bool failed = false;
};
SessionFile g_session;

// Loops because write may accept fewer bytes than asked: of 4096 bytes, a first call may take 1000
// and the next is offered the remaining 3096. With n of 0 it succeeds without writing.
bool WriteAll(int fd, const void* data, int64_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, static_cast<size_t>(n));
        if (w <= 0) return false;
        p += w;
        n -= w;
    }
    return true;
}

// "RIFF" size "WAVE" "fmt " ... "data" size, with the sizes for dataBytes.
std::string WaveHeaderBytes(int32_t rate, int32_t channels, int32_t bits, int64_t dataBytes) {
    const std::string fmt = plat::audio::FormatChunk(
        plat::audio::MakeFormat(static_cast<DWORD>(rate), static_cast<WORD>(channels), static_cast<WORD>(bits)));
    // The explicit length 20 keeps the embedded zero bytes, which would otherwise end the string
    // at the first one. The format size field is the last four of these bytes, at offset 16.
    std::string h("RIFF\0\0\0\0WAVEfmt \0\0\0\0", 20);
    plat::StoreLe32(h, 16, static_cast<uint32_t>(fmt.size()));
    h += fmt;
    h += std::string("data\0\0\0\0", 8);
    plat::StoreLe32(h, h.size() - 4, static_cast<uint32_t>(dataBytes));
    // The RIFF size leaves out its own 8-byte prefix. With a 16-byte format block the header is 20
    // + 16 + 8 = 44 bytes, so 1000 data bytes give 1036.
    plat::StoreLe32(h, 4, static_cast<uint32_t>(h.size() - 8 + dataBytes));
    return h;
}

// Rewrites the header in place; pwrite leaves the file offset alone. Rate, channels and bits must
// be those of the first header, so that the length matches and no sample is overwritten.
bool PatchWaveHeader(int fd, int32_t rate, int32_t channels, int32_t bits, int64_t dataBytes) {
    const std::string h = WaveHeaderBytes(rate, channels, bits, dataBytes);
    return ::pwrite(fd, h.data(), h.size(), 0) == static_cast<ssize_t>(h.size());
}

// Keeps a project's play mode and marked range and restores them.
class PlayStateKeeper {
public:
    explicit PlayStateKeeper(ProjektInfo* pi)
        : pi_(pi), mode_(GetProjectPlayMode(pi)), left_(pi->pi_RangeInfo.ri_Left), right_(pi->pi_RangeInfo.ri_Right) {}
    ~PlayStateKeeper() {
        SetProjectPlayMode(pi_, mode_);
        pi_->pi_RangeInfo.ri_Left = left_;
        pi_->pi_RangeInfo.ri_Right = right_;
    }
    PlayStateKeeper(const PlayStateKeeper&) = delete;
    PlayStateKeeper& operator=(const PlayStateKeeper&) = delete;

private:
    ProjektInfo* pi_;
    uint32_t mode_;
    int32_t left_;
    int32_t right_;
};

}  // namespace

bool MixRangeIntoBuffers(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames,
                         const MixBufferSink& sink) {
    if (pi == nullptr || pi->pi_Size <= 0) return false;
    if (start < 0) start = 0;
    // Cuts the range at the project's end: with a size of 1000, start 900 and 500 frames asked, n
    // is 100. A start at or past the end gives n <= 0 and fails before playback is touched.
    const int64_t n = std::min(frames, static_cast<int64_t>(pi->pi_Size) - start);
    if (n <= 0) return false;
    if (bufferFrames <= 0)
        bufferFrames = pi->pi_Type == PI_TYPE_VIRTUAL ? ProgramSetting(&ProgramSettings::StudioBuffer)
                                                      : ProgramSetting(&ProgramSettings::TestBuffer1);
    StopPlaybackNow(0);
    CloseAllWaveOut();
    // Created before the range and mode are changed, so it saves the caller's values. It is
    // destroyed on return, after CloseWaveOut, and so restores them on failure too.
    PlayStateKeeper keep(pi);
    pi->pi_RangeInfo.ri_Left = static_cast<int32_t>(start);
    pi->pi_RangeInfo.ri_Right = static_cast<int32_t>(start + n);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE);
    SetExportRunning(true);
    PlayUnit* pu = &PlayUnits()[0];
    bool ok = PreparePlayUnit(pu, pi, -1, nullptr);
    if (ok) {
        // The mix is always 16-bit stereo, one buffer slot reused.
        pu->pu_Channels = 2;
        pu->pu_BufferCount = 1;
        // These sizes replace the unit's own after PreparePlayUnit and must be set before
        // AllocPlayBuffers.
        pu->pu_FillSamples = pu->pu_BufferSamples = bufferFrames;
        pu->pu_BufferBytes = bufferFrames * pu->BlockAlign();
        pu->pu_TrackMix.assign(static_cast<size_t>(bufferFrames) * 2, 0);
        ok = AllocPlayBuffers(pu);
        pu->pu_Position = start;
        pu->pu_MixIndex = 100;
        pu->pu_EndStage = 0;
    }
    for (int64_t done = 0; ok && done < n;) {
        // With n = 100 and 64-frame buffers the passes take 64 and then 36 frames. Fill size and
        // byte count are set again on each pass so that the last one is short, while the
        // allocation stays at full size.
        const auto m = static_cast<int32_t>(std::min<int64_t>(bufferFrames, n - done));
        pu->pu_FillSamples = m;
        pu->pu_BufferBytes = m * pu->BlockAlign();
        ok = FillPlayBuffer(pu, 0) && sink(reinterpret_cast<const int16_t*>(pu->pu_Buffer[0].data()), m);
        done += m;
    }
    if (!ok) TraceLine("MixRangeIntoBuffers: the mixdown failed\n");
    // Reached on success and failure alike, so the unit is closed and the export flag cleared
    // however the loop ended.
    CloseWaveOut(pu);
    SetExportRunning(false);
    return ok;
}

namespace {

class EngineMixdown final : public IArrangementMixdown {
public:
    bool Mix(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames, const MixdownSink& sink) override {
        return MixRangeIntoBuffers(pi, start, frames, bufferFrames, sink);
    }
};

}  // namespace

IArrangementMixdown* EngineArrangementMixdown() {
    // One shared instance, created on the first call; the caller gets a pointer but must not
    // delete it.
    static EngineMixdown mixdown;
    return &mixdown;
}

bool MixRangeIntoFile(ProjektInfo* pi, int fd, int64_t frames, bool mono, int64_t start, int32_t bufferFrames) {
    // Lives outside the sink so that its storage is reused from buffer to buffer.
    std::vector<int16_t> left;
    return MixRangeIntoBuffers(pi, start, frames, bufferFrames, [&](const int16_t* s, int64_t m) {
        if (!mono) return WriteAll(fd, s, m * 4);
        left.resize(static_cast<size_t>(m));
        // The samples are interleaved, so left samples sit at even indexes: frame 3 is s[6]. The
        // right channel is dropped, not mixed in.
        for (int64_t i = 0; i < m; ++i) left[static_cast<size_t>(i)] = s[i * 2];
        return WriteAll(fd, left.data(), m * 2);
    });
}

bool WriteMixToWaveFile(ProjektInfo* pi, const std::string& path, int64_t frames, bool mono, int64_t start,
                        int32_t bufferFrames) {
    if (pi == nullptr) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        TraceLine("WriteMixToWaveFile: cannot create %s\n", path.c_str());
        return false;
    }
    const int32_t channels = mono ? 1 : 2;
    const int32_t rate = pi->pi_Periods;
    const std::string header = WaveHeaderBytes(rate, channels, 16, 0);
    bool ok = WriteAll(fd, header.data(), static_cast<int64_t>(header.size()));
    ok = ok && MixRangeIntoFile(pi, fd, frames, mono, start, bufferFrames);
    if (ok) {
        // The data size is measured from the file, not taken from `frames`, because the mix may
        // have been cut at the project's end.
        const off_t end = ::lseek(fd, 0, SEEK_END);
        ok = end > 0 && PatchWaveHeader(fd, rate, channels, 16, end - static_cast<off_t>(header.size()));
    }
    // close comes first in the expression so that it runs even when ok is already false; its own
    // failure also fails the file.
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    return ok;
}

ProjektInfo* MixToFile(ProjektInfo* pi, const std::string& path, int32_t mode, int64_t start, int64_t end, bool& ok) {
    ok = false;
    if (pi == nullptr || path.empty() || end <= start) return nullptr;
    if (!WriteMixToWaveFile(pi, path, end - start, false, start)) return nullptr;
    if (mode == 1) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        // The only case where null is returned with ok true.
        ok = true;
        return nullptr;
    }
    ProjektInfo* mix = OpenWaveFileAsProjekt(path);
    if (mix == nullptr) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return nullptr;
    }
    ok = true;
    return mix;
}

std::string MakeUniqueMixName(const std::string& name, const std::string& folder) {
    // Only the stem is used, so a folder or extension in `name` is dropped: "a/song.wav" gives
    // "song0.HDP" as the first candidate.
    std::string title = std::filesystem::path(name).stem().string();
    if (title.empty()) title = "MIXDOWN";
    for (int n = 0; n < 100; ++n) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / (title + std::to_string(n) + ".HDP");
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec)) return candidate.string();
    }
    return std::string();
}

// --- Play-session recording ---------------------------------------------------

std::string PlaySessionPath(ProjektInfo* pi) {
    std::string folder = ProjectLookupServices().GetFolderByType(6, pi);
    if (folder.empty()) folder = std::filesystem::temp_directory_path().string();
    // back() needs a non-empty string, which the fallback to the temporary folder provides.
    if (folder.back() != '/') folder += '/';
    return folder + "MixToFile.wv";
}

bool OpenMixToFileIfAsked(PlayUnit* pu) {
    // Finishes a recording still open before its state is replaced. This must come before the lock
    // is taken, since CloseMixToFile locks the same mutex.
    CloseMixToFile(pu);
    if (pu->pu_Project == nullptr || (GetProjectPlayMode(pu->pu_Project) & PLAY_MODE_RECORD_SESSION) == 0)
        return true;
    std::lock_guard lock(g_sessionMutex);
    g_session = SessionFile{};
    g_session.path = PlaySessionPath(pu->pu_Project);
    g_session.fd = ::open(g_session.path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (g_session.fd < 0) {
        TraceLine("Cannot open file\n%s\n", g_session.path.c_str());
        return false;
    }
    const std::string header = WaveHeaderBytes(pu->pu_Rate, pu->pu_Channels, pu->pu_Bits, 0);
    if (!WriteAll(g_session.fd, header.data(), static_cast<int64_t>(header.size()))) {
        ::close(g_session.fd);
        g_session.fd = -1;
        return false;
    }
    return true;
}

bool FinishPlayBuffer(PlayUnit* pu, const uint8_t* buffer, int64_t bytes) {
    std::lock_guard lock(g_sessionMutex);
    if (g_session.fd < 0 || g_session.failed) return true;
    struct statvfs fs {};
    // Free space must exceed the buffer plus the reserve: for 4096 bytes that is more than 106496,
    // so 26 free blocks of 4096 skip the buffer and 27 let it be written. If fstatvfs fails, the
    // write is tried anyway.
    if (::fstatvfs(g_session.fd, &fs) == 0 &&
        static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize) <= bytes + kSessionFreeSpaceReserve)
        return true;  // the disk is nearly full: the recording stops growing, playback goes on
    // Whole frames only, by the unit's block alignment.
    const int64_t n = BytesToFrames(pu, bytes) * pu->BlockAlign();
    if (!WriteAll(g_session.fd, buffer, n)) {
        g_session.failed = true;
        TraceLine("the play session recording %s could not be written\n", g_session.path.c_str());
        return true;
    }
    g_session.dataBytes += n;
    return true;
}

void CloseMixToFile(PlayUnit* pu) {
    SessionFile done;
    {
        std::lock_guard lock(g_sessionMutex);
        if (g_session.fd < 0) return;
        // The session is moved out and reset under the lock, so FinishPlayBuffer finds no
        // recording from here on and the lock is not held while the user is asked.
        done = g_session;
        g_session = SessionFile{};
    }
    // The format comes from the unit, so it must still be the one the recording was opened with.
    const bool ok = PatchWaveHeader(done.fd, pu->pu_Rate, pu->pu_Channels, pu->pu_Bits, done.dataBytes);
    ::close(done.fd);
    std::string name;
    const int choice = PlayQuestionsUi().DecideSessionRecording(done.path, name);
    std::error_code ec;
    if (choice == 0 || !ok) {
        std::filesystem::remove(done.path, ec);
        return;
    }
    // With an empty name the recording stays at its default path, where the next recording in the
    // same folder truncates it.
    if (!name.empty()) {
        std::filesystem::rename(done.path, name, ec);
        if (ec) TraceLine("File \n%s\n cannot renamed \n%s\n!\n", done.path.c_str(), name.c_str());
    }
}
