/*
 * Builds one buffer from a file's size, head and tail and digests it with MD5 in a single update.
 * The caller's position is saved first and put back last.
 */
#include "core/files/file_fingerprint.h"

#include <cstdio>

HRESULT MD5FileFingerprint(plat::File& file, uint8_t digest[kMD5DigestSize]) {
    if (digest == nullptr) return E_POINTER;
    const int64_t position = file.Tell();
    if (position < 0) return E_FAIL;
    const int64_t size = file.Seek(0, SEEK_END);
    if (size < 0) return E_FAIL;

    uint8_t sequence[8 + 2 * kFingerprintPart];
    // Shifting writes the low byte first on any host: size 1500 (0x5DC) gives DC, 05 and six
    // zeros.
    for (int i = 0; i < 8; ++i) sequence[i] = static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i));

    const int64_t head = size < kFingerprintPart ? size : kFingerprintPart;
    int64_t tail = 0;
    if (size > kFingerprintPart) {
        // The tail never overlaps the head: size 1500 gives head 1024 and tail 476 read from
        // offset 1024, while size 5000 gives a tail of 1024 read from offset 3976.
        tail = size - kFingerprintPart < kFingerprintPart ? size - kFingerprintPart : kFingerprintPart;
        if (file.Seek(size - tail, SEEK_SET) < 0) return E_FAIL;
        if (file.Read(sequence + 8 + kFingerprintPart, tail) != tail) return E_FAIL;
    }
    if (size > 0) {
        if (file.Seek(0, SEEK_SET) < 0) return E_FAIL;
        if (file.Read(sequence + 8, head) != head) return E_FAIL;
    }

    // A tail exists only after a full head, so the bytes are contiguous.
    MD5Context context;
    MD5Init(context);
    MD5Update(context, sequence, static_cast<size_t>(8 + head + tail));
    MD5Final(digest, context);

    if (file.Seek(position, SEEK_SET) < 0) return E_FAIL;
    return S_OK;
}
