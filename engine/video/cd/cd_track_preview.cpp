// The preview of CD tracks: sectors read from the drive into a ring buffer
// and handed, scaled by the preview volume, to play unit 0's buffers.
//
// The engine's pump calls the fill with the playback lock held; the fill
// takes it too. The owner pointer and every preview field the fill uses are
// changed under that lock, so a stop that clears the owner waits for a
// running fill before the ring buffer is freed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/video/cd/cd_track_list.h"
#include "model/records/playback_lock.h"
#include "model/records/sample_memory_playback.h"

namespace {

// Play unit 0 fills buffers of this many frames; the ring holds one more
// buffer's worth and two sectors.
constexpr size_t kEngineBufferFrames = 8192;
// Number of engine buffers assumed to be queued ahead of the listener; OnPause uses it to work out
// how far to rewind.
constexpr size_t kEngineBuffers = 4;
// In sectors. CD audio runs at 75 sectors a second, so this is four seconds.
constexpr long kPreviousTrackWindow = 300;

TrackListDlg* g_owner = nullptr;  // guarded by the playback lock

// Zeroes the whole request, so whatever the fill does not overwrite is heard as silence. A null
// buffer is accepted.
void Silence(PreviewFillRequest& request) {
    if (request.buffer != nullptr) std::memset(request.buffer, 0, request.bytes);
}

}  // namespace

// The lock covers the read of the pointer, not its later use; a stop can clear the owner as soon
// as this returns.
TrackListDlg* GetCdPreviewOwner() {
    PLAYBACK_LOCK_GUARD(guard);
    return g_owner;
}

// Holds the actual fill, working on the dialog passed to it. It takes no lock itself and relies on
// FillPreviewBuffer holding it.
struct CdPreviewAccess {
    static bool Fill(TrackListDlg& d, PreviewFillRequest& request);
};

// Maps the slider to decibels and then to a linear factor, with one decibel per step below 63 and
// about 0.3 from there on. Position 90 gives 0 dB and factor 1.0, 110 gives about +6 dB and factor
// 2.0, and 0 gives -70 dB, which is very quiet but not mute.
float TrackListDlg::VolumeFactorOfPosition(int position) {
    const double db = position < 63 ? position - 70.0 : (position - 90.0) * 0.3000003;
    return static_cast<float>(std::pow(10.0, db * 0.05));
}

int TrackListDlg::VolumePositionOfFactor(float factor) {
    // Written as a negated test so that NaN also ends at 0, along with zero and negative factors,
    // before the logarithm is taken.
    if (!(factor > 0)) return 0;
    const double d = 20.0 * std::log10(static_cast<double>(factor));
    const double position = d > -10.0 ? d * 3.3333 + 90.0 : d + 70.0;
    return static_cast<int>(std::clamp(std::lround(position), 0L, 110L));
}

void TrackListDlg::OnVolume(int position) {
    volumeSlider = std::clamp(position, 0, 110);
    PLAYBACK_LOCK_GUARD(guard);
    volume = VolumeFactorOfPosition(volumeSlider);
}

// The read position less what still waits in the ring, with a partly used sector counted as whole.
// With 2352-byte sectors, a read position of 1015 and 35280 bytes held give 1000. Callers such as
// OnPrevious already hold the playback lock, so the lock must allow the same thread to take it
// again.
long TrackListDlg::HeardPosition() const {
    PLAYBACK_LOCK_GUARD(guard);
    const long held = static_cast<long>((filled_ + kCdSectorBytes - 1) / kCdSectorBytes);
    return std::max(0L, readPosition - held);
}

// A track covers start up to, but not including, start + length. A sector in no track returns 0
// and leaves the output untouched.
int TrackListDlg::FindTrackAtPosition(long sector, TTrackList* track) {
    for (const TrackRow& r : rows) {
        if (sector >= r.info.start && sector < r.info.start + r.info.length) {
            if (track != nullptr) *track = r.info;
            return r.info.number;
        }
    }
    return 0;
}

bool TrackListDlg::StartPreviewPlayback() {
    IPlaybackServices* engine = GetPlaybackServices();
    if (engine == nullptr) return false;
    // Registered again on each start, before the engine is asked to play, so the callback is in
    // place for the first buffer.
    engine->SetPreviewFill(kCdPreviewKind, &TrackListDlg::FillPreviewBuffer);
    PreviewStart start;
    start.kind = kCdPreviewKind;
    start.channels = 2;
    start.bits = 16;
    start.rate = 44100;
    start.user = this;
    std::string error;
    return engine->StartPreviewPlayback(start, error);
}

