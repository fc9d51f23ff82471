// Movie format adaptation: the first video offers its frame size, aspect
// and rate to the movie (with the rate brought down to one a movie can
// take), pictures of another aspect are fitted to the movie when the option
// is on and the user agrees (once for the session when asked not to ask
// again), the fit command follows its reference object, and new movies get
// the default format; aspect texts and known frame sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/movie_format.h"
#include "model/projects/movie_format_aspect.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "model/records/program_settings.h"

namespace {

// Runs the movie format functions against a fake service object and checks the movie's fields, the
// questions shown and the calls recorded. A test describes its media in the fake's tables, scripts
// the answer to the coming question, calls the function and then reads what changed. Projects and
// objects without a table entry get the base class's answer for size and aspect. The fixture
// installs the fake before each test and takes it out afterwards. The picture answer and the
// program settings live outside the fixture, so they are reset or restored around each test.
struct MediaFormat {
    int32_t width = 0;
    int32_t height = 0;
    double aspect = 0.0;
    double rate = -1.0;  // negative: the reader gives none
};

class FakeMovieServices : public IMovieFormatServices {
public:
    // An entry in media replaces the base class's answer completely, even with a size of 0, which
    // is how a test offers a video without a usable width.
    bool GetResolution(ProjektInfo* pi, int32_t& width, int32_t& height) override {
        auto it = media.find(pi);
        if (it == media.end()) return IMovieFormatServices::GetResolution(pi, width, height);
        width = it->second.width;
        height = it->second.height;
        return true;
    }
    double GetAspectRatio(ProjektInfo* pi) override {
        auto it = media.find(pi);
        return it == media.end() ? IMovieFormatServices::GetAspectRatio(pi) : it->second.aspect;
    }
    // Unlike size and aspect, the rate has no base class answer to go back to. A missing entry or
    // a negative rate returns false and leaves the output as it was, while 0.0 still counts as a
    // rate given.
    bool GetMediaFrameRate(ProjektInfo* pi, double& rate) override {
        auto it = media.find(pi);
        if (it == media.end() || it->second.rate < 0.0) return false;
        rate = it->second.rate;
        return true;
    }
    // With bound left null no real project matches, so a test must set it to see the effect.
    bool IsMediaBoundToMovie(ProjektInfo* pi) override { return pi == bound; }
    // Knows one format, 720x576 at 16:9 within 0.01. The fixture's 4:3 movie has the same size but
    // is about 0.44 away (1.778 against 1.333), so it counts as unknown. The rate is ignored, and
    // a null size or aspect is answered with false.
    bool IsKnownVideoFormat(const int32_t* size, const double* aspect, const double*, uint32_t) override {
        return size != nullptr && aspect != nullptr && size[0] == 720 && size[1] == 576 &&
               std::fabs(*aspect - 16.0 / 9.0) <= 0.01;
    }
    bool IsStyleWizardVisible() override { return wizard; }
    bool IsNoDialogMode() override { return noDialogs; }
    // Records the call before passing it on to the base class, so a test can check both the
    // arguments and what ends up in the movie. The last two arguments are passed on but not
    // recorded.
    void AdjustProjectVideoFormat(ProjektInfo* pi, int32_t w, int32_t h, double aspect, double rate, uint32_t word,
                                  uint32_t second, int flag) override {
        adjusted.push_back({w, h, aspect, rate});
        words.push_back(word);
        IMovieFormatServices::AdjustProjectVideoFormat(pi, w, h, aspect, rate, word, second, flag);
    }
    // Only records the object; nothing is passed on to the base class. The order of the list is
    // the order of the calls.
    void NotifyObjectChanged(ProjektInfo*, PlayListEntry* ple) override { notified.push_back(ple); }
    double GetObjectDisplayAspect(PlayListEntry* ple) override {
        auto it = displayAspect.find(ple);
        return it == displayAspect.end() ? IMovieFormatServices::GetObjectDisplayAspect(ple) : it->second;
    }

