/*
 * Carries out the operations of a CD drive over one libcdio handle, which belongs to the object.
 * The constructor of CSCSICD finds the device path from the record's target and tries to open it;
 * later operations that need the handle open it again through EnsureOpen if it is gone. Results
 * are mostly 1 or 0, with the reason for a failure left in error_. A ".cue" image follows its own
 * branches: its presence and changes are judged from the sheet on disk, and playing, ejecting and
 * loading are refused.
 */
#include "platform/cd/scsi_cd.h"

#include <cdio/cdio.h>
#include <cdio/audio.h>
#include <cdio/cdtext.h>
#include <cdio/device.h>
#include <cdio/disc.h>
#include <cdio/mmc.h>
#include <cdio/mmc_ll_cmds.h>
#include <cdio/read.h>
#include <cdio/track.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/cd/drive_map.h"

namespace {

CdIo_t* Cd(void* p) { return static_cast<CdIo_t*>(p); }

bool IsCueImage(const std::string& path) {
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".cue") == 0;
}

// Mixes size and modification time into one number that serves only to be compared for equality;
// -1 means the file can't be reached. The seconds are shifted up by 20 bits so that they overlap
// less with the size and the nanoseconds.
int64_t FileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size) ^ (static_cast<int64_t>(st.st_mtim.tv_sec) << 20) ^
           static_cast<int64_t>(st.st_mtim.tv_nsec);
}

// The text belongs to the libcdio handle, so it is returned as a copy. Missing CD-Text and a
// missing field both give "".
std::string CdText(void* cdio, cdtext_field_t field, track_t track) {
    if (cdio == nullptr) return {};
    cdtext_t* text = cdio_get_cdtext(Cd(cdio));
    if (text == nullptr) return {};
    const char* value = cdtext_get_const(text, field, track);
    return value != nullptr ? value : "";
}

void CopyText(char (&field)[256], const std::string& text) { SetDriveText(field, sizeof field, text.c_str()); }

// A drive's audio output speaks minutes, seconds and frames of absolute time.
msf_t ToMsf(long sector) {
    // libcdio adds the 150 frames before the program area, so sector 0 becomes 00:02:00 and sector
    // 75 becomes 00:03:00.
    msf_t msf{};
    cdio_lsn_to_msf(static_cast<lsn_t>(sector), &msf);
    return msf;
}

}  // namespace

// Safe to repeat: an open handle is kept, and after a failure the next call tries again. It sets
// error_ only on failure, so callers clear it beforehand when they need a fresh code.
bool CBaseCD::EnsureOpen() {
    if (cdio_ != nullptr) return true;
    if (path_.empty()) {
        error_ = kCdErrDriveNotFound;
        return false;
    }
    if (image_) {
        // The stamp is taken before the sheet is opened, so an edit made after this point still
        // shows up in HasMediumChanged.
        imageStamp_ = FileStamp(path_);
        if (imageStamp_ < 0) {
            error_ = kCdErrNoCd;
            return false;
        }
        cdio_ = cdio_open_cue(path_.c_str());
    } else {
        cdio_ = cdio_open(path_.c_str(), DRIVER_DEVICE);
    }
    if (cdio_ == nullptr) {
        error_ = image_ ? kCdErrNoCd : kCdErrNotReady;
        return false;
    }
    return true;
}

void CBaseCD::Close() {
    if (cdio_ != nullptr) cdio_destroy(Cd(cdio_));
    cdio_ = nullptr;
}

int CBaseCD::ReadMaxTracks() {
    error_ = 0;
    if (!EnsureOpen()) return 0;
    const track_t last = cdio_get_last_track_num(Cd(cdio_));
    if (last == CDIO_INVALID_TRACK) {
        error_ = kCdErrNoCd;
        return 0;
    }
    // This is the number of the last track, which equals the track count only when the disc starts
    // at track 1.
    return last;
}

