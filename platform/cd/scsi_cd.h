#pragma once
// The drive object of the CD access layer: `CBaseCD` with the operations the
// track list, the preview and the copier use, and `CSCSICD`, the drive of a
// drive record over libcdio (a device node, or a ".cue" image standing in for
// a drive). Sectors are CD frames of 2352 bytes (1/75 s) counted from the
// start of the program area.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/cd/drive_info.h"

inline constexpr int32_t kCdSectorBytes = 2352;
inline constexpr int32_t kCdSectorsPerSecond = 75;
inline constexpr int32_t kCdMaxTracks = 99;

// Error codes of the access layer (Lasterror), shared with the copier.
inline constexpr int kCdErrUnknownDrive = 1;
inline constexpr int kCdErrNotReady = 2;
inline constexpr int kCdErrUnknownCommand = 3;
inline constexpr int kCdErrPositioning = 6;
inline constexpr int kCdErrSectorNotFound = 8;
inline constexpr int kCdErrRead = 11;
inline constexpr int kCdErrGeneral = 12;
inline constexpr int kCdErrNoCd = 14;
inline constexpr int kCdErrCdChanged = 15;
inline constexpr int kCdErrDriveNotFound = 256;
inline constexpr int kCdErrNoMemory = 257;
inline constexpr int kCdErrInternal = 258;
inline constexpr int kCdErrAspi = 259;
inline constexpr int kCdErrUserAbort = 260;

#pragma pack(push, 1)
struct TTrackList {
    uint8_t number = 0;  // 1 based, set by the caller
    uint8_t reserved1[3] = {};
    int32_t start = 0;   // first sector
    int32_t length = 0;  // sectors
    uint8_t reserved2[8] = {};
    int32_t data = 0;            // non-zero: a data track
    int32_t copyProtected = 0;   // non-zero: the copy permission flag is not set
    char title[256] = {};
    char artist[256] = {};
};
#pragma pack(pop)
static_assert(sizeof(TTrackList) == 540);
static_assert(offsetof(TTrackList, start) == 4);
static_assert(offsetof(TTrackList, data) == 20);
static_assert(offsetof(TTrackList, title) == 28);
static_assert(offsetof(TTrackList, artist) == 284);

// The drive state record: its int at byte 36 is non-zero while a medium is present.
struct TDriveState {
    int32_t reserved[9] = {};
    int32_t mediumPresent = 0;
    int32_t reserved2 = 0;
};
static_assert(sizeof(TDriveState) == 44);

struct TDiscInfo {
    int32_t trackCount = 0;
    int32_t isrcSupported = 0;
};

class CBaseCD {
public:
    virtual ~CBaseCD() = default;

    // The operations every drive answers (the last operation's error in Lasterror).
    int ReadMaxTracks();
    // Fills the record of the track whose number the caller set; 0 on failure.
    int ReadTrackInfo(TTrackList& track);
    std::string GetCDName();
    std::string GetCDArtist();
    std::string GetCategory();
    int Lasterror() const { return error_; }
    // Reads `count` sectors from `sector` into `buffer` (count × 2352 bytes); 0 on failure.
    int ReadAudioSectors(long sector, long count, uint8_t* buffer);
    // The drive record the object works with.
    const TDriveInfo& DriveInfo() const { return info_; }

    virtual void BeginAudioRead();
    virtual int ReadSectorsAsync(long sector, long count, uint8_t* buffer, int flags);
    virtual int IsReadComplete(int flags);
    virtual void EndAudioRead();
    virtual int PlayAudio(long start, long length);
    virtual int StopAudio();
    virtual int ResumeAudio();
    virtual TDriveState GetDriveState();
    virtual int ReadDiscInfo(TDiscInfo& info);
    virtual int HasMediumChanged();
    virtual int GetAudioStatus(int32_t status[7]);
    virtual int EjectDisc();
    virtual void SetAudioMode(int mode);
    virtual int LoadDisc();
    virtual int ReReadToc();
    virtual void ApplyDriveInfo(const TDriveInfo& info);
    virtual int GetSpeed(int index);
    virtual void PrepareSpeeds1();
    virtual void PrepareSpeeds2();
    virtual int GetSpeedCount();
    virtual int SetSpeed(int bytesPerSecond);

    // The libcdio handle (null without a disc); the copier reads through it.
    void* CdioHandle() const { return cdio_; }

protected:
    explicit CBaseCD(const TDriveInfo& info) : info_(info) {}
    bool EnsureOpen();
    void Close();

    TDriveInfo info_;
    std::string path_;
    bool image_ = false;
    void* cdio_ = nullptr;  // CdIo_t
    int error_ = 0;
    int64_t imageStamp_ = -1;   // size + mtime of an image's cue sheet, -1 absent
    bool changeSeen_ = false;
    int pendingRead_ = 0;
};

class CSCSICD final : public CBaseCD {
public:
    // Opens the drive of the record: the device of its target index.
    explicit CSCSICD(const TDriveInfo& info);
    ~CSCSICD() override;
    CSCSICD(const CSCSICD&) = delete;
    CSCSICD& operator=(const CSCSICD&) = delete;
};