    std::map<ProjektInfo*, MediaFormat> media;
    std::map<PlayListEntry*, double> displayAspect;
    ProjektInfo* bound = nullptr;
    bool wizard = false;
    bool noDialogs = false;
    std::vector<MediaFormat> adjusted;
    // Filled together with adjusted, so the same index in both belongs to the same call.
    std::vector<uint32_t> words;
    std::vector<PlayListEntry*> notified;
};

class MovieFormatTest : public query_test::QueryFixture {
protected:
    // The base fixture must run first, because the lines after it use movie_ and Media. The
    // settings are copied before a test can change them. Every test then starts from a shown
    // 720x576 movie at 4:3 and 25 fps, and the expected values below are measured against that.
    void SetUp() override {
        QueryFixture::SetUp();
        savedSettings_ = ProgramSettingsSnapshot();
        SetAppServices(&app_);
        SetMovieFormatServices(&movieServices_);
        // The answer is not a member of the fixture, so one given in an earlier test would
        // otherwise still count here and suppress the question.
        SetPictureAdaptionAnswer(0);
        // Only the address matters: a view pointer that is not null makes the movie count as
        // shown.
        movie_->pi_View = &view_;  // shown
        movie_->pi_Res[0] = 720;
        movie_->pi_Res[1] = 576;
        movie_->pi_AspectRatio = 4.0 / 3.0;
        movie_->pi_FrameRate = 25.0;
        video_ = Media(SI_FLAG_VIDEO);
        picture_ = Media(SI_FLAG_PICTURE);
    }
    // Undoes SetUp while the fixture still exists: the view pointer and both service pointers
    // refer to its members and must not outlive them. The base class goes last because movie_ is
    // still used here.
    void TearDown() override {
        movie_->pi_View = nullptr;
        SetPictureAdaptionAnswer(0);
        SetMovieFormatServices(nullptr);
        SetAppServices(nullptr);
        *ProgramSettingsAccess() = savedSettings_;  // the tests change the program's defaults
        QueryFixture::TearDown();
    }

    // The fourth argument, fixed to false here, is the hide key mode; a test that needs it calls
    // the function directly. The return value is 1 when the format was taken and 0 when nothing
    // was done.
    int Adapt(bool firstVideo = true, bool ask = true) {
        return AdaptMovieToVideoFormat(movie_, video_, firstVideo, false, ask);
    }
    // Counts the questions since the last Reset of the requesters, so a test that resets them
    // starts again from zero.
    size_t Questions() const { return requesters_.Shown().size(); }

