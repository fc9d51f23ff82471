#pragma once
// What a wave file holds, read from its headers and checked against the
// file's length before any sample is read: the form, the format and where
// the samples lie.

#include <cstdint>

#include "model/records/file_access.h"
#include "platform/riff/mmio.h"

struct WaveFileLayout {
    bool rf64 = false;          // form "RF64"
    int32_t formatTag = 0;      // as stored (0xFFFE for the extensible format)
    int32_t plainTag = 0;       // 1 integer, 3 float (the sub-format's of an extensible file)
    int32_t channels = 0;
    int32_t bits = 0;
    int32_t rate = 0;
    int32_t frameBytes = 0;
    int64_t dataOffset = 0;     // file offset of the first sample byte
    int64_t frames = 0;
    int32_t validBits = 0;      // of an extensible file (0 otherwise)
    uint32_t channelMask = 0;   // of an extensible file (0 otherwise)
    bool streamed = false;      // "data" size never written: the samples run to the end of the file
};

// 32-bit integer samples, which the sample code (taking every 32-bit sample
// as float) cannot read in place: they are converted to float first.
inline bool HoldsInt32Samples(const WaveFileLayout& layout) { return layout.plainTag == 1 && layout.bits == 32; }

// Reads and checks the form, format and data chunk of an open wave file: 0,
// or the string id of the message that says what is wrong (1493 not a wave
// file, damaged or truncated; 1602 no readable format; 1552 a format other
// than 8, 16, 24 or 32-bit integers or 32-bit float; 1601 no data chunk; 1553
// no sample). A "data" size of 0xFFFFFFFF in a file without "ds64" (a
// stream whose sizes were never written) means the whole frames up to the
// end of the file; the RIFF size is not looked at.
long ReadWaveFileLayout(HMMIO file, WaveFileLayout& out);
// Opens the wave file at path and reads its layout; false when it cannot be
// opened (the file layer has told the user) or is not readable (its message
// shown).
bool ReadWaveFileLayoutOf(const char* path, WaveFileLayout& out);

// A wave file opened for reading (others may read and write it meanwhile),
// with "Cannot open file" shown on failure; closed on every way out.
class ReadOnlyWaveFile {
public:
    explicit ReadOnlyWaveFile(const char* path) : file_(FileOpen(path, MMIO_READ | MMIO_DENYNONE, 1)) {}
    ~ReadOnlyWaveFile() {
        if (file_ != nullptr) FileClose(file_);
    }
    ReadOnlyWaveFile(const ReadOnlyWaveFile&) = delete;
    ReadOnlyWaveFile& operator=(const ReadOnlyWaveFile&) = delete;
    HMMIO get() const { return file_; }

private:
    HMMIO file_;
};
