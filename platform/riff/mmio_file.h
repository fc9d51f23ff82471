#pragma once
// Buffered multimedia file I/O with RIFF chunk handling: the file layer under
// every project, wave and preset file of the program.
//
// Chunks follow the RIFF rules: a 4-character id, a 32-bit little-endian size
// and the data, padded to an even length; "RIFF" and "LIST" chunks start their
// data with a 4-character form type. RF64 files (form id "RF64" with a "ds64"
// chunk carrying 64-bit sizes) are read as well.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/byte_order.h"
#include "platform/base/wintypes.h"
#include "platform/riff/mmio_error.h"

// Open flags. The sharing flags are accepted and have no effect: POSIX files
// have no share modes. Every file is buffered, so MMIO_ALLOCBUF changes nothing.
inline constexpr DWORD MMIO_READ = 0x0;
inline constexpr DWORD MMIO_WRITE = 0x1;
inline constexpr DWORD MMIO_READWRITE = 0x2;
inline constexpr DWORD MMIO_EXCLUSIVE = 0x10;
inline constexpr DWORD MMIO_DENYWRITE = 0x20;
inline constexpr DWORD MMIO_DENYREAD = 0x30;
inline constexpr DWORD MMIO_DENYNONE = 0x40;
inline constexpr DWORD MMIO_DELETE = 0x200;
inline constexpr DWORD MMIO_CREATE = 0x1000;
inline constexpr DWORD MMIO_EXIST = 0x4000;
inline constexpr DWORD MMIO_ALLOCBUF = 0x10000;

// Descend, create-chunk and chunk-record flags.
inline constexpr UINT MMIO_FINDCHUNK = 0x10;
inline constexpr UINT MMIO_FINDRIFF = 0x20;
inline constexpr UINT MMIO_FINDLIST = 0x40;
inline constexpr UINT MMIO_CREATERIFF = 0x20;
inline constexpr UINT MMIO_CREATELIST = 0x40;
inline constexpr DWORD MMIO_DIRTY = 0x10000000;  // the chunk's size is to be written on ascend

constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
    return MAKEFOURCC(static_cast<unsigned char>(a), static_cast<unsigned char>(b),
                      static_cast<unsigned char>(c), static_cast<unsigned char>(d));
}

inline constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
inline constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');
inline constexpr FOURCC FOURCC_RF64 = mmioFOURCC('R', 'F', '6', '4');
inline constexpr FOURCC FOURCC_DS64 = mmioFOURCC('d', 's', '6', '4');

// One chunk as the chunk functions see it. dwDataOffset is the file offset of
// the chunk's data (for RIFF and LIST, of the form type).
struct MMCKINFO {
    FOURCC ckid = 0;
    DWORD cksize = 0;  // 0xFFFFFFFF for an RF64 chunk whose size is in "ds64"
    FOURCC fccType = 0;
    DWORD dwDataOffset = 0;
    DWORD dwFlags = 0;
};

namespace plat {

class MmioFile {
public:
    ~MmioFile();
    MmioFile(const MmioFile&) = delete;
    MmioFile& operator=(const MmioFile&) = delete;

    // Opens for MMIO_READ, MMIO_WRITE or MMIO_READWRITE; MMIO_CREATE creates
    // or truncates. MMIO_EXIST and MMIO_DELETE are not opens (see CanOpen and
    // Delete) and are refused here. On failure *error holds an MMIOERR code.
    static std::unique_ptr<MmioFile> Open(const std::string& path, DWORD flags,
                                          UINT* error = nullptr);
    // Whether the file exists and can be opened with the access in flags;
    // nothing is created or kept open.
    static bool CanOpen(const std::string& path, DWORD flags);
    // The size of a handle's buffer: reads and writes of less go through it.
    static constexpr int64_t kBufferBytes = 64 * 1024;
    // Deletes a file: 0, MMIOERR_FILENOTFOUND or MMIOERR_CANNOTOPEN.
    static UINT Delete(const std::string& path);

    // Writes what is buffered and closes: 0, MMIOERR_CANNOTWRITE when
    // buffered data (now or earlier) could not be written, MMIOERR_CANNOTCLOSE.
    UINT Close();
    UINT Flush();

    // Bytes read (0 at the end), or -1.
    int64_t Read(void* buffer, int64_t size);
    // size on success, -1 on failure (the position is then unchanged).
    int64_t Write(const void* buffer, int64_t size);
    // Reads size bytes at offset and leaves the position where it was: true
    // when they were all there (a chunk's header read again, for example).
    bool ReadAt(int64_t offset, void* buffer, int64_t size);
    // SEEK_SET, SEEK_CUR or SEEK_END; the new position, or -1. Seeking past
    // the end is allowed (a later write fills the gap with zeros).
    int64_t Seek(int64_t offset, int origin);
    int64_t Tell();
    int64_t Size();  // including what is still buffered
    // A read-only handle of a file of at most maxBytes takes the whole file into its buffer
    // with one read (a project file read chunk by chunk from start to end): every later read
    // and chunk step is a copy out of memory, without a system call or a map of the file.
    // False (nothing changed, reads go on as before) for a larger file, a handle that
    // writes, or a failed read.
    bool BufferWholeFile(int64_t maxBytes);

