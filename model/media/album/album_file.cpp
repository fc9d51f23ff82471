/*
 * Translates albums between RIFF chunks and plain structures, in both directions. Reading descends
 * level by level through one generic walker, whose callbacks pick the known lists and decode
 * fixed-width records into the object's vectors. Writing encodes the same records and nests the
 * chunks in the order files, own record, slides. Files and slides are tied together by their index
 * alone, so both lists have to keep their order. A failed read clears the object again, so a
 * caller sees a whole result or an empty one.
 */
#include "model/media/album/album_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr FOURCC kFormMake = mmioFOURCC('M', 'A', 'K', 'E');
constexpr FOURCC kListFiles = mmioFOURCC('Q', 'Z', 'F', 'I');
constexpr FOURCC kChunkFile = mmioFOURCC('G', 'V', 'F', 'I');
constexpr FOURCC kChunkOwn = mmioFOURCC('Q', 'Z', 'G', 'V');
constexpr FOURCC kListPlay = mmioFOURCC('Q', 'Z', 'P', 'E');
constexpr FOURCC kListSlides = mmioFOURCC('P', 'L', 'E', 'S');
constexpr FOURCC kChunkSlide = mmioFOURCC('S', 'L', 'I', 'D');

// Byte offsets inside the 1295-byte record. The texts take 260 bytes each, so the last one ends at
// 1267; bytes outside the five fields are written as zero and ignored on reading.
constexpr size_t kOffName = 0, kOffSaved = 260, kOffType = 580, kOffDisplay = 844, kOffResolved = 1007;

void AlbumPut32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t AlbumGet(const uint8_t* b, size_t at, int bytes) {
    uint64_t v = 0;
    // Starts at the highest byte so that the lowest ends up at the bottom: bytes 10 27 00 00 (hex)
    // become 0x2710 = 10000. The callers' casts to a signed type bring negative values back.
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
    return v;
}

void AlbumPutText(std::vector<uint8_t>& b, size_t at, const std::string& text) {
    // Writes no terminator of its own: the buffer must already be zero, and stopping at 259 bytes
    // leaves the last byte of the field as the end mark.
    std::memcpy(b.data() + at, text.data(), std::min(text.size(), kAlbumPathChars - 1));
}

std::string AlbumGetText(const uint8_t* b, size_t at) {
    const char* p = reinterpret_cast<const char*>(b + at);
    // The bounded length keeps a text that fills its 260 bytes without a zero from running into
    // the next field.
    return std::string(p, strnlen(p, kAlbumPathChars));
}

// Reads a chunk's data into a record of fixed width: up to the width, the
// rest zero.
bool ReadAlbumRecord(HMMIO file, const MMCKINFO& ck, uint8_t* record, size_t width, UINT* error) {
    std::memset(record, 0, width);
    // The size comes from the file, so the smaller of it and the width is read; a larger claim
    // would overrun the record. An empty chunk asks for 0 bytes and yields an all-zero record.
    const LONG n = static_cast<LONG>(std::min<uint64_t>(ck.cksize, width));
    const LONG got = mmioRead(file, record, n);
    if (got == n) return true;
    *error = MMIOERR_CANNOTREAD;
    return false;
}

// Calls visit for every chunk inside parent; a level ends quietly when no
// further chunk is found, a failure to leave a chunk is an error.
template <typename Visit>
bool WalkAlbumLevel(HMMIO file, MMCKINFO& parent, UINT* error, Visit visit) {
    MMCKINFO ck{};
    while (mmioDescend(file, &ck, &parent, 0) == MMSYSERR_NOERROR) {
        // A visitor that returns false has to set *error itself, because the walk stops here
        // without adding a code.
        if (!visit(ck)) return false;
        // Ascending moves behind the chunk however much of it the visitor read, so skipped chunks
        // and the tail of long ones cannot be mistaken for the next header.
        const UINT r = mmioAscend(file, &ck, 0);
        if (r != MMSYSERR_NOERROR) {
            *error = r;
            return false;
        }
    }
    return true;
}

bool IsAlbumList(const MMCKINFO& ck, FOURCC type) { return ck.ckid == FOURCC_LIST && ck.fccType == type; }

}  // namespace

