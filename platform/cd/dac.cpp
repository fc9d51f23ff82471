/*
 * Copies a range of CD audio to a wave sink, one cycle of sectors at a time. Each cycle reads into
 * a single buffer, replays the events the source collected, then writes the buffer out. The source
 * is either plain drive reads or libcdio-paranoia, chosen at the first copy unless one was
 * supplied before. Set-up failures are kept as an error code and leave the buffer null, which
 * stops Copy before it sends a notification.
 */
#include "platform/cd/dac.h"

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr long kMaxSectorsPerCycle = 999;
// A frame is 4 bytes, so a sector of 2352 bytes holds 588.
constexpr uint32_t kFramesPerSector = kCdSectorBytes / 4;
constexpr long kWordsPerSector = kCdSectorBytes / 2;

class PlainSource final : public ICdReadSource {
public:
    explicit PlainSource(CBaseCD& cd) : cd_(cd) {}
    int Read(long sector, long count, uint8_t* buffer, std::vector<CdReadEvent>&) override {
        // A nonzero result means the read worked. On failure the drive's own error is passed on,
        // with kCdErrRead in its place if that is 0, so a failure can't look like success.
        if (cd_.ReadAudioSectors(sector, count, buffer) != 0) return 0;
        return cd_.Lasterror() != 0 ? cd_.Lasterror() : kCdErrRead;
    }

private:
    CBaseCD& cd_;
};

// The paranoia callback carries no user pointer: the events of the read
// running on this thread go to its list.
thread_local std::vector<CdReadEvent>* t_events = nullptr;

void ParanoiaCallback(long position, paranoia_cb_mode_t what) {
    if (t_events == nullptr) return;
    // Paranoia counts positions in 16-bit words, 1176 to a sector: position 2940 lies in sector 2.
    const long sector = position / kWordsPerSector;
    switch (what) {
    case PARANOIA_CB_READERR:
        t_events->push_back({CdReadEvent::Kind::ReRead, sector, 1});
        break;
    case PARANOIA_CB_SKIP:
        t_events->push_back({CdReadEvent::Kind::Skip, sector, 1});
        break;
    case PARANOIA_CB_DRIFT:
    case PARANOIA_CB_FIXUP_DROPPED:
    case PARANOIA_CB_FIXUP_DUPED:
        t_events->push_back({CdReadEvent::Kind::SyncError, sector, 1});
        break;
    default:
        break;
    }
}

class ParanoiaSource final : public ICdReadSource {
public:
    ParanoiaSource(cdrom_drive_t* drive, cdrom_paranoia_t* paranoia) : drive_(drive), paranoia_(paranoia) {}
    ~ParanoiaSource() override {
        // Paranoia works on top of the drive and goes first. The close variant used leaves the
        // CdIo handle open, since it belongs to the CBaseCD.
        cdio_paranoia_free(paranoia_);
        cdio_cddap_close_no_free_cdio(drive_);
    }
    ParanoiaSource(const ParanoiaSource&) = delete;
    ParanoiaSource& operator=(const ParanoiaSource&) = delete;

    int Read(long sector, long count, uint8_t* buffer, std::vector<CdReadEvent>& events) override {
        // Consecutive cycles read on without a seek. A next_ of -1, at the start and after a
        // failure, matches no valid sector and so forces one.
        if (sector != next_) cdio_paranoia_seek(paranoia_, static_cast<int32_t>(sector), SEEK_SET);
        t_events = &events;
        for (long i = 0; i < count; ++i) {
            // The returned block belongs to paranoia and is valid only until the next read, hence
            // the copy below; 20 limits the retries.
            int16_t* data = cdio_paranoia_read_limited(paranoia_, ParanoiaCallback, 20);
            if (data == nullptr) {
                // Cleared on both ways out, because the list belongs to the caller and must not be
                // reached through this pointer later.
                t_events = nullptr;
                next_ = -1;
                return kCdErrRead;
            }
            std::memcpy(buffer + i * kCdSectorBytes, data, kCdSectorBytes);
        }
        t_events = nullptr;
        next_ = sector + count;
        return 0;
    }

private:
    cdrom_drive_t* drive_;
    cdrom_paranoia_t* paranoia_;
    long next_ = -1;
};

}  // namespace

