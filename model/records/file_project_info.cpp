/*
 * Turns project settings into the bytes of a "PROI" chunk and back. The template `Walk` pairs byte
 * offsets with fields and runs with a `Writer` to store or a `Reader` to load. Loading lays the
 * chunk's bytes over an encoding of the caller's record and reads every field back from the mix,
 * so fields beyond a short chunk keep the caller's values. `CorrectFileProjectInfo` is a separate
 * step that the chunk reader does not run; it belongs after the read, when the track count is
 * known.
 */
#include "model/records/file_project_info.h"

#include "model/records/file_fields.h"

namespace {

using namespace file_fields;

// One walk over the layout serves both directions.
struct Writer {
    uint8_t* p;
    void I16(size_t at, const int16_t& v) { PutI16(p + at, v); }
    void I32(size_t at, const int32_t& v) { PutI32(p + at, v); }
    void U32(size_t at, const uint32_t& v) { PutU32(p + at, v); }
    void I64(size_t at, const int64_t& v) { PutI64(p + at, v); }
    void F32(size_t at, const float& v) { PutF32(p + at, v); }
    void F64(size_t at, const double& v) { PutF64(p + at, v); }
    void Text(size_t at, size_t field, const std::string& v) { PutText(p + at, field, v); }
    void Block(size_t at, const std::array<uint8_t, kMidiSyncBlockSize>& v) {
        std::memcpy(p + at, v.data(), v.size());
    }
};

// Has the same member names and parameter order as `Writer`, so `Walk` compiles with either; the
// values are non-const references because they are filled here.
struct Reader {
    const uint8_t* p;
    void I16(size_t at, int16_t& v) { v = GetI16(p + at); }
    void I32(size_t at, int32_t& v) { v = GetI32(p + at); }
    void U32(size_t at, uint32_t& v) { v = GetU32(p + at); }
    void I64(size_t at, int64_t& v) { v = GetI64(p + at); }
    void F32(size_t at, float& v) { v = GetF32(p + at); }
    void F64(size_t at, double& v) { v = GetF64(p + at); }
    void Text(size_t at, size_t field, std::string& v) { v = GetText(p + at, field); }
    void Block(size_t at, std::array<uint8_t, kMidiSyncBlockSize>& v) {
        std::memcpy(v.data(), p + at, v.size());
    }
};

// `Info` is deduced as const when writing, so encoding cannot alter its source. A wrong offset
// would still survive a round trip, since both directions share it, but existing files would be
// misread.
template <class Io, class Info>
void Walk(Io& io, Info& f) {
    io.I32(0, f.fpi_ViewWord1);
    io.I32(4, f.fpi_ViewWord2);
    io.I32(8, f.fpi_DrawMode);
    io.I32(12, f.fpi_ViewWord3);
    io.I32(16, f.fpi_ViewWord4);
    io.I32(20, f.fpi_Periods);
    // Bytes 24..27 are passed over: the encoder puts a fixed value there and a read drops what the
    // file holds.
    io.I32(28, f.fpi_Word28);
    io.F32(32, f.fpi_BPM);
    io.I32(36, f.fpi_Word36);
    io.I32(40, f.fpi_Word40);
    io.I32(44, f.fpi_Word44);
    io.I16(48, f.fpi_RasterOn);
    io.I16(50, f.fpi_Word50);
    io.I32(52, f.fpi_Word52);
    io.I32(56, f.fpi_Word56);
    io.I32(84, f.fpi_Word84);
    // The entries start at 88, 120 and 152, so the last one with its padding ends at 184.
    for (size_t i = 0; i < 3; ++i) {
        const size_t at = 88 + 32 * i;  // 8 zero bytes close each entry
        io.I32(at, f.fpi_TrackView[i].a);
        io.I32(at + 4, f.fpi_TrackView[i].b);
        io.I64(at + 8, f.fpi_TrackView[i].c);
        io.I64(at + 16, f.fpi_TrackView[i].d);
    }
    io.U32(188, f.fpi_Flags);
    io.I32(196, f.fpi_BPMRaster);
    io.I32(480, f.fpi_Word480);
    io.I32(484, f.fpi_SaveTime);
    io.I32(488, f.fpi_ShiftBits);
    io.I32(500, f.fpi_Word500);
    io.F32(504, f.fpi_ScaleX);
    io.F32(508, f.fpi_ScaleY);
    io.I32(536, f.fpi_Word536);
    io.Text(540, 16, f.fpi_Text540);
    io.Text(556, 128, f.fpi_Text556);
    io.I32(684, f.fpi_FirstTrack);
    io.I32(688, f.fpi_EndTrack);
    io.I32(708, f.fpi_Word708);
    io.I32(712, f.fpi_Word712);
    io.F64(720, f.fpi_FrameRate);
    io.F64(728, f.fpi_BPMInitial);
    io.I32(736, f.fpi_Word736);
    io.U32(740, f.fpi_Flags2);
    io.Block(744, f.fpi_MidiSync);
    io.I32(828, f.fpi_MidiSyncWord);
    io.I32(832, f.fpi_SurroundOn);
    io.I32(836, f.fpi_BarNumerator);
    // The last field ends at byte 844; the final four bytes of the record are written as zero.
    io.I32(840, f.fpi_BarDenominator);
}

}  // namespace