// Acts as a toggle: a paused preview resumes, a playing one stops, and otherwise a new one starts.
void TrackListDlg::OnPlay() {
    if (previewRunning) {
        if (previewPaused) OnPause();
        else StopPreview();
        return;
    }
    {
        // Owner, ring and flags are set up before the engine starts, because a fill may be
        // requested at once. The -1 matches no real read position, so the first fill reads from
        // the drive.
        PLAYBACK_LOCK_GUARD(guard);
        g_owner = this;
        previewRunning = true;
        ring_.assign(kEngineBufferFrames * 4 + 2 * kCdSectorBytes, 0);
        filled_ = 0;
        lastReadPosition = -1;
    }
    playChecked = true;
    busy = 1;
    cd_->BeginAudioRead();
    // A failed start undoes everything above. The owner is cleared under the lock before the ring
    // is freed, so no fill can still be using it.
    if (!StartPreviewPlayback()) {
        cd_->EndAudioRead();
        {
            PLAYBACK_LOCK_GUARD(guard);
            g_owner = nullptr;
            previewRunning = false;
        }
        ring_.clear();
        ring_.shrink_to_fit();
        playChecked = false;
        busy = 0;
    }
}

// Also called when nothing is playing, for instance before a save. The order matters: playback
// ends first, then the pending read, then the owner is cleared, and the ring is freed last.
void TrackListDlg::StopPreview() {
    AbortPlayback();
    if (previewRunning) {
        // Reads write straight into the ring, so they have to finish before its memory goes away
        // below.
        while (cd_->IsReadComplete(0) == 0) {
        }
        cd_->EndAudioRead();
    }
    {
        // Waits for a fill that is running now; none starts after this.
        PLAYBACK_LOCK_GUARD(guard);
        if (g_owner == this) g_owner = nullptr;
        previewRunning = false;
        previewPaused = false;
        boundTrack = 0;
        filled_ = 0;
        // If the current track has neither a start nor an end mark, the next preview begins at
        // sector 0 with track 1. With a mark set, the position is kept.
        if (currentTrack >= 1 && currentTrack <= 99 && readStart[static_cast<size_t>(currentTrack) - 1] < 0 &&
            readEnd[static_cast<size_t>(currentTrack) - 1] < 0) {
            readPosition = 0;
            currentTrack = 1;
        }
    }
    ring_.clear();
    ring_.shrink_to_fit();
    playChecked = false;
    pauseChecked = false;
    UpdatePositionDisplay();
    busy = 0;
}

void TrackListDlg::OnPause() {
    if (!previewRunning) return;
    // Pausing leaves the owner, the ring and the drive's read mode in place; just the engine
    // stops, and the next call resumes.
    if (!previewPaused) {
        pauseChecked = true;
        AbortPlayback();
        previewPaused = true;
        return;
    }
    {
        PLAYBACK_LOCK_GUARD(guard);
        TTrackList t;
        // Has to run before filled_ is zeroed, since HeardPosition depends on it.
        const bool inTrack = FindTrackAtPosition(HeardPosition(), &t) != 0;
        // Sectors in the engine's four buffers, which were read but may not have been heard: 8192
        // * 4 * 4 = 131072 bytes, or 55 sectors of 2352 bytes. Reading resumes that far back, but
        // not before the start of the track being heard: from 1000 in a track starting at 980 it
        // goes to 980, not 945.
        const long held = static_cast<long>(kEngineBufferFrames * kEngineBuffers * 4 / kCdSectorBytes);
        readPosition = std::max(readPosition - held, inTrack ? static_cast<long>(t.start) : 0L);
        filled_ = 0;
    }
    pauseChecked = false;
    if (!StartPreviewPlayback()) {
        StopPreview();
        return;
    }
    previewPaused = false;
}

// Emptying the ring makes the next fill read at the new position, and makes HeardPosition equal to
// it.
void TrackListDlg::MoveToTrack(const TTrackList& track) {
    PLAYBACK_LOCK_GUARD(guard);
    readPosition = track.start;
    currentTrack = track.number;
    filled_ = 0;
}

void TrackListDlg::OnPrevious() {
    long read;
    long heard;
    {
        PLAYBACK_LOCK_GUARD(guard);
        read = readPosition;
        heard = HeardPosition();
    }
    TTrackList t;
    if (FindTrackAtPosition(heard, &t) == 0) return;
    int target = t.number;
    // Close to its start, the button goes one track back; later it restarts the current one. For
    // track 3 starting at sector 20000, a read position of 20200 leads to track 2 and 20400 to
    // track 3. Track 1 just restarts.
    if (read < t.start + kPreviousTrackWindow && t.number > 1) target = t.number - 1;
    JumpToTrack(target);
}

