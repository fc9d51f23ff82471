// A new picture exporter: its three interfaces, one reference, its settings
// from the current project's fitted frame size; what it reports and takes
// as settings; and writing a 24-bit frame as a bitmap or JPEG file that
// decodes back, the old file of the name kept when a write fails.
#include "engine/video/export/picture_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/picture_files.h"

#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"

namespace picture_export_test {

// Adds one helper to the project fixture. Tests choose the project a new exporter sees through
// host_.current, which has to be set before the exporter is created.
class PictureExportTest : public projekt_test::ProjektFixture {
protected:
    // Returns the settings of a newly made exporter by reading its status record, then lets the
    // exporter go. If creation fails, the expectation is reported and the settings come back all
    // zero, so the caller's checks fail too instead of crashing.
    PictureExportSettings Made() {
        IQZVideoExport* exporter = CreatePictureExport();
        EXPECT_NE(exporter, nullptr);
        PictureExportSettings s{};
        if (exporter == nullptr) return s;
        IQZStatus* status = nullptr;
        EXPECT_EQ(exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
        int64_t size = 0;
        // A null block asks only for the record's size. The same variable then tells the second
        // call how much room there is.
        EXPECT_EQ(status->GetStatus(nullptr, &size, 0), S_OK);
        EXPECT_EQ(size, 40);
        EXPECT_EQ(status->GetStatus(&s, &size, 0), S_OK);
        status->Release();
        // Reaching 0 here shows that the status interface counted on the same object and that its
        // reference was given back.
        EXPECT_EQ(exporter->Release(), 0u);
        return s;
    }
};

TEST_F(PictureExportTest, WithoutAProjectItStartsAt320By240Jpeg) {
    const PictureExportSettings s = Made();
    EXPECT_EQ(s.firstWord, 4u);
    EXPECT_EQ(s.pictureKind, kPictureKindJpeg);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 240);
    EXPECT_DOUBLE_EQ(s.aspectRatio, 4.0 / 3.0);
    EXPECT_EQ(s.jpegQuality, -1);
    EXPECT_EQ(s.reserved1 | s.reserved2 | s.reserved3, 0u);
}

TEST_F(PictureExportTest, TheProjectsFrameSizeIsFittedToItsAspect) {
    struct Case {
        int32_t width, height;
        double aspect;
        int32_t wantWidth, wantHeight;
        double wantAspect;
    };
    // The height is kept and the width follows from height times aspect: 576 x 16/9 is 1024. An
    // odd result gives way to the height times 4/3, cut to a whole number: 579 x 16/9 is about
    // 1029, so 772 is expected, and the aspect becomes 772/579. A width or height of zero or less
    // gives the 320 by 240 default.
    const Case cases[] = {
        {720, 576, 4.0 / 3.0, 768, 576, 4.0 / 3.0},
        {720, 576, 16.0 / 9.0, 1024, 576, 1024.0 / 576.0},
        {720, 480, 4.0 / 3.0, 640, 480, 4.0 / 3.0},
        {1920, 1080, 16.0 / 9.0, 1920, 1080, 16.0 / 9.0},
        {720, 575, 4.0 / 3.0, 766, 575, 766.0 / 575.0},   // 767 is odd: 575 x 4/3 cut
        {720, 579, 16.0 / 9.0, 772, 579, 772.0 / 579.0},  // 1029 is odd: 579 x 4/3
        {0, 576, 4.0 / 3.0, 320, 240, 4.0 / 3.0},
        {720, -1, 4.0 / 3.0, 320, 240, 4.0 / 3.0},
    };
    auto pi = std::make_unique<ProjektInfo>();
    host_.current = pi.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        pi->pi_Res[0] = c.width;
        pi->pi_Res[1] = c.height;
        pi->pi_AspectRatio = c.aspect;
        // The same project record is changed on each turn, so a new exporter is needed each time
        // to pick up the new size.
        const PictureExportSettings s = Made();
        EXPECT_EQ(s.width, c.wantWidth);
        EXPECT_EQ(s.height, c.wantHeight);
        EXPECT_DOUBLE_EQ(s.aspectRatio, c.wantAspect);
        EXPECT_EQ(s.pictureKind, kPictureKindJpeg);
    }
    // The host only borrows the record, so the pointer is cleared before pi is destroyed at the
    // end of the test.
    host_.current = nullptr;
}