    // Writes a chunk header at the current position: MMIO_CREATERIFF or
    // MMIO_CREATELIST set the id and write the form type. The record gets its
    // data offset and MMIO_DIRTY; the position is at the data (after the form
    // type for RIFF/LIST).
    UINT CreateChunk(MMCKINFO* ck, UINT flags);
    // Writes a whole plain chunk at the current position: its header with
    // the size, the data and a pad byte for an odd size; the position is
    // after it. The same bytes as CreateChunk, Write and Ascend, in one call.
    UINT WriteChunk(FOURCC id, const void* data, int64_t size);
    // Opens a list that starts with a plain chunk followed by a second list:
    // the bytes and records of CreateChunk(outer, MMIO_CREATELIST),
    // WriteChunk(id, data, size) and CreateChunk(inner, MMIO_CREATELIST),
    // in one call (a settings writer's opening of every effect). The
    // position is at inner's data; the first failing step's error otherwise.
    UINT CreateListsAroundChunk(MMCKINFO* outer, FOURCC id, const void* data, int64_t size, MMCKINFO* inner);
    // Finds a chunk from the current position: the next one (flags 0), one with
    // ck->ckid (MMIO_FINDCHUNK), a RIFF (or RF64) form or a LIST of type
    // ck->fccType (MMIO_FINDRIFF, MMIO_FINDLIST). The search ends at the end of
    // the parent's data (any chunk: lists and plain chunks holding chunks) and
    // at the end of the file. A size running past either is cut to what is
    // there. On success the position is at the data (after the form type for
    // RIFF/LIST); on failure (MMIOERR_CHUNKNOTFOUND) it is unchanged.
    UINT Descend(MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
        // The readers' usual step, the next chunk of a parent whose header
        // lies in the buffer of a handle the caller holds (or a search that
        // the next chunk answers), is taken in place.
        if (ck != nullptr && parent != nullptr) {
            const int answer = DescendNextBuffered(ck, *parent, flags);
            if (answer != kUndecided) return answer == kFound ? MMSYSERR_NOERROR : MMIOERR_CHUNKNOTFOUND;
        }
        return DescendAny(ck, parent, flags);
    }
    // Leaves a chunk: with MMIO_DIRTY its size becomes the current position
    // minus its data offset, is written into its header, and an odd size gets
    // its pad byte; then the position moves past the chunk and its pad byte.
    UINT Ascend(MMCKINFO* ck, UINT flags) {
        // A reader's usual step out of a chunk it read, on a handle the
        // caller holds, is taken in place: past the size the record holds.
        if (ck != nullptr && (ck->dwFlags & MMIO_DIRTY) == 0 && ck->cksize != 0xFFFFFFFF &&
            owner_.load(std::memory_order_relaxed) == &threadName_ && fd_ >= 0) {
            const int64_t size = ck->cksize;
            pos_ = static_cast<int64_t>(ck->dwDataOffset) + size + (size & 1);
            return MMSYSERR_NOERROR;
        }
        return AscendAny(ck, flags);
    }
    // Reads the next chunk inside parent whole: Descend(ck, parent, 0), a
    // Read of up to size bytes of its data and Ascend(ck) in one call. The
    // bytes read, or -1 when no chunk follows (the position then unchanged),
    // its data cannot be read or it cannot be left.
    int64_t ReadChunk(MMCKINFO* ck, const MMCKINFO* parent, void* out, int64_t size);

    // The chunk's size in 64 bits: for RF64 files the "ds64" size where the
    // header says 0xFFFFFFFF (also cut to the end of the file).
    int64_t ChunkSize64(const MMCKINFO& ck);
    bool IsRf64();

    const std::string& Path() const { return path_; }

    // Keeps the handle for the calling thread from construction to
    // destruction: a reader or writer of many small chunks takes the lock
    // once instead of once per call. Other threads wait meanwhile. Holds
    // nest; the calls made under one cost no locking at all.
    class Hold {
    public:
        explicit Hold(MmioFile& file)
            : file_(file), taken_(file.owner_.load(std::memory_order_relaxed) != &threadName_) {
            if (taken_) Take();
        }
        ~Hold() {
            if (taken_) Give();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        void Take();
        void Give();

        MmioFile& file_;
        bool taken_;  // false when this thread held the handle already
    };

private:
    MmioFile(int fd, std::string path, bool canRead, bool canWrite);

