// The fingerprint of a media file.

#include "model/projects/wave/file_checksum.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/files/file_fingerprint.h"
#include "core/files/path_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/byte_order.h"
#include "platform/fs/file.h"

namespace {

constexpr uint32_t kEmptyPattern = 0x55AA55AA;

HRESULT FingerprintOf(const std::string& path, uint8_t out[kMD5DigestSize]) {
    // Only a regular file: opening a pipe or a device could wait forever.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return E_FAIL;
    plat::File file = plat::File::Open(path, plat::kRead);
    if (!file.IsOpen()) return E_FAIL;
    return MD5FileFingerprint(file, out);
}

}  // namespace

CFileChecksum::CFileChecksum() {
    for (size_t i = 0; i < bytes_.size(); i += 4) plat::StoreLe32(&bytes_[i], kEmptyPattern);
}

void CFileChecksum::SetBytes(const uint8_t bytes[16]) { std::memcpy(bytes_.data(), bytes, bytes_.size()); }

HRESULT CFileChecksum::Compute(const std::string& path, ProjektInfo* pi) {
    uint8_t digest[kMD5DigestSize];
    if (HasExtension(path.c_str(), ".CDA")) {
        // A track file's bytes say little about the disc: its device, size
        // and time stamps do, and stay the same for one track.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return E_FAIL;
        plat::StoreLe32(digest, static_cast<uint64_t>(st.st_dev));
        plat::StoreLe32(digest + 4, static_cast<uint64_t>(st.st_size));
        plat::StoreLe32(digest + 8, static_cast<uint64_t>(st.st_mtime));
        plat::StoreLe32(digest + 12, static_cast<uint64_t>(st.st_ctime));
        SetBytes(digest);
        return S_OK;
    }
    if (pi != nullptr && pi->pi_Type == PI_TYPE_WAVE) {
        if (const auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)) {
            if (SUCCEEDED(FingerprintOf(SampleDataFileName(si), digest))) {
                SetBytes(digest);
                return S_OK;
            }
        }
    }
    if (FAILED(FingerprintOf(path, digest))) return E_FAIL;
    SetBytes(digest);
    return S_OK;
}