TEST_F(PictureExportTest, InterfacesAndStatus) {
    IQZVideoExport* exporter = CreatePictureExport();
    ASSERT_NE(exporter, nullptr);
    void* out = nullptr;
    for (const IID& iid : {IID_IUnknown, IID_IQZVideoExport, IID_IQZStatus, IID_IQZExportSettings}) {
        ASSERT_EQ(exporter->QueryInterface(iid, &out), S_OK);
        // Each successful query adds a reference. Without this release the final count of 0 at the
        // end of the test would not be reached.
        static_cast<IUnknown*>(out)->Release();
    }
    EXPECT_EQ(exporter->QueryInterface(IID_IQZBasicAudioReader, &out), E_NOINTERFACE);
    // out still held the pointer from the loop, so this shows that a refused query clears it.
    EXPECT_EQ(out, nullptr);

    // The status record goes in and out whole; wrong sizes are refused.
    IQZStatus* status = nullptr;
    ASSERT_EQ(exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    PictureExportSettings s{4, 0, kPictureKindBitmap, 640, 360, 0, 16.0 / 9.0, 85, 0};
    // One byte short of the 40-byte record.
    EXPECT_EQ(status->SetStatus(&s, 39, 0), E_INVALIDARG);
    EXPECT_EQ(status->SetStatus(&s, sizeof s, 0), S_OK);
    PictureExportSettings back{};
    int64_t size = sizeof back;
    EXPECT_EQ(status->GetStatus(&back, &size, 0), S_OK);
    EXPECT_EQ(back.pictureKind, kPictureKindBitmap);
    EXPECT_EQ(back.jpegQuality, 85);
    size = 12;
    EXPECT_EQ(status->GetStatus(&back, &size, 0), E_INVALIDARG);
    // The reset flag brings the defaults back; block and size do not count.
    PictureExportSettings fresh{};
    // The refused call was made with 12, so the full size has to be set again before the record
    // can be read.
    size = sizeof fresh;
    ASSERT_EQ(status->SetStatus(nullptr, 0, kStatusResetToDefaults), S_OK);
    ASSERT_EQ(status->GetStatus(&fresh, &size, 0), S_OK);
    // Quality 85 and the bitmap kind were set above, so finding neither here shows that the reset
    // replaced them both.
    EXPECT_NE(fresh.jpegQuality, 85);
    EXPECT_EQ(fresh.pictureKind, kPictureKindJpeg);
    status->Release();
    EXPECT_EQ(exporter->ShowResult(), E_FAIL);
    EXPECT_EQ(static_cast<CPictureExport*>(exporter)->OutputFileName(), "");
    EXPECT_EQ(exporter->Release(), 0u);
}

// What the engine reads of it: pictures (one frame, no sound) of its size,
// the extension and description of its format.
TEST_F(PictureExportTest, ItReportsOneSoundlessPictureOfItsSizeAndFormat) {
    auto pi = std::make_unique<ProjektInfo>();
    pi->pi_Res[0] = 720;
    pi->pi_Res[1] = 576;
    pi->pi_AspectRatio = 16.0 / 9.0;
    host_.current = pi.get();
    IQZVideoExport* exporter = CreatePictureExport();
    // The project is withdrawn as soon as the exporter exists, so the size reported below must
    // have been taken at creation.
    host_.current = nullptr;
    ASSERT_NE(exporter, nullptr);
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
    ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.formatCode, kExportFormatPictures);
    EXPECT_EQ(info.properties, kPictureExportProperties);
    // The fitted width, 576 x 16/9, and not the project's 720.
    EXPECT_EQ(info.frame[2], 1024);
    EXPECT_EQ(info.frame[3], 576);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    EXPECT_STREQ(info.extension, "jpg");
    // The text ends in a space because nothing follows the size while the picture is not
    // stretched; further down the same place holds the aspect.
    EXPECT_STREQ(info.description, "JPG Export\r\n1024x576 ");
    EXPECT_EQ(info.mask & kFormatGroupAudio, 0u);
    // The format code alone ends the answer there.
    info = MakeFormatRequest(kFormatGroupCode);
    ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.mask, kFormatGroupCode);
    // The exporter is 1024 wide, so a zero shows that a group not asked for is left unfilled.
    EXPECT_EQ(info.frame[2], 0);
    EXPECT_EQ(exporter->GetExportInfo(nullptr, nullptr), S_OK);

    // Size, then aspect: the picture is stretched and says so; bad values are refused unchanged.
    IQZExportSettings* settings = nullptr;
    ASSERT_EQ(exporter->QueryInterface(IID_IQZExportSettings, reinterpret_cast<void**>(&settings)), S_OK);
    ExportFormatSettings s = MakeFormatSettings();
    s.width = 720;
    s.height = 576;
    EXPECT_EQ(settings->DoWithSettings(&s, kSettingsGroupSize | kSettingsSet), S_OK);
    s.aspectRatio = 16.0 / 9.0;
    // The size stays as set. Since 720 / 576 is 1.25 and not 16/9, the description at the end has
    // to call the picture stretched.
    EXPECT_EQ(settings->DoWithSettings(&s, kSettingsGroupAspect | kSettingsSet), S_OK);
    // One value above the accepted range and one below it; the check and the set have to agree on
    // both.
    for (const double bad : {12.0, 0.05}) {
        s.aspectRatio = bad;
        EXPECT_EQ(settings->DoWithSettings(&s, kSettingsGroupAspect | kSettingsCheck), S_FALSE) << bad;
        EXPECT_EQ(settings->DoWithSettings(&s, kSettingsGroupAspect | kSettingsSet), S_FALSE) << bad;
    }
    s.width = 722;  // not a multiple of 4
    EXPECT_EQ(settings->DoWithSettings(&s, kSettingsGroupSize | kSettingsSet), S_FALSE);
    // A group the exporter does not serve gives E_FAIL, while a bad value in a group it does serve
    // gives S_FALSE.
    EXPECT_EQ(settings->DoWithSettings(&s, kSettingsGroupFrameRate | kSettingsGet), E_FAIL);
    s = MakeFormatSettings();
    ASSERT_EQ(settings->DoWithSettings(&s, kSettingsGroupCapabilities | kSettingsGet), S_OK);
    EXPECT_EQ(s.capabilities[0] & kCapabilityAcceptsAspect, 0u);  // it keeps its own aspect
    EXPECT_EQ(settings->ShowSettingsDialog(nullptr, nullptr, 0, 0), E_FAIL);
    settings->Release();
    info = MakeFormatRequest(kFormatGroupDescription | kFormatGroupFrame);
    ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK);
    // Also proves the refusals above: neither the width of 722 nor the aspects 12.0 and 0.05 were
    // kept.
    EXPECT_STREQ(info.description, "JPG Export\r\n720x576 (16:9 stretched)");
    EXPECT_EQ(exporter->Release(), 0u);
}