void TrackListDlg::OnNext() {
    const long heard = HeardPosition();
    TTrackList t;
    if (FindTrackAtPosition(heard, &t) == 0) return;
    const int last = rows.empty() ? 0 : rows.back().info.number;
    // On the last track the target is that track again, so it restarts.
    const int target = std::min(t.number + 1, last);
    JumpToTrack(target);
}

// Previous/next: a running preview stops, the position moves to the track
// and plays on; a selection of fewer than two rows follows the track.
void TrackListDlg::JumpToTrack(int target) {
    TTrackList goal;
    for (const TrackRow& r : rows)
        if (r.info.number == target) goal = r.info;
    if (goal.number == 0) return;
    const bool running = previewRunning;
    if (running && previewPaused) OnPause();
    if (running) StopPreview();
    // Must follow StopPreview, which may reset the position to sector 0 and track 1.
    MoveToTrack(goal);
    int selected = 0;
    for (const TrackRow& r : rows) selected += r.selected ? 1 : 0;
    if (selected < 2)
        for (TrackRow& r : rows) r.selected = r.info.number == goal.number;
    if (running) OnPlay();
    UpdatePositionDisplay();
}

// Turns a slider position of 0 to 1000 into a sector of one track. The first call binds the track
// being heard, so a drag cannot slip into a neighbour. In a track starting at 10000 with 20000
// sectors, 250 gives 15000, and 1000 gives 29999 because the result is kept on the last sector.
void TrackListDlg::OnPositionTrack(int position) {
    {
        PLAYBACK_LOCK_GUARD(guard);
        TTrackList t;
        if (boundTrack == 0) boundTrack = FindTrackAtPosition(HeardPosition(), &t);
        for (const TrackRow& r : rows)
            if (r.info.number == boundTrack) t = r.info;
        if (boundTrack == 0 || t.length <= 0) return;
        const long p = t.start + static_cast<long>(static_cast<double>(t.length) * std::clamp(position, 0, 1000) / 1000.0);
        readPosition = std::clamp(p, static_cast<long>(t.start), static_cast<long>(t.start + t.length - 1));
        filled_ = 0;
    }
    if (!previewRunning || previewPaused) UpdatePositionDisplay();
}

// Ends the binding made by OnPositionTrack; until then the fill does not post a stop for a missing
// disc or an unplayable track.
void TrackListDlg::OnPositionEnd() {
    PLAYBACK_LOCK_GUARD(guard);
    boundTrack = 0;
}

void TrackListDlg::UpdatePositionDisplay() {
    long heard;
    {
        PLAYBACK_LOCK_GUARD(guard);
        heard = HeardPosition();
    }
    TTrackList t;
    if (FindTrackAtPosition(heard, &t) == 0) return;
    currentTrack = t.number;
    const long offset = heard - t.start;
    slider = t.length > 0 ? static_cast<int>(offset * 1000 / t.length) : 0;
    const size_t i = static_cast<size_t>(t.number) - 1;
    // Shows the track's read marks as a slider selection in thousandths of its length. In a track
    // at 10000 with 20000 sectors, a start mark at 12000 gives 100; a missing mark stands for that
    // end of the track.
    if (t.number <= 99 && (readStart[i] >= 0 || readEnd[i] >= 0) && t.length > 0) {
        const long from = readStart[i] >= 0 ? (readStart[i] - t.start) * 1000 / t.length : 0;
        const long to = readEnd[i] >= 0 ? (readEnd[i] - t.start) * 1000 / t.length : 1000;
        // Marks that fall outside the track or are reversed are dropped for good, not just hidden.
        if (from < 0 || to > 1000 || to < from) {
            readStart[i] = readEnd[i] = -1;
            sliderSelStart = sliderSelEnd = -1;
        } else {
            sliderSelStart = static_cast<int>(from);
            sliderSelEnd = static_cast<int>(to);
        }
    } else {
        sliderSelStart = sliderSelEnd = -1;
    }
    char text[32];
    // At 75 sectors a second a minute has 4500, so an offset of 5000 shows as 01:06.
    std::snprintf(text, sizeof text, "%s%02ld:%02ld", offset < 0 ? "-" : "", std::labs(offset) / 4500,
                  std::labs(offset) / 75 % 60);
    if (positionText != text) positionText = text;
    std::snprintf(text, sizeof text, "%d", t.number);
    if (trackText != text) trackText = text;
}

