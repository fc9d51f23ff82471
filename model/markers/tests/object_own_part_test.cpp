// An object's own part (without the transitions into and out of it), the
// chapter markers and entry ids of a project, the object's place in its
// track, its length and transition in milliseconds and the kind questions.
// It lives with the markers tests, which make chapter markers as cursor entries.

#include <gtest/gtest.h>

#include <cstdlib>

#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/marker_list_entry.h"

namespace {

class OwnPartTest : public query_test::QueryFixture {
protected:
    MarkerListEntry* Marker(int32_t kind, int32_t position, int32_t id) {
        CursorDescription d{position, position, 0x7FFF, -0x8000, nullptr};
        MarkerListEntry* m = NewCursorEntry(movie_, kind, &d, nullptr);
        if (m != nullptr) m->mle_ChapterId = id;
        return m;
    }
};

// A joined object's own part starts where its predecessor ends, also when
// its own start lies earlier; it ends where a joined successor starts.
TEST_F(OwnPartTest, InnerStartAndLengthLeaveOutJoinedTransitions) {
    PlayListEntry* a = Add(0, 0, 10000);
    PlayListEntry* b = Add(0, 8000, 20000);
    PlayListEntry* c = Add(0, 19000, 30000);
    a->ple_StartOffset = 500;
    b->ple_Flags |= PLE_JOINED_PREV;
    c->ple_Flags |= PLE_JOINED_PREV;
    const struct {
        const char* what;
        PlayListEntry* ple;
        int32_t start;
        int32_t length;
    } cases[] = {
        {"plain, with its start offset, cut at the joined next", a, 500, 8000 - 500},
        {"joined: from the predecessor's end to the next start", b, 10000, 19000 - 10000},
        {"joined, last: to its own end", c, 20000, 30000 - 20000},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.what);
        EXPECT_EQ(GetObjectInnerStart(t.ple), t.start);
        EXPECT_EQ(GetObjectInnerLength(t.ple), t.length);
    }
    // Joined without a predecessor: its own start.
    PlayListEntry* lone = Add(1, 4000, 6000);
    lone->ple_Flags |= PLE_JOINED_PREV;
    lone->ple_StartOffset = 300;
    EXPECT_EQ(GetObjectInnerStart(lone), 4000);
    EXPECT_EQ(GetObjectInnerLength(lone), 2000);
    EXPECT_EQ(GetObjectInnerStart(nullptr), -1);
    EXPECT_EQ(GetObjectInnerLength(nullptr), -1);
}

TEST_F(OwnPartTest, ChapterMarkersAndEntryIdsOfAProject) {
    PlayListEntry* named = Add(0, 0, 1000);
    PlayListEntry* other = Add(2, 0, 1000);
    ASSERT_NE(named->ple_ChapterId, other->ple_ChapterId);
    Marker(MARKER_CHAPTER, 100, 999999);
    MarkerListEntry* chapter = Marker(MARKER_CHAPTER, 200, named->ple_ChapterId);
    Marker(MARKER_CHAPTER, 300, named->ple_ChapterId);  // a second one is not the first
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(FindChapterMarkerOfObject(movie_, named), chapter);
    EXPECT_EQ(FindChapterMarkerOfObject(movie_, other), nullptr);
    EXPECT_EQ(CountChapterMarkers(movie_), 3);
    EXPECT_EQ(CountChapterMarkers(Media(SI_FLAG_RAM)), 0);  // not an arrangement
    EXPECT_EQ(CountChapterMarkers(nullptr), 0);

    EXPECT_TRUE(IsEntryIdUsed(movie_, other->ple_ChapterId));  // an object's
    EXPECT_TRUE(IsEntryIdUsed(movie_, 999999));                 // a marker's
    EXPECT_FALSE(IsEntryIdUsed(movie_, 999998));
    EXPECT_FALSE(IsEntryIdUsed(nullptr, 1));
    // The free id is none of them.
    const int32_t free = GetFreeChapterId();
    EXPECT_FALSE(IsEntryIdUsed(movie_, free));

    const int32_t before = movie_->pi_DiscChangeCount;
    RaiseDiscChangeCounter(movie_);
    RaiseDiscChangeCounter(nullptr);
    EXPECT_EQ(movie_->pi_DiscChangeCount, before + 1);
}