// A 16x8 picture: left half red, right half blue, bottom-up rows.
std::vector<uint8_t> RedBlueFrame() {
    // A 40-byte header and 8 rows of 48 bytes, 424 in all. Bitmap rows are padded to a multiple of
    // 4 bytes; 48 already is one, so the pixel offsets below need no padding. Another width might.
    std::vector<uint8_t> frame(40 + 16 * 3 * 8, 0);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 16;
    header.biHeight = 8;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biSizeImage = 16 * 3 * 8;
    std::memcpy(frame.data(), &header, sizeof header);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = frame.data() + 40 + (y * 16 + x) * 3;
            p[x < 8 ? 2 : 0] = 255;  // B, G, R
        }
    return frame;
}

TEST_F(PictureExportTest, AFrameIsWrittenAsABitmapOrJpegThatDecodesBack) {
    const std::vector<uint8_t> frame = RedBlueFrame();
    struct Case {
        uint32_t flags;  // the picture format in the low byte, the caller's options above it
        const char* name;
        // The allowed difference per colour value: none for bitmaps, 40 of 255 for JPEG, which is
        // lossy.
        int tolerance;
    };
    for (const Case c : {Case{kPictureKindBitmap, "frame.bmp", 0}, Case{0x48000000u | kPictureKindJpeg, "frame.jpg", 40},
                         Case{kPictureKindSmallBitmap, "small.bmp", 0}}) {
        SCOPED_TRACE(c.name);
        IQZVideoExport* exporter = CreatePictureExport();
        ASSERT_NE(exporter, nullptr);
        const std::string path = TempPath(c.name);
        ASSERT_EQ(exporter->InitWriter(path.c_str(), nullptr, 1, nullptr, c.flags), S_OK);
        // The kind is stored together with the caller's upper bits, so for the JPEG case it is not
        // equal to kPictureKindJpeg alone.
        EXPECT_EQ(static_cast<CPictureExport*>(exporter)->Settings().pictureKind, c.flags);
        uint32_t bytes = 0;
        ASSERT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, 0, frame.data(), &bytes, 0), S_OK);
        EXPECT_GT(bytes, 0u);
        EXPECT_EQ(exporter->CloseWriter(), S_OK);
        EXPECT_EQ(exporter->Release(), 0u);
        uint32_t loadFlags = 0;
        IQZVideoFrame* back = vidcraft::video::LoadPictureAsVideoFrame(path, &loadFlags);
        ASSERT_NE(back, nullptr);
        const BitmapInfoHeader* h = back->GetBitmapInfoHeader();
        ASSERT_EQ(h->biWidth, 16);
        // A decoded picture may be stored top-down, which a negative height marks.
        ASSERT_EQ(std::abs(h->biHeight), 8);
        const int bytesPerPixel = h->biBitCount / 8;
        // Row 4, columns 2 and 13, well away from the colour edge at column 8, where JPEG may
        // blend red and blue. All rows are alike, so the row order does not matter. With 3 bytes
        // per pixel the right sample starts at 4 x 48 + 39 = 231.
        const uint8_t* left = back->GetBits() + 4 * (16 * bytesPerPixel) + 2 * bytesPerPixel;
        const uint8_t* right = back->GetBits() + 4 * (16 * bytesPerPixel) + 13 * bytesPerPixel;
        EXPECT_NEAR(left[2], 255, c.tolerance);
        EXPECT_NEAR(left[0], 0, c.tolerance);
        EXPECT_NEAR(right[0], 255, c.tolerance);
        EXPECT_NEAR(right[2], 0, c.tolerance);
        back->Release();
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }
}