std::unique_ptr<ICdReadSource> MakeCdReadSource(CBaseCD& cd, bool verify) {
    if (verify && cd.CdioHandle() != nullptr) {
        char* messages = nullptr;
        cdrom_drive_t* drive =
            cdio_cddap_identify_cdio(static_cast<CdIo_t*>(cd.CdioHandle()), CDDA_MESSAGE_FORGETIT, &messages);
        free(messages);
        if (drive != nullptr) {
            if (cdio_cddap_open(drive) == 0) {
                if (cdrom_paranoia_t* paranoia = cdio_paranoia_init(drive)) {
                    // Taking the never-skip bit out of full mode lets paranoia give up on a bad
                    // spot and report a skip.
                    cdio_paranoia_modeset(paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
                    return std::make_unique<ParanoiaSource>(drive, paranoia);
                }
            }
            // Reached when opening or initialising failed; the CD handle stays open for the plain
            // source below.
            cdio_cddap_close_no_free_cdio(drive);
        }
    }
    return std::make_unique<PlainSource>(cd);
}

CDAC::CDAC(CBaseCD* cd, CBaseWave* wave, CCDAdress start, long count, int, int, unsigned long, int)
    : cd_(cd), wave_(wave), start_(start.sector), count_(count) {
    if (cd_ == nullptr) {
        error_ = kCdErrDriveNotFound;
        return;
    }
    if (wave_ == nullptr) {
        error_ = kCdErrInternal;
        return;
    }
    if (start_ < 0 || count_ <= 0) {
        error_ = kCdErrSectorNotFound;
        return;
    }
    const TDriveInfo& info = cd_->DriveInfo();
    mode_ = info.copyMode;
    // Zero or less gives the default and large values are capped: 27 stays 27, 5000 becomes 999.
    cycle_ = info.sectorsPerCycle <= 0 ? kDefaultSectorsPerCycle : std::min<long>(info.sectorsPerCycle, kMaxSectorsPerCycle);
    buffer_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(cycle_) * kCdSectorBytes]);
    if (!buffer_) error_ = kCdErrNoMemory;
}

CDAC::~CDAC() = default;

void CDAC::Copy() {
    if (buffer_ == nullptr) {
        if (error_ == 0) error_ = kCdErrInternal;
        return;
    }
    error_ = 0;
    stop_.store(false);
    // A source stays in place for later copies, and one given through UseReadSource is never
    // replaced here.
    if (source_ == nullptr) source_ = MakeCdReadSource(*cd_, mode_ == kCopyModeSectorSync);
    const bool sync = mode_ == kCopyModeSectorSync;
    OnCopyBegin();
    long done = 0;
    while (done < count_) {
        if (stop_.load()) {
            error_ = kCdErrUserAbort;
            break;
        }
        // The last cycle may be short: 100 sectors in cycles of 27 go as 27, 27, 27 and 19.
        const long n = std::min(cycle_, count_ - done);
        events_.clear();
        OnReadBegin();
        const int rc = source_->Read(start_ + done, n, buffer_.get(), events_);
        OnReadEnd();
        if (sync) OnSyncBegin();
        // Events are delivered before the result is looked at, so a failed read still reports its
        // re-reads and skips.
        for (const CdReadEvent& e : events_) {
            switch (e.kind) {
            case CdReadEvent::Kind::ReRead: OnReRead(e.start, e.count); break;
            case CdReadEvent::Kind::Skip: OnSkip(e.start, e.count); break;
            case CdReadEvent::Kind::SyncError: OnSyncError(); break;
            }
        }
        if (sync) OnSyncEnd();
        if (rc != 0) {
            error_ = rc;
            break;
        }
        // A stop requested during the read or its notifications takes effect here, and the sectors
        // just read are not written.
        if (stop_.load()) {
            error_ = kCdErrUserAbort;
            break;
        }
        OnWriteBegin();
        const HRESULT hr = wave_->WriteFrames(static_cast<uint32_t>(n) * kFramesPerSector, buffer_.get());
        OnWriteEnd();
        if (FAILED(hr)) {
            error_ = kCdErrGeneral;
            break;
        }
        done += n;
        OnCopyPercent(static_cast<float>(static_cast<double>(done) * 100.0 / static_cast<double>(count_)));
    }
    // Every way out of the loop ends here, so each OnCopyBegin is paired with an OnCopyEnd.
    OnCopyEnd();
}
