// Filling template placeholders with the user's material: the template
// insert mode, the two fitting kinds, the rest of a placeholder, removing
// material again and turning a template into an ordinary arrangement.

#include "model/insert/add_file_template.h"
#include "model/templates/template_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "model/import/virtual_clip.h"
#include "model/insert/add_file.h"
#include "model/insert/tests/template_test_support.h"
#include "model/objects/object_queries.h"

namespace {

using template_test::Shape;
using Layout = std::vector<Shape>;
// With `kFit` the placeholder keeps its length and a longer film is cut to it; with `kFollow` the
// place takes the film's length and later objects move by the difference.
constexpr int32_t kFit = PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER;
constexpr int32_t kFollow = PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL;

// Adds shortcuts to the template fixture. Most tests lay out placeholders and plain objects, drop
// a film and compare whole tracks as lists of shapes, so an unwanted move or leftover piece fails
// as well.
class TemplateFillTest : public template_test::TemplateFixture {
protected:
    // A wave film of `frames` samples loaded into the clip; its object there.
    PlayListEntry* FilmInClip(CVirtClip& clip, int32_t frames) {
        FileToAdd file;
        file.path = Wav("film.wav", load_test::WavSpec{.frames = frames});
        // A file that can't be loaded gives null, which the tests catch with an assertion before
        // they use the object.
        if (clip.AddFile(file, 0, 0, 0) != S_OK) return nullptr;
        return GetFirstObject(clip.ClipProjectIfMade(), nullptr);
    }
    // Looks the objects up anew on each call, because drops and removals change the track. An
    // index past the end gives null.
    PlayListEntry* ObjectAt(int32_t track, size_t n) {
        const std::vector<PlayListEntry*> objects = Objects(movie_, track);
        return n < objects.size() ? objects[n] : nullptr;
    }
};

TEST_F(TemplateFillTest, TemplateModeComesFromTheFactory) {
    IAddFileToArrangement* adder = nullptr;
    ASSERT_EQ(CreateAddFileToArrangement(CLSID_AddFileTemplate, &adder), S_OK);
    EXPECT_EQ(adder->GetMode(), kInsertModeTemplate);
    FileToAdd file;
    file.path = Wav("film.wav");
    // A null movie and track 4 are both refused as invalid arguments, whereas an empty list of
    // files is no error and gives S_FALSE.
    EXPECT_EQ(adder->Add(file, nullptr, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(adder->Add(file, movie_, 0, 4, 0), E_INVALIDARG);
    EXPECT_EQ(adder->Add(std::span<const std::string>(), movie_, 0, 0, 0), S_FALSE);
    // The factory handed out a reference, which the caller has to give back.
    adder->Release();
}

TEST_F(TemplateFillTest, LongerFilmIsCutToItsPlaceholder) {
    // The arguments are track, start, length, placeholder number and fitting kind, so this one
    // covers 10000 to 14410.
    ASSERT_NE(Placeholder(0, 10000, 4410, 1, kFit), nullptr);
    ASSERT_NE(Plain(0, 20000, 4410, "after.wav"), nullptr);
    ASSERT_NE(Plain(1, 30000, 1000, "below.wav"), nullptr);
    const int32_t undo = movie_->pi_UndoCount;

    // The film has 8000 samples and is dropped at 10000 on track 0. It ends at 10000 + 4410 =
    // 14410, and the objects behind it and on track 1 stay put.
    ASSERT_EQ(Drop("film.wav", 8000, 10000, 0), S_OK);
    // A shape lists start, end, placeholder number (-1 for a plain object), whether it is filled,
    // and the file name.
    EXPECT_EQ(Shapes(0), (Layout{{10000, 14410, 1, true, "film.wav"},
                                 {20000, 24410, -1, false, "after.wav"}}));
    EXPECT_EQ(Shapes(1), (Layout{{30000, 31000, -1, false, "below.wav"}}));
    PlayListEntry* film = ObjectAt(0, 0);
    ASSERT_NE(film, nullptr);
    // The range taken from the source is shortened too, not just the object's place on the time
    // line.
    EXPECT_EQ(film->ple_EndSample - film->ple_StartSample, 4410);
    // The material has a filled record of its own; the template's stays empty.
    PlayListEntry* templ = FindTemplatePlaceholder(movie_, 1);
    ASSERT_NE(templ, nullptr);
    EXPECT_NE(film->ple_PlaceHolder, templ->ple_PlaceHolder);
    EXPECT_FALSE(IsFilledPlaceHolder(templ->ple_PlaceHolder));
    // The whole drop counts as a single undo step.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_GE(services_.rebuilds, 1);
}

TEST_F(TemplateFillTest, ShorterFilmsFillThePlaceholderPieceByPiece) {
    ASSERT_NE(Placeholder(0, 10000, 8000, 1, kFit), nullptr);
    ASSERT_NE(Plain(0, 20000, 1000, "after.wav"), nullptr);
    const Shape after{20000, 21000, -1, false, "after.wav"};

    // 3000 of the 8000 are used, so the placeholder splits at 13000. The rest, 13000 to 18000,
    // keeps number 1 and its file name but stays unfilled.
    ASSERT_EQ(Drop("short.wav", 3000, 10000, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 13000, 1, true, "short.wav"},
                                 {13000, 18000, 1, false, "ph1_10000.wav"},
                                 after}));
    // The next film goes into the empty rest, behind the first.
    ASSERT_EQ(Drop("more.wav", 2000, 13000, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 13000, 1, true, "short.wav"},
                                 {13000, 15000, 1, true, "more.wav"},
                                 {15000, 18000, 1, false, "ph1_10000.wav"},
                                 after}));
    // Both pieces share one filled record.
    EXPECT_EQ(ObjectAt(0, 0)->ple_PlaceHolder, ObjectAt(0, 1)->ple_PlaceHolder);
    // A long one fills the rest and is cut at the placeholder's end.
    ASSERT_EQ(Drop("long.wav", 9000, 15000, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 13000, 1, true, "short.wav"},
                                 {13000, 15000, 1, true, "more.wav"},
                                 {15000, 18000, 1, true, "long.wav"},
                                 after}));
}