int CBaseCD::ReadTrackInfo(TTrackList& track) {
    error_ = 0;
    // The number is the caller's input, so it is saved while the rest of the record is cleared;
    // after a failure no old values remain.
    const uint8_t number = track.number;
    track = TTrackList{};
    track.number = number;
    if (!EnsureOpen()) return 0;
    CdIo_t* cd = Cd(cdio_);
    const track_t first = cdio_get_first_track_num(cd);
    const track_t last = cdio_get_last_track_num(cd);
    if (first == CDIO_INVALID_TRACK || number < first || number > last) {
        error_ = kCdErrSectorNotFound;
        return 0;
    }
    const lsn_t start = cdio_get_track_lsn(cd, number);
    const lsn_t end = cdio_get_track_last_lsn(cd, number);
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end < start) {
        error_ = kCdErrRead;
        return 0;
    }
    track.start = start;
    // Both ends are inclusive: a track from sector 0 to 374 is 375 sectors long.
    track.length = end - start + 1;
    track.data = cdio_get_track_format(cd, number) != TRACK_FORMAT_AUDIO ? 1 : 0;
    // Only a definite "permitted" counts as free to copy; an unknown or failed answer marks the
    // track as protected.
    track.copyProtected = cdio_get_track_copy_permit(cd, number) == CDIO_TRACK_FLAG_TRUE ? 0 : 1;
    CopyText(track.title, CdText(cdio_, CDTEXT_FIELD_TITLE, number));
    CopyText(track.artist, CdText(cdio_, CDTEXT_FIELD_PERFORMER, number));
    return 1;
}

// In CD-Text, track 0 stands for the disc as a whole.
std::string CBaseCD::GetCDName() { return EnsureOpen() ? CdText(cdio_, CDTEXT_FIELD_TITLE, 0) : std::string(); }
std::string CBaseCD::GetCDArtist() { return EnsureOpen() ? CdText(cdio_, CDTEXT_FIELD_PERFORMER, 0) : std::string(); }
std::string CBaseCD::GetCategory() { return EnsureOpen() ? CdText(cdio_, CDTEXT_FIELD_GENRE, 0) : std::string(); }

int CBaseCD::ReadAudioSectors(long sector, long count, uint8_t* buffer) {
    error_ = 0;
    // Negative values must be stopped here, because the count is cast to an unsigned type below.
    if (buffer == nullptr || count <= 0 || sector < 0) {
        error_ = kCdErrInternal;
        return 0;
    }
    if (!EnsureOpen()) return 0;
    if (cdio_read_audio_sectors(Cd(cdio_), buffer, static_cast<lsn_t>(sector), static_cast<uint32_t>(count)) !=
        DRIVER_OP_SUCCESS) {
        error_ = kCdErrRead;
        return 0;
    }
    return 1;
}

void CBaseCD::BeginAudioRead() { pendingRead_ = 0; }

// Reads complete before the call returns: the preview polls all the same.
int CBaseCD::ReadSectorsAsync(long sector, long count, uint8_t* buffer, int) {
    // pendingRead_ stays 0 because the read below is synchronous, so IsReadComplete answers 1 at
    // the first poll. Success or failure comes from this call's return value, not from the poll.
    pendingRead_ = 0;
    return ReadAudioSectors(sector, count, buffer);
}

int CBaseCD::IsReadComplete(int) { return pendingRead_ == 0 ? 1 : 0; }
void CBaseCD::EndAudioRead() { pendingRead_ = 0; }

int CBaseCD::PlayAudio(long start, long length) {
    error_ = 0;
    if (!EnsureOpen()) return 0;
    msf_t from = ToMsf(start);
    msf_t to = ToMsf(start + length);
    // The image test comes first, so no play command reaches an image handle; StopAudio and
    // ResumeAudio use the same order.
    if (image_ || cdio_audio_play_msf(Cd(cdio_), &from, &to) != DRIVER_OP_SUCCESS) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    return 1;
}