TEST_F(OwnPartTest, AnObjectsPlaceInItsTrack) {
    PlayListEntry* first = Add(1, 0, 100);
    PlayListEntry* second = Add(1, 200, 300);
    Add(1, 400, 500);
    EXPECT_EQ(GetObjectIndexInTrack(first, Track(1)), 0);
    EXPECT_EQ(GetObjectIndexInTrack(second, nullptr), 1);    // its own track is found
    EXPECT_EQ(GetObjectIndexInTrack(second, Track(2)), 0);   // an empty track
    Add(3, 0, 10);
    Add(3, 20, 30);
    EXPECT_EQ(GetObjectIndexInTrack(second, Track(3)), 2);   // not held: the count
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    EXPECT_EQ(GetObjectIndexInTrack(loose, nullptr), -1);    // no track holds it
    FreePlayListEntry(loose);
}

class TransitionAnswers : public query_test::FakeQueryServices {
public:
    bool GetObjectTransition(ProjektInfo*, PlayListEntry*, int32_t& length, int32_t& kind, int32_t& sub) override {
        length = lengthSamples;
        kind = transitionClass;
        sub = subKind;
        return has;
    }
    bool has = true;
    int32_t lengthSamples = 0;
    int32_t transitionClass = 0;
    int32_t subKind = 0;
};

TEST_F(OwnPartTest, LengthsAndTransitionsInMilliseconds) {
    movie_->pi_Periods = 48000;
    PlayListEntry* ple = Add(0, 48000, 144000);
    ple->ple_StartOffset = 4800;
    ple->ple_EndOffset = 2400;
    EXPECT_DOUBLE_EQ(GetObjectLengthMs(movie_, ple), 2000.0 - 100.0 - 50.0);
    EXPECT_DOUBLE_EQ(GetObjectLengthMs(nullptr, ple), 0.0);

    // Without the transitions subsystem nothing is known of transitions.
    int32_t kind = 77;
    EXPECT_EQ(GetTransitionInfoMs(movie_, ple, &kind), 0);
    EXPECT_EQ(kind, 0);

    TransitionAnswers answers;
    SetObjectQueryServices(&answers);
    const struct {
        int32_t transitionClass, subKind, kind;
    } classes[] = {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {4, 0, 4}, {5, 3, 13}, {3, 0, 0}, {6, 0, 0}};
    answers.lengthSamples = 24047;  // 500.98 ms: whole milliseconds
    for (const auto& c : classes) {
        answers.transitionClass = c.transitionClass;
        answers.subKind = c.subKind;
        EXPECT_EQ(GetTransitionInfoMs(movie_, ple, &kind), 500) << c.transitionClass;
        EXPECT_EQ(kind, c.kind) << c.transitionClass;
    }
    answers.has = false;
    EXPECT_EQ(GetTransitionInfoMs(movie_, ple, &kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(GetTransitionInfoMs(movie_, ple, nullptr), 0);
    SetObjectQueryServices(&services_);
}

TEST_F(OwnPartTest, KindQuestions) {
    PlayListEntry* picture = Add(0, 0, 10, SI_FLAG_PICTURE);
    PlayListEntry* audio = Add(1, 0, 10, SI_FLAG_RAM);
    PlayListEntry* video = Add(2, 0, 10, SI_FLAG_VIDEO);
    EXPECT_TRUE(IsPictureObject(picture));
    EXPECT_FALSE(IsPictureObject(video));
    EXPECT_TRUE(IsAudioLikeObject(audio));
    EXPECT_FALSE(IsAudioLikeObject(picture));
    EXPECT_FALSE(IsPictureObject(nullptr));
    EXPECT_TRUE(IsNotLinkedPart(audio));
    audio->ple_Flags2 |= PLE2_LINKED_PART;
    EXPECT_FALSE(IsNotLinkedPart(audio));
    EXPECT_FALSE(IsNotLinkedPart(nullptr));
    EXPECT_TRUE(IsKindFour(4));
    EXPECT_FALSE(IsKindFour(5));

    void* pointers[3] = {std::malloc(8), nullptr, std::malloc(16)};
    FreePointerArray(pointers, 3);
    for (void* p : pointers) EXPECT_EQ(p, nullptr);
    FreePointerArray(nullptr, 3);
}

}  // namespace
