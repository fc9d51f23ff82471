// The picture-edit engine session against the tests' stand-in module (built
// as "QzJpx.so" beside the tests and loaded only from the folder it is told):
// the calls each query makes, in order and with their identifiers; and the
// answers without the module or while the engine is switched off.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/frames/frame_allocator.h"
#include "engine/video/jpx/jpx_services.h"
#include "engine/video/jpx/jpx_session.h"
#include "engine/video/jpx/tests/fake_jpx_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "platform/base/media_subtypes.h"

namespace jpx_session_test {

using namespace vidcraft::video::jpx;

// The stand-in's folder, absolute as the loader requires.
std::string ModuleFolder() { return std::filesystem::absolute(TEST_JPX_MODULE_FOLDER).string(); }

class JpxSessionTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetJPXModuleFolder(ModuleFolder());
        SetJPXOptions(kJPXEnabledOption);
        // LoadJPXModule answers only null on failure, so a second load through a separate module
        // object supplies the loader's error text for the report.
        if (LoadJPXModule() == nullptr) {
            plat::Module probe;
            probe.Load(ModuleFolder(), "QzJpx");
            FAIL() << probe.ErrorText();
        }
        reset_ = LoadJPXModule()->Function<FakeJpxResetFn>("FakeJpxReset");
        calls_ = LoadJPXModule()->Function<FakeJpxCallsFn>("FakeJpxCalls");
        engines_ = LoadJPXModule()->Function<FakeJpxEnginesFn>("FakeJpxEngines");
        ASSERT_TRUE(reset_ && calls_ && engines_);
        // The engine is asked only about still pictures; without this flag no correction would be
        // reported for the object.
        mediaTrack_->si_Flags |= SI_FLAG_PICTURE;
        std::strcpy(media_->pi_DirName, mediaFolder_.c_str());
        std::strcpy(media_->pi_FileName, "photo.jpg");
        object_ = AddObject(0, 100, 0);
        ASSERT_NE(object_, nullptr);
    }
    void TearDown() override {
        // The session goes first: its engine would otherwise still count as alive below, and its
        // code lies in the module that is unloaded afterwards.
        ReleaseProjectJPXSession(media_);
        EXPECT_EQ(engines_(), 0);
        UnloadJPXModule();
        // Folder, options and services are global to the process, so they go back to their
        // defaults for the next test.
        SetJPXModuleFolder("");
        SetJPXOptions(0);
        InstallJpxServices({});
        ObjectFixture::TearDown();
    }
    // The file has these edits; the object's medium gets its session.
    void Open(const FakeJpxConfig& config) {
        reset_(&config);
        CreateProjectJPXSession(media_);
        reset_(&config);  // the calls of each test start here
    }
    std::string Calls() { return calls_(); }
    std::string PhotoPath() const { return mediaFolder_ + "/photo.jpg"; }

    // These are addresses inside the loaded module. After UnloadJPXModule they must be fetched
    // again before use.
    FakeJpxResetFn reset_ = nullptr;
    FakeJpxCallsFn calls_ = nullptr;
    FakeJpxEnginesFn engines_ = nullptr;
    PlayListEntry* object_ = nullptr;
};

TEST_F(JpxSessionTest, ASessionOpensTheFileItemAndClosesItWithTheLastReference) {
    reset_(nullptr);
    CJPXSession* session = CreateJPXSession(PhotoPath());
    ASSERT_NE(session, nullptr);
    // The item must exist before it can take the file name, and option D is set last, once the
    // file is accepted.
    EXPECT_EQ(Calls(), "CreateEngine 0\n3 create file-item root\n9 file type 1 bytes 260 " + PhotoPath() +
                           "\n6 set picture D 1\n");
    // The count goes from 1 to 2 and back to 1, so the engine has to survive this pair.
    session->AddRef();
    session->Release();
    EXPECT_EQ(engines_(), 1);
    // Emptying the log here leaves just the calls of the last Release, which must close the item
    // while the engine still exists.
    reset_(nullptr);
    session->Release();
    EXPECT_EQ(Calls(), "4 close\n2 release\n");
    EXPECT_EQ(CreateJPXSession(""), nullptr);
}