    ProgramSettings savedSettings_;
    app_test::AppWithMainFrame app_;
    FakeMovieServices movieServices_;
    int view_ = 0;
    ProjektInfo* video_ = nullptr;
    ProjektInfo* picture_ = nullptr;
};

// The tolerance decides whether a ratio gets a short text: 1.7777778 is about 2e-8 from 16/9 and
// passes even at 1e-6, while 2.35 and 1.85 match nothing there and are printed with six decimals.
// Zero and negative ratios give question marks instead of a number.
TEST(MovieFormatAspect, AspectTextsAndKnownFrameSizes) {
    const struct {
        double ratio;
        double tolerance;
        const char* text;
    } texts[] = {
        {16.0 / 9.0, 0.01, "16:9"}, {1.7777778, 1e-6, "16:9"}, {1.6, 0.01, "16:10"}, {1.5, 0.01, "3:2"},
        {2.21, 0.01, "2.21"},       {2.35, 1e-6, "2.350000"},  {0.0, 0.01, "???"},    {-1.0, 0.01, "???"},
        {1.25, 1e-6, "5:4"},        {0.5, 1e-6, "1:2"},        {1.85, 1e-6, "1.850000"}, {4.0 / 3.0, 0.01, "4:3"},
    };
    for (const auto& t : texts) EXPECT_EQ(FormatExportAspectRatio(t.ratio, t.tolerance), t.text) << t.ratio;

    // The value -7.0 is one no lookup gives, so an output that was not written can be told from
    // one that was. It is set again before the failing lookup because the successful ones
    // overwrite it.
    double aspect = -7.0;
    EXPECT_TRUE(LookUpFrameAspect(720, 576, &aspect));
    EXPECT_DOUBLE_EQ(aspect, 4.0 / 3.0);
    // The aspect does not come from dividing the pixels: 1440/1080 is 1.333 but the answer is
    // 16:9, just as 720/576 is 1.25 and the answer is 4:3.
    EXPECT_TRUE(LookUpFrameAspect(1440, 1080, &aspect));
    EXPECT_DOUBLE_EQ(aspect, 16.0 / 9.0);
    aspect = -7.0;
    EXPECT_FALSE(LookUpFrameAspect(1920, 1080, &aspect));
    EXPECT_EQ(aspect, -7.0);
    // The size is a known one, so it is the null output alone that makes this fail.
    EXPECT_FALSE(LookUpFrameAspect(720, 576, nullptr));
}

// Rates a movie can take, such as 50 and 59.94, pass unchanged. 100 becomes 25 and 120 becomes 24,
// each a whole fraction of the media rate (a quarter and a fifth). 119.88 and 61.5 end at 25, and
// so do zero, negative and very low rates.
TEST(MovieFormatRate, MediaRatesAreBroughtToMovieRates) {
    const struct {
        double r0;
        double r;
    } rates[] = {{50.0, 50.0},  {59.94, 59.94}, {119.88, 25.0}, {100.0, 25.0}, {120.0, 24.0},
                 {1.0, 25.0},   {0.0, 25.0},    {-5.0, 25.0},   {25.0, 25.0},  {61.5, 25.0}};
    for (const auto& t : rates) EXPECT_NEAR(NormaliseMediaFrameRate(t.r0), t.r, 1e-9) << t.r0;
}

TEST_F(MovieFormatTest, FirstVideoOfAnotherFormatIsOfferedAndTaken) {
    // Size, aspect and rate all differ from the fixture's movie, so each of the checks at the end
    // proves that its own field was taken over.
    movieServices_.media[video_] = {1280, 720, 16.0 / 9.0, 50.0};
    // Buttons are numbered from 1: Press(1) is buttons[0], "Adjust", and Press(2) is buttons[1],
    // "Do not adjust".
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_EQ(Adapt(), 1);
    ASSERT_EQ(Questions(), 1u);
    const std::string text = requesters_.Shown()[0].text;
    EXPECT_NE(text.find("720x576 (4:3), 25.00 fps"), std::string::npos) << text;
    EXPECT_NE(text.find("1280x720 (16:9), 50.00 fps"), std::string::npos) << text;
    EXPECT_EQ(requesters_.Shown()[0].buttons[0], "Adjust");
    EXPECT_EQ(requesters_.Shown()[0].buttons[1], "Do not adjust");
    ASSERT_EQ(movieServices_.adjusted.size(), 1u);
    // A shown movie is adjusted with format word 7; the bin's project gets 0, as a later test
    // checks.
    EXPECT_EQ(movieServices_.words, std::vector<uint32_t>{7});
    EXPECT_EQ(movie_->pi_Res[0], 1280);
    EXPECT_EQ(movie_->pi_Res[1], 720);
    EXPECT_NEAR(movie_->pi_AspectRatio, 16.0 / 9.0, 1e-9);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 50.0);
}

TEST_F(MovieFormatTest, DeclinedOrUnaskedOffersChangeNothing) {
    movieServices_.media[video_] = {1280, 720, 16.0 / 9.0, 100.0};
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_EQ(Adapt(), 0);
    EXPECT_EQ(Questions(), 1u);
    // 100 fps is offered as 25, the movie's own rate, so only the size differs.
    EXPECT_NE(requesters_.Shown()[0].text.find("1280x720 (16:9), 25.00 fps"), std::string::npos);
    EXPECT_EQ(movie_->pi_Res[0], 720);
    EXPECT_TRUE(movieServices_.adjusted.empty());

    // Clears the question from the first part, so the count of zero at the end covers all the
    // cases that follow. Each case puts back what the one before it changed, so that a single
    // condition at a time holds the offer back.
    requesters_.Reset();
    EXPECT_EQ(Adapt(true, false), 0);  // not asked for
    EXPECT_EQ(Adapt(false), 0);        // not the first video: size and rate do not count
    movieServices_.bound = video_;     // the reader keeps its material from changing the movie
    EXPECT_EQ(Adapt(), 0);
    movieServices_.bound = nullptr;
    movieServices_.wizard = true;
    EXPECT_EQ(Adapt(), 0);
    movieServices_.wizard = false;
    movie_->pi_View = nullptr;  // neither shown nor the project bin's
    EXPECT_EQ(Adapt(), 0);
    movie_->pi_View = &view_;
    movieServices_.media[video_] = {1280, 720, 0.05, 25.0};  // an aspect no video has
    EXPECT_EQ(Adapt(), 0);
    movieServices_.media[video_] = {0, 720, 16.0 / 9.0, 25.0};
    EXPECT_EQ(Adapt(), 0);
    // Calls the function directly because Adapt passes video_ every time.
    EXPECT_EQ(AdaptMovieToVideoFormat(movie_, picture_, true, false, true), 0);  // not video
    movieServices_.media[video_] = {720, 576, 4.0 / 3.0, 25.0};  // same format
    EXPECT_EQ(Adapt(), 0);
    EXPECT_EQ(Questions(), 0u);
    EXPECT_TRUE(movieServices_.adjusted.empty());
}