TEST_F(TemplateFillTest, FollowingPlaceholderMovesTheArrangementByTheFilmsLength) {
    ASSERT_NE(Placeholder(0, 10000, 4410, 2, kFollow), nullptr);
    ASSERT_NE(Plain(0, 20000, 1000, "after.wav"), nullptr);
    ASSERT_NE(Plain(1, 30000, 1000, "below.wav"), nullptr);
    ASSERT_NE(Plain(1, 5000, 1000, "early.wav"), nullptr);

    // The film is 8000 - 4410 = 3590 longer than the placeholder. What starts behind it moves by
    // that much on both tracks, 20000 to 23590 and 30000 to 33590, while the object at 5000 stays.
    ASSERT_EQ(Drop("film.wav", 8000, 10000, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 18000, 2, true, "film.wav"},
                                 {23590, 24590, -1, false, "after.wav"}}));
    EXPECT_EQ(Shapes(1), (Layout{{5000, 6000, -1, false, "early.wav"},
                                 {33590, 34590, -1, false, "below.wav"}}));

    // Taking the film out again brings the placeholder back and the rest of
    // the arrangement back to its places.
    ASSERT_EQ(RemoveMaterialFromObjectOf(ObjectAt(0, 0)), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 14410, 2, false, "ph2_10000.wav"},
                                 {20000, 21000, -1, false, "after.wav"}}));
    EXPECT_EQ(Shapes(1), (Layout{{5000, 6000, -1, false, "early.wav"},
                                 {30000, 31000, -1, false, "below.wav"}}));
}

TEST_F(TemplateFillTest, FollowingPlaceholderPullsTheArrangementInForAShortFilm) {
    ASSERT_NE(Placeholder(0, 10000, 4410, 2, kFollow), nullptr);
    ASSERT_NE(Plain(0, 20000, 1000, "after.wav"), nullptr);
    // The difference is negative here: 2000 - 4410 = -2410, so the later object moves from 20000
    // to 17590.
    ASSERT_EQ(Drop("film.wav", 2000, 10000, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 12000, 2, true, "film.wav"},
                                 {17590, 18590, -1, false, "after.wav"}}));
}

