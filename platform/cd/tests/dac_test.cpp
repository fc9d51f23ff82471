/*
 * Tests the copier CDAC from end to end on a generated disc image. Each test creates the image
 * first, opens it through a detected drive record, and lets the copier write into memory. The
 * bytes are then compared with the BIN file, and the recorded notifications with an expected
 * sequence. A scripted read source and a sink that can refuse writes bring about events that a
 * plain image does not produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/cd/dac.h"
#include "platform/cd/drive_map.h"
#include "platform/cd/tests/cd_image_fixture.h"

namespace dac_test {

class MemorySink final : public CBaseWave {
public:
    HRESULT WriteFrames(uint32_t frames, const void* data) override {
        // The limit is checked before appending, so the write that reaches it still succeeds and
        // the next one fails. A negative limit turns this off.
        if (failAfter >= 0 && static_cast<long>(bytes.size()) >= failAfter) return E_FAIL;
        // A frame is 4 bytes, two channels of 16 bits.
        bytes.append(static_cast<const char*>(data), static_cast<size_t>(frames) * 4);
        return S_OK;
    }
    std::string bytes;
    long failAfter = -1;
};

// Records the notifications; can stop itself at a given one.
class RecordingDac final : public CDAC {
public:
    using CDAC::CDAC;
    void OnCopyBegin() override { log.push_back("begin"); }
    void OnCopyPercent(float p) override {
        log.push_back("percent " + std::to_string(static_cast<int>(p)));
        // The stop is requested from inside the notification, while Copy is still running.
        if (stopAtPercent >= 0 && p >= static_cast<float>(stopAtPercent)) StopCopy();
    }
    void OnReadBegin() override { log.push_back("read"); }
    void OnReadEnd() override { log.push_back("/read"); }
    void OnSyncBegin() override { log.push_back("sync"); }
    void OnSyncEnd() override { log.push_back("/sync"); }
    void OnWriteBegin() override { log.push_back("write"); }
    void OnWriteEnd() override { log.push_back("/write"); }
    void OnSyncError() override { log.push_back("sync error"); }
    void OnReRead(long s, long n) override { log.push_back("reread " + std::to_string(s) + " " + std::to_string(n)); }
    void OnSkip(long s, long n) override { log.push_back("skip " + std::to_string(s) + " " + std::to_string(n)); }
    void OnCopyEnd() override { log.push_back("end"); }
    std::vector<std::string> log;
    int stopAtPercent = -1;
};

// Reads the image and reports scripted events for the reads that ask for them.
class InjectingSource final : public ICdReadSource {
public:
    explicit InjectingSource(CBaseCD& cd) : cd_(cd) {}
    int Read(long sector, long count, uint8_t* buffer, std::vector<CdReadEvent>& events) override {
        // Only the first read reports events; later ones just pass through. The sectors are
        // absolute, so a read at 10 gives a re-read at 13 and a skip at 15.
        if (call_++ == 0) {
            events.push_back({CdReadEvent::Kind::ReRead, sector + 3, 2});
            events.push_back({CdReadEvent::Kind::SyncError, sector, 1});
            events.push_back({CdReadEvent::Kind::Skip, sector + 5, 1});
        }
        // A read source returns 0 for success and an error code otherwise, the reverse of
        // ReadAudioSectors.
        return cd_.ReadAudioSectors(sector, count, buffer) ? 0 : kCdErrRead;
    }

private:
    CBaseCD& cd_;
    int call_ = 0;
};

// A CdImage must already exist, because the map detects drives here. That scan also fills the path
// list in which CSCSICD looks up the record's target.
TDriveInfo Drive(int mode, int cycle) {
    CMapDrive map(1);
    TDriveInfo info = map.GetMaxDrives() > 0 ? *map.GetInfo(0) : TDriveInfo{};
    info.copyMode = mode;
    info.sectorsPerCycle = cycle;
    return info;
}

TEST(CdCopier, CopiesTheRangeInChunksWithNotificationsInOrder) {
    cd_fixture::CdImage image;
    CSCSICD cd(Drive(kCopyModeNormal, 20));
    MemorySink sink;
    // 40 sectors at 20 per cycle make two rounds of read and write, hence the notifications at 50
    // and 100 percent.
    RecordingDac dac(&cd, &sink, 100, 40, 0, 1, 0, 0);
    ASSERT_EQ(dac.Lasterror(), 0);
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), 0);
    EXPECT_EQ(sink.bytes, image.BinBytes(100, 40));
    const std::vector<std::string> expected = {"begin", "read", "/read", "write", "/write", "percent 50",
                                               "read",  "/read", "write", "/write", "percent 100", "end"};
    EXPECT_EQ(dac.log, expected);
}

TEST(CdCopier, ReadEventsBecomeNotificationsInTheirOrder) {
    cd_fixture::CdImage image;
    // A cycle of 0 stands for 27 sectors, so the 27 requested below fit in one round and the
    // source is asked once.
    CSCSICD cd(Drive(kCopyModeSectorSync, 0));
    MemorySink sink;
    RecordingDac dac(&cd, &sink, 10, 27, 0, 1, 0, 0);
    dac.UseReadSource(std::make_unique<InjectingSource>(cd));
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), 0);
    // The events appear between "sync" and "/sync", after the read has ended and before the write,
    // in the order the source pushed them.
    const std::vector<std::string> expected = {"begin", "read", "/read", "sync", "reread 13 2", "sync error",
                                               "skip 15 1", "/sync", "write", "/write", "percent 100", "end"};
    EXPECT_EQ(dac.log, expected);
    EXPECT_EQ(sink.bytes, image.BinBytes(10, 27));
}

TEST(CdCopier, VerifiedReadsOfACleanImageGiveItsBytes) {
    cd_fixture::CdImage image;
    CSCSICD cd(Drive(kCopyModeSectorSync, 27));
    MemorySink sink;
    // The range crosses from the first track to the second at sector 375: 15 sectors of one tone,
    // then 45 of the next. It also needs more than one cycle of 27.
    RecordingDac dac(&cd, &sink, 360, 60, 1, 1, 0, 0);
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), 0);
    EXPECT_EQ(sink.bytes, image.BinBytes(360, 60));
}

TEST(CdCopier, StopEndsWithUserAbort) {
    cd_fixture::CdImage image;
    CSCSICD cd(Drive(kCopyModeNormal, 10));
    MemorySink sink;
    RecordingDac dac(&cd, &sink, 0, 100, 0, 1, 0, 0);
    dac.stopAtPercent = 30;
    dac.Copy();
    EXPECT_EQ(dac.Lasterror(), kCdErrUserAbort);
    // Each round of 10 sectors is 10 percent, so the stop comes after the third write and no
    // fourth follows. The closing "end" is still sent.
    EXPECT_EQ(sink.bytes.size(), 30u * kCdSectorBytes);
    EXPECT_EQ(dac.log.back(), "end");
}

TEST(CdCopier, SetUpAndRunFailures) {
    cd_fixture::CdImage image;
    CSCSICD cd(Drive(kCopyModeNormal, 10));
    MemorySink sink;
    // Bad arguments are reported by the constructor already, so Lasterror is checked without
    // calling Copy.
    EXPECT_EQ(CDAC(nullptr, &sink, 0, 10, 0, 1, 0, 0).Lasterror(), kCdErrDriveNotFound);
    EXPECT_EQ(CDAC(&cd, nullptr, 0, 10, 0, 1, 0, 0).Lasterror(), kCdErrInternal);
    EXPECT_EQ(CDAC(&cd, &sink, 0, 0, 0, 1, 0, 0).Lasterror(), kCdErrSectorNotFound);
    EXPECT_EQ(CDAC(&cd, &sink, -5, 10, 0, 1, 0, 0).Lasterror(), kCdErrSectorNotFound);

    // The first round of 10 sectors fills the sink exactly to the limit, and the second write is
    // refused.
    sink.failAfter = 10 * kCdSectorBytes;
    CDAC writing(&cd, &sink, 0, 50, 0, 1, 0, 0);
    writing.Copy();
    EXPECT_EQ(writing.Lasterror(), kCdErrGeneral);

    // A fresh sink is used because the other one still refuses writes. The disc has 375 + 225 +
    // 150 + 300 = 1050 sectors, so 1300 lies beyond it; the test accepts any error code.
    MemorySink past;
    CDAC reading(&cd, &past, 1300, 50, 0, 1, 0, 0);  // past the end of the disc
    reading.Copy();
    EXPECT_NE(reading.Lasterror(), 0);
}

}  // namespace dac_test
