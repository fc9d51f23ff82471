#pragma once
// The 16-byte fingerprint of a media file that project and description files
// keep ("mcso", "mcao"), so that a reader can tell whether the file is still
// the one they were made with. It is the file fingerprint of
// core/files/file_fingerprint.h: MD5 over the size and the first and last
// 1024 bytes.

#include <array>
#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

class CFileChecksum {
public:
    // Filled with the pattern 0x55AA55AA in every 32-bit word, so two new
    // checksums compare equal and neither equals a computed one by chance.
    CFileChecksum();
    virtual ~CFileChecksum() = default;

    // The fingerprint of the file at path. With a wave project whose first
    // channel has a data file, that file is fingerprinted (the path when it
    // cannot be read). A CD track (".CDA") is identified by its device and
    // its size and time stamps instead of its bytes. 0 on success, E_FAIL
    // when the file cannot be read (the checksum then stays as it was).
    HRESULT Compute(const std::string& path, ProjektInfo* pi = nullptr);
    bool Equals(const CFileChecksum& other) const { return bytes_ == other.bytes_; }

    const std::array<uint8_t, 16>& Bytes() const { return bytes_; }
    void SetBytes(const uint8_t bytes[16]);

private:
    std::array<uint8_t, 16> bytes_{};
};