TEST_F(TemplateFillTest, DeletingMaterialBringsThePlaceholderBack) {
    ASSERT_NE(Placeholder(0, 10000, 8000, 1, kFit), nullptr);
    ASSERT_NE(Plain(0, 20000, 1000, "after.wav"), nullptr);
    ASSERT_EQ(Drop("short.wav", 3000, 10000, 0), S_OK);
    // The film, the empty rest behind it and the plain object.
    ASSERT_EQ(Shapes(0).size(), 3u);

    PlayListEntry* film = ObjectAt(0, 0);
    film->ple_Flags &= ~PLE_SELECTED;  // deleting works on the object given, selected or not
    // Removing the film must also join its place with the rest from 13000, so that one placeholder
    // from 10000 to 18000 comes back instead of two pieces.
    ASSERT_EQ(RemoveMaterialFromObjectOf(film), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 18000, 1, false, "ph1_10000.wav"},
                                 {20000, 21000, -1, false, "after.wav"}}));

    // An empty placeholder or a plain object is simply deleted.
    ASSERT_EQ(RemoveMaterialFromObjectOf(ObjectAt(0, 1)), S_OK);
    ASSERT_EQ(RemoveMaterialFromObjectOf(ObjectAt(0, 0)), S_OK);
    EXPECT_TRUE(Shapes(0).empty());
    EXPECT_EQ(RemoveMaterialFromObjectOf(nullptr), E_INVALIDARG);
}

TEST_F(TemplateFillTest, DropOnAPlainObjectFillsTheNearerPlaceholder) {
    ASSERT_NE(Placeholder(0, 0, 4000, 1, kFollow), nullptr);
    ASSERT_NE(Plain(0, 6000, 1000, "x.wav"), nullptr);
    ASSERT_NE(Placeholder(0, 8000, 4000, 2, kFollow), nullptr);

    // 2000 to the one before, 1000 to the one after: the one after is filled.
    ASSERT_EQ(Drop("a.wav", 4000, 6000, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{0, 4000, 1, false, "ph1_0.wav"},
                                 {6000, 7000, -1, false, "x.wav"},
                                 {8000, 12000, 2, true, "a.wav"}}));
}

TEST_F(TemplateFillTest, StoryboardDropFillsThePlaceholderOfItsSlot) {
    ASSERT_NE(Placeholder(0, 0, 4000, 1, kFit), nullptr);
    ASSERT_NE(Placeholder(0, 4000, 4000, 2, kFit), nullptr);
    // Slot 1 is the second placeholder, although time 1 lies nearest the first.
    ASSERT_EQ(Drop("a.wav", 4000, 1, 0, kAddStoryboard), S_OK);
    EXPECT_EQ(Shapes(0),
              (Layout{{0, 4000, 1, false, "ph1_0.wav"}, {4000, 8000, 2, true, "a.wav"}}));
}

// The gaps around the plain object are equal: 5000 - 4000 = 1000 before it and 7000 - 6000 = 1000
// behind it. The tie goes to the earlier side, whose placeholder is already filled, so the new
// film is appended there.
TEST_F(TemplateFillTest, DropWithEqualGapsGoesBehindTheChainBefore) {
    ASSERT_NE(Placeholder(0, 0, 4000, 1, kFollow), nullptr);
    ASSERT_NE(Plain(0, 5000, 1000, "x.wav"), nullptr);
    ASSERT_NE(Placeholder(0, 7000, 4000, 2, kFollow), nullptr);
    // Equal in length to the placeholder, so the gaps are still equal for the second drop.
    ASSERT_EQ(Drop("first.wav", 4000, 0, 0), S_OK);
    ObjectAt(0, 0)->ple_Flags |= PLE_SELECTED;  // material behind the chain takes nobody's place

    ASSERT_EQ(Drop("second.wav", 2000, 5000, 0), S_OK);
    // The second film lands at 4000, right behind the first, and takes over its number 1. Its 2000
    // samples push the plain object from 5000 to 7000 and the second placeholder from 7000 to
    // 9000.
    EXPECT_EQ(Shapes(0), (Layout{{0, 4000, 1, true, "first.wav"},
                                 {4000, 6000, 1, true, "second.wav"},
                                 {7000, 8000, -1, false, "x.wav"},
                                 {9000, 13000, 2, false, "ph2_7000.wav"}}));
}

