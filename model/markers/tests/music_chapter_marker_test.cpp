// The chapter marker of a music object: made at its start with its texts,
// updated in place on a second call, refused without project or object.

#include <gtest/gtest.h>

#include <string>

#include "model/arrangement/arranger_services.h"
#include "model/markers/music_chapter_marker.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/marker_list_entry.h"
#include "model/records/model_text.h"

namespace music_chapter_marker_test {

class MusicChapterMarkerTest : public query_test::QueryFixture {
protected:
    int Chapters() {
        int n = 0;
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
            n += m->mle_Kind == MARKER_CHAPTER ? 1 : 0;
        return n;
    }
    static std::string Text(const char* t) { return t != nullptr ? t : "(none)"; }
};

TEST_F(MusicChapterMarkerTest, MadeAtTheStartThenUpdatedInPlace) {
    PlayListEntry* music = Add(1, 48000, 96000, SI_FLAG_RAM);
    SetObjectChapterId(music, 77);
    ReplaceModelText(music->ple_Album, "Blue Album");
    ReplaceModelText(music->ple_Artist, "The Band");
    ReplaceModelText(music->ple_Title, "First Song");

    MarkerListEntry* chapter = SetMusicChapterMarker(movie_, music);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->mle_StartSample, 48000);
    EXPECT_EQ(chapter->mle_ChapterId, 77);
    EXPECT_EQ(Text(chapter->mle_Album), "Blue Album");
    EXPECT_EQ(Text(chapter->mle_Artist), "The Band");
    EXPECT_EQ(Text(chapter->mle_Title), "First Song");

    // New texts replace the old ones, an unset one clears it; no second entry.
    FreeModelText(music->ple_Album);
    ReplaceModelText(music->ple_Title, "Second Song");
    EXPECT_EQ(SetMusicChapterMarker(movie_, music), chapter);
    EXPECT_EQ(Text(chapter->mle_Album), "(none)");
    EXPECT_EQ(Text(chapter->mle_Title), "Second Song");
    EXPECT_EQ(Chapters(), 1);

    // An object without a chapter id gets a free one.
    PlayListEntry* other = Add(1, 200000, 250000, SI_FLAG_RAM);
    SetObjectChapterId(other, 0);
    MarkerListEntry* second = SetMusicChapterMarker(movie_, other);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->mle_ChapterId, 0);
    EXPECT_NE(second->mle_ChapterId, 77);
    EXPECT_EQ(Chapters(), 2);
}

TEST_F(MusicChapterMarkerTest, RefusedWithoutProjectOrObject) {
    PlayListEntry* music = Add(1, 0, 1000, SI_FLAG_RAM);
    EXPECT_EQ(SetMusicChapterMarker(nullptr, music), nullptr);
    EXPECT_EQ(SetMusicChapterMarker(movie_, nullptr), nullptr);
    EXPECT_EQ(Chapters(), 0);
}

}  // namespace music_chapter_marker_test