TEST_F(MovieFormatTest, KnownFormatThatTheMovieCannotHoldCountsForLaterVideosToo) {
    // The file is a known 16:9 format; the 4:3 movie of the same size is not.
    movieServices_.media[video_] = {720, 576, 16.0 / 9.0, 25.0};
    requesters_.Script(RequesterAction::Press(1));
    // Size and rate equal the movie's and this is not the first video, so only the known format
    // can bring up the offer. The 1280x720 video of the previous test is unknown to the fake and
    // gets none in the same position.
    EXPECT_EQ(Adapt(false), 1);
    EXPECT_NEAR(movie_->pi_AspectRatio, 16.0 / 9.0, 1e-9);
    // The bin's project takes the format with format word 0.
    movie_->pi_View = nullptr;
    // With no view the offer would be dropped; the bin flag lets it through all the same.
    movie_->pi_VideoFlags |= PI_VIDEO_BIN;
    // The first round left the movie at 16:9. Without going back to 4:3 the formats would match
    // and there would be nothing to offer.
    movie_->pi_AspectRatio = 4.0 / 3.0;
    requesters_.Script(RequesterAction::Press(1));
    EXPECT_EQ(Adapt(false), 1);
    // The list keeps both rounds: 7 from the shown movie, then 0 from the bin's project.
    EXPECT_EQ(movieServices_.words, (std::vector<uint32_t>{7, 0}));
}

TEST_F(MovieFormatTest, RememberedAnswerIsTakenWithoutAQuestion) {
    movieServices_.media[video_] = {1280, 720, 16.0 / 9.0, 25.0};
    // The second argument ticks the box, so the refusal is stored and the second Adapt returns 0
    // without showing anything.
    requesters_.Script(RequesterAction::Press(2, true));  // "Do not adjust", do not ask again
    EXPECT_EQ(Adapt(), 0);
    EXPECT_EQ(Adapt(), 0);
    EXPECT_EQ(Questions(), 1u);
    // The hide key mode answers "Adjust" when nothing is remembered.
    InMemoryAppServices().Reset();
    // The fourth argument turns on the hide key mode. The stored refusal has just been cleared,
    // otherwise it could decide the result; the count stays at 1 because this mode shows no
    // question.
    EXPECT_EQ(AdaptMovieToVideoFormat(movie_, video_, true, true, true), 1);
    EXPECT_EQ(Questions(), 1u);
}

TEST_F(MovieFormatTest, PicturesAreFittedOnlyWhenWantedAndLandscape) {
    movie_->pi_VideoFlags |= PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
    PlayListEntry* wide = Add(0, 0, 1000, SI_FLAG_PICTURE);
    PlayListEntry* portrait = Add(0, 1000, 2000, SI_FLAG_PICTURE);
    PlayListEntry* second = Add(0, 2000, 3000, SI_FLAG_PICTURE);
    // Width divided by height, so 0.75 is taller than wide and is left out, while 1.5 and 16:9 are
    // landscape and can be fitted.
    movieServices_.displayAspect = {{wide, 16.0 / 9.0}, {portrait, 0.75}, {second, 1.5}};
    movieServices_.media[picture_] = {1920, 1080, 16.0 / 9.0, -1.0};

    // A portrait picture is never fitted, and not asked about.
    AdaptPictureToMovie(portrait, movie_, false, true);
    EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(portrait));
    EXPECT_EQ(Questions(), 0u);

    requesters_.Script(RequesterAction::Press(1));
    AdaptPictureToMovie(wide, movie_, false, true);
    EXPECT_TRUE(movieServices_.IsPictureFittedToMovie(wide));
    // Checks the object's own flag word as well as the service's answer, so the fit is known to be
    // kept with the object.
    EXPECT_NE(wide->ple_Flags4 & 0x40000000u, 0u);
    ASSERT_EQ(Questions(), 1u);
    // The movie is 4:3, so a text with 16:9 names the aspect of the picture and not that of the
    // movie.
    EXPECT_NE(requesters_.Shown()[0].text.find("aspect ratio of 16:9"), std::string::npos);
    // The box was not ticked, yet the answer is kept: a plain yes already holds for the rest of
    // the session.
    EXPECT_EQ(GetPictureAdaptionAnswer(), kPictureAdaptionYes);
    // The answer is known for the session now: no second question.
    AdaptPictureToMovie(second, movie_, false, true);
    EXPECT_TRUE(movieServices_.IsPictureFittedToMovie(second));
    EXPECT_EQ(Questions(), 1u);

    // With the option off a fitted picture is unfitted; disabled: untouched.
    movie_->pi_VideoFlags &= ~PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
    // The last argument switches the whole function on. With false even the option being off does
    // not undo the fit; the same call with true does.
    AdaptPictureToMovie(second, movie_, false, false);
    EXPECT_TRUE(movieServices_.IsPictureFittedToMovie(second));
    AdaptPictureToMovie(second, movie_, false, true);
    EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(second));
}

