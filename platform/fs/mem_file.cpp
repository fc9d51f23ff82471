#include "platform/fs/mem_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {
std::string Describe(FileErrorKind kind, int systemError, const std::string& path) {
    const char* what = "file error";
    switch (kind) {
        case FileErrorKind::NotFound: what = "file not found"; break;
        case FileErrorKind::BadPath: what = "bad path"; break;
        case FileErrorKind::AccessDenied: what = "access denied"; break;
        case FileErrorKind::BadSeek: what = "bad seek"; break;
        case FileErrorKind::HardIo: what = "hardware I/O error"; break;
        case FileErrorKind::SharingViolation: what = "sharing violation"; break;
        case FileErrorKind::LockViolation: what = "lock violation"; break;
        case FileErrorKind::DiskFull: what = "disk full"; break;
        case FileErrorKind::EndOfFile: what = "end of file reached"; break;
        case FileErrorKind::Generic: break;
    }
    return std::string(what) + " (" + std::to_string(systemError) + ") on " + path;
}
}  // namespace

FileError::FileError(FileErrorKind kind, int systemError, std::string path)
    : std::runtime_error(Describe(kind, systemError, path)),
      kind_(kind),
      systemError_(systemError),
      path_(std::move(path)) {}

int64_t MemFile::Read(void* buffer, int64_t count) {
    if (count <= 0 || position_ >= GetLength()) return 0;
    const int64_t n = std::min(count, GetLength() - position_);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

void MemFile::Write(const void* buffer, int64_t count) {
    if (count <= 0) return;
    if (position_ + count > GetLength()) bytes_.resize(static_cast<size_t>(position_ + count));
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
}

int64_t MemFile::Seek(int64_t offset, int whence) {
    const int64_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? GetLength() : 0;
    const int64_t to = base + offset;
    if (to < 0) throw FileError(FileErrorKind::BadSeek, 0, "memory file");
    position_ = to;
    return to;
}

void MemFile::SetLength(int64_t length) {
    if (length < 0) throw FileError(FileErrorKind::BadSeek, 0, "memory file");
    bytes_.resize(static_cast<size_t>(length));
}

void MemFile::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    position_ = 0;
}

}  // namespace plat