// The end track is exclusive, so with the first track at 0 the range covers the whole project.
FileProjectInfo DefaultFileProjectInfo(int32_t trackCount) {
    FileProjectInfo info;
    info.fpi_EndTrack = trackCount;
    return info;
}

std::array<uint8_t, kFileProjectInfoSize> EncodeFileProjectInfo(const FileProjectInfo& info) {
    // Starts zeroed, so offsets that neither `Walk` nor the fixed values below touch go out as
    // zero.
    std::array<uint8_t, kFileProjectInfoSize> bytes{};
    Writer w{bytes.data()};
    Walk(w, info);
    // Reserved fields that files have always carried with these values.
    PutI32(bytes.data() + 24, 4);
    PutF64(bytes.data() + 472, 1.0);
    PutF32(bytes.data() + 512, 90.0f);
    PutF32(bytes.data() + 516, 90.0f);
    PutF32(bytes.data() + 528, -100.0f);
    PutF32(bytes.data() + 532, -100.0f);
    return bytes;
}

void DecodeFileProjectInfo(const uint8_t* data, uint64_t size, FileProjectInfo& info) {
    // The chunk's bytes over the record's current ones: a field the chunk
    // holds only in part is part file, part default.
    std::array<uint8_t, kFileProjectInfoSize> bytes = EncodeFileProjectInfo(info);
    // Compared in 64 bits before narrowing, so a huge size cannot wrap to a small one. A size of
    // 700 takes the track range at 684..691 from the file and leaves the frame rate at 720 as the
    // caller set it; a size of 2000 copies 848 bytes.
    const uint64_t n = size < kFileProjectInfoSize ? size : kFileProjectInfoSize;
    if (data && n) std::memcpy(bytes.data(), data, static_cast<size_t>(n));
    Reader r{bytes.data()};
    Walk(r, info);
}

void CorrectFileProjectInfo(FileProjectInfo& f, int32_t trackCount) {
    if (f.fpi_Word28 <= 0) f.fpi_Word28 = 4;
    // Must run before the initial tempo is settled below: a file with both tempos 0 ends up with
    // 120 in both.
    if (f.fpi_BPM == 0.0f) f.fpi_BPM = 120.0f;
    if (f.fpi_Word36 == 0) f.fpi_Word36 = 96;
    if (f.fpi_Word56 >= 12 && f.fpi_Word56 <= 16) f.fpi_Word56 = 3;
    if (f.fpi_ShiftBits >= 1 && f.fpi_ShiftBits <= 3) {
        // A shift of 2 gives the factor 0.25, so a scale of 8 becomes 2.
        const float factor = 1.0f / static_cast<float>(1 << f.fpi_ShiftBits);
        f.fpi_ScaleX *= factor;
        f.fpi_ScaleY *= factor;
    }
    // Cleared once it is worked into the scales, so a second run of the corrections does not
    // shrink them again.
    f.fpi_ShiftBits = 0;
    // The first track is settled before the end, which is checked against it. With 8 tracks, a
    // stored 5..3 becomes 5..8 and 9..12 becomes 0..8; with no tracks both end at 0.
    if (f.fpi_FirstTrack < 0 || f.fpi_FirstTrack >= trackCount) f.fpi_FirstTrack = 0;
    if (f.fpi_EndTrack > trackCount || f.fpi_EndTrack <= f.fpi_FirstTrack)
        f.fpi_EndTrack = trackCount;
    if (f.fpi_BPMInitial < 2.0 && f.fpi_BPM >= 2.0f) f.fpi_BPMInitial = f.fpi_BPM;
    if (f.fpi_BarNumerator <= 0) f.fpi_BarNumerator = 4;
    if (f.fpi_BarDenominator <= 0) f.fpi_BarDenominator = 4;
}

bool ReadFileProjectInfoChunk(plat::MmioFile& file, const MMCKINFO& chunk, FileProjectInfo& info) {
    std::array<uint8_t, kFileProjectInfoSize> bytes{};
    int64_t got = 0;
    // The bytes go to a local buffer first, so a failed read leaves `info` untouched. `got` then
    // decides which fields come from the file.
    if (!ReadChunkRecord(file, chunk, bytes.data(), kFileProjectInfoSize, got)) return false;
    DecodeFileProjectInfo(bytes.data(), static_cast<uint64_t>(got), info);
    return true;
}

bool WriteFileProjectInfoChunk(plat::MmioFile& file, const FileProjectInfo& info) {
    const std::array<uint8_t, kFileProjectInfoSize> bytes = EncodeFileProjectInfo(info);
    return WriteRecordChunk(file, mmioFOURCC('P', 'R', 'O', 'I'), bytes.data(), bytes.size());
}
