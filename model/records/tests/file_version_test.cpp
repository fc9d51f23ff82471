// Versions of the program family: comparisons within one program and across
// the timeline, and the marker types of the affected older files.

#include "model/records/file_version.h"

#include <gtest/gtest.h>

#include "model/records/file_project_header.h"

namespace file_version_test {

FileVersionRecord Version(int32_t kind, uint32_t major, uint32_t minor, uint32_t build = 0, uint32_t revision = 0) {
    FileVersionRecord r;
    r.fvr_ProgramKind = kind;
    r.fvr_FileVersion[0] = r.fvr_ProductVersion[0] = (major << 16) | minor;
    r.fvr_FileVersion[1] = r.fvr_ProductVersion[1] = (build << 16) | revision;
    return r;
}

int Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

TEST(CompareFileVersion, RowsOfTheTimeline) {
    struct Row {
        FileVersionRecord file;
        int32_t kind;
        uint32_t a, b, c, d;
        int expected;  // sign
    };
    const Row rows[] = {
        {Version(15, 2, 6), 14, 2, 0, 0, 0, 1},    // kind 15 from row 0: row 1 (2.5); 2.6 is newer
        {Version(15, 2, 5), 14, 2, 0, 0, 0, 1},    // exactly at row 1
        {Version(15, 2, 4), 14, 2, 0, 0, 0, -1},
        {Version(14, 2, 0), 14, 2, 0, 0, 0, 0},    // the release itself
        {Version(14, 2, 0, 0, 1), 14, 2, 0, 0, 0, 1},
        {Version(14, 1, 9), 14, 2, 0, 0, 0, -1},
        {Version(16, 4, 5), 14, 6, 0, 0, 0, 0},    // a release not in the timeline
        {Version(22, 1, 0), 14, 2, 0, 0, 0, -1},   // no row of that kind from there
        {Version(12, 9, 9), 14, 2, 0, 0, 0, -1},   // kind 13 or below: kinds compared
        {Version(0, 9, 9), 14, 2, 0, 0, 0, 0},     // no program kind
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file.fvr_ProgramKind);
        EXPECT_EQ(Sign(CompareFileVersion(&r.file, r.kind, r.a, r.b, r.c, r.d)), r.expected);
    }
    EXPECT_EQ(CompareFileVersion(nullptr, 14, 2, 0, 0, 0), 0);
}

TEST(CompareFileVersion, OurOwnFilesAreNotOlderThanAnyChangeTheReaderConverts) {
    FileProjectHeader h;
    h.fph_ProgramKind = kOwnProgramKind;
    h.fph_ProgramVersion = OwnProgramVersionBlock();
    const FileVersionRecord own = FileVersionFromHeader(h);
    EXPECT_GE(CompareFileVersion(&own, 16, 4, 5, 0, 0), 0);  // title fonts
    EXPECT_GE(CompareFileVersion(&own, 15, 4, 0, 0, 0), 0);
    EXPECT_GE(CompareFileVersion(&own, 14, 4, 0, 0, 0), 0);
    EXPECT_GT(CompareFileVersion(&own, 14, 2, 0, 0, 0), 0);  // loops
    EXPECT_GT(CompareFileVersion(&own, 17, 9, 0, 1, 0), 0);  // stretch repair
}

TEST(RenumberOldMarkerType, OnlyTheAffectedReleasesRenumber) {
    const FileVersionRecord affected = Version(15, 4, 0, 0);
    EXPECT_EQ(RenumberOldMarkerType(3, &affected), 16);
    EXPECT_EQ(RenumberOldMarkerType(4, &affected), 3);
    EXPECT_EQ(RenumberOldMarkerType(20, &affected), 19);
    EXPECT_EQ(RenumberOldMarkerType(2, &affected), 2);
    const FileVersionRecord build1 = Version(14, 4, 0, 1);
    EXPECT_EQ(RenumberOldMarkerType(3, &build1), 16);
    const FileVersionRecord later = Version(15, 4, 0, 1);
    EXPECT_EQ(RenumberOldMarkerType(3, &later), 3);
    EXPECT_EQ(RenumberOldMarkerType(3, nullptr), 3);
}

}  // namespace file_version_test