TEST_F(JpxSessionTest, ALongPathIsRefusedNotCut) {
    reset_(nullptr);
    // One slash and 258 letters make 259 bytes, which with the terminating zero just fill the
    // engine's 260. One more letter must be refused before an item is created.
    const std::string longest = "/" + std::string(258, 'p');
    IJpxEngine* engine = CreateJPXEngine(LoadJPXModule());
    ASSERT_NE(engine, nullptr);
    JpxItemHandle item;
    EXPECT_EQ(OpenJPXFile(engine, &item, longest + "q"), E_INVALIDARG);
    EXPECT_EQ(Calls().find("3 create"), std::string::npos);
    EXPECT_EQ(OpenJPXFile(engine, &item, longest), S_OK);
    EXPECT_NE(Calls().find("9 file type 1 bytes 260 " + longest + "\n"), std::string::npos);
    // An item opened this way belongs to the caller, who closes it before the handle is used
    // again.
    engine->CloseItem(item, 0);
    EXPECT_EQ(OpenJPXFile(nullptr, &item, longest), E_INVALIDARG);
    EXPECT_EQ(OpenJPXFile(engine, nullptr, longest), E_INVALIDARG);
    // A file name the engine refuses closes the item again.
    FakeJpxConfig failing;
    // Slot 9 takes the file name, so the item has already been created when the failure comes and
    // would leak without the close.
    failing.failSlot = 9;
    reset_(&failing);
    EXPECT_EQ(OpenJPXFile(engine, &item, longest), E_FAIL);
    EXPECT_NE(Calls().find("4 close"), std::string::npos);
    engine->Release();
    int32_t size[2];
    // The query by path passes on the reason for the refusal and does not turn it into a general
    // E_FAIL.
    EXPECT_EQ(ReadJPXFileSize(longest + "q", size), E_INVALIDARG);
}

TEST_F(JpxSessionTest, EditsAreAskedWithTheOptionsOffAndTheAngleDecidesWhenTheyWereOn) {
    struct Case {
        uint32_t hasEdits, optionF;
        double angle;
        bool want;
    };
    // With option F off, the engine's answer counts alone: 0 edits at 90 degrees is still no. With
    // F on, a nonzero angle is enough, so 0 edits at 90 degrees is yes and at 0 degrees is no; an
    // answer of 1 stays yes at any angle.
    const Case cases[] = {{1, 0, 0.0, true}, {0, 0, 90.0, false}, {0, 1, 90.0, true}, {0, 1, 0.0, false}, {1, 1, 0.0, true}};
    for (const Case& c : cases) {
        FakeJpxConfig config;
        config.hasEdits = c.hasEdits;
        config.optionF = c.optionF;
        config.angle = c.angle;
        Open(config);
        EXPECT_EQ(JPXSessionHasEdits(object_), c.want) << c.hasEdits << c.optionF << c.angle;
        EXPECT_EQ(NeedsJPXCorrection(object_, 0), c.want);
        const std::string calls = Calls();
        EXPECT_NE(calls.find("9 has-edits type 2 bytes 4"), std::string::npos);
        if (c.optionF != 0) {
            // Searching for the three lines as one text proves that both groups are switched off
            // directly before the question. The next check proves that both are switched on again.
            EXPECT_NE(calls.find("6 set annotations F 0\n6 set picture F 0\n9 has-edits"), std::string::npos);
            EXPECT_NE(calls.find("6 set annotations F 1\n6 set picture F 1\n"), std::string::npos);
        } else {
            // Options that are already off are not written at all.
            EXPECT_EQ(calls.find("6 set"), std::string::npos);
        }
        // Options set on an engine outlive a reset, so each case needs a new engine to start from
        // its own optionF.
        ReleaseProjectJPXSession(media_);
    }
}

TEST_F(JpxSessionTest, NoCorrectionForObjectsThatRefuseOrAreNoPictures) {
    FakeJpxConfig config;
    config.hasEdits = 1;
    Open(config);
    // This starting point shows that the object does need correction, so each refusal below comes
    // from the one condition changed there. Each is undone before the next is tried.
    ASSERT_TRUE(NeedsJPXCorrection(object_, 0));
    object_->ple_EffectFlagsB |= 0x8000000;
    EXPECT_FALSE(NeedsJPXCorrection(object_, 0));
    object_->ple_EffectFlagsB &= ~0x8000000u;
    object_->ple_FXDisabledFeatures |= 0x20000000;
    // The activity mode is 1 here because this bit switches the source corrections off while
    // playing.
    EXPECT_FALSE(NeedsJPXCorrection(object_, 1));
    object_->ple_FXDisabledFeatures = 0;
    mediaTrack_->si_Flags &= ~SI_FLAG_PICTURE;
    EXPECT_FALSE(NeedsJPXCorrection(object_, 0));
    mediaTrack_->si_Flags |= SI_FLAG_PICTURE;
    SetJPXOptions(0);
    EXPECT_FALSE(NeedsJPXCorrection(object_, 0));
    EXPECT_FALSE(NeedsJPXCorrection(nullptr, 0));
}

