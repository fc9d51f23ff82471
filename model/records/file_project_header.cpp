/*
 * Converts the project header between its struct and a fixed byte record, reads and writes that
 * record as a chunk, and checks the program kind and track counts it carries. Reading goes through
 * ReadChunkRecord and then DecodeFileProjectHeader, which lays the file's bytes over the header's
 * current values; writing encodes the whole record before the file is touched. FillBytes serves
 * both directions, so its offsets and those of the decoder must stay in step.
 */
#include "model/records/file_project_header.h"

#include <algorithm>
#include <cstring>

#include "model/records/file_fields.h"

namespace {

using namespace file_fields;

// Field offsets in the file.
constexpr size_t kOffSize = 0, kOffTracks = 8, kOffPreset = 12, kOffPeriods = 16,
                 kOffProgramKind = 20, kOffFrameRate = 24, kOffBpm = 32, kOffOption = 36,
                 kOffVersion = 40, kOffSaveDate = 92, kOffWidth = 96, kOffHeight = 100,
                 kOffAspect = 104, kOffUsedTracks = 112, kOffFlags2 = 116, kOffChoice1 = 120,
                 kOffChoice2 = 124, kOffTemplateName = 128, kOffTemplateValue = 256,
                 kOffFileName = 1292, kOffDirName = 1548;
// Both sizes include the terminating zero, so a name has 127 usable bytes and a path 255. Each
// field ends where the next one starts: 128 + 128 = 256 and 1292 + 256 = 1548.
constexpr size_t kTemplateNameBytes = 128, kPathBytes = 256;

// Lays the record out over zeroed bytes; false when a path did not fit (it is cut then).
bool FillBytes(const FileProjectHeader& h, uint8_t* p) {
    // The zeros also end the texts, since PutText writes no terminator, and fill the gap from 260
    // to 1292 that no field covers.
    std::memset(p, 0, kFileProjectHeaderSize);
    PutU64(p + kOffSize, static_cast<uint64_t>(h.fph_Size));
    PutI32(p + kOffTracks, h.fph_Tracks);
    PutI32(p + kOffPreset, h.fph_PresetNumber);
    PutI32(p + kOffPeriods, h.fph_Periods);
    PutI32(p + kOffProgramKind, h.fph_ProgramKind);
    PutF64(p + kOffFrameRate, h.fph_FrameRate);
    PutF32(p + kOffBpm, h.fph_BPM);
    PutI32(p + kOffOption, h.fph_ProjectOption);
    std::memcpy(p + kOffVersion, h.fph_ProgramVersion.data(), kProgramVersionBlockSize);
    PutI32(p + kOffSaveDate, h.fph_SaveDate);
    PutI32(p + kOffWidth, h.fph_Width);
    PutI32(p + kOffHeight, h.fph_Height);
    PutF64(p + kOffAspect, h.fph_AspectRatio);
    PutI32(p + kOffUsedTracks, h.fph_UsedTracks);
    PutI32(p + kOffFlags2, h.fph_ProjectFlags2);
    PutI32(p + kOffChoice1, h.fph_TemplateChoice1);
    PutI32(p + kOffChoice2, h.fph_TemplateChoice2);
    PutText(p + kOffTemplateName, kTemplateNameBytes, h.fph_TemplateName);  // a name may be cut
    PutI32(p + kOffTemplateValue, h.fph_TemplateValue);
    const bool fileFits = PutText(p + kOffFileName, kPathBytes, h.fph_FileName);
    // PutText stands before fileFits so that the folder is written even when the file name was
    // cut. With the operands swapped, && would skip it, and the decoder, which ignores the result,
    // would lose the folder of a short chunk.
    return PutText(p + kOffDirName, kPathBytes, h.fph_DirName) && fileFits;
}

}  // namespace

FileProjectHeader DefaultFileProjectHeader(bool sixtyHertzTv) {
    FileProjectHeader h;
    // About 29.97 frames per second for 60 Hz television, otherwise 25.
    h.fph_FrameRate = sixtyHertzTv ? 30000.0 / 1001.0 : 25.0;
    return h;
}

// Builds the block in the layout of the Windows VS_FIXEDFILEINFO structure, each number
// little-endian. A version pair holds the major number in its high word, so 4.5 is stored as
// 0x00040005. Offsets 28 and 40 to 51 (flags, subtype and date) are not set and stay zero.
std::array<uint8_t, kProgramVersionBlockSize> OwnProgramVersionBlock() {
    std::array<uint8_t, kProgramVersionBlockSize> block{};
    uint8_t* p = block.data();
    PutU32(p + 0, 0xFEEF04BDu);       // signature
    PutU32(p + 4, 0x00010000u);       // record version 1.0
    PutU32(p + 8, (4u << 16) | 5u);   // file version 4.5
    PutU32(p + 12, 0);                //   .0.0
    PutU32(p + 16, (4u << 16) | 5u);  // product version 4.5
    PutU32(p + 20, 0);                //   .0.0
    PutU32(p + 24, 0x3Fu);            // flags mask
    PutU32(p + 32, 0x00040004u);      // 32-bit NT
    PutU32(p + 36, 1u);               // an application
    return block;
}