TEST_F(TemplateFillTest, DropWithoutPlaceholderChangesNothing) {
    ASSERT_NE(Placeholder(0, 0, 4000, 1, kFit), nullptr);
    ASSERT_NE(Plain(2, 1000, 1000, "plain.wav"), nullptr);
    const Unchanged before = Observe(movie_);
    // Track 0 has an empty placeholder at this very time, but a drop must only look on its own
    // track.
    EXPECT_EQ(Drop("film.wav", 3000, 1000, 2), kTemplateNotAPlaceholder);
    EXPECT_EQ(Drop("film2.wav", 3000, 1000, 3), kTemplateNotAPlaceholder);  // empty track
    // Compares the movie with the state observed before both drops, so a refused drop may leave no
    // trace in it.
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(TemplateFillTest, ErrorsLeaveTheArrangementAlone) {
    PlayListEntry* ph = Placeholder(0, 10000, 4000, 1, kFit);
    ASSERT_NE(ph, nullptr);
    SampleInfo* track = Track(movie_, 0);
    CVirtClip clip;
    CVirtClipUse use(clip);
    ASSERT_NE(FilmInClip(clip, 6000), nullptr);

    // A missing placeholder has a result of its own, which tells it apart from the invalid
    // arguments in the next calls.
    EXPECT_EQ(ReplacePlaceholder(clip, nullptr, track, movie_, 0), kTemplateNotAPlaceholder);
    EXPECT_EQ(ReplacePlaceholder(clip, ph, nullptr, movie_, 0), E_INVALIDARG);
    EXPECT_EQ(ReplacePlaceholder(clip, ph, track, nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(ReplacePlaceholderAt(clip, movie_, 0, 4, 0), E_INVALIDARG);
    EXPECT_EQ(ReplacePlaceholderAt(clip, movie_, -1, 0, 0), E_INVALIDARG);
    // No object is selected, so there is no placeholder to replace; this gives E_FAIL rather than
    // an argument error.
    EXPECT_EQ(ReplaceSelectedPlaceholder(clip, movie_, 0), E_FAIL);

    // A placeholder without length cannot be filled.
    ph->ple_EndZeit = ph->ple_StartZeit;
    EXPECT_EQ(ReplacePlaceholder(clip, ph, track, movie_, 0), E_INVALIDARG);
    // The length is put back so that the next call gets past the length check and fails for the
    // missing template entry alone.
    ph->ple_EndZeit = ph->ple_StartZeit + 4000;

    // Without its template entry the placeholder's look is unknown.
    ClearTemplatePlaceholderList(movie_);
    EXPECT_EQ(ReplacePlaceholder(clip, ph, track, movie_, 0), E_UNEXPECTED);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 14000, 1, false, "ph1_10000.wav"}}));
    // None of the refusals above may put a question to the user.
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(TemplateFillTest, TooLongFilmAsksWhetherTheUserPicksParts) {
    ASSERT_NE(Placeholder(0, 10000, 4000, 1, kFit), nullptr);
    SampleInfo* track = Track(movie_, 0);
    CVirtClip clip;
    CVirtClipUse use(clip);
    PlayListEntry* material = FilmInClip(clip, 6000);
    ASSERT_NE(material, nullptr);
    // The clip was loaded from a wave file, so the video flag is set by hand. The film's 6000
    // against the placeholder's 4000 then leads to the length question.
    material->ple_SampleInfo->si_Flags |= kMaterialVideoFile;

    // The answer has to be queued before the call that shows the question.
    requesters_.Script(RequesterAction::Press(1));  // "OK": the user picks parts himself
    // "OK" is no failure but a result of its own: the caller learns that the user goes on by hand,
    // and the placeholder stays empty.
    EXPECT_EQ(ReplacePlaceholder(clip, ObjectAt(0, 0), track, movie_, 0),
              kTemplateUserInsertsParts);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].text, FindProgramString(kStringFilmTooLong));
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{"OK", "Continue"}));
    EXPECT_EQ(Shapes(0), (Layout{{10000, 14000, 1, false, "ph1_10000.wav"}}));

    requesters_.Script(RequesterAction::Press(2));  // "Continue": inserted and cut
    // The same clip serves again, since the first call put nothing into the movie. The film is now
    // cut from 6000 to 4000.
    EXPECT_EQ(ReplacePlaceholder(clip, ObjectAt(0, 0), track, movie_, 0), S_OK);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 14000, 1, true, "film.wav"}}));
    // The list of shown questions grows over the whole test: one from each of the two calls.
    EXPECT_EQ(requesters_.Shown().size(), 2u);
}