TEST_F(JpxSessionTest, QuarterTurnsFollowTheAngle) {
    // Upper limits belong to the lower step: 45 gives 0 and 45.5 gives 1, 135 still gives 1, 225
    // gives 2 and 315 gives 3. Negative angles are not wrapped round, so -90 gives 0 and not 3.
    const std::pair<double, int> cases[] = {{0.0, 0}, {45.0, 0}, {45.5, 1}, {135.0, 1}, {180.0, 2},
                                            {225.0, 2}, {300.0, 3}, {315.0, 3}, {315.5, 0}, {-90.0, 0}};
    for (const auto& [angle, turns] : cases) {
        FakeJpxConfig config;
        config.angle = angle;
        reset_(&config);
        EXPECT_EQ(GetJPXFileQuarterTurns(PhotoPath()), turns) << angle;
    }
    // The end of the log shows that a query by path closes its item and releases its engine after
    // reading the angle.
    EXPECT_NE(Calls().find("7 picture rotation type 6 bytes 8 mode 2\n4 close\n2 release\n"), std::string::npos);
}

TEST_F(JpxSessionTest, GeometryAndSizeOfFilesAndSessions) {
    FakeJpxConfig config;
    config.angle = 12.5;
    config.crop = true;
    config.cropRect[2] = 40;
    config.cropRect[3] = 30;
    config.pictureSize[0] = 640;
    config.pictureSize[1] = 480;
    Open(config);
    double angle = 0.0;
    // The rectangle goes in as the full picture and comes back cropped, so it must be filled
    // before the call.
    int32_t rect[4] = {0, 0, 640, 480};
    EXPECT_EQ(QueryJPXSessionGeometry(object_, &angle, rect), S_OK);
    EXPECT_EQ(angle, 12.5);
    EXPECT_EQ(rect[2], 40);
    EXPECT_EQ(rect[3], 30);
    int32_t size[2] = {0, 0};
    EXPECT_EQ(GetObjectJPXSize(object_, size), S_OK);
    EXPECT_EQ(size[0], 640);
    EXPECT_EQ(size[1], 480);
    config.crop = false;
    reset_(&config);
    int32_t full[4] = {0, 0, 640, 480};
    // A null angle leaves out the rotation query, which is why the log below holds only the crop.
    EXPECT_EQ(ReadJPXFileGeometry(PhotoPath(), nullptr, full), S_OK);
    EXPECT_EQ(full[2], 640);  // the engine kept the rectangle it was given
    EXPECT_EQ(Calls(), "CreateEngine 0\n3 create file-item root\n9 file type 1 bytes 260 " + PhotoPath() +
                           "\n6 set picture D 1\n7 picture crop type 5 bytes 16 mode 2\n4 close\n2 release\n");
    EXPECT_EQ(QueryJPXSessionGeometry(nullptr, &angle, rect), E_INVALIDARG);
    // A failing engine gives E_FAIL, to be told apart from the E_INVALIDARG for a missing object.
    config.failSlot = 7;
    reset_(&config);
    EXPECT_EQ(QueryJPXSessionGeometry(object_, &angle, rect), E_FAIL);
}

TEST_F(JpxSessionTest, CropRectangleOnlyWhenTheEngineCropsTheSource) {
    FakeJpxConfig config;
    config.crop = true;
    config.cropRect[0] = 10;
    config.cropRect[1] = 5;
    config.cropRect[2] = 40;
    config.cropRect[3] = 30;
    Open(config);
    // The crop is compared with the source size, so without a known size there would be no answer
    // to test.
    object_->ple_SourceWidth = 640;
    object_->ple_SourceHeight = 480;
    // Values of -1 make it visible that a refusal really writes zeros.
    int32_t rect[4] = {-1, -1, -1, -1};
    ASSERT_TRUE(GetJPXCropRect(object_, 0, rect));
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{10, 5, 40, 30}));

    object_->ple_FXDisabledFeatures |= 0x20000000;  // source corrections off while playing
    EXPECT_FALSE(GetJPXCropRect(object_, 1, rect));
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>(4, 0)));
    object_->ple_FXDisabledFeatures = 0;

    // The engine then returns the rectangle 0, 0, 640, 480 that it was given, which equals the
    // source and so counts as no crop.
    config.crop = false;  // the engine leaves the whole picture
    reset_(&config);
    EXPECT_FALSE(GetJPXCropRect(object_, 0, rect));
    config.crop = true;
    config.failSlot = 7;
    reset_(&config);
    EXPECT_FALSE(GetJPXCropRect(object_, 0, rect));
    EXPECT_FALSE(GetJPXCropRect(object_, 0, nullptr));
    EXPECT_FALSE(GetJPXCropRect(nullptr, 0, rect));
}