// Without an owner the engine gets silence and false. With one, the result is true even when the
// fill delivers just silence.
bool TrackListDlg::FillPreviewBuffer(PreviewFillRequest& request) {
    PLAYBACK_LOCK_GUARD(guard);
    if (g_owner == nullptr) {
        Silence(request);
        return false;
    }
    return CdPreviewAccess::Fill(*g_owner, request);
}

// Fills one engine buffer from the ring and then tops the ring up from the drive. Stops are posted
// as commands instead of called, because StopPreview frees the ring this function is working on.
bool CdPreviewAccess::Fill(TrackListDlg& d, PreviewFillRequest& request) {
    Silence(request);
    if (d.ring_.empty() || request.buffer == nullptr) return true;
    if (d.cd_->GetDriveState().mediumPresent == 0) {
        if (d.boundTrack == 0) d.View().PostCommand(cdlist::kStop);
        return true;
    }
    TTrackList t;
    int number = d.boundTrack;
    if (number == 0) number = d.FindTrackAtPosition(d.HeardPosition(), &t);
    else
        for (const TrackRow& r : d.rows)
            if (r.info.number == number) t = r.info;
    if (number == 0 || t.data != 0 || t.length <= 0) {
        if (d.boundTrack == 0) d.View().PostCommand(cdlist::kStop);
        return true;
    }
    d.currentTrack = number;
    const long trackEnd = t.start + t.length;
    // While the slider is bound to a track, the reader waits on that track's last sector and plays
    // silence instead of running on.
    if (d.boundTrack != 0 && d.readPosition >= trackEnd) {
        d.readPosition = trackEnd - 1;
        return true;
    }
    const size_t size = d.ring_.size();
    // A position that differs from the last read means a jump or a resume, and too few bytes mean
    // the ring ran low. Either way the ring is loaded again from its beginning.
    if (d.readPosition != d.lastReadPosition || d.filled_ < request.bytes) {
        const long sectors = static_cast<long>(size / kCdSectorBytes);
        if (d.boundTrack != 0 && d.readPosition + sectors > trackEnd) return true;
        if (d.cd_->ReadSectorsAsync(d.readPosition, sectors, d.ring_.data(), 0) == 0) {
            d.View().PostCommand(cdlist::kStop);
            return true;
        }
        d.readPosition += sectors;
        d.lastReadPosition = d.readPosition;
        d.filled_ = static_cast<size_t>(sectors) * kCdSectorBytes;
    }
    // Rounded down to an even count so that no 16-bit sample is split.
    const size_t bytes = std::min<size_t>(d.filled_, request.bytes) & ~static_cast<size_t>(1);
    const int16_t* from = reinterpret_cast<const int16_t*>(d.ring_.data());
    int16_t* to = static_cast<int16_t*>(request.buffer);
    const float gain = d.volume;
    for (size_t i = 0; i < bytes / 2; ++i) {
        const float v = static_cast<float>(from[i]) * gain;
        // The gain can reach about 2.0, so 30000 would become 60000; it is limited to 32767 before
        // the conversion.
        to[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
    // The rest moves to the front because each fill copies from there; the areas may overlap,
    // hence memmove.
    std::memmove(d.ring_.data(), d.ring_.data() + bytes, d.filled_ - bytes);
    d.filled_ -= bytes;
    // Only whole sectors are read. A ring of 37472 bytes holding 2512 has room for 14 sectors of
    // 2352 bytes. A failed read here does not stop the preview; what the ring holds is still used.
    const long more = static_cast<long>((size - d.filled_) / kCdSectorBytes);
    if (more > 0) {
        if (d.boundTrack != 0 && d.readPosition + more > trackEnd) return true;
        if (d.cd_->ReadSectorsAsync(d.readPosition, more, d.ring_.data() + d.filled_, 0) != 0) {
            d.readPosition += more;
            d.lastReadPosition = d.readPosition;
            d.filled_ += static_cast<size_t>(more) * kCdSectorBytes;
        }
    }
    const size_t i = static_cast<size_t>(number) - 1;
    // A track with a read mark stops the preview once reading reaches the track's end, while one
    // without marks runs on into the next. The limit of 99 keeps the index inside the mark arrays.
    if (number <= 99 && (d.readStart[i] >= 0 || d.readEnd[i] >= 0) && d.readPosition >= trackEnd) {
        d.readPosition = trackEnd - 1;
        d.View().PostCommand(cdlist::kStop);
    }
    return true;
}
