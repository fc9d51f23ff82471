/*
 * Runs sector copies from a disc image through CMyDAC and checks the copied bytes, the progress
 * window and the error texts, then the lookup of drives and track file names. A copy test sets up
 * the environment and the image first, opens the drive from the record ImageDrive returns, and
 * passes drive, sink, first sector and sector count to CMyDAC. Copy does the work, and the outcome
 * is read from Lasterror, the sink's bytes and Progress. Message boxes are recorded by the
 * environment instead of being shown.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/video/cd/cd_copy_engine.h"
#include "engine/video/cd/cd_drive_services.h"
#include "engine/video/cd/tests/cd_test_support.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace cd_copy_engine_test {

class MemorySink final : public CBaseWave {
public:
    HRESULT WriteFrames(uint32_t frames, const void* data) override {
        // A frame is four bytes, 16-bit stereo, so a CD sector of 2352 bytes is 588 frames. The
        // cast comes before the multiplication so that the product is not cut to 32 bits.
        bytes.append(static_cast<const char*>(data), static_cast<size_t>(frames) * 4);
        return S_OK;
    }
    std::string bytes;
};

// Reads from the real drive but reports three invented events with the first read, so the status
// list has known content while the audio stays intact.
class EventSource final : public ICdReadSource {
public:
    explicit EventSource(CBaseCD& cd) : cd_(cd) {}
    int Read(long sector, long count, uint8_t* buffer, std::vector<CdReadEvent>& events) override {
        if (first_) {
            // Sectors are relative to the first read: a copy from sector 20 reports 24 here and 29
            // for the skip below.
            events.push_back({CdReadEvent::Kind::ReRead, sector + 4, 2});
            events.push_back({CdReadEvent::Kind::SyncError, sector, 1});
            events.push_back({CdReadEvent::Kind::Skip, sector + 9, 1});
            first_ = false;
        }
        // The drive answers nonzero for success, the read source 0, so the result is turned round
        // here.
        return cd_.ReadAudioSectors(sector, count, buffer) ? 0 : kCdErrRead;
    }

private:
    CBaseCD& cd_;
    bool first_ = true;
};

TDriveInfo ImageDrive() {
    CMapDrive map(1);
    // The map finds the image as its first drive, so a CdImage must exist before this call. The
    // record is returned by value because the map ends here.
    return *map.GetInfo(0);
}

TEST(CdCopyEngine, ProgressWindowFollowsTheCopy) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    CSCSICD cd(ImageDrive());
    MemorySink sink;
    // The caption outlives the copy as program-wide state, which is why the test empties it again
    // at its end.
    SetCdCopyProgressCaption("Copying CD Track No. 2");
    // At 75 sectors per second, 375 and 225 mean a start at five seconds and a length of three,
    // which is track 2 of the default image.
    CMyDAC dac(&cd, &sink, 375, 225, 0, nullptr);
    ASSERT_EQ(dac.Lasterror(), 0);
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), 0);
    EXPECT_EQ(sink.bytes, image.BinBytes(375, 225));
    const CCopyDlg& p = dac.Progress();
    EXPECT_EQ(p.title, "Copying CD Track No. 2");
    EXPECT_EQ(p.rangeHigh, 100);
    EXPECT_EQ(p.progress, 100);
    EXPECT_EQ(p.percentText, "100.0 %");
    EXPECT_FALSE(p.visible);
    EXPECT_FALSE(p.readChecked || p.writeChecked || p.syncChecked);

    dac.OnCopyPercent(37.5f);
    // The bar takes whole percents, so 37.5 is cut to 37, while the text keeps one decimal.
    EXPECT_EQ(p.progress, 37);
    EXPECT_EQ(p.percentText, "37.5 %");
    SetCdCopyProgressCaption("");
}

TEST(CdCopyEngine, StatusListCollectsReadEventsInOrder) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    TDriveInfo info = ImageDrive();
    info.copyMode = kCopyModeSectorSync;
    CSCSICD cd(info);
    MemorySink sink;
    CMyDAC dac(&cd, &sink, 20, 30, 0, nullptr);
    dac.UseReadSource(std::make_unique<EventSource>(cd));
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), 0);
    // The lines follow the order in which the events were pushed, not their sectors: 24, then the
    // synchronization error, then 29.
    const std::vector<std::string> expected = {"Read again from2Sectors from sector24", "Synchronization error",
                                               "1Sectors from sector29excluded"};
    EXPECT_EQ(dac.Progress().statusLines, expected);
}

TEST(CdCopyEngine, CancelReachesTheCopyThroughTheMessagePump) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    CSCSICD cd(ImageDrive());
    MemorySink sink;
    CMyDAC dac(&cd, &sink, 0, 375, 0, nullptr);
    // The click waits in the queue until a notification pumps it.
    ASSERT_TRUE(PostMessage(dac.Progress().Hwnd(), WM_COMMAND, IDCANCEL, 0));
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), kCdErrUserAbort);
    EXPECT_EQ(dac.Progress().cancel, 1);
    // Sectors may have reached the sink before the queued click was handled, so the test asks for
    // fewer bytes than the whole range, not for none.
    EXPECT_LT(sink.bytes.size(), image.BinBytes(0, 375).size());
    ShowDacError(dac.Lasterror());
    ASSERT_EQ(env.boxes.ui.shown.size(), 1u);
    EXPECT_EQ(env.boxes.ui.shown[0].text, "User abort!");
}

TEST(CdCopyEngine, ErrorCodesAndTheirMessages) {
    cd_test::CdEnvironment env;
    const struct {
        int code;
        const char* text;
    } cases[] = {{1, "DAC error: Unknown drive!"}, {2, "DAC error: Drive not ready!"}, {11, "DAC error: Read error!"},
                 {14, "DAC error: No CD!"},        {256, "DAC error: Drive not found!"}, {259, "DAC error: ASPI error!"},
                 {260, "User abort!"}};
    for (const auto& c : cases) {
        env.boxes.ui.shown.clear();
        ShowDacError(c.code);
        ASSERT_EQ(env.boxes.ui.shown.size(), 1u) << c.code;
        EXPECT_EQ(env.boxes.ui.shown[0].text, c.text);
    }
    env.boxes.ui.shown.clear();
    // Neither 4 nor 0, the success value, has a text here, so no box may appear.
    ShowDacError(4);
    ShowDacError(0);
    EXPECT_TRUE(env.boxes.ui.shown.empty());
}

TEST(CdCopyEngine, WholeTrackOfADriveLetter) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    MemorySink sink;
    EXPECT_EQ(CopyCdTrackToSink(0, 2, &sink, 1), 0);
    EXPECT_EQ(sink.bytes, image.BinBytes(375, 225));
    MemorySink none;
    // Drives count from 0 for A, so 26 and -1 lie outside the alphabet, and 1 is a letter without
    // a drive in this setup.
    EXPECT_EQ(CopyCdTrackToSink(26, 1, &none, 1), kCdErrNotReady);
    EXPECT_EQ(CopyCdTrackToSink(1, 1, &none, 0), kCdErrNotReady);
    EXPECT_EQ(CopyCdTrackToSink(-1, 1, &none, 0), kCdErrNotReady);
    EXPECT_NE(CopyCdTrackToSink(0, 9, &none, 0), 0);
    EXPECT_TRUE(none.bytes.empty());
}

TEST(CdDriveServices, NativeDrivesAreFoundByTheirTarget) {
    // With a last argument of 0 the letter number is the index into the map, so 5 fails with two
    // entries. With 1 it is matched against the targets: 0 finds the second record and 3 the
    // first.
    CMapDrive map(0);
    TDriveInfo a;
    a.target = 3;
    TDriveInfo b;
    b.target = 0;
    map.AppendInfo(a);
    map.AppendInfo(b);
    TDriveInfo out;
    EXPECT_EQ(GetDriveInfoForLetter(&out, map, 0, 0), 0);
    EXPECT_EQ(GetDriveInfoForLetter(&out, map, 0, 1), 1);  // corrected from the table's 0
    EXPECT_EQ(out.target, 0);
    EXPECT_EQ(GetDriveInfoForLetter(&out, map, 3, 1), 0);
    EXPECT_EQ(GetDriveInfoForLetter(&out, map, 26, 1), -1);
    EXPECT_EQ(GetDriveInfoForLetter(&out, map, 5, 0), -1);
}

TEST(CdDriveServices, TrackFileNames) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::string folder = std::filesystem::temp_directory_path() / ("vidcraft-cda-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string cda = folder + "/Track05.cda";
    {
        std::ofstream out(cda, std::ios::binary);
        const unsigned char bytes[] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'C', 'D', 'D', 'A', 'f', 'm', 't', ' ',
                                       24,  0,   0,   0,   1, 0, 5, 0, 0xCD, 0xAB, 0, 0, 0, 0, 0, 0};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    // The disc part comes from the file's content: the bytes CD AB 00 00, low byte first, give
    // 0000ABCD.
    EXPECT_EQ(GetCdTrackFileName(cda), "Disc_0000ABCD_Track_05");
    // This file was never written, so the number can come only from its name. The next name has no
    // number either and gives an empty result.
    EXPECT_EQ(GetCdTrackFileName(folder + "/Track07.cda"), "Track_07");
    EXPECT_EQ(GetCdTrackFileName(folder + "/song.cda"), "");
    EXPECT_EQ(MakeCdTrackFileName(TDriveInfo{}, 0, ".WAV"), "Track_01.WAV");
    std::filesystem::remove_all(folder);
}

}  // namespace cd_copy_engine_test