TEST_F(MovieFormatTest, DeclinedAndRememberedPictureAdaptionIsNotAskedAgain) {
    movie_->pi_VideoFlags |= PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
    PlayListEntry* first = Add(0, 0, 1000, SI_FLAG_PICTURE);
    PlayListEntry* second = Add(0, 1000, 2000, SI_FLAG_PICTURE);
    movieServices_.displayAspect = {{first, 16.0 / 9.0}, {second, 16.0 / 9.0}};
    // A refusal with the box ticked is kept in two places: the session's answer byte and the
    // stored answers. The test clears only the first to show that the second is enough.
    requesters_.Script(RequesterAction::Press(2, true));
    AdaptPictureToMovie(first, movie_, false, true);
    EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(first));
    EXPECT_EQ(GetPictureAdaptionAnswer(), kPictureAdaptionNo);
    // A new session (answer byte cleared) still knows the remembered answer.
    SetPictureAdaptionAnswer(0);
    AdaptPictureToMovie(second, movie_, false, true);
    EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(second));
    EXPECT_EQ(Questions(), 1u);
    // Without dialogs the picture is fitted and nothing is asked.
    movieServices_.noDialogs = true;
    // The refusal is still stored at this point, so the mode without dialogs goes before it and
    // fits the picture anyway.
    AdaptPictureToMovie(second, movie_, false, true);
    EXPECT_TRUE(movieServices_.IsPictureFittedToMovie(second));
    EXPECT_EQ(Questions(), 1u);
}

TEST_F(MovieFormatTest, FitCommandFollowsTheReferenceObject) {
    PlayListEntry* a = Select(Add(0, 0, 1000, SI_FLAG_PICTURE));
    PlayListEntry* b = Select(Add(1, 0, 1000, SI_FLAG_VIDEO));
    PlayListEntry* background = Select(Add(2, 0, 1000, SI_FLAG_PICTURE));
    // Background objects and linked copies are left alone even when selected. These flags are set
    // after Select, and before the command reads them.
    background->ple_Flags4 |= PLE4_BACKGROUND;
    PlayListEntry* linked = Select(Add(3, 0, 1000, SI_FLAG_PICTURE, 5));
    linked->ple_Flags2 |= PLE2_LINKED_COPY;
    PlayListEntry* audio = Select(Add(4, 0, 1000, SI_FLAG_RAM));
    PlayListEntry* unselected = Add(5, 0, 1000, SI_FLAG_PICTURE);

    EXPECT_FALSE(IsCurrentPictureFitted(movie_));
    // One command gives the same new state to each selected picture or video that qualifies.
    // Nothing is fitted yet, so the first call fits a and b; after it the current picture reads as
    // fitted, so the second call unfits both.
    TogglePictureFitForSelection(movie_);
    for (PlayListEntry* fitted : {a, b}) {
        EXPECT_TRUE(movieServices_.IsPictureFittedToMovie(fitted));
        // The redraw flag is set on each object that changes, not just on the one that is
        // notified.
        EXPECT_NE(fitted->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    }
    for (PlayListEntry* untouched : {background, linked, audio, unselected})
        EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(untouched));
    // Both a and b change, but there is a single notification, for a.
    EXPECT_EQ(movieServices_.notified, std::vector<PlayListEntry*>{a});
    EXPECT_TRUE(IsCurrentPictureFitted(movie_));
    TogglePictureFitForSelection(movie_);
    EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(a));
    EXPECT_FALSE(movieServices_.IsPictureFittedToMovie(b));
}