TEST_F(JpxSessionTest, RenderingHandsTheFrameAndTakesTheEnginesResult) {
    FakeJpxConfig config;
    config.hasEdits = 1;
    config.pictureSize[0] = 4;
    config.pictureSize[1] = 2;
    Open(config);
    VideoFrameFormat format;
    format.Clear();
    format.subtype = MEDIASUBTYPE_RGB24;
    format.width = 4;
    format.height = 2;
    IQZVideoFrame* frame = AllocVideoFrame(format, 0, "test");
    ASSERT_NE(frame, nullptr);
    // Each byte is 10, so the inverted picture must hold 255 - 10 = 245.
    std::memset(frame->GetBits(), 10, frame->GetBitmapInfoHeader()->biSizeImage);
    int32_t size[2] = {0, 0};
    reset_(&config);
    IQZVideoFrame* out = RenderJPXFrame(frame, object_, size);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetBits()[0], 245);
    EXPECT_EQ(size[0], 4);
    EXPECT_EQ(size[1], 2);
    const std::string calls = Calls();
    // Only the end of the log is compared, as the questions about edits come before it. The
    // options are set before the frame is handed over, and the size is asked once the result has
    // been taken. The closing lines belong to a separate engine made for the rendering, since the
    // session's own stays open.
    const std::string tail = "6 set picture D 1\n6 set annotations F 0\n8 frame file-item\n10 pool\n11 process file-item\n"
                             "12 take\n9 size type 2 bytes 8\n4 close\n2 release\n";
    EXPECT_EQ(calls.substr(calls.size() - tail.size()), tail);
    // The rendered frame carries a reference of its own and stays valid after its engine is gone.
    out->Release();
    // A failing step gives no frame and leaves no engine behind.
    for (int slot : {8, 11}) {
        config.failSlot = slot;
        reset_(&config);
        EXPECT_EQ(RenderJPXFrame(frame, object_, size), nullptr) << slot;
        EXPECT_EQ(engines_(), 1);  // the session's own
    }
    EXPECT_EQ(RenderJPXFrame(nullptr, object_, size), nullptr);
    frame->Release();
}

TEST_F(JpxSessionTest, CaptionTextEndsInsideTheCallersBuffer) {
    FakeJpxConfig config;
    std::strcpy(config.captionText, "Holiday");
    Open(config);
    uint8_t format[96];
    char text[5];
    EXPECT_EQ(GetJPXCaption(object_, format, text, sizeof text), S_OK);
    EXPECT_STREQ(text, "Holi");
    // The last of the 96 bytes carries the fill pattern, so the format was requested at its full
    // size.
    EXPECT_EQ(format[95], 0xAB);
    uint8_t box[40];
    EXPECT_EQ(GetJPXCaptionBox(object_, box), S_OK);
    EXPECT_EQ(Calls(), "7 annotations caption-format type 8 bytes 96 mode 2\n7 annotations caption-text type 7 bytes 5 mode 2\n"
                       "7 annotations caption-box type 8 bytes 40 mode 2\n");
    EXPECT_EQ(GetJPXCaption(object_, nullptr, text, sizeof text), E_INVALIDARG);
    EXPECT_EQ(GetJPXCaptionBox(nullptr, box), E_INVALIDARG);
    // An object that refuses the engine gives E_FAIL although its session is open; missing
    // arguments give E_INVALIDARG.
    object_->ple_EffectFlagsB |= 0x8000000;
    EXPECT_EQ(GetJPXCaptionBox(object_, box), E_FAIL);
}

