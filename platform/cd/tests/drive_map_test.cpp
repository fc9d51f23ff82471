/*
 * Checks how the list of CD drives is detected, edited, stored and read back, and how drive texts
 * are shortened. A list made with 0 starts empty, while one made with 1 looks for drives and finds
 * the disc image. The damaged-file and text tests build their input from a header and raw
 * TDriveInfo bytes, so they also fix the file layout.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/cd/drive_map.h"
#include "platform/cd/tests/cd_image_fixture.h"

namespace drive_map_test {

// The process id keeps test runs going on at the same time apart; within one run each test needs
// its own name.
std::string TempFile(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("vidcraft-cdmap-" + std::to_string(::getpid()) + name)).string();
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the caller reads it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Header(uint32_t count) {
    std::string h = "VCDM";
    // Both numbers go out lowest byte first: Header(2) is VCDM, then 01 00 00 00, then 02 00 00
    // 00, 12 bytes in all.
    for (uint32_t v : {1u, count})
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return h;
}

TEST(CdMapInfo, TwentyTwoTypeNames) {
    CMapInfo info;
    for (int i = 0; i < CMapInfo::kTypeCount; ++i) EXPECT_STRNE(info.GetTypName(i), "") << i;
    EXPECT_STREQ(info.GetTypName(-1), "");
    EXPECT_STREQ(info.GetTypName(22), "");
}

TEST(CdDriveMap, DetectsImageDrivesReachedWithoutAspi) {
    cd_fixture::CdImage image;
    CMapDrive map(1);
    ASSERT_EQ(map.GetMaxDrives(), 1);
    const TDriveInfo* info = map.GetInfo(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->target, 0);
    EXPECT_GE(info->hostAdapter, GetMaxHostAdapters());
    EXPECT_STREQ(info->name, "disc.cue");
    EXPECT_EQ(map.GetInfo(1), nullptr);
    EXPECT_EQ(LoadASPI(), 0);
    CMapDrive empty(0);
    EXPECT_EQ(empty.GetMaxDrives(), 0);
}

TEST(CdDriveMap, StoresAndReadsRecordsInListOrder) {
    const std::string path = TempFile("order.cfg");
    CMapDrive map(0);
    for (int i = 0; i < 3; ++i) {
        TDriveInfo d;
        d.target = i;
        d.copyMode = i;
        d.readSpeed = 176400 * (i + 1);
        d.showCdText = i & 1;
        SetDriveText(d.name, sizeof d.name, ("Drive " + std::to_string(i)).c_str());
        SetDriveText(d.vendor, sizeof d.vendor, "VENDOR");
        map.AppendInfo(d);
    }
    // Removing the middle entry leaves targets 0 and 2, so index 1 must come back as the third
    // drive with read speed 529200.
    map.DeleteInfo(1);
    ASSERT_NE(map.Store(path.c_str()), 0);
    CMapDrive back(0);
    ASSERT_NE(back.Read(path.c_str()), 0);
    ASSERT_EQ(back.GetMaxDrives(), 2);
    EXPECT_EQ(back.GetInfo(0)->target, 0);
    EXPECT_EQ(back.GetInfo(1)->target, 2);
    EXPECT_EQ(back.GetInfo(1)->copyMode, 2);
    EXPECT_EQ(back.GetInfo(1)->readSpeed, 3 * 176400);
    EXPECT_STREQ(back.GetInfo(1)->name, "Drive 2");
    EXPECT_EQ(std::memcmp(map.GetInfo(1), back.GetInfo(1), sizeof(TDriveInfo)), 0);
    std::filesystem::remove(path);
}

TEST(CdDriveMap, DamagedFilesAreRefusedAndLeaveTheListAlone) {
    TDriveInfo rec;
    const std::string one(reinterpret_cast<const char*>(&rec), sizeof rec);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"short header", "VCDM\x01"},
        {"wrong magic", "XCDM" + Header(1).substr(4) + one},
        {"cut record", Header(1) + one.substr(0, 50)},
        {"huge count", Header(0xFFFFFFFFu) + one},
        {"count above the bytes", Header(2) + one},
        {"bytes above the count", Header(1) + one + one},
    };
    const std::string path = TempFile("damaged.cfg");
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        CMapDrive map(0);
        TDriveInfo kept;
        // This entry must survive each failed Read, so a file has to prove whole before the list
        // is replaced.
        kept.target = 5;
        map.AppendInfo(kept);
        EXPECT_EQ(map.Read(path.c_str()), 0) << c.what;
        ASSERT_EQ(map.GetMaxDrives(), 1) << c.what;
        EXPECT_EQ(map.GetInfo(0)->target, 5) << c.what;
    }
    CMapDrive map(0);
    EXPECT_EQ(map.Read((path + ".missing").c_str()), 0);
    std::filesystem::remove(path);
}

TEST(CdDriveMap, UnterminatedTextsAreCut) {
    TDriveInfo rec;
    // Filling the whole arrays leaves no terminator, so the lengths 8 and 16 hold only if Read
    // ends the texts itself.
    std::memset(rec.vendor, 'V', sizeof rec.vendor);
    std::memset(rec.name, 'N', sizeof rec.name);
    const std::string path = TempFile("texts.cfg");
    WriteBytes(path, Header(1) + std::string(reinterpret_cast<const char*>(&rec), sizeof rec));
    CMapDrive map(0);
    ASSERT_NE(map.Read(path.c_str()), 0);
    EXPECT_EQ(std::strlen(map.GetInfo(0)->vendor), 8u);
    EXPECT_EQ(std::strlen(map.GetInfo(0)->name), 16u);
    std::filesystem::remove(path);
}

TEST(CdDriveMap, DriveTextsAreCutAtCharacterBoundaries) {
    char field[9];
    // Nine bytes hold 8 and the terminator; abcdefg takes 7, leaving one byte for a 2-byte
    // character, which is dropped whole.
    SetDriveText(field, sizeof field, "abcdefg\xC3\xA9xyz");  // the 2-byte é would straddle the end
    EXPECT_STREQ(field, "abcdefg");
    SetDriveText(field, sizeof field, nullptr);
    EXPECT_STREQ(field, "");
}

}  // namespace drive_map_test