TEST_F(MovieFormatTest, NewMoviesTakeTheDefaultFormatNameAndOption) {
    {
        // The inner block ends this accessor before ApplyDefaultMovieFormat runs, so the settings
        // are complete and no longer held by the test. The numbers differ from the fixture's
        // 720x576 and 25 fps, so a match shows they were copied.
        ProgramSettingsAccess settings;
        settings->ResX = 1920;
        settings->ResY = 1080;
        settings->AspectRatio = 16.0 / 9.0;
        settings->FrameRate = 30.0;
        settings->SpecialPictureAdaption = 1;
    }
    ApplyDefaultMovieFormat(movie_);
    EXPECT_EQ(movie_->pi_Res[0], 1920);
    EXPECT_EQ(movie_->pi_Res[1], 1080);
    EXPECT_DOUBLE_EQ(movie_->pi_FrameRate, 30.0);
    EXPECT_EQ(std::string(movie_->pi_FileName), std::string("My Movie.ZUZ"));
    EXPECT_FALSE(host_.titles.empty());
    EXPECT_NE(movie_->pi_VideoFlags & PI_VIDEO_SPECIAL_PICTURE_ADAPTION, 0u);

}

TEST_F(MovieFormatTest, TheRememberedPictureAdaptionBecomesTheProjectsBit) {
    // The program's option is the source: the project's bit follows it both
    // ways and the option itself is left as it is.
    for (const int option : {1, 0}) {
        ProgramSettingsAccess()->SpecialPictureAdaption = option;
        // The bit starts opposite to the option, so it has to change in both rounds. The
        // conditional binds more loosely than |, so 0x1000 belongs to the second branch only: the
        // round with option 0 starts with both bits and must lose just one.
        movie_->pi_VideoFlags = option != 0 ? 0u : PI_VIDEO_SPECIAL_PICTURE_ADAPTION | 0x1000u;
        RememberPictureAdaptionOption(movie_);
        EXPECT_EQ((movie_->pi_VideoFlags & PI_VIDEO_SPECIAL_PICTURE_ADAPTION) != 0, option != 0) << option;
        EXPECT_EQ(movie_->pi_VideoFlags & 0x1000u, option != 0 ? 0u : 0x1000u) << "other bits kept";
        // Guards the direction of the copy: if the project's bit were written back to the option,
        // this would show the old bit's value.
        EXPECT_EQ(ProgramSettingsSnapshot().SpecialPictureAdaption, option);
    }
}

TEST_F(MovieFormatTest, NewProjectSettingsSetTheFolderOfBothProjects) {
    // A second project beside movie_. Making it the host's current one is what brings the settings
    // to both of them.
    ProjektInfo* current = CreateMovie("Current", 1);
    host_.current = current;
    NewProjectSettings settings{};
    settings.useFolder = true;
    std::snprintf(settings.folder, sizeof settings.folder, "%s", "/home/user/Movies/");
    settings.folderOnRequest = true;
    ApplyNewProjectSettings(movie_, settings);
    for (ProjektInfo* pi : {movie_, current}) {
        EXPECT_STREQ(pi->pi_DirName, "/home/user/Movies/");
        // The mask has four bits. Comparing with the whole mask demands all four, where a check
        // for non-zero would pass with one.
        EXPECT_EQ(pi->pi_VideoFlags & 0x17000u, 0x17000u);
    }
    // A folder that does not fit is not taken.
    const std::string longFolder(300, 'x');
    // The path of 300 characters is refused as a whole and not cut to fit, so the folder set
    // before is still there afterwards.
    EXPECT_FALSE(SetProjektFolder(movie_, longFolder.c_str(), false));
    EXPECT_STREQ(movie_->pi_DirName, "/home/user/Movies/");
    // Leaves the host without a current project before the fixture is taken down.
    host_.current = nullptr;
}

}  // namespace
