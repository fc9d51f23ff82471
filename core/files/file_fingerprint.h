#pragma once
// The fingerprint of a media file: the MD5 digest of its size and of up to
// 1024 bytes from its start and its end. The project file checks compare it
// to see whether a file is still the one a project was made with, without
// reading whole video files.
//
// Digested bytes, in order: the size as a 64-bit little-endian number; the
// first min(size, 1024) bytes; when the size exceeds 1024, the last
// min(size - 1024, 1024) bytes.

#include <cstdint>

#include "core/text/md5.h"
#include "platform/base/hresult.h"
#include "platform/fs/file.h"

inline constexpr int64_t kFingerprintPart = 1024;

// S_OK with the digest; the file's position is restored. E_FAIL when a seek
// or a read fails (the position is then left where the failing step put it).
HRESULT MD5FileFingerprint(plat::File& file, uint8_t digest[kMD5DigestSize]);