// The same film and placeholder as in the test before, which would bring up the question; no
// answer is scripted. With the flag the film is cut at 14000 at once, just as after "Continue".
TEST_F(TemplateFillTest, NoLengthQuestionWhenTheCallerSaysSo) {
    ASSERT_NE(Placeholder(0, 10000, 4000, 1, kFit), nullptr);
    CVirtClip clip;
    CVirtClipUse use(clip);
    PlayListEntry* material = FilmInClip(clip, 6000);
    ASSERT_NE(material, nullptr);
    material->ple_SampleInfo->si_Flags |= kMaterialVideoFile;
    EXPECT_EQ(
        ReplacePlaceholder(clip, ObjectAt(0, 0), Track(movie_, 0), movie_, kTemplateNoLengthCheck),
        S_OK);
    EXPECT_TRUE(requesters_.Shown().empty());
    EXPECT_EQ(Shapes(0), (Layout{{10000, 14000, 1, true, "film.wav"}}));
}

TEST_F(TemplateFillTest, MaterialGetsThePlaceholdersEffectsAndAspect) {
    PlayListEntry* ph = Placeholder(0, 10000, 4000, 1, kFit);
    ASSERT_NE(ph, nullptr);
    ph->ple_PlaceHolder->phi_AspectRatio[0] = 16;
    ph->ple_PlaceHolder->phi_AspectRatio[1] = 9;
    ASSERT_EQ(Drop("film.wav", 3000, 10000, 0), S_OK);
    ASSERT_EQ(services_.effects.size(), 1u);
    // The effects come from the template's entry with number 1, not from the placeholder object on
    // the track.
    EXPECT_EQ(services_.effects[0].first, FindTemplatePlaceholder(movie_, 1));
    EXPECT_EQ(services_.effectTargetNames, (std::vector<std::string>{"film.wav"}));
    EXPECT_EQ(services_.aspects, (std::vector<std::pair<int32_t, int32_t>>{{16, 9}}));

    // Without an aspect ratio the material keeps its geometry.
    ASSERT_NE(Placeholder(0, 30000, 4000, 2, kFit), nullptr);
    ASSERT_EQ(Drop("other.wav", 3000, 30000, 0), S_OK);
    // The effects are handed over for the second film as well; only the aspect ratio is left out,
    // so that list stays at one entry.
    EXPECT_EQ(services_.effects.size(), 2u);
    EXPECT_EQ(services_.aspects.size(), 1u);
}

TEST_F(TemplateFillTest, StrippingMakesAnOrdinaryArrangement) {
    ASSERT_NE(Placeholder(0, 10000, 8000, 1, kFit), nullptr);
    ASSERT_NE(Placeholder(1, 0, 4000, 2, kFit), nullptr);
    // Leaves a filled piece up to 13000 and an empty rest up to 18000, so stripping meets both
    // kinds on one track.
    ASSERT_EQ(Drop("short.wav", 3000, 10000, 0), S_OK);
    // Filled pieces stay where they are and lose their number, shown as -1. Empty ones go: the
    // rest behind the film and the untouched placeholder on track 1.
    StripPlaceholders(movie_);
    EXPECT_EQ(Shapes(0), (Layout{{10000, 13000, -1, false, "short.wav"}}));
    EXPECT_TRUE(Shapes(1).empty());
    // A null movie has to be accepted without effect.
    StripPlaceholders(nullptr);
}

