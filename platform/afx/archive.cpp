/*
 * Moves values between CArchive and a file through one buffer, in the direction fixed when the
 * archive is made. Storing collects bytes in the buffer and Flush hands them to the file; loading
 * refills the buffer with Fill whenever it runs dry. CFile turns disk failures into exceptions,
 * and CMemFile overrides the same virtual calls over a vector, so an archive works with either.
 * The archive only borrows its file, which must stay open until the archive is closed or
 * destroyed.
 */
#include "platform/afx/archive.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

static_assert(std::endian::native == std::endian::little, "the archive form is little-endian");

namespace {

// Maps the system's error to a portable cause, such as ENOENT to fileNotFound; Open keeps the raw
// number beside it in m_lOsError.
CFileException::Cause CauseOf(int err) {
    switch (err) {
        case ENOENT: return CFileException::fileNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return CFileException::accessDenied;
        case ENAMETOOLONG:
        case ENOTDIR: return CFileException::badPath;
        default: return CFileException::genericException;
    }
}

}  // namespace

// Files.

CFile::CFile(const char* path, UINT flags) {
    CFileException error;
    // Inside a constructor this call reaches CFile::Open, even when a derived class overrides it.
    if (!Open(path, flags, &error)) throw error;
}

bool CFile::Open(const char* path, UINT flags, CFileException* error) {
    Close();
    if (!path || !*path) {
        if (error) *error = CFileException(CFileException::invalidFile);
        return false;
    }
    // modeRead is zero and cannot be tested, so it is what remains when neither write flag is set.
    unsigned mode = (flags & modeReadWrite) ? plat::kReadWrite : (flags & modeWrite) ? plat::kWrite : plat::kRead;
    // modeNoTruncate matters only together with modeCreate, where it selects kOpenAlways instead
    // of kCreate.
    if (flags & modeCreate) mode |= (flags & modeNoTruncate) ? plat::kOpenAlways : plat::kCreate;
    int err = 0;
    file_ = plat::File::Open(path, mode, &err);
    if (!file_.IsOpen()) {
        if (error) *error = CFileException(CauseOf(err), err, path);
        return false;
    }
    m_strFileName = path;
    return true;
}

void CFile::Throw(CFileException::Cause cause) const { throw CFileException(cause, file_.LastError(), m_strFileName); }

UINT CFile::Read(void* buffer, UINT count) {
    const int64_t n = file_.Read(buffer, count);
    if (n < 0) Throw(CFileException::hardIO);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* buffer, UINT count) {
    // A short write counts as a failure, while a short read merely reports fewer bytes.
    if (file_.Write(buffer, count) != static_cast<int64_t>(count)) Throw(CFileException::hardIO);
}

uint64_t CFile::Seek(int64_t offset, UINT from) {
    const int64_t at = file_.Seek(offset, static_cast<int>(from));
    if (at < 0) Throw(CFileException::badSeek);
    return static_cast<uint64_t>(at);
}

uint64_t CFile::GetPosition() const {
    const int64_t at = file_.Tell();
    // Zero also stands for a failed query, so it does not prove that the position is the start.
    return at < 0 ? 0 : static_cast<uint64_t>(at);
}

uint64_t CFile::GetLength() const {
    const int64_t size = file_.Size();
    return size < 0 ? 0 : static_cast<uint64_t>(size);
}

void CFile::SetLength(uint64_t length) {
    if (!file_.Truncate(static_cast<int64_t>(length))) Throw(CFileException::hardIO);
}

void CFile::Close() { file_.Close(); }

CString CFile::GetFileName() const {
    // Either separator counts, whichever comes last. In "a/b.txt" the slash is at 1 and Mid(2)
    // gives "b.txt"; with none, -1 + 1 keeps the whole name.
    const int slash = std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind('\\'));
    return m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // A leading dot is not an extension: ".profile" stays whole, while "clip.tar.gz" gives
    // "clip.tar".
    return dot > 0 ? name.Left(dot) : name;
}

CMemFile::CMemFile(const void* data, UINT size, UINT growBy) : growBy_(growBy) {
    const auto* p = static_cast<const uint8_t*>(data);
    // Null data makes an empty file whatever the size says.
    if (p) data_.assign(p, p + size);
    size_ = data_.size();
}

bool CMemFile::Open(const char*, UINT, CFileException* error) {
    if (error) *error = CFileException(CFileException::genericException);
    return false;  // a memory file has no path to open
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // With 10 bytes and the position at 8, a request for 4 gives 2; a position beyond the end
    // gives 0.
    const uint64_t n = pos_ < size_ ? std::min<uint64_t>(count, size_ - pos_) : 0;
    if (n) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (!count) return;
    // growBy 0 means a fixed size: a write that does not fit throws before any byte is copied.
    if (!growBy_ && pos_ + count > data_.size()) throw CFileException(CFileException::hardIO);
    if (pos_ + count > data_.size()) {
        const uint64_t need = pos_ + count;
        // Only the capacity is rounded up: a need of 1500 with growBy 1024 reserves 2048. The
        // resize stops at 1500, so Data() shows no spare bytes, and it zero-fills a gap left by
        // seeking past the end.
        data_.reserve((need + growBy_ - 1) / growBy_ * growBy_);
        data_.resize(need);
    }
    std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
    size_ = std::max<uint64_t>(size_, pos_);
}

uint64_t CMemFile::Seek(int64_t offset, UINT from) {
    const int64_t base = from == current ? static_cast<int64_t>(pos_) : from == end ? static_cast<int64_t>(size_) : 0;
    // Only positions before the start are refused; one beyond the end is allowed, and the file
    // grows at the next write.
    if (base + offset < 0) throw CFileException(CFileException::badSeek);
    pos_ = static_cast<uint64_t>(base + offset);
    return pos_;
}

