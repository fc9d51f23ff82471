// Appending one movie to another on real in-memory projects: the sample rate
// refusal (message 7325), the question naming the other differences, the
// movie found by its path, and the append of tracks by number and of the
// markers at the end of the target's content, with the source closed.
#include "app/dialogs/movie/movie_append.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace movie_append_test {

// Follows an append through its stages: wording the differences, comparing the two movies, finding
// the source by its path, and moving its objects and markers over. The fixture makes movie_ and
// source_ alike in sample rate, frame rate and resolution, so a test brings in just the difference
// it is about. Refusals are read from boxes_, while questions are answered and recorded by
// requesters_. AppendMovie closes the source, so source_ must not be used after it.
class MovieAppend : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Res[0] = 720;
        movie_->pi_Res[1] = 576;
        source_ = CreateMovie("Second.ZUZ", 2);
        ASSERT_NE(source_, nullptr);
        source_->pi_Periods = 48000;
        source_->pi_FrameRate = 25.0;
        source_->pi_Res[0] = 720;
        source_->pi_Res[1] = 576;
    }
    // Collects the start positions of a track's objects in list order, so the comparisons check
    // order as well as position. The track must exist, as its list is read without a check.
    std::vector<int32_t> Starts(ProjektInfo* pi, int32_t track) {
        std::vector<int32_t> out;
        SampleInfo* si = GetTrack(pi, track);
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            out.push_back(o->ple_StartZeit);
        return out;
    }
    ProjektInfo* source_ = nullptr;
};

// Commas separate the names except before the last, which gets "and". The names go in unchanged,
// even with the colon of "Frame rate:".
TEST(MovieAppendNames, JoinsTheDifferencesLikeASentence) {
    EXPECT_EQ(JoinDifferenceNames({}), "");
    EXPECT_EQ(JoinDifferenceNames({"Aspect ratio"}), "Aspect ratio");
    EXPECT_EQ(JoinDifferenceNames({"Aspect ratio", "Frame rate:"}), "Aspect ratio and Frame rate:");
    EXPECT_EQ(JoinDifferenceNames({"Aspect ratio", "Resolutions", "Frame rate:"}),
              "Aspect ratio, Resolutions and Frame rate:");
}

TEST_F(MovieAppend, DifferentSampleRatesAreRefusedWithTheirMessage) {
    // A missing movie on either side counts as not compatible. The single box text expected
    // further down shows that these two calls raised no message.
    EXPECT_FALSE(CheckMoviesCompatible(nullptr, source_));
    EXPECT_FALSE(CheckMoviesCompatible(movie_, nullptr));
    EXPECT_TRUE(CheckMoviesCompatible(movie_, source_));  // alike: no question
    EXPECT_TRUE(requesters_.Shown().empty());

    source_->pi_Periods = 44100;
    EXPECT_FALSE(CheckMoviesCompatible(movie_, source_));
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0],
              "The films have different sample rates. To attach a film to another one, both have to have the same "
              "sample rate.");
    // A sample rate difference ends the check with a message; the user is not offered to continue.
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(MovieAppend, OtherDifferencesAreAskedAbout) {
    // Two differences at once, 25 against 29.97 frames and a height of 576 against 480. The text
    // names the resolution first, although the frame rate is changed first here.
    source_->pi_FrameRate = 29.97;
    source_->pi_Res[1] = 480;
    // The answer is queued before the call because the question is answered while the check runs.
    // Buttons count from 1 in the order shown, and the check returns true for "Continue" alone.
    requesters_.Script(RequesterAction::Press(2));  // "Cancel"
    EXPECT_FALSE(CheckMoviesCompatible(movie_, source_));
    requesters_.Script(RequesterAction::Press(1));  // "Continue"
    EXPECT_TRUE(CheckMoviesCompatible(movie_, source_));
    const std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "The films have different Resolutions and Frame rate:. For this reason, video or picture objects may "
              "look different to what you might expect in the compiled film.");
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(MovieAppend, FindsOnlyOpenMoviesAndZuzFiles) {
    EXPECT_EQ(FindOpenMovieByPath(""), nullptr);
    EXPECT_EQ(FindOpenMovieByPath(source_->pi_FileName), source_);
    // The upper-case path must still lead to the open movie, so upper and lower case make no
    // difference in the match.
    std::string upper = source_->pi_FileName;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(OpenMovieForAppend(upper), source_);
    // Neither open nor a movie file: nothing; a movie file waits for the main frame to open it.
    EXPECT_EQ(OpenMovieForAppend(TempPath("clip.avi")), nullptr);
    EXPECT_EQ(OpenMovieForAppend(TempPath("Other.zuz")), nullptr);
}

// The target's content ends at 50000, and that one offset applies to every source track and
// marker: 0 becomes 50000, 500 becomes 50500 and the marker at 700 becomes 50700. Track 1 is empty
// in the target, yet its object lands at 50500 and not at 500, which keeps the source's tracks in
// step with each other.
TEST_F(MovieAppend, AppendsTracksByNumberAndMarkersAtTheEnd) {
    Add(0, 0, 50000);
    Add(2, 10000, 40000);
    Add(0, 0, 1000, SI_FLAG_RAM, 0, source_);
    Add(1, 500, 2000, SI_FLAG_VIDEO, 0, source_);
    CursorDescription mark{700, 700, 0x7FFF, -0x8000, "Cue"};
    ASSERT_NE(NewCursorEntry(source_, MARKER_POSITION, &mark, nullptr), nullptr);
    // Copied now, because the append closes the source and its name can't be read from it
    // afterwards.
    const std::string sourcePath = source_->pi_FileName;

    AppendMovie(movie_, source_);
    EXPECT_EQ(Starts(movie_, 0), (std::vector<int32_t>{0, 50000}));
    EXPECT_EQ(Starts(movie_, 1), (std::vector<int32_t>{50500}));
    EXPECT_EQ(Starts(movie_, 2), (std::vector<int32_t>{10000}));  // the source has no third track
    EXPECT_GE(movie_->pi_Size, 52000);
    EXPECT_GT(GetChangeCount(movie_), 0);
    std::vector<int32_t> marks;
    // Only position markers are collected, so entries of another kind in the list do not disturb
    // the comparison.
    for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == MARKER_POSITION) marks.push_back(m->mle_StartSample);
    EXPECT_EQ(marks, (std::vector<int32_t>{50700}));
    EXPECT_EQ(FindOpenMovieByPath(sourcePath), nullptr);  // closed
    EXPECT_TRUE(requesters_.Shown().empty());  // it had no changes
}

TEST_F(MovieAppend, AnUnsavedSourceIsAskedAboutOnceAndClosed) {
    Add(0, 0, 1000, SI_FLAG_RAM, 0, source_);
    // A change count above 0 marks the source as unsaved, which brings up the question when it is
    // closed.
    SetChangeCount(source_, 1);
    requesters_.Script(RequesterAction::Press(2));  // "Don't save"
    AppendMovie(movie_, source_);
    const std::vector<ShownRequester> shown = requesters_.Shown();
    // Exactly one question for the whole append, even though the source is both read and closed in
    // it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("This film has not yet been saved."), std::string::npos);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Save", "Don't save"}));
    // The target had no objects, so the offset is 0 and the object keeps its start. "Don't save"
    // does not stop the append.
    EXPECT_EQ(Starts(movie_, 0), (std::vector<int32_t>{0}));
    EXPECT_EQ(FindOpenMovieByPath("Second.ZUZ"), nullptr);
}

}  // namespace movie_append_test