TEST_F(PictureExportTest, BadRequestsAndAFailedWriteLeaveTheOldFile) {
    const std::vector<uint8_t> frame = RedBlueFrame();
    IQZVideoExport* exporter = CreatePictureExport();
    ASSERT_NE(exporter, nullptr);
    EXPECT_EQ(exporter->InitWriter(nullptr, nullptr, 1, nullptr, kPictureKindJpeg), E_FAIL);
    EXPECT_EQ(exporter->InitWriter("", nullptr, 1, nullptr, kPictureKindJpeg), E_FAIL);
    // Flags without a format keep the exporter's own.
    ASSERT_EQ(exporter->InitWriter(TempPath("own.jpg").c_str(), nullptr, 1, nullptr, 0x10000), S_OK);
    // The low byte of 0x10000 is zero, so the default JPEG kind is filled in and the upper bit is
    // kept.
    EXPECT_EQ(static_cast<CPictureExport*>(exporter)->Settings().pictureKind, 0x10000u | kPictureKindJpeg);
    // A format it cannot write would end in no file: refused.
    EXPECT_EQ(exporter->InitWriter(TempPath("x.png").c_str(), nullptr, 1, nullptr, 61), E_INVALIDARG);
    // The refused start also ends the one for own.jpg, which was never closed: writing now needs a
    // new successful InitWriter.
    EXPECT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, 0, frame.data(), nullptr, 0), E_UNEXPECTED);
    const std::string path = TempPath("old.bmp");
    {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the exporter is given the path.
        std::ofstream(path) << "the old picture";
    }
    ASSERT_EQ(exporter->InitWriter(path.c_str(), nullptr, 1, nullptr, kPictureKindBitmap), S_OK);
    // A missing frame does not close the writer; the next write fails with E_FAIL over its own
    // frame, not with E_UNEXPECTED.
    EXPECT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, 0, nullptr, nullptr, 0), E_FAIL);
    // A picture the bitmap writer cannot size fails, and the old file is as it was.
    std::vector<uint8_t> broken = frame;
    BITMAPINFOHEADER header;
    std::memcpy(&header, broken.data(), sizeof header);
    header.biBitCount = 0;
    // Cleared along with the bit count, so that neither the stated size nor the dimensions give a
    // byte count: 16 x 0 x 8 is 0.
    header.biSizeImage = 0;
    std::memcpy(broken.data(), &header, sizeof header);
    EXPECT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, 0, broken.data(), nullptr, 0), E_FAIL);
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the old picture");
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // A folder that is not there.
    ASSERT_EQ(exporter->InitWriter(TempPath("none/x.bmp").c_str(), nullptr, 1, nullptr, kPictureKindBitmap), S_OK);
    EXPECT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, 0, frame.data(), nullptr, 0), E_FAIL);
    EXPECT_EQ(exporter->Release(), 0u);
}

}  // namespace picture_export_test