// Answers 7, which cannot be mistaken for the 0 of a missing caption, so a test sees whether the
// answer is passed through unchanged.
struct RecordingCaptions : IJPXCaptionTitles {
    int BuildCaptionTitleFromJPX(PlayListEntry*, const std::string& sideFile, uint32_t argument) override {
        files.push_back(sideFile + " " + std::to_string(argument));
        return 7;
    }
    std::vector<std::string> files;
};

// Side file, installed titles, bit 7 of the flags and the enabled option must all be present. The
// test takes them away in turn and expects 0 each time.
TEST_F(JpxSessionTest, ASideFileBuildsTheCaptionTitleWhenAsked) {
    const std::string side = mediaFolder_ + "/photo.jpx";
    EXPECT_EQ(MakeJPXFileName(PhotoPath()), side);
    EXPECT_EQ(ApplyPictureSideFile(object_, 0x80, 3), 0);  // no side file
    // The temporary stream is closed at the end of this statement, so the side file is on disk
    // before the next call looks for it.
    std::ofstream(side) << "x";
    EXPECT_EQ(ApplyPictureSideFile(object_, 0x80, 3), 0);  // no titles yet: no caption
    RecordingCaptions captions;
    InstallJpxServices({.captionTitles = &captions});
    EXPECT_EQ(ApplyPictureSideFile(object_, 0x00, 3), 0);
    EXPECT_EQ(ApplyPictureSideFile(object_, 0x80, 3), 7);
    EXPECT_EQ(captions.files, (std::vector<std::string>{side + " 3"}));
    InstallJpxServices({});
    EXPECT_EQ(ApplyPictureSideFile(object_, 0x80, 3), 0) << "an empty record: no caption titles again";
    // Still one entry: after the empty record was installed, the old object was not called again.
    EXPECT_EQ(captions.files.size(), 1u);
    // The titles are put back so that the 0 below can come only from the switched-off option.
    InstallJpxServices({.captionTitles = &captions});
    SetJPXOptions(0);
    EXPECT_EQ(ApplyPictureSideFile(object_, 0x80, 3), 0);
}

TEST_F(JpxSessionTest, SwitchedOffOrWithoutTheModuleEveryQueryFails) {
    double angle = 1.0;
    int32_t size[2] = {0, 0};
    uint8_t box[40];
    // Switched off: the engine is never asked.
    reset_(nullptr);
    SetJPXOptions(0);
    CreateProjectJPXSession(media_);
    EXPECT_EQ(GetObjectJPXSession(object_), nullptr);
    EXPECT_FALSE(NeedsJPXCorrection(object_, 0));
    EXPECT_EQ(GetJPXFileQuarterTurns(PhotoPath()), 0);
    EXPECT_EQ(ReadJPXFileSize(PhotoPath(), size), E_FAIL);
    EXPECT_EQ(ReadJPXFileGeometry(PhotoPath(), &angle, nullptr), E_FAIL);
    EXPECT_EQ(GetJPXCaptionBox(object_, box), E_FAIL);
    // Not even "CreateEngine" appears, so the option is checked before an engine is made.
    EXPECT_EQ(std::string(calls_()), "");
    // Switched on but no module in the folder (as on every Linux system).
    UnloadJPXModule();
    // The media folder holds no engine module, so loading fails although the option is on.
    SetJPXModuleFolder(mediaFolder_);
    SetJPXOptions(kJPXEnabledOption);
    EXPECT_EQ(LoadJPXModule(), nullptr);
    CreateProjectJPXSession(media_);
    EXPECT_EQ(GetObjectJPXSession(object_), nullptr);
    EXPECT_FALSE(NeedsJPXCorrection(object_, 0));
    EXPECT_EQ(CreateJPXSession(PhotoPath()), nullptr);
    EXPECT_EQ(GetJPXFileQuarterTurns(PhotoPath()), 0);
    EXPECT_EQ(ReadJPXFileSize(PhotoPath(), size), E_FAIL);
    EXPECT_EQ(QueryJPXSessionGeometry(object_, &angle, nullptr), E_FAIL);
    // A failed query leaves the caller's angle as it was.
    EXPECT_EQ(angle, 1.0);
    // The stand-in back for the fixture's own checks.
    SetJPXModuleFolder(ModuleFolder());
    ASSERT_NE(LoadJPXModule(), nullptr);
    // TearDown calls this function, and the address fetched in SetUp belonged to the module
    // unloaded above. The other two pointers are not used again in this test.
    engines_ = LoadJPXModule()->Function<FakeJpxEnginesFn>("FakeJpxEngines");
}

}  // namespace jpx_session_test
