#pragma once
// The digital audio copier: copies a range of audio sectors of a drive into
// a wave sink on the calling thread, reporting its progress through virtual
// notifications (declared in the order the copier's interface has them).
// In sector synchronisation mode the sectors come through libcdio-paranoia,
// whose verification events become OnReRead, OnSkip and OnSyncError.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cd/base_wave.h"
#include "platform/cd/scsi_cd.h"

// A sector address (frames of 1/75 s from the start of the program area).
struct CCDAdress {
    CCDAdress(long s = 0) : sector(s) {}  // NOLINT: a sector number is an address
    long sector;
};

// What a read source reports while it reads.
struct CdReadEvent {
    enum class Kind { ReRead, Skip, SyncError };
    Kind kind = Kind::ReRead;
    long start = 0;
    long count = 0;
};

// Where the copier's sectors come from.
class ICdReadSource {
public:
    virtual ~ICdReadSource() = default;
    // Reads `count` sectors at `sector` into `buffer` (count × 2352 bytes),
    // appending what happened to `events`. 0 on success, else an error code.
    virtual int Read(long sector, long count, uint8_t* buffer, std::vector<CdReadEvent>& events) = 0;
};

// Plain reads of the drive; with `verify` through libcdio-paranoia (falls
// back to plain reads when the drive cannot be read that way).
std::unique_ptr<ICdReadSource> MakeCdReadSource(CBaseCD& cd, bool verify);

class CDAC {
public:
    // The copier of `count` sectors from `start` of `cd` into `wave`. The last
    // three arguments are kept for the callers' sake and have no effect here.
    CDAC(CBaseCD* cd, CBaseWave* wave, CCDAdress start, long count, int singleTrack, int a, unsigned long b, int c);
    virtual ~CDAC();
    CDAC(const CDAC&) = delete;
    CDAC& operator=(const CDAC&) = delete;

    // 0, or the error of the set-up or of the last Copy.
    int Lasterror() const { return error_; }
    // Runs the whole copy; Lasterror() tells how it ended (260: stopped).
    void Copy();
    // Asks a running copy to stop at its next step.
    void StopCopy() { stop_.store(true); }
    // Reads through `source` instead of the drive (before Copy).
    void UseReadSource(std::unique_ptr<ICdReadSource> source) { source_ = std::move(source); }

    virtual void OnCopyBegin() {}
    virtual void OnCopyPercent(float /*percent*/) {}
    virtual void OnReadBegin() {}
    virtual void OnReadEnd() {}
    virtual void OnSyncBegin() {}
    virtual void OnSyncEnd() {}
    virtual void OnWriteBegin() {}
    virtual void OnWriteEnd() {}
    virtual void OnSyncError() {}
    virtual void WriteBufferUnderrun() {}
    virtual void OnReRead(long /*start*/, long /*count*/) {}
    virtual void OnSkip(long /*start*/, long /*count*/) {}
    virtual void OnCopyEnd() {}
    virtual void OnIdle() {}

private:
    CBaseCD* cd_;
    CBaseWave* wave_;
    long start_;
    long count_;
    int mode_ = kCopyModeNormal;
    long cycle_ = kDefaultSectorsPerCycle;
    int error_ = 0;
    std::atomic<bool> stop_{false};
    std::unique_ptr<uint8_t[]> buffer_;
    std::unique_ptr<ICdReadSource> source_;
    std::vector<CdReadEvent> events_;
};