    UINT DescendAny(MMCKINFO* ck, const MMCKINFO* parent, UINT flags);
    UINT AscendAny(MMCKINFO* ck, UINT flags);
    // Descend(ck, &parent, flags) where it needs no file call and no special
    // case: the calling thread holds a read-only handle whose size is known,
    // and either no chunk header fits before the parent's end (kEnd, the
    // position unchanged) or the next twelve bytes lie in the buffer, inside
    // the parent and beyond the file's first chunk, neither size is the
    // long-size marker and that chunk is the one asked for (kFound: with
    // flags 0 any chunk, else the one a search would stop at first).
    // kUndecided (nothing changed) otherwise: DescendAny then decides.
    static constexpr int kUndecided = -1;
    static constexpr int kEnd = 0;
    static constexpr int kFound = 1;
    int DescendNextBuffered(MMCKINFO* ck, const MMCKINFO& parent, UINT flags) {
        if (owner_.load(std::memory_order_relaxed) != &threadName_ || fd_ < 0 || !canRead_ || canWrite_ ||
            readOnlySize_ < 0 || parent.cksize == 0xFFFFFFFF)
            return kUndecided;
        const int64_t at = pos_;
        const int64_t end = std::min<int64_t>(readOnlySize_, static_cast<int64_t>(parent.dwDataOffset) + parent.cksize);
        if (at >= 0 && end - at < 8) return kEnd;
        if (at <= 0 || at < bufStart_ || bufStart_ + bufLen_ - at < 12 || end - at < 12 || at + 8 > 0xFFFFFFFF)
            return kUndecided;
        const char* header = buffer_.get() + (at - bufStart_);
        const uint32_t id = LoadLe32(header);
        const uint32_t declared = LoadLe32(header + 4);
        if (declared == 0xFFFFFFFF) return kUndecided;
        const int64_t dataOffset = at + 8;
        const bool form = (id == FOURCC_RIFF || id == FOURCC_LIST) && declared >= 4;
        const FOURCC type = form ? LoadLe32(header + 8) : 0;
        // A search goes on past a chunk that is not the one asked for: the
        // ordinary path takes it from here. (An "RF64" beyond the file's
        // start is a plain chunk, as there.)
        switch (flags & (MMIO_FINDCHUNK | MMIO_FINDRIFF | MMIO_FINDLIST)) {
            case 0: break;
            case MMIO_FINDCHUNK:
                if (id != ck->ckid) return kUndecided;
                break;
            case MMIO_FINDRIFF:
                if ((id != FOURCC_RIFF && id != FOURCC_RF64) || type != ck->fccType) return kUndecided;
                break;
            case MMIO_FINDLIST:
                if (id != FOURCC_LIST || type != ck->fccType) return kUndecided;
                break;
            default:  // more than one search asked for: the ordinary path answers
                return kUndecided;
        }
        // A size beyond the parent or the file is cut to what is there.
        const int64_t there = end - dataOffset;
        ck->ckid = id;
        ck->cksize = static_cast<int64_t>(declared) > there ? static_cast<DWORD>(there) : declared;
        ck->fccType = type;
        ck->dwDataOffset = static_cast<DWORD>(dataOffset);
        ck->dwFlags = 0;
        pos_ = dataOffset + (form ? 4 : 0);
        return kFound;
    }

