#pragma once
// The frame table of an open QZV file, read from its end or rebuilt by
// scanning its frames, and the record of one open file shared by a writer or
// a reader and its table.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video/export/user_interface_callback.h"
#include "engine/video/qzv/qzv_format.h"
#include "platform/fs/file.h"

namespace qzv {

// Table entries in memory (the packed records are their form on disk).
struct VideoEntry {
    uint64_t position;  // of the chunk header
    uint32_t size;      // the whole chunk; 0 for a repeated frame
};
struct AudioEntry {
    uint64_t position;
    uint32_t size;
    uint64_t startSample;
    uint32_t sampleCount;
};

class CQZVFrameTable {
public:
    std::vector<VideoEntry> video;
    std::vector<AudioEntry> audio;

    int64_t NumVideoFrames() const { return static_cast<int64_t>(video.size()); }
    int64_t NumAudioFrames() const { return static_cast<int64_t>(audio.size()); }
    // A repeated entry (size 0, or the position and size of the one before)
    // stands for the picture of the nearest earlier entry with data of its
    // own: that entry, or null when the frame is outside the table or none
    // with data precedes it.
    const VideoEntry* VideoFrameTableEntry(int64_t frame) const;
    // The audio entry holding the sample (relative to the first entry's
    // start); a sample at an entry's end belongs to the next. -1 when none.
    int64_t AudioFrameAtSample(int64_t sample) const;
    // Samples from the first entry's start to the last entry's end; 0 without audio.
    int64_t AudioLength() const;
    // The version-0 offsets: every video entry's position, then the end of the last one.
    std::vector<uint64_t> Version0Offsets() const;
};

// The two tables as they follow the frames list: the version-0 offsets
// ("QZRVFT64" for a scrambled file), then the 32-bit "QZJVTL32" list.
std::vector<uint8_t> TableBytes(const CQZVFrameTable& table, bool scrambled);

// Reads the stored "QZJVTL32" table. False, with the table left empty, when it
// is missing, its counts differ from the header's, it claims more entries
// than the file can hold (checked before anything is allocated) or an entry
// lies outside the file.
bool ReadStoredTable(plat::File* file, const QzvHeader& header, CQZVFrameTable* table);

// What the chunks in front of the frames list hold. The form's size is not
// trusted (an interrupted write never set it): the children are walked by
// their own sizes, each bounded by the file.
struct QzvHeaderChunks {
    bool hasHeader = false;  // "QZJVH264", or else "QZJVHD64", was read
    QzvHeader header{};
    bool hasAudioFormat = false;
    WaveFormat audioFormat{};
    bool hasScramble = false;
    ScrambleRecord scramble{};
    uint64_t framesData = 0;  // the first byte inside the frames list; 0 when none
    uint64_t headerData = 0;  // positions of the two header records' data (0: absent)
    uint64_t shortHeaderData = 0;
};
// False when the file is no QZV form or holds no header record.
bool ReadHeaderChunks(plat::File* file, QzvHeaderChunks* chunks);

// Rebuilds the table by scanning the chunks from `framesData`, up to the end
// of the file, the first table chunk or the first chunk that was cut off or
// never completed (dropped with everything after it). False when no video
// frame was found. With a progress display, the walk shows "Building a frame
// table" from 0 to 1000 (the share of the file passed).
bool BuildTable(plat::File* file, uint64_t framesData, CQZVFrameTable* table,
                video_export::IQZUserInterfaceCallback* progress = nullptr);

// Appends a rebuilt table to a file that lacks one: the file is cut behind
// its last frame, the frames list and form get their sizes, the tables
// follow and both headers take the table's counts. False on any failure.
bool AppendFrameTableToFile(const std::string& path, const CQZVFrameTable& table, const QzvHeaderChunks& chunks);

// The mark of a file being written: the writer holds a lock on its first
// byte (an open-file-description lock, so readers in the same process see
// it too) until it closes the file. Readers take such a file as a capture
// still growing: read with the table found at the open, never repaired.
bool HoldWriteMark(int fd);
bool IsBeingWritten(int fd);

// One open QZV file: its descriptor, exact name, table and the capture mark
// of a file still being written. Shared by reference count; the lock guards
// the descriptor's use and the table.
class CQZVFileInfo {
public:
    static CQZVFileInfo* Create(const std::string& path, unsigned openFlags, int* err = nullptr);
    void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
    // The count left; the last release deletes the record.
    long Release();

    std::recursive_mutex& Lock() { return lock_; }
    plat::File& FileHandle() { return file_; }
    const std::string& Name() const { return name_; }
    bool IsCaptureFile() const { return capture_; }
    void SetCaptureFile(bool capture) { capture_ = capture; }
    CQZVFrameTable* Table() { return table_.get(); }
    void SetTable(std::unique_ptr<CQZVFrameTable> table) { table_ = std::move(table); }

private:
    CQZVFileInfo() = default;
    std::atomic<long> refs_{1};
    std::recursive_mutex lock_;
    plat::File file_;
    std::string name_;
    bool capture_ = false;
    std::unique_ptr<CQZVFrameTable> table_;
};

}  // namespace qzv