std::vector<uint8_t> EncodeGVFileInfo(const GVFileInfo& info) {
    std::vector<uint8_t> b(kGVFileInfoBytes, 0);
    AlbumPutText(b, kOffName, info.fileName);
    AlbumPutText(b, kOffSaved, info.savedPath);
    AlbumPut32(b, kOffType, static_cast<uint32_t>(info.mediaType));
    AlbumPut32(b, kOffDisplay, static_cast<uint32_t>(info.defaultDisplayMs));
    AlbumPutText(b, kOffResolved, info.resolvedPath);
    return b;
}

GVFileInfo DecodeGVFileInfo(const uint8_t* data, size_t size) {
    uint8_t b[kGVFileInfoBytes] = {};
    std::memcpy(b, data, std::min(size, kGVFileInfoBytes));
    GVFileInfo info;
    info.fileName = AlbumGetText(b, kOffName);
    info.savedPath = AlbumGetText(b, kOffSaved);
    info.mediaType = static_cast<int32_t>(AlbumGet(b, kOffType, 4));
    info.defaultDisplayMs = static_cast<int32_t>(AlbumGet(b, kOffDisplay, 4));
    info.resolvedPath = AlbumGetText(b, kOffResolved);
    return info;
}

std::vector<uint8_t> EncodeSlideShowParameter(const TSlideShowParameter& slide) {
    std::vector<uint8_t> b(kSlideShowParameterBytes, 0);
    AlbumPut32(b, 8, static_cast<uint32_t>(slide.seconds));
    AlbumPut32(b, 12, static_cast<uint32_t>(slide.transitionMs));
    // The 64-bit count is stored as low half at 24 and high half at 28, which the decoder reads
    // back as one 8-byte number at 24.
    AlbumPut32(b, 24, static_cast<uint32_t>(static_cast<uint64_t>(slide.samples)));
    AlbumPut32(b, 28, static_cast<uint32_t>(static_cast<uint64_t>(slide.samples) >> 32));
    return b;
}

TSlideShowParameter DecodeSlideShowParameter(const uint8_t* data, size_t size) {
    uint8_t b[kSlideShowParameterBytes] = {};
    std::memcpy(b, data, std::min(size, kSlideShowParameterBytes));
    TSlideShowParameter slide;
    slide.seconds = static_cast<int32_t>(AlbumGet(b, 8, 4));
    slide.transitionMs = static_cast<int32_t>(AlbumGet(b, 12, 4));
    slide.samples = static_cast<int64_t>(AlbumGet(b, 24, 8));
    return slide;
}

int AlbumMediaCategory(int32_t mediaType) {
    switch (mediaType) {
        case 2: case 3: case 4: case 19: case 22: case 24: case 26: case 31:
            return 1;
        case 5: case 6: case 11: case 12: case 16: case 17: case 18: case 20: case 21: case 23: case 29:
        case 30: case 37:
            return 2;
        case 13: case 27:
            return 3;
        case 8: case 9:
            return 4;
        default:
            return 0;
    }
}

int32_t CSpindoAlbumFile::CheckFileType(HMMIO file, const char* /*fileName*/) {
    // The RIFF search starts at the current position, so the file is rewound first. The decision
    // rests on the content; the file name is not used.
    if (file == nullptr || mmioSeek(file, 0, SEEK_SET) != 0) return 0;
    MMCKINFO form{};
    form.fccType = kFormMake;
    const bool found = mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR;
    mmioSeek(file, 0, SEEK_SET);
    return found ? kAlbumFileKind : 0;
}

void CSpindoAlbumFile::Clear() {
    path_.clear();
    own_ = GVFileInfo{};
    files_.clear();
    slides_.clear();
}

TSlideShowParameter CSpindoAlbumFile::SlideFor(size_t index) const {
    return index < slides_.size() ? slides_[index] : TSlideShowParameter{};
}