bool EncodeFileProjectHeader(const FileProjectHeader& h,
                             std::array<uint8_t, kFileProjectHeaderSize>& out) {
    // Filled locally first, so the caller's array is unchanged when a path does not fit.
    std::array<uint8_t, kFileProjectHeaderSize> b;
    if (!FillBytes(h, b.data())) return false;
    out = b;
    return true;
}

void DecodeFileProjectHeader(const uint8_t* data, uint64_t size, FileProjectHeader& h) {
    // The chunk's bytes over the record's current ones, as one buffer: a
    // field the chunk holds only in part is part file, part default.
    std::array<uint8_t, kFileProjectHeaderSize> b;
    // The result is ignored because a cut path is acceptable as a default here. An overlong path
    // in the header therefore comes back shortened unless the chunk's bytes replace it.
    FillBytes(h, b.data());
    const uint64_t n = size < kFileProjectHeaderSize ? size : kFileProjectHeaderSize;
    if (data && n) std::memcpy(b.data(), data, static_cast<size_t>(n));
    const uint8_t* p = b.data();
    h.fph_Size = static_cast<int64_t>(GetU64(p + kOffSize));
    h.fph_Tracks = GetI32(p + kOffTracks);
    h.fph_PresetNumber = GetI32(p + kOffPreset);
    h.fph_Periods = GetI32(p + kOffPeriods);
    h.fph_ProgramKind = GetI32(p + kOffProgramKind);
    h.fph_FrameRate = GetF64(p + kOffFrameRate);
    h.fph_BPM = GetF32(p + kOffBpm);
    h.fph_ProjectOption = GetI32(p + kOffOption);
    std::memcpy(h.fph_ProgramVersion.data(), p + kOffVersion, kProgramVersionBlockSize);
    h.fph_SaveDate = GetI32(p + kOffSaveDate);
    h.fph_Width = GetI32(p + kOffWidth);
    h.fph_Height = GetI32(p + kOffHeight);
    h.fph_AspectRatio = GetF64(p + kOffAspect);
    h.fph_UsedTracks = GetI32(p + kOffUsedTracks);
    h.fph_ProjectFlags2 = GetI32(p + kOffFlags2);
    h.fph_TemplateChoice1 = GetI32(p + kOffChoice1);
    h.fph_TemplateChoice2 = GetI32(p + kOffChoice2);
    h.fph_TemplateName = GetText(p + kOffTemplateName, kTemplateNameBytes);
    h.fph_TemplateValue = GetI32(p + kOffTemplateValue);
    h.fph_FileName = GetText(p + kOffFileName, kPathBytes);
    h.fph_DirName = GetText(p + kOffDirName, kPathBytes);
}

// The two answers are separate: kind 14 returns true and also sets needsConsent, so a caller must
// look at both. Kind 2 returns false with needsConsent cleared.
bool CheckProgramKind(int32_t programKind, bool& needsConsent) {
    needsConsent = programKind == 12 || programKind == 14 || programKind == 15;
    return programKind == 1 || programKind == 3 || (programKind >= 9 && programKind <= 16);
}

bool CheckUsedTrackLimit(const FileProjectHeader& header, uint32_t loadFlags) {
    if (loadFlags & kLoadSkipTrackLimit) return true;
    // A used-track count below 1 counts as not given, and the total track count is judged instead,
    // with three tracks of leeway: under a limit of 99, a total of 102 passes and 103 fails.
    if (header.fph_UsedTracks >= 1) return header.fph_UsedTracks <= kMaxUsedTracks;
    return header.fph_Tracks <= kMaxUsedTracks + 3;
}

int32_t CappedTrackCount(const FileProjectHeader& header) {
    // A negative count becomes the maximum, not zero, and so does a total that passed only through
    // the leeway above; 0 stays 0.
    if (header.fph_Tracks < 0 || header.fph_Tracks > kMaxUsedTracks) return kMaxUsedTracks;
    return header.fph_Tracks;
}

std::string TooManyTracksMessage() { return "A maximum of 99 tracks are supported."; }

bool ReadFileProjectHeaderChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                                FileProjectHeader& header) {
    std::array<uint8_t, kFileProjectHeaderSize> bytes{};
    int64_t got = 0;
    if (!ReadChunkRecord(file, chunk, bytes.data(), kFileProjectHeaderSize, got)) return false;
    // Fields beyond the bytes read keep what the caller's header held, so it should be filled with
    // defaults beforehand. A failed read returns earlier and leaves it unchanged.
    DecodeFileProjectHeader(bytes.data(), static_cast<uint64_t>(got), header);
    return true;
}

bool WriteFileProjectHeaderChunk(plat::MmioFile& file, FOURCC id, const FileProjectHeader& header) {
    std::array<uint8_t, kFileProjectHeaderSize> bytes;
    // A path that does not fit stops the write before any chunk is started, whereas an overlong
    // template name is only cut.
    if (!EncodeFileProjectHeader(header, bytes)) return false;
    return WriteRecordChunk(file, id, bytes.data(), bytes.size());
}
