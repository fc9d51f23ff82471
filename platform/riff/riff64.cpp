/*
 * Writes and walks nested chunks with 64-bit sizes, plus small 32-bit chunks inside certain lists.
 * A writer creates a chunk with a provisional size of 0, writes its content through the file, then
 * ascends, which measures the distance from the header and patches it in place. A reader descends
 * from a zeroed cursor: the next child is computed from the cursor record and the parent record,
 * not from the current file position. The searches repeat descend, compare and ascend on a private
 * cursor. Sums that locate a chunk go through one overflow check, because sizes come straight from
 * disk.
 */
#include "platform/riff/riff64.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/byte_order.h"
#include "platform/base/hresult.h"
#include "platform/base/trace.h"

namespace plat {

namespace {

constexpr uint64_t kPlainHeader = 16;
constexpr uint64_t kListHeader = 24;
constexpr uint64_t kHeader32 = 8;

// The helpers below use the file without checking it, so an exported function has to pass this
// test before it calls them.
bool Usable(const File* file) { return file != nullptr && file->IsOpen(); }

// strncpy semantics: copied up to the field's width, the rest zero.
template <size_t N>
void CopyId(char (&field)[N], const char* id) {
    // Clearing first gives the zero padding, and an id that fills the field has no terminator, so
    // fields must be compared by width and not as C strings.
    std::memset(field, 0, N);
    if (id == nullptr) return;
    for (size_t i = 0; i < N && id[i] != '\0'; ++i) field[i] = id[i];
}

// The wanted id is padded the same way and the full width compared: "abc" does not match a field
// holding "abcd", while text beyond the field's width is ignored. A null id matches only an
// all-zero field.
template <size_t N>
bool SameId(const char (&field)[N], const char* id) {
    char want[N];
    CopyId(want, id);
    return std::memcmp(field, want, N) == 0;
}

bool IsListId(const char (&id)[8]) {
    return SameId(id, kR64Form) || SameId(id, kR64List64) || SameId(id, kR64List32);
}

// The id alone decides where a chunk's data starts, so a record's id must be intact before its end
// can be computed.
uint64_t HeaderLength(const char (&id)[8]) { return IsListId(id) ? kListHeader : kPlainHeader; }

// a + b + c, false when it wraps.
bool Sum(uint64_t a, uint64_t b, uint64_t c, uint64_t& out) {
    return !__builtin_add_overflow(a, b, &out) && !__builtin_add_overflow(out, c, &out);
}

bool WriteAt(File* file, const uint8_t* bytes, size_t size, uint64_t offset) {
    // off_t is signed, so a larger offset would turn negative in the cast below.
    if (offset > static_cast<uint64_t>(INT64_MAX)) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(file->Fd(), bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 made no progress. Treating it as a fault keeps the loop from
        // spinning forever.
        if (n <= 0) {
            SetLastError(n < 0 ? Win32ErrorFromErrno(errno) : ERROR_WRITE_FAULT);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Bytes read at `offset` (short at the end of the file), or -1.
int64_t ReadAt(File* file, uint8_t* bytes, size_t size, uint64_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(file->Fd(), bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            SetLastError(Win32ErrorFromErrno(errno));
            return -1;
        }
        // End of file is not an error here; callers compare the returned count with the size they
        // asked for.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

// Writes a header at the current position, which then stands behind it.
bool WriteHere(File* file, const uint8_t* bytes, size_t size, uint64_t& position) {
    // The position has to be taken before the write, which moves it. It is stored even if the
    // write then fails.
    const int64_t at = file->Tell();
    if (at < 0) return false;
    position = static_cast<uint64_t>(at);
    return file->Write(bytes, static_cast<int64_t>(size)) == static_cast<int64_t>(size);
}

// A target past the end of the file moves to the end and reports it; true
// when the target itself was reached.
bool SeekWithinFile(File* file, uint64_t target) {
    const int64_t size = file->Size();
    if (size < 0) return false;
    // A target equal to the size is still reached: in a 200-byte file 200 succeeds, while 201
    // leaves the position at 200 and returns false.
    if (target > static_cast<uint64_t>(size)) {
        file->Seek(size);
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    return file->Seek(static_cast<int64_t>(target)) == static_cast<int64_t>(target);
}

// Where the next child of `parent` starts, after `previous` (position 0: the
// first child), and where the parent ends; false when the parent is done or a
// size wraps. A wrapped parent size reaches to the end of any file.
bool NextTarget(const R64ListChunk* parent, uint64_t previousPosition, uint64_t previousEnd, uint64_t minHeader,
                uint64_t& target) {
    if (parent == nullptr) {
        target = 0;
        return true;
    }
    uint64_t parentEnd = 0;
    if (!Sum(parent->position, HeaderLength(parent->id), parent->size, parentEnd)) parentEnd = UINT64_MAX;
    // No real child can sit at position 0, since the parent's 24-byte header comes before it, so 0
    // is free to mean "none yet".
    if (previousPosition == 0) {
        if (!Sum(parent->position, kListHeader, 0, target)) return false;
    } else {
        target = previousEnd;
        // A wrapped or backward size would walk in circles.
        if (target <= previousPosition) return false;
    }
    uint64_t headerEnd = 0;
    // The whole header must fit in the parent. With a parent at 0 of size 40 the end is 64; a
    // plain child at 24 with 10 data bytes ends at 50, and 50 + 16 = 66 is too far, so the walk
    // stops and the last 14 bytes are not taken for a chunk.
    return Sum(target, minHeader, 0, headerEnd) && headerEnd <= parentEnd;
}

// A child at 40 with a 16-byte header and size 100 ends at 156. If the sum wraps, the 0 returned
// makes NextTarget refuse to go on.
uint64_t EndOf(uint64_t position, uint64_t header, uint64_t size) {
    uint64_t end = 0;
    return Sum(position, header, size, end) ? end : 0;  // 0 is never beyond a position
}

// The next child's header position, not beyond the end of the file (which
// moves the position to the end and reports it).
bool TargetInFile(File* file, const R64ListChunk* parent, uint64_t childPosition, uint64_t childEnd,
                  uint64_t minHeader, uint64_t& target, int64_t& fileSize) {
    if (!NextTarget(parent, parent != nullptr ? childPosition : 0, childEnd, minHeader, target)) return false;
    fileSize = file->Size();
    if (fileSize < 0) return false;
    if (target > static_cast<uint64_t>(fileSize)) {
        file->Seek(fileSize);
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    return true;
}

template <typename Record>
Record* Allocate() {
    // Zeroed memory matters: a fresh record serves as a cursor before the first child, and
    // R64Descend reads its id, size and position before filling it. calloc also pairs with the
    // std::free in R64FreeChunk.
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

// Rewrites a header with the size of everything written behind it.
bool Close(File* file, uint64_t position, uint64_t headerLength, uint8_t* header, uint64_t& size) {
    if (!Usable(file)) return false;
    const int64_t at = file->Tell();
    if (at < 0) return false;
    const uint64_t here = static_cast<uint64_t>(at);
    uint64_t headerEnd = 0;
    // An empty chunk needs no patch, as its header already holds size 0, but the caller sees
    // false.
    if (!Sum(position, headerLength, 0, headerEnd) || here <= headerEnd) return false;
    const uint64_t newSize = here - headerEnd;
    // Plain and list headers both keep the size at byte 8, which lets one function close either. A
    // list at 100 closed at 184 gets 184 - 124 = 60, stored at offset 108.
    plat::StoreLe64(header + 8, newSize);
    // pwrite does not move the descriptor's offset, so writing can continue behind the closed
    // chunk.
    if (!WriteAt(file, header, static_cast<size_t>(headerLength), position)) return false;
    // Updated after the write succeeded, so a failure leaves the record's old size.
    size = newSize;
    return true;
}

}  // namespace

// A record passed in is reused and overwritten, even when the write then fails; its former chunk
// should be closed by then.
bool R64CreateChunk(File* file, R64ChunkRef** record, const char* id) {
    if (!Usable(file) || record == nullptr) return false;
    R64ChunkRef* r = *record != nullptr ? *record : Allocate<R64ChunkRef>();
    if (r == nullptr) return false;
    CopyId(r->chunk.id, id);
    r->chunk.rc_ui64Size = 0;
    uint8_t header[kPlainHeader] = {};
    std::memcpy(header, r->chunk.id, 8);
    if (!WriteHere(file, header, sizeof header, r->position)) {
        // Free just what this call allocated; a caller's record remains the caller's.
        if (r != *record) std::free(r);
        return false;
    }
    *record = r;
    return true;
}

bool R64CreateList(File* file, R64ListChunk** record, const char* id, const char* type) {
    if (!Usable(file) || record == nullptr) return false;
    R64ListChunk* r = *record != nullptr ? *record : Allocate<R64ListChunk>();
    if (r == nullptr) return false;
    CopyId(r->id, id);
    CopyId(r->type, type);
    r->size = 0;
    // The zeroed bytes 8 to 15 are the provisional size that R64AscendList replaces.
    uint8_t header[kListHeader] = {};
    std::memcpy(header, r->id, 8);
    std::memcpy(header + 16, r->type, 8);
    if (!WriteHere(file, header, sizeof header, r->position)) {
        if (r != *record) std::free(r);
        return false;
    }
    *record = r;
    return true;
}

bool R64CreateChunk32(File* file, R32ChunkOut** record, const char* id, uint32_t size) {
    if (!Usable(file) || record == nullptr) return false;
    R32ChunkOut* r = *record != nullptr ? *record : Allocate<R32ChunkOut>();
    if (r == nullptr) return false;
    CopyId(r->id, id);
    // This size is final and goes to disk at once, so it must be known before the data is written.
    r->size = size;
    uint8_t header[kHeader32];
    std::memcpy(header, r->id, 4);
    plat::StoreLe32(header + 4, size);
    if (!WriteHere(file, header, sizeof header, r->position)) {
        if (r != *record) std::free(r);
        return false;
    }
    *record = r;
    return true;
}

// The header is rebuilt from the record, so id and position must be unchanged since creation.
// Ascend before starting a sibling, or the sibling's bytes are counted in this chunk's size.
bool R64AscendChunk(File* file, R64ChunkRef* record) {
    if (record == nullptr) return false;
    uint8_t header[kPlainHeader];
    std::memcpy(header, record->chunk.id, 8);
    return Close(file, record->position, kPlainHeader, header, record->chunk.rc_ui64Size);
}

bool R64AscendList(File* file, R64ListChunk* record) {
    if (record == nullptr) return false;
    uint8_t header[kListHeader];
    std::memcpy(header, record->id, 8);
    std::memcpy(header + 16, record->type, 8);
    return Close(file, record->position, kListHeader, header, record->size);
}

// `child` is both input and output: passing the last child back yields its next sibling, while
// entering a list takes a zeroed cursor with that list as parent. On failure it keeps its old
// contents, because the new header is assembled in `next`.
bool R64Descend(File* file, R64ListChunk* child, const R64ListChunk* parent) {
    if (!Usable(file) || child == nullptr) return false;
    uint64_t target = 0;
    int64_t fileSize = 0;
    if (!TargetInFile(file, parent, child->position, EndOf(child->position, HeaderLength(child->id), child->size),
                      kPlainHeader, target, fileSize))
        return false;
    uint8_t header[kListHeader];
    const int64_t got = ReadAt(file, header, sizeof header, target);
    if (got != static_cast<int64_t>(sizeof header)) {
        // After a short read the position moves behind the bytes that were there; after a read
        // error it moves to the end of the file.
        file->Seek(got < 0 ? fileSize : static_cast<int64_t>(target) + got);
        PlatformTrace("%s(%ld) R64Descend:  ERROR failed to read riff chunk (GetLastError() = %u)\n", __FILE__,
                      static_cast<long>(__LINE__), static_cast<unsigned>(GetLastError()));
        return false;
    }
    R64ListChunk next;
    next.position = target;
    std::memcpy(next.id, header, 8);
    next.size = plat::LoadLe64(header + 8);
    // For a plain chunk bytes 16 to 23 are already data, so they must not be kept as a type, and
    // the position is set back to 16 bytes behind the header's start.
    const bool list = IsListId(next.id);
    if (list)
        std::memcpy(next.type, header + 16, 8);
    else
        std::memset(next.type, 0, 8);
    const int64_t data = static_cast<int64_t>(target + (list ? kListHeader : kPlainHeader));
    if (file->Seek(data) != data) return false;
    *child = next;
    return true;
}

bool R64Ascend(File* file, const R64ListChunk* cursor) {
    if (!Usable(file) || cursor == nullptr) return false;
    uint64_t target = 0;
    // A wrapped end is reported like one beyond the file, but the position is not moved.
    if (!Sum(cursor->position, HeaderLength(cursor->id), cursor->size, target)) {
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    return SeekWithinFile(file, target);
}

R64ListChunk* R64OpenForm(File* file, const char* type) {
    if (!Usable(file)) return nullptr;
    R64ListChunk* form = Allocate<R64ListChunk>();
    if (form == nullptr) return nullptr;
    // The zeroed record and null parent make R64Descend read offset 0. On a mismatch the file
    // position has still moved.
    if (!R64Descend(file, form, nullptr) || !SameId(form->id, kR64Form) || !SameId(form->type, type)) {
        std::free(form);
        return nullptr;
    }
    return form;
}

R64ListChunk* R64FindList(File* file, const R64ListChunk* parent, const R64ListChunk* start, const char* id,
                          const char* type) {
    R64ListChunk cursor{};
    // Working on a copy leaves `start` unchanged, so it can be used for another search.
    if (start != nullptr) cursor = *start;
    while (R64Descend(file, &cursor, parent)) {
        if (SameId(cursor.id, id) && SameId(cursor.type, type)) {
            R64ListChunk* found = Allocate<R64ListChunk>();
            // Failed allocation returns null too, which a caller cannot tell from "not found".
            if (found != nullptr) *found = cursor;
            return found;
        }
        if (!R64Ascend(file, &cursor)) break;
    }
    return nullptr;
}

R64ListChunk* R64FindList64(File* file, const R64ListChunk* parent, const char* type) {
    return R64FindList(file, parent, nullptr, kR64List64, type);
}

R64ListChunk* R64FindList32(File* file, const R64ListChunk* parent, const char* type) {
    return R64FindList(file, parent, nullptr, kR64List32, type);
}

R64ChunkRef* R64FindChunk(File* file, const R64ListChunk* parent, const R64ChunkRef* start, const char* id) {
    // The type stays zero when resuming, as R64Descend needs just id, size and position to find
    // the next child. A start at 24 with size 10 resumes at 50.
    R64ListChunk cursor{};
    if (start != nullptr) {
        std::memcpy(cursor.id, start->chunk.id, 8);
        cursor.size = start->chunk.rc_ui64Size;
        cursor.position = start->position;
    }
    while (R64Descend(file, &cursor, parent)) {
        if (SameId(cursor.id, id)) {
            // Without memory for the answer the search goes on to the next match.
            if (R64ChunkRef* found = Allocate<R64ChunkRef>()) {
                std::memcpy(found->chunk.id, cursor.id, 8);
                found->chunk.rc_ui64Size = cursor.size;
                found->position = cursor.position;
                return found;
            }
        }
        if (!R64Ascend(file, &cursor)) break;
    }
    return nullptr;
}

R64ChunkRef* R64FindFirstChunk(File* file, const R64ListChunk* parent, const char* id) {
    return R64FindChunk(file, parent, nullptr, id);
}

bool R64Descend32(File* file, R32ChunkIn* child, const R64ListChunk* parent) {
    if (!Usable(file) || child == nullptr) return false;
    uint64_t target = 0;
    int64_t fileSize = 0;
    // The 32-bit header length applies to the previous child too: one at 24 with size 12 is
    // followed by the next at 44, without padding.
    if (!TargetInFile(file, parent, child->position, EndOf(child->position, kHeader32, child->size), kHeader32,
                      target, fileSize))
        return false;
    uint8_t header[12];
    if (ReadAt(file, header, sizeof header, target) != static_cast<int64_t>(sizeof header)) return false;
    const int64_t data = static_cast<int64_t>(target + kHeader32);
    if (file->Seek(data) != data) return false;
    // The cursor is filled after read and seek have succeeded, so a failure leaves it on the
    // previous child.
    std::memcpy(child->id, header, 4);
    child->size = plat::LoadLe32(header + 4);
    // Peeking does not consume: the file position is at the first data byte, so these 4 bytes are
    // read again with the data.
    std::memcpy(child->peek, header + 8, 4);
    child->position = target;
    return true;
}

bool R64Ascend32(File* file, const R32ChunkIn* cursor) {
    if (!Usable(file) || cursor == nullptr) return false;
    uint64_t target = 0;
    if (!Sum(cursor->position, kHeader32, cursor->size, target)) {
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    return SeekWithinFile(file, target);
}

int64_t GetFileSize64ByName(const std::string& path) {
    File file = File::Open(path, kRead);
    return file.IsOpen() ? file.Size() : -1;
}

}  // namespace plat
