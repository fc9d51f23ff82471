// Program versions of project-family files.

#include "model/records/file_version.h"

#include <array>

#include "core/log/logger.h"
#include "model/records/file_fields.h"
#include "model/records/file_project_header.h"

namespace {

// Both version words are packed as in `FileVersionRecord`, so they compare as plain integers.
struct Release {
    int32_t kind;
    uint32_t v;  // major<<16|minor
    uint32_t l;  // build<<16|revision
};

// The mask keeps a large low part from spilling into the high one; 3.5 packs to 0x00030005.
constexpr uint32_t Word(uint32_t hi, uint32_t lo) { return (hi << 16) | (lo & 0xFFFF); }

// The releases of the program family in the order they appeared.
constexpr std::array<Release, 14> kTimeline = {{
    {14, Word(2, 0), 0}, {15, Word(2, 5), 0}, {16, Word(3, 0), 0}, {17, Word(9, 0), 0},
    {17, Word(9, 0), Word(1, 0)}, {16, Word(3, 5), 0}, {19, Word(1, 0), 0}, {18, Word(2, 0), 0},
    {14, Word(3, 5), 0}, {15, Word(3, 5), 0}, {20, Word(1, 0), 0}, {25, Word(3, 0), 0},
    {21, Word(2, 0), 0}, {27, 0, 0},
}};

int32_t Difference(uint32_t a, uint32_t b) { return a > b ? 1 : a < b ? -1 : 0; }

}  // namespace

// The version words follow the block's signature and structure version, hence offset 8. A zeroed
// block yields version 0, which `CompareFileVersion` takes as unknown.
FileVersionRecord FileVersionFromHeader(const FileProjectHeader& header) {
    FileVersionRecord r;
    r.fvr_ProgramKind = header.fph_ProgramKind;
    const uint8_t* block = header.fph_ProgramVersion.data();
    r.fvr_FileVersion[0] = file_fields::GetU32(block + 8);
    r.fvr_FileVersion[1] = file_fields::GetU32(block + 12);
    r.fvr_ProductVersion[0] = file_fields::GetU32(block + 16);
    r.fvr_ProductVersion[1] = file_fields::GetU32(block + 20);
    return r;
}

int32_t CompareFileVersion(const FileVersionRecord* record, int32_t kind, uint32_t major, uint32_t minor,
                           uint32_t build, uint32_t revision) {
    if (record == nullptr || record->fvr_ProgramKind == 0) return 0;
    const int32_t fileKind = record->fvr_ProgramKind;
    // Without a usable version only the kind numbers are compared: kind 12 against a release of
    // kind 16 gives -4, so callers may rely on the sign alone.
    if (fileKind <= 13 || record->fvr_FileVersion[0] == 0) return fileKind - kind;
    const uint32_t v = Word(major, minor), l = Word(build, revision);
    const uint32_t f0 = record->fvr_FileVersion[0], f1 = record->fvr_FileVersion[1];
    if (fileKind == kind) return f0 != v ? Difference(f0, v) : Difference(f1, l);
    size_t row = 0;
    // Finds the asked release by exact match; one not in the table cannot be placed and gives 0.
    while (row < kTimeline.size() && !(kTimeline[row].kind == kind && kTimeline[row].v == v && kTimeline[row].l == l))
        ++row;
    if (row == kTimeline.size()) return 0;
    while (row < kTimeline.size() && kTimeline[row].kind != fileKind) ++row;
    // The search went on from the asked release, so the file's kind has no later entry and the
    // file counts as older.
    if (row == kTimeline.size()) return -1;
    // Compares with the next release of the file's kind. For release 16 at 3.0, a kind 14 file is
    // measured against 3.5: version 2.0 gives -1, 4.0 gives 1.
    if (f0 != kTimeline[row].v) return Difference(f0, kTimeline[row].v);
    if (f1 != kTimeline[row].l) return Difference(f1, kTimeline[row].l);
    return 1;
}

// Must be applied once per marker: a type 4 becomes 3, and a second pass would turn that into 16.
int32_t RenumberOldMarkerType(int32_t type, const FileVersionRecord* record) {
    if (record == nullptr) return type;
    const uint32_t product = record->fvr_ProductVersion[0];
    // The build is the upper half of the word; the revision plays no part.
    const uint32_t build = record->fvr_ProductVersion[1] >> 16;
    const bool affected = (record->fvr_ProgramKind == 15 && product == Word(4, 0) && build == 0) ||
                          (record->fvr_ProgramKind == 14 && product == Word(4, 0) && build <= 1);
    if (!affected) return type;
    TraceLevel(4, "Renumbering marker type %d!\n", type);
    if (type == 3) return 16;
    return type > 3 ? type - 1 : type;
}