int CBaseCD::StopAudio() {
    error_ = 0;
    if (!EnsureOpen()) return 0;
    if (image_ || cdio_audio_stop(Cd(cdio_)) != DRIVER_OP_SUCCESS) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    return 1;
}

int CBaseCD::ResumeAudio() {
    error_ = 0;
    if (!EnsureOpen()) return 0;
    if (image_ || cdio_audio_resume(Cd(cdio_)) != DRIVER_OP_SUCCESS) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    return 1;
}

TDriveState CBaseCD::GetDriveState() {
    error_ = 0;
    TDriveState state;
    if (image_) {
        // An image is "in the drive" while its cue sheet exists.
        state.mediumPresent = FileStamp(path_) >= 0 ? 1 : 0;
        return state;
    }
    if (!EnsureOpen()) return state;
    // A medium counts as present only if the disc mode is known and a last track can be read. If
    // the open fails, the zeroed state already says "no medium".
    const discmode_t mode = cdio_get_discmode(Cd(cdio_));
    state.mediumPresent = mode != CDIO_DISC_MODE_NO_INFO && mode != CDIO_DISC_MODE_ERROR &&
                                  cdio_get_last_track_num(Cd(cdio_)) != CDIO_INVALID_TRACK
                              ? 1
                              : 0;
    return state;
}

int CBaseCD::ReadDiscInfo(TDiscInfo& info) {
    error_ = 0;
    info = TDiscInfo{};
    if (!EnsureOpen()) return 0;
    info.trackCount = cdio_get_num_tracks(Cd(cdio_));
    if (!image_) {
        cdio_drive_read_cap_t read = 0;
        cdio_drive_write_cap_t write = 0;
        cdio_drive_misc_cap_t misc = 0;
        cdio_get_drive_cap(Cd(cdio_), &read, &write, &misc);
        info.isrcSupported = (read & CDIO_DRIVE_CAP_READ_ISRC) != 0 ? 1 : 0;
    }
    return 1;
}

// For an image, a change is reported once: the new stamp is stored and the handle closed, so the
// next operation opens the new sheet. Removal counts too, as the stamp turns to -1. For a real
// drive without a handle, a successful open is itself the change.
int CBaseCD::HasMediumChanged() {
    if (image_) {
        const int64_t stamp = FileStamp(path_);
        if (stamp == imageStamp_) return 0;
        imageStamp_ = stamp;
        Close();
        return 1;
    }
    if (cdio_ == nullptr) return EnsureOpen() ? 1 : 0;
    return cdio_get_media_changed(Cd(cdio_)) == 1 ? 1 : 0;
}

int CBaseCD::GetAudioStatus(int32_t status[7]) {
    // Entries 4 to 6 stay zero; on success the first four hold paused, playing, track and index.
    for (int i = 0; i < 7; ++i) status[i] = 0;
    error_ = 0;
    if (image_ || !EnsureOpen()) return 0;
    cdio_subchannel_t sub{};
    if (cdio_audio_read_subchannel(Cd(cdio_), &sub) != DRIVER_OP_SUCCESS) return 0;
    status[0] = sub.audio_status == CDIO_MMC_READ_SUB_ST_PAUSED ? 1 : 0;
    status[1] = sub.audio_status == CDIO_MMC_READ_SUB_ST_PLAY ? 1 : 0;
    status[2] = sub.track;
    status[3] = sub.index;
    return 1;
}

int CBaseCD::EjectDisc() {
    error_ = 0;
    if (image_ || !EnsureOpen()) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    // libcdio takes the address of the handle so that it can clear it. Writing the result back
    // keeps Close from destroying the same handle twice.
    CdIo_t* cd = Cd(cdio_);
    const bool ok = cdio_eject_media(&cd) == DRIVER_OP_SUCCESS;
    cdio_ = cd;  // the call destroys the handle on success
    if (!ok) error_ = kCdErrUnknownCommand;
    return ok ? 1 : 0;
}