TEST_F(TemplateFillTest, OpenedFilesFillTheSelectedPlaceholder) {
    const std::vector<std::string> files{Wav("opened.wav", load_test::WavSpec{.frames = 2000})};
    PlayListEntry* first = Placeholder(0, 0, 4000, 1, kFit);
    PlayListEntry* second = Placeholder(0, 10000, 4000, 2, kFit);
    ASSERT_TRUE(first && second);
    second->ple_Flags |= PLE_SELECTED;

    // Outside a template movie nothing is added and the count is 0; the flag is set again before
    // the empty list is tried, so that each call has just one reason to add nothing.
    movie_->pi_VideoFlags &= ~PI_VIDEO_TEMPLATE;
    EXPECT_EQ(AddFilesToTemplate(movie_, files, 1), 0);
    movie_->pi_VideoFlags |= PI_VIDEO_TEMPLATE;
    EXPECT_EQ(AddFilesToTemplate(movie_, {}, 1), 0);

    const int32_t undo = movie_->pi_UndoCount;
    // The result is the number of files added. The selection decides the place: the file goes to
    // 10000 although the placeholder at 0 is empty and comes first.
    EXPECT_EQ(AddFilesToTemplate(movie_, files, 0), 1);
    // The file covers 2000 of the 4000, so the rest from 12000 to 14000 stays an empty placeholder
    // with number 2.
    EXPECT_EQ(Shapes(0), (Layout{{0, 4000, 1, false, "ph1_0.wav"},
                                 {10000, 12000, 2, true, "opened.wav"},
                                 {12000, 14000, 2, false, "ph2_10000.wav"}}));
    EXPECT_EQ(movie_->pi_UndoCount, undo);  // no undo step asked for
}

TEST_F(TemplateFillTest, MaterialTakesTheTemplatesTransitionsAndLinkedPart) {
    ASSERT_NE(Placeholder(0, 10000, 4000, 1, kFit), nullptr);
    // Starts exactly where the placeholder ends, so the film cut at 14000 touches it.
    PlayListEntry* link = Plain(0, 14000, 1000, "link.wav");
    ASSERT_NE(link, nullptr);
    link->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* templ = FindTemplatePlaceholder(movie_, 1);
    ASSERT_NE(templ, nullptr);
    // Both offsets are set on the template's entry, not on the placeholder in the track, so the
    // film can only have got its 500 from there.
    templ->ple_StartOffset = 500;
    templ->ple_EndOffset = 700;

    ASSERT_EQ(Drop("film.wav", 8000, 10000, 0), S_OK);
    EXPECT_EQ(Shapes(0),
              (Layout{{10000, 14000, 1, true, "film.wav"}, {14000, 15000, -1, false, "link.wav"}}));
    PlayListEntry* film = ObjectAt(0, 0);
    EXPECT_EQ(film->ple_StartOffset, 500);  // the template's transition in
    EXPECT_EQ(film->ple_EndOffset, 0);      // the linked part continues it instead
    // The linked part must still be the very same object, neither copied nor replaced.
    EXPECT_EQ(ObjectAt(0, 1), link);
}

TEST_F(TemplateFillTest, FileForTheCurrentProjectFillsTheSelectedPlaceholder) {
    ASSERT_NE(Placeholder(0, 0, 4000, 1, kFit), nullptr);
    PlayListEntry* second = Placeholder(0, 10000, 4000, 2, kFit);
    ASSERT_NE(second, nullptr);
    IAddFileToArrangement* adder = nullptr;
    ASSERT_EQ(CreateAddFileToArrangement(CLSID_AddFileTemplate, &adder), S_OK);
    FileToAdd file;
    file.path = Wav("film.wav", load_test::WavSpec{.frames = 4000});
    // This form of Add names no movie and no position, so it depends on the selection in the
    // current project and fails without one.
    EXPECT_EQ(adder->Add(file, 0), E_FAIL);  // nothing selected
    second->ple_Flags |= PLE_SELECTED;
    // The same call works once the second placeholder is selected, and the empty first one is
    // passed over. The film's 4000 samples fill it exactly, so no rest is left.
    EXPECT_EQ(adder->Add(file, 0), S_OK);
    adder->Release();
    EXPECT_EQ(Shapes(0),
              (Layout{{0, 4000, 1, false, "ph1_0.wav"}, {10000, 14000, 2, true, "film.wav"}}));
}

}  // namespace