void CMemFile::SetLength(uint64_t length) {
    data_.resize(length);
    size_ = length;
    pos_ = std::min(pos_, size_);
}

void CMemFile::Close() {
    // Closing discards the contents, so take what is needed from Data() first.
    data_.clear();
    size_ = pos_ = 0;
}

// Archives.

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : file_(file), loading_(mode & load), buffer_(static_cast<size_t>(std::max(bufferSize, 16))) {}

// Call Close directly when a failed write must be noticed.
CArchive::~CArchive() {
    // A store not yet flushed is written now; a failure here cannot be reported.
    try {
        Close();
    } catch (const CException&) {
    }
}

void CArchive::Throw(CArchiveException::Cause cause) const {
    throw CArchiveException(cause, file_ ? file_->GetFilePath() : CString());
}

void CArchive::Flush() {
    // The loading check matters because at_ is then a read position, not a count of bytes waiting
    // to be written.
    if (!loading_ && file_ && at_) {
        file_->Write(buffer_.data(), static_cast<UINT>(at_));
        // Reset only after Write returns: if it throws, the bytes stay pending for the next Flush.
        at_ = 0;
    }
}

void CArchive::Close() {
    Flush();
    // Only lets go of the file without closing it, so a CMemFile keeps its data. Later writes
    // throw.
    file_ = nullptr;
}

void CArchive::Fill() {
    at_ = 0;
    used_ = file_ ? file_->Read(buffer_.data(), static_cast<UINT>(buffer_.size())) : 0;
}

UINT CArchive::Read(void* buffer, UINT count) {
    if (!loading_) Throw(CArchiveException::writeOnly);
    auto* out = static_cast<uint8_t*>(buffer);
    UINT done = 0;
    while (done < count) {
        // Both start at 0, so the first read fills the buffer. An empty refill marks the end of
        // the data.
        if (at_ == used_) {
            Fill();
            if (!used_) break;
        }
        const size_t n = std::min<size_t>(count - done, used_ - at_);
        std::memcpy(out + done, buffer_.data() + at_, n);
        at_ += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::Write(const void* buffer, UINT count) {
    if (loading_) Throw(CArchiveException::readOnly);
    if (!file_) Throw(CArchiveException::genericException);
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (count) {
        // A full buffer is flushed only when more bytes follow. Writing 5000 bytes into an empty
        // buffer of 4096 flushes once and leaves 904 pending.
        if (at_ == buffer_.size()) Flush();
        const size_t n = std::min<size_t>(count, buffer_.size() - at_);
        std::memcpy(buffer_.data() + at_, in, n);
        at_ += n;
        in += n;
        count -= static_cast<UINT>(n);
    }
}

CArchive& CArchive::operator>>(bool& v) {
    uint8_t b = 0;
    Get(b);
    // Read as a byte first, since a bool may hold only 0 or 1; any nonzero byte counts as true.
    v = b != 0;
    return *this;
}

CArchive& CArchive::operator<<(const CString& s) {
    const auto n = static_cast<uint64_t>(s.GetLength());
    // A length of 254 takes one byte, 255 is written as FF FF 00, and 65534 already takes the
    // 32-bit form, FF FF FF FE FF 00 00, because the reader rejects FFFE as a 16-bit length.
    if (n < 0xFF) {
        Put(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        Put(static_cast<uint8_t>(0xFF));
        Put(static_cast<uint16_t>(n));
    } else {
        Put(static_cast<uint8_t>(0xFF));
        Put(static_cast<uint16_t>(0xFFFF));
        Put(static_cast<uint32_t>(n));
    }
    Write(s.GetString(), static_cast<UINT>(n));
    return *this;
}

CArchive& CArchive::operator>>(CString& s) {
    uint8_t b = 0;
    Get(b);
    uint64_t n = b;
    if (b == 0xFF) {
        uint16_t w = 0;
        Get(w);
        n = w;
        if (w == 0xFFFE) Throw(CArchiveException::badSchema);  // never written as a length
        if (w == 0xFFFF) {
            uint32_t d = 0;
            Get(d);
            n = d;
        }
    }
    // Read in pieces, so a length the data does not hold allocates no more than it has.
    std::string text;
    char piece[4096];
    while (n) {
        const UINT want = static_cast<UINT>(std::min<uint64_t>(n, sizeof piece));
        // Throws before s is assigned, so the caller's string is unchanged when the data ends
        // early.
        if (Read(piece, want) != want) Throw(CArchiveException::endOfFile);
        text.append(piece, want);
        n -= want;
    }
    s = CString(std::move(text));
    return *this;
}

void CArchive::WriteCount(size_t count) {
    // 65534 fits in two bytes; 65535 is the marker itself and is written as FF FF, then FF FF 00
    // 00. Unlike string lengths, FFFE is valid here.
    if (count < 0xFFFF) {
        Put(static_cast<uint16_t>(count));
    } else {
        Put(static_cast<uint16_t>(0xFFFF));
        Put(static_cast<uint32_t>(count));
    }
}

size_t CArchive::ReadCount(size_t limit) {
    uint16_t w = 0;
    Get(w);
    size_t n = w;
    if (w == 0xFFFF) {
        uint32_t d = 0;
        Get(d);
        n = d;
    }
    // The limit itself is accepted. Pass a tighter one where the caller knows the largest sensible
    // count.
    if (n > limit) Throw(CArchiveException::badIndex);
    return n;
}