bool CSpindoAlbumFile::Read(const std::string& path, UINT* error) {
    Clear();
    UINT local = MMSYSERR_NOERROR;
    // Lets the code below write through err without asking each time whether the caller wanted the
    // code.
    UINT* err = error != nullptr ? error : &local;
    *err = MMSYSERR_NOERROR;
    HMMIO file = mmioOpen(path.c_str(), MMIO_READ, err);
    if (file == nullptr) {
        // Makes sure a failed open never reports "no error".
        if (*err == MMSYSERR_NOERROR) *err = MMIOERR_CANNOTOPEN;
        return false;
    }
    MMCKINFO form{};
    form.fccType = kFormMake;
    bool ok = mmioDescend(file, &form, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR;
    if (!ok) *err = MMIOERR_CHUNKNOTFOUND;
    // One buffer serves both record kinds, as the 32-byte slide record fits into the larger one.
    // Each record is decoded before the next read overwrites it.
    uint8_t record[kGVFileInfoBytes];
    ok = ok && WalkAlbumLevel(file, form, err, [&](MMCKINFO& top) {
        if (IsAlbumList(top, kListPlay)) {
            return WalkAlbumLevel(file, top, err, [&](MMCKINFO& list) {
                // Slides are accepted only two lists deep, PLES inside QZPE; returning true for
                // other chunks skips them and continues the walk.
                if (!IsAlbumList(list, kListSlides)) return true;
                return WalkAlbumLevel(file, list, err, [&](MMCKINFO& ck) {
                    if (ck.ckid != kChunkSlide) return true;
                    if (!ReadAlbumRecord(file, ck, record, kSlideShowParameterBytes, err)) return false;
                    slides_.push_back(DecodeSlideShowParameter(record, kSlideShowParameterBytes));
                    return true;
                });
            });
        }
        if (IsAlbumList(top, kListFiles)) {
            return WalkAlbumLevel(file, top, err, [&](MMCKINFO& ck) {
                if (ck.ckid != kChunkFile && ck.ckid != kChunkOwn) return true;
                if (!ReadAlbumRecord(file, ck, record, kGVFileInfoBytes, err)) return false;
                GVFileInfo info = DecodeGVFileInfo(record, kGVFileInfoBytes);
                if (ck.ckid == kChunkFile) {
                    files_.push_back(std::move(info));
                } else {
                    // If a file holds several own records, the last one stays.
                    own_ = std::move(info);
                }
                return true;
            });
        }
        return true;
    });
    mmioClose(file);
    if (!ok) {
        // Records read before the failure are already in the vectors and have to go. The path is
        // set only after success.
        Clear();
        return false;
    }
    path_ = path;
    return true;
}

bool WriteAlbumFile(const std::string& path, const GVFileInfo& own, const std::vector<GVFileInfo>& files,
                    const std::vector<TSlideShowParameter>& slides) {
    auto fits = [](const GVFileInfo& f) {
        return f.fileName.size() < kAlbumPathChars && f.savedPath.size() < kAlbumPathChars &&
               f.resolvedPath.size() < kAlbumPathChars;
    };
    // Checked before the file is opened, because MMIO_CREATE would empty an existing album even if
    // the texts were then refused.
    if (!fits(own) || !std::all_of(files.begin(), files.end(), fits)) return false;
    HMMIO file = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
    if (file == nullptr) return false;
    // Holds the first failure: the steps below test it before touching the file, so later chunks
    // are skipped while the handle still gets closed.
    bool ok = true;
    auto open = [&](MMCKINFO& ck, FOURCC type, UINT flags) {
        // The same variable serves both top lists one after the other, so the values of the list
        // before are wiped.
        ck = MMCKINFO{};
        ck.fccType = type;
        ok = ok && mmioCreateChunk(file, &ck, flags) == MMSYSERR_NOERROR;
    };
    auto put = [&](FOURCC id, const std::vector<uint8_t>& bytes) {
        ok = ok && file->WriteChunk(id, bytes.data(), static_cast<int64_t>(bytes.size())) == MMSYSERR_NOERROR;
    };
    // Ascending from a created chunk fills in its size, so chunks have to be closed from the
    // innermost outwards.
    auto close = [&](MMCKINFO& ck) { ok = ok && mmioAscend(file, &ck, 0) == MMSYSERR_NOERROR; };
    MMCKINFO form, list, inner;
    open(form, kFormMake, MMIO_CREATERIFF);
    open(list, kListFiles, MMIO_CREATELIST);
    for (const GVFileInfo& f : files) put(kChunkFile, EncodeGVFileInfo(f));
    put(kChunkOwn, EncodeGVFileInfo(own));
    close(list);
    open(list, kListPlay, MMIO_CREATELIST);
    open(inner, kListSlides, MMIO_CREATELIST);
    for (const TSlideShowParameter& s : slides) put(kChunkSlide, EncodeSlideShowParameter(s));
    close(inner);
    close(list);
    close(form);
    // The close stands first so that it runs even when ok is already false; a failure while
    // closing also counts.
    return mmioClose(file) == MMSYSERR_NOERROR && ok;
}
