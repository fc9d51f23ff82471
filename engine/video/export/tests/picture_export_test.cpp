// A new picture exporter: its three interfaces, one reference, its settings
// from the current project's fitted frame size, and writing not yet there.
#include "engine/video/export/picture_export.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"

namespace picture_export_test {

class PictureExportTest : public projekt_test::ProjektFixture {
protected:
    PictureExportSettings Made() {
        IQZVideoExport* exporter = CreatePictureExport();
        EXPECT_NE(exporter, nullptr);
        PictureExportSettings s{};
        if (exporter == nullptr) return s;
        IQZStatus* status = nullptr;
        EXPECT_EQ(exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
        int64_t size = 0;
        EXPECT_EQ(status->GetStatus(nullptr, &size, 0), S_OK);
        EXPECT_EQ(size, 40);
        EXPECT_EQ(status->GetStatus(&s, &size, 0), S_OK);
        status->Release();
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
        const PictureExportSettings s = Made();
        EXPECT_EQ(s.width, c.wantWidth);
        EXPECT_EQ(s.height, c.wantHeight);
        EXPECT_DOUBLE_EQ(s.aspectRatio, c.wantAspect);
        EXPECT_EQ(s.pictureKind, kPictureKindJpeg);
    }
    host_.current = nullptr;
}

TEST_F(PictureExportTest, InterfacesStatusAndWritingNotYetThere) {
    IQZVideoExport* exporter = CreatePictureExport();
    ASSERT_NE(exporter, nullptr);
    void* out = nullptr;
    for (const IID& iid : {IID_IUnknown, IID_IQZVideoExport, IID_IQZStatus, IID_IQZExportSettings}) {
        ASSERT_EQ(exporter->QueryInterface(iid, &out), S_OK);
        static_cast<IUnknown*>(out)->Release();
    }
    EXPECT_EQ(exporter->QueryInterface(IID_IQZBasicAudioReader, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);

    // The status record goes in and out whole; wrong sizes are refused.
    IQZStatus* status = nullptr;
    ASSERT_EQ(exporter->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status)), S_OK);
    PictureExportSettings s{4, 0, kPictureKindBitmap, 640, 360, 0, 16.0 / 9.0, 85, 0};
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
    size = sizeof fresh;
    ASSERT_EQ(status->SetStatus(nullptr, 0, kStatusResetToDefaults), S_OK);
    ASSERT_EQ(status->GetStatus(&fresh, &size, 0), S_OK);
    EXPECT_NE(fresh.jpegQuality, 85);
    EXPECT_EQ(fresh.pictureKind, kPictureKindJpeg);
    status->Release();

    // Writing is the export framework's: never a false success.
    EXPECT_EQ(exporter->InitWriter("/tmp/never.jpg", nullptr, 0, nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(exporter->WriteVideoFrame(kExportUnitFrames, 0, nullptr, nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(exporter->CloseWriter(), E_NOTIMPL);
    EXPECT_EQ(exporter->SetSource(nullptr, 0, 0, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(exporter->ShowResult(), E_NOTIMPL);
    EXPECT_EQ(static_cast<CPictureExport*>(exporter)->OutputFileName(), "");
    EXPECT_EQ(exporter->Release(), 0u);
}

}  // namespace picture_export_test