void CBaseCD::SetAudioMode(int) {}

int CBaseCD::LoadDisc() {
    error_ = 0;
    if (image_) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    // The handle is dropped before the tray moves, and the next operation that needs one opens it
    // afresh.
    Close();
    driver_id_t driver = DRIVER_DEVICE;
    if (cdio_close_tray(path_.c_str(), &driver) != DRIVER_OP_SUCCESS) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    return 1;
}

int CBaseCD::ReReadToc() {
    // A new handle is what forces the table of contents to be read again, since an open one would
    // simply be kept.
    Close();
    error_ = 0;
    return EnsureOpen() ? 1 : 0;
}

// Only the record is replaced. The path and the open handle stay, so a different target here does
// not switch devices.
void CBaseCD::ApplyDriveInfo(const TDriveInfo& info) {
    info_ = info;
    TerminateDriveTexts(info_);
}

// The usual read speeds of drives, up to the fastest the drive reports; an
// image has none (it reads as fast as its file).
namespace {
// The factors must stay in ascending order: GetSpeedCount returns how many fit, and GetSpeed uses
// that as the bound for its index.
constexpr int kSpeedFactors[] = {1, 2, 4, 8, 12, 16, 24, 32, 40, 48, 52};
constexpr int kBytesPerSpeedUnit = 176400;

int MaxSpeedFactor(void* cdio) {
    if (cdio == nullptr) return 0;
    uint8_t page[64] = {};
    if (mmc_mode_sense_10(Cd(cdio), page, sizeof page, CDIO_MMC_CAPABILITIES_PAGE) != DRIVER_OP_SUCCESS) return 0;
    // Maximum read speed in kB/s at bytes 8..9 of the capabilities page, after the 8-byte header.
    const int kbs = page[8 + 8] << 8 | page[8 + 9];
    // One speed unit is about 176 kB/s, so a reported 8467 gives factor 48, and the first ten
    // entries of the table are offered.
    return kbs / 176;
}
}  // namespace

int CBaseCD::GetSpeed(int index) {
    const int count = GetSpeedCount();
    if (index < 0 || index >= count) return 0;
    return kSpeedFactors[index] * kBytesPerSpeedUnit;
}

void CBaseCD::PrepareSpeeds1() {}
void CBaseCD::PrepareSpeeds2() {}

int CBaseCD::GetSpeedCount() {
    if (image_ || !EnsureOpen()) return 0;
    const int max = MaxSpeedFactor(cdio_);
    int count = 0;
    for (int f : kSpeedFactors)
        if (f <= max) ++count;
    return count;
}

int CBaseCD::SetSpeed(int bytesPerSecond) {
    error_ = 0;
    if (image_) return 1;
    if (!EnsureOpen()) return 0;
    // Rounds to the nearest factor: 1400000 bytes per second gives 8, where plain division would
    // give 7. Zero or less passes -1 instead of a factor.
    const int factor = bytesPerSecond > 0 ? (bytesPerSecond + kBytesPerSpeedUnit / 2) / kBytesPerSpeedUnit : -1;
    if (cdio_set_speed(Cd(cdio_), factor) != DRIVER_OP_SUCCESS) {
        error_ = kCdErrUnknownCommand;
        return 0;
    }
    return 1;
}

CSCSICD::CSCSICD(const TDriveInfo& info) : CBaseCD(info) {
    TerminateDriveTexts(info_);
    // The path comes first, then image_, because EnsureOpen chooses the libcdio open call by it. A
    // failed open does not throw; it leaves its code in error_.
    path_ = GetCdDevicePath(info_.target);
    image_ = IsCueImage(path_);
    EnsureOpen();
}

// The base destructor does not release the handle, so it has to happen here.
CSCSICD::~CSCSICD() { Close(); }