    // Everything below runs with ioLock_ held.
    int64_t ReadLocked(void* buffer, int64_t size);
    int64_t WriteLocked(const void* buffer, int64_t size);
    // The small steps of the chunk writers, taken for every header, record
    // and size field: in place, without a call.
    // Puts bytes into the buffer at the position (which lies in it, with room
    // for them) and marks them to be written.
    void CopyIntoBufferLocked(const char* in, int64_t n) {
        std::memcpy(buffer_.get() + (pos_ - bufStart_), in, static_cast<size_t>(n));
        MarkWrittenLocked(n);
    }
    // Whether n bytes written at the position go into the buffer as
    // WriteLocked would put them there (appended to or overwriting what it
    // holds, with room for them); then MarkWrittenLocked(n) after the caller
    // has copied them to buffer_ at pos_ - bufStart_.
    bool AppendsInBufferLocked(int64_t n) const {
        // The same test as the first branch of WriteLocked.
        return fd_ >= 0 && canWrite_ && n > 0 && buffer_ && pos_ >= bufStart_ && pos_ <= bufStart_ + bufLen_ &&
               pos_ + n <= bufStart_ + kBufferBytes && (bufLen_ > 0 || dirtyTo_ > dirtyFrom_);
    }
    void MarkWrittenLocked(int64_t n) {
        MarkDirtyLocked(pos_, n);
        pos_ += n;
        bufLen_ = std::max(bufLen_, pos_ - bufStart_);
    }
    // Adds [offset, offset + n) of the buffer to the bytes still to be written.
    void MarkDirtyLocked(int64_t offset, int64_t n) {
        if (dirtyTo_ <= dirtyFrom_) {
            dirtyFrom_ = offset;
            dirtyTo_ = offset + n;
        } else {
            dirtyFrom_ = std::min(dirtyFrom_, offset);
            dirtyTo_ = std::max(dirtyTo_, offset + n);
        }
    }
    bool FlushLocked();
    // A read-only handle's size is asked once: chunk descents look at it for
    // every chunk, and a file being read is not grown behind its back.
    int64_t SizeLocked() { return fd_ >= 0 && !canWrite_ && readOnlySize_ >= 0 ? readOnlySize_ : AskSizeLocked(); }
    int64_t AskSizeLocked();
    bool ReadAtLocked(int64_t offset, void* buffer, int64_t size);
    // Copies [pos_, pos_ + size) out of the mapped file when the map covers
    // it (mapped on the first such read of a large file); false when it does
    // not or the file was cut behind the handle's back (the map is dropped).
    bool ReadMappedLocked(char* out, int64_t size);
    void UnmapLocked();
    // The size bytes at offset when the buffer holds them all, copied without
    // a call to the reader and without moving the position; false otherwise
    // (the caller then reads them).
    bool PeekBufferedLocked(int64_t offset, unsigned char* out, int64_t size) const {
        // As a read would answer: nothing from a handle that cannot read.
        if (!canRead_ || offset < bufStart_ || size > bufLen_ - (offset - bufStart_)) return false;
        std::memcpy(out, buffer_.get() + (offset - bufStart_), static_cast<size_t>(size));
        return true;
    }
    // Overwrites size bytes at offset when the buffer holds them all (a
    // chunk's size field patched on its ascend), marking them to be written;
    // the position stays. False otherwise (the caller then writes them).
    bool PatchBufferedLocked(int64_t offset, const void* data, int64_t size) {
        if (fd_ < 0 || !canWrite_ || size <= 0 || !buffer_ || offset < bufStart_ ||
            size > bufLen_ - (offset - bufStart_))
            return false;
        std::memcpy(buffer_.get() + (offset - bufStart_), data, static_cast<size_t>(size));
        MarkDirtyLocked(offset, size);
        return true;
    }
    bool WriteAtLocked(int64_t offset, const void* buffer, int64_t size);
    int64_t ChunkSize64Locked(const MMCKINFO& ck, int64_t fileSize) const {
        return ck.cksize != 0xFFFFFFFF ? ck.cksize : LongChunkSizeLocked(ck, fileSize);
    }
    int64_t LongChunkSizeLocked(const MMCKINFO& ck, int64_t fileSize) const;  // the size field says 0xFFFFFFFF
    void NoteRf64Locked(int64_t formDataOffset, int64_t fileSize);

    // One handle may be used from several threads. owner_ names the thread
    // holding ioLock_ (see Hold); only that thread sets or clears it, so a
    // thread finding its own name there holds the lock and need not take it.
    std::mutex ioLock_;
    std::atomic<const void*> owner_{nullptr};
    // Names the calling thread in owner_: the address of a variable each
    // thread has its own of.
    static inline thread_local const char threadName_ = 0;
    int fd_ = -1;
    std::string path_;
    bool canRead_ = false;
    bool canWrite_ = false;
    bool writeFailed_ = false;  // buffered data was lost: Close reports it
    int64_t readOnlySize_ = -1;  // the file's size, asked once by a read-only handle

    // The buffer holds file bytes [bufStart_, bufStart_ + bufLen_); the bytes
    // [dirtyFrom_, dirtyTo_) of it are still to be written.
    std::unique_ptr<char[]> buffer_;
    int64_t bufStart_ = 0;
    int64_t bufLen_ = 0;
    int64_t dirtyFrom_ = 0;
    int64_t dirtyTo_ = 0;
    int64_t pos_ = 0;
    bool whole_ = false;  // the buffer holds the whole file (BufferWholeFile), never refilled

    // Reads of a kilobyte or more of a large file come out of a read-only
    // shared map of its first mapLen_ bytes (the page cache itself, coherent
    // with the handle's writes once its buffer is flushed): one copy, no
    // system call per read. Smaller reads keep the buffer.
    const char* map_ = nullptr;
    int64_t mapLen_ = 0;
    bool mapTried_ = false;

    // RF64: the sizes of the "ds64" chunk, when the file has one.
    bool rf64_ = false;
    uint64_t rf64RiffSize_ = 0;
    uint64_t rf64DataSize_ = 0;
};

}  // namespace plat
