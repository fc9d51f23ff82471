#pragma once
// The program's file copy with disk checks and status-bar progress, used by
// the backups and restores, the device transfer, the disc authoring, the
// media explorer and the model's copies from discs.
//
// A copy never leaves a partial file: a replacing copy is written under a
// temporary name and renamed into place when complete, and an appending copy
// that fails or is cancelled cuts the destination back to its old length
// (removing it when the copy created it).

#include <cstdint>

// Copy flags.
inline constexpr uint32_t kCopySequentialRead = 0x1;  // read with the sequential-access hint
inline constexpr uint32_t kCopyEscapeCancels = 0x2;   // Escape cancels while the program is in front
inline constexpr uint32_t kCopyAppend = 0x8;          // append to the destination (made when missing)

// Bytes a progress step stands for; copies below it show no progress.
inline constexpr int64_t kCopyProgressBlock = 1024;

inline constexpr long kStringFileTooLargeForDrive = 8210;

// Where a copy shows its progress; the default is the status-bar progress
// with the caption "Saving...".
class ICopyProgress {
public:
    virtual ~ICopyProgress() = default;
    virtual void Open(int64_t range, long captionId);
    // Moves to the block index; true when the user cancelled.
    virtual bool Step(int64_t position);
    virtual void Close();
};

// Copies the source, or its first `count` bytes when count is above 0 and
// not larger than the source, to the destination. 1 on success, 0 on
// failure or cancel. Checks free space (asking the user) and the largest file
// the destination's volume takes (string 8210) before writing anything.
int CopyFileRangeWithProgress(const char* destination, const char* source, uint32_t flags, int64_t count,
                              ICopyProgress* progress = nullptr);
