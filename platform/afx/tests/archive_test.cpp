/*
 * Tests the byte format of CArchive and the files beneath it. The format tests write through a
 * small buffer into a CMemFile, compare the exact bytes and read them back; the failure tests feed
 * hand-made bytes and check the cause of the exception. A last test does the round trip through a
 * file on disk and checks how failed opens are reported. The expected bytes are the stored format
 * itself, so changing them means that older data no longer loads.
 */
#include "platform/afx/archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Returns the bytes that `write` produces. The inner scope destroys the archive before Data is
// read, so that what its buffer still held has reached the file.
std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 16);  // a small buffer: values cross its end
        write(ar);
    }
    return file.Data();
}

}  // namespace

TEST(AfxArchive, ValuesAreLittleEndianAtTheirOwnWidth) {
    const auto bytes = Stored([](CArchive& ar) {
        ar << uint32_t{21} << int32_t{-2} << 0.5 << uint16_t{0x1234} << uint8_t{7} << true << CString("Tit");
    });
    // In order: 21 in four bytes; -2 as FE FF FF FF; 0.5, whose bits are 3FE0000000000000, lowest
    // byte first; 0x1234 as 34 12; one byte each for 7 and true; then the string as a length byte
    // 3 and its characters, without a closing zero.
    const std::vector<uint8_t> expected = {21, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F,
                                           0x34, 0x12, 7, 1, 3, 'T', 'i', 't'};
    EXPECT_EQ(bytes, expected);
    CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&in, CArchive::load);
    uint32_t version = 0;
    int32_t flags = 0;
    double pos = 0;
    uint16_t w = 0;
    uint8_t b = 0;
    bool on = false;
    CString text;
    ar >> version >> flags >> pos >> w >> b >> on >> text;
    EXPECT_EQ(version, 21u);
    EXPECT_EQ(flags, -2);
    EXPECT_EQ(pos, 0.5);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(b, 7);
    EXPECT_TRUE(on);
    EXPECT_EQ(text, "Tit");
}

// A length up to 254 takes one byte. From 255 on, FF announces a 16-bit length, good up to 0xFFFD;
// from 0xFFFE on, FF FF FF announces a 32-bit one. 70000 is 0x11170, hence 70 11 01 00 after the
// three marks.
TEST(AfxArchive, StringLengthsSwitchFormAtTheirLimits) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    } const cases[] = {
        {0, {0}},
        {254, {254}},
        {255, {0xFF, 0xFF, 0}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0, 0}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0}},
    };
    for (const Case& c : cases) {
        const CString s(std::string(c.length, 'x'));
        const auto bytes = Stored([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(c.prefix.size())), c.prefix)
            << c.length;
        CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&in, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back.GetLength(), static_cast<int>(c.length));
    }
    // Counts: 16 bits, or 0xFFFF and 32 bits.
    const auto counts = Stored([](CArchive& ar) {
        ar.WriteCount(3);
        ar.WriteCount(0x12345);
    });
    // 3 fits in 16 bits: 03 00. 0x12345 does not, so FF FF comes first and then 45 23 01 00.
    EXPECT_EQ(counts, (std::vector<uint8_t>{3, 0, 0xFF, 0xFF, 0x45, 0x23, 0x01, 0}));
}

TEST(AfxArchive, ShortOrHostileDataThrowsAndReadsNothingPastTheEnd) {
    // Loads from the bytes with `read` and returns the cause of the exception. It returns none
    // when nothing was thrown, so a missing exception shows up as a failed comparison.
    auto loadFails = [](std::vector<uint8_t> bytes, auto read) -> CArchiveException::Cause {
        CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&in, CArchive::load);
        try {
            read(ar);
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return CArchiveException::none;
    };
    uint32_t d = 0;
    CString s;
    EXPECT_EQ(loadFails({1, 2, 3}, [&](CArchive& ar) { ar >> d; }), CArchiveException::endOfFile);
    EXPECT_EQ(loadFails({}, [&](CArchive& ar) { ar >> d; }), CArchiveException::endOfFile);
    // A string claiming 4 GB with three bytes behind it.
    EXPECT_EQ(loadFails({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}, [&](CArchive& ar) { ar >> s; }),
              CArchiveException::endOfFile);
    // After FF, the 16-bit value is 0xFFFE, which is refused and not taken as a length of 65534;
    // lengths of that size use the 32-bit form.
    EXPECT_EQ(loadFails({0xFF, 0xFE, 0xFF}, [&](CArchive& ar) { ar >> s; }), CArchiveException::badSchema);
    // The mark FF FF is followed by 0x7FFFFFFF, a count that ReadCount rejects.
    EXPECT_EQ(loadFails({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [&](CArchive& ar) { ar.ReadCount(); }),
              CArchiveException::badIndex);
    EXPECT_EQ(loadFails({5, 0, 0, 0}, [&](CArchive& ar) { ar << uint8_t{1}; }), CArchiveException::readOnly);
    // Read answers what there is, without throwing.
    std::vector<uint8_t> three = {1, 2, 3};
    CMemFile in(three.data(), 3);
    CArchive ar(&in, CArchive::load);
    uint8_t buffer[8] = {};
    EXPECT_EQ(ar.Read(buffer, 8), 3u);
}

TEST(AfxArchive, DiskFilesRoundTripAndReportOpenFailures) {
    // The process id in the name keeps test runs side by side from sharing a file.
    const std::string path = testing::TempDir() + "afx_archive_" + std::to_string(getpid()) + ".tpt";
    {
        // The file is declared before the archive, so the archive is destroyed first and can still
        // write out its buffer.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << uint32_t{11} << CString(std::string(300, 'q'));
    }
    {
        CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
        // Four bytes for the number, three for the length prefix, since 300 is above 254, and 300
        // characters.
        EXPECT_EQ(file.GetLength(), 4u + 3u + 300u);
        EXPECT_EQ(file.GetFileTitle(), ("afx_archive_" + std::to_string(getpid())).c_str());
        CArchive ar(&file, CArchive::load);
        uint32_t v = 0;
        CString s;
        ar >> v >> s;
        EXPECT_EQ(v, 11u);
        EXPECT_EQ(s.GetLength(), 300);
        EXPECT_THROW(ar >> v, CArchiveException);  // nothing more
    }
    // Removed before the next part, which needs a path that does not exist.
    std::remove(path.c_str());
    CFileException error;
    CFile missing;
    EXPECT_FALSE(missing.Open(path.c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(error.m_strFileName, path.c_str());
    EXPECT_FALSE(missing.Open("", CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::invalidFile);
    // The constructor has no result to return, so it throws where Open answers FALSE.
    EXPECT_THROW(CFile(path.c_str(), CFile::modeRead), CFileException);
}
