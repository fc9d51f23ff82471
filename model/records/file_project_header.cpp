#include "model/records/file_project_header.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace {

// Field offsets in the file.
constexpr size_t kOffSize = 0, kOffTracks = 8, kOffPreset = 12, kOffPeriods = 16,
                 kOffProgramKind = 20, kOffFrameRate = 24, kOffBpm = 32, kOffOption = 36,
                 kOffVersion = 40, kOffSaveDate = 92, kOffWidth = 96, kOffHeight = 100,
                 kOffAspect = 104, kOffUsedTracks = 112, kOffFlags2 = 116, kOffChoice1 = 120,
                 kOffChoice2 = 124, kOffTemplateName = 128, kOffTemplateValue = 256,
                 kOffFileName = 1292, kOffDirName = 1548;
constexpr size_t kTemplateNameBytes = 128, kPathBytes = 256;

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
uint64_t GetU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
void PutI32(uint8_t* p, int32_t v) { PutU32(p, static_cast<uint32_t>(v)); }
int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(GetU32(p)); }
void PutF64(uint8_t* p, double v) { PutU64(p, std::bit_cast<uint64_t>(v)); }
double GetF64(const uint8_t* p) { return std::bit_cast<double>(GetU64(p)); }
void PutF32(uint8_t* p, float v) { PutU32(p, std::bit_cast<uint32_t>(v)); }
float GetF32(const uint8_t* p) { return std::bit_cast<float>(GetU32(p)); }

// A zero-terminated text field; false when the text does not fit whole.
bool PutText(uint8_t* p, size_t field, std::string_view text) {
    const size_t n = plat::Utf8CutPoint(text, field - 1);
    std::memcpy(p, text.data(), n);
    return n == text.size();
}
std::string GetText(const uint8_t* p, size_t field) {
    const void* end = std::memchr(p, 0, field);
    const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - p) : field;
    return plat::TextFromLegacyBytes(std::string_view(reinterpret_cast<const char*>(p), n));
}

// Lays the record out over zeroed bytes; false when a path did not fit (it is cut then).
bool FillBytes(const FileProjectHeader& h, uint8_t* p) {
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
    return PutText(p + kOffDirName, kPathBytes, h.fph_DirName) && fileFits;
}

}  // namespace

FileProjectHeader DefaultFileProjectHeader(bool sixtyHertzTv) {
    FileProjectHeader h;
    h.fph_FrameRate = sixtyHertzTv ? 30000.0 / 1001.0 : 25.0;
    return h;
}

std::array<uint8_t, kProgramVersionBlockSize> OwnProgramVersionBlock() {
    std::array<uint8_t, kProgramVersionBlockSize> block{};
    uint8_t* p = block.data();
    PutU32(p + 0, 0xFEEF04BDu);            // signature
    PutU32(p + 4, 0x00010000u);            // record version 1.0
    PutU32(p + 8, (4u << 16) | 5u);        // file version 4.5
    PutU32(p + 12, 0);                     //   .0.0
    PutU32(p + 16, (4u << 16) | 5u);       // product version 4.5
    PutU32(p + 20, 0);                     //   .0.0
    PutU32(p + 24, 0x3Fu);                 // flags mask
    PutU32(p + 32, 0x00040004u);           // 32-bit NT
    PutU32(p + 36, 1u);                    // an application
    return block;
}

bool EncodeFileProjectHeader(const FileProjectHeader& h,
                             std::array<uint8_t, kFileProjectHeaderSize>& out) {
    std::array<uint8_t, kFileProjectHeaderSize> b;
    if (!FillBytes(h, b.data())) return false;
    out = b;
    return true;
}

void DecodeFileProjectHeader(const uint8_t* data, uint64_t size, FileProjectHeader& h) {
    // The chunk's bytes over the record's current ones, as one buffer: a
    // field the chunk holds only in part is part file, part default.
    std::array<uint8_t, kFileProjectHeaderSize> b;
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

bool CheckProgramKind(int32_t programKind, bool& needsConsent) {
    needsConsent = programKind == 12 || programKind == 14 || programKind == 15;
    return programKind == 1 || programKind == 3 || (programKind >= 9 && programKind <= 16);
}

bool CheckUsedTrackLimit(const FileProjectHeader& header, uint32_t loadFlags) {
    if (loadFlags & kLoadSkipTrackLimit) return true;
    if (header.fph_UsedTracks >= 1) return header.fph_UsedTracks <= kMaxUsedTracks;
    return header.fph_Tracks <= kMaxUsedTracks + 3;
}

int32_t CappedTrackCount(const FileProjectHeader& header) {
    if (header.fph_Tracks < 0 || header.fph_Tracks > kMaxUsedTracks) return kMaxUsedTracks;
    return header.fph_Tracks;
}

std::string TooManyTracksMessage() { return "A maximum of 99 tracks are supported."; }

bool ReadFileProjectHeaderChunk(plat::MmioFile& file, const MMCKINFO& chunk,
                                FileProjectHeader& header) {
    std::array<uint8_t, kFileProjectHeaderSize> bytes{};
    // The chunk record holds the size cut to the bytes present; the size the
    // file claims tells a truncated file, whose load must fail.
    const int64_t here = file.Tell();
    uint8_t claimed[4] = {};
    if (here < 0 || chunk.dwDataOffset < 4 ||
        file.Seek(static_cast<int64_t>(chunk.dwDataOffset) - 4, SEEK_SET) < 0 ||
        file.Read(claimed, 4) != 4 || file.Seek(here, SEEK_SET) != here)
        return false;
    const int64_t size = std::max<int64_t>(file.ChunkSize64(chunk), GetU32(claimed));
    const int64_t want = std::min<int64_t>(size, kFileProjectHeaderSize);
    if (file.Read(bytes.data(), want) != want) return false;
    DecodeFileProjectHeader(bytes.data(), static_cast<uint64_t>(want), header);
    return true;
}

bool WriteFileProjectHeaderChunk(plat::MmioFile& file, FOURCC id, const FileProjectHeader& header) {
    std::array<uint8_t, kFileProjectHeaderSize> bytes;
    if (!EncodeFileProjectHeader(header, bytes)) return false;
    MMCKINFO chunk{};
    chunk.ckid = id;
    chunk.cksize = kFileProjectHeaderSize;
    if (file.CreateChunk(&chunk, 0) != MMSYSERR_NOERROR) return false;
    if (file.Write(bytes.data(), kFileProjectHeaderSize) != kFileProjectHeaderSize) return false;
    return file.Ascend(&chunk, 0) == MMSYSERR_NOERROR;
}
