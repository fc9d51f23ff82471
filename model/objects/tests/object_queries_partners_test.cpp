// Partners of video and audio objects under the partner rules, partner sets
// and what they are given, covered objects below a visual object, and the
// selection kept across an edit.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/node_list.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

using query_test::QueryFixture;

class PartnersTest : public QueryFixture {};

TEST_F(PartnersTest, SamePositionWithinTenSamplesUnderRulesZero) {
    PlayListEntry* video = Add(0, 1000, 5000, SI_FLAG_VIDEO);
    PlayListEntry* audio = Add(1, 1008, 4995);  // 8 later, 5 earlier
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), 0, -1), audio);
    EXPECT_EQ(FindVideoPartnerOfAudio(audio, Track(1), 0, -1), video);
    EXPECT_EQ(FindAudioPartnerAtSamePosition(video, nullptr), audio);
    EXPECT_EQ(FindVideoPartnerAtSamePosition(audio, nullptr), video);
    audio->ple_StartZeit = 1011;  // 11 later: not the same position
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), 0, -1), nullptr);
    // There is no track above the first one.
    EXPECT_EQ(FindVideoPartnerOfAudio(video, Track(0), 0, -1), nullptr);
    // And none below the last one.
    PlayListEntry* last = Add(kTrackCount - 1, 1000, 5000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindAudioPartnerOfVideo(last, Track(kTrackCount - 1), 0x7, -1), nullptr);
}

TEST_F(PartnersTest, OverlapRuleNeedsMoreThanHalfTheCandidate) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* audio = Add(1, 600, 1600);  // 400 of its 1000 samples: 40 %
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), kPartnerByOverlap, -1), nullptr);
    audio->ple_StartZeit = 400;  // 60 %
    audio->ple_EndZeit = 1400;
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), kPartnerByOverlap, -1), audio);
    // From the audio's side the overlap is compared with half of the audio's length.
    EXPECT_EQ(FindVideoPartnerOfAudio(audio, Track(1), kPartnerByOverlap, -1), video);
    video->ple_EndZeit = 800;  // 400 of the audio's 1000
    EXPECT_EQ(FindVideoPartnerOfAudio(audio, Track(1), kPartnerByOverlap, -1), nullptr);
}

TEST_F(PartnersTest, OwnGroupIsPreferredOverALongerOverlap) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO, 7);
    Add(1, 0, 900);                                              // no group, 90 % overlap
    PlayListEntry* grouped = Add(1, 800, 1800, SI_FLAG_RAM, 7);  // its group, 20 %
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), kPartnerByOverlap, -1), grouped);
    EXPECT_EQ(FindAudioPartner(movie_, video), grouped);  // rules 0x7
    // Group rule: a video without a group has no partner.
    video->ple_GroupNumber = 0;
    EXPECT_EQ(FindAudioPartner(movie_, video), nullptr);
    // Kind rule: only video or picture objects have audio partners.
    PlayListEntry* notVideo = Add(2, 0, 1000, SI_FLAG_TITLE, 9);
    Add(3, 0, 1000, SI_FLAG_RAM, 9);
    EXPECT_EQ(FindAudioPartnerOfVideo(notVideo, Track(2), 0x7, -1), nullptr);
    EXPECT_NE(FindAudioPartnerOfVideo(notVideo, Track(2), kPartnerByGroup | kPartnerByOverlap, -1), nullptr);
}

TEST_F(PartnersTest, PositionRuleTakesTheObjectHoldingThePosition) {
    PlayListEntry* video = Add(0, 0, 3000, SI_FLAG_VIDEO);
    Add(1, 0, 1000);
    PlayListEntry* second = Add(1, 1000, 2000);
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), kPartnerAtPosition, 1500), second);
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(0), kPartnerAtPosition, -1), nullptr);
}

TEST_F(PartnersTest, PartnerSetAndWhatItIsGiven) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO, 3);
    PlayListEntry* partner = Add(1, 0, 1000, SI_FLAG_RAM, 3);
    PlayListEntry* music = Add(4, 200, 700, SI_FLAG_RAM, 3);  // same media, same group, overlapping
    Add(5, 200, 700, SI_FLAG_RAM, 4);                         // another group
    Add(3, 1000, 1500, SI_FLAG_RAM, 3);                       // after the video
    std::vector<PlayListEntry*> set;
    EXPECT_EQ(CollectPartnerAudioObjects(movie_, video, partner, set), 2);
    EXPECT_EQ(set, (std::vector<PlayListEntry*>{partner, music}));
    partner->ple_GroupNumber = 8;  // no longer in the video's group
    EXPECT_EQ(CollectPartnerAudioObjects(movie_, video, partner, set), 0);
    EXPECT_TRUE(set.empty());
    partner->ple_GroupNumber = 3;

    EXPECT_TRUE(ApplyToPartnerAudioObjects(movie_, video, kPartnerOpSetFlags, PLE_MUTED));
    EXPECT_NE(partner->ple_Flags & PLE_MUTED, 0u);
    EXPECT_NE(music->ple_Flags & PLE_MUTED, 0u);
    EXPECT_TRUE(ApplyToPartnerAudioObjects(movie_, video, kPartnerOpToggleFlags, PLE_MUTED));
    EXPECT_EQ(music->ple_Flags & PLE_MUTED, 0u);

    const int32_t before = Track(1)->si_PlayListEntryCount;
    EXPECT_TRUE(ApplyToPartnerAudioObjects(movie_, video, kPartnerOpSplit, 500));
    EXPECT_EQ(Track(1)->si_PlayListEntryCount, before + 1);
    EXPECT_EQ(partner->ple_EndZeit, 500);

    PlayListEntry* lone = Add(2, 5000, 6000, SI_FLAG_VIDEO, 11);
    EXPECT_FALSE(ApplyToPartnerAudioObjects(movie_, lone, kPartnerOpDelete, 0));
}

TEST_F(PartnersTest, DeletingThePartnerSetRemovesTheObjects) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO, 3);
    Add(1, 0, 1000, SI_FLAG_RAM, 3);
    Add(4, 100, 900, SI_FLAG_RAM, 3);
    EXPECT_TRUE(ApplyToPartnerAudioObjects(movie_, video, kPartnerOpDelete, 0));
    EXPECT_EQ(Track(1)->si_PlayListEntryCount, 0);
    EXPECT_EQ(Track(4)->si_PlayListEntryCount, 0);
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 1);
}

TEST_F(PartnersTest, CoveredObjectsBelowAVisualObject) {
    PlayListEntry* video = Add(0, 0, 1000, SI_FLAG_VIDEO);
    Add(1, 0, 1000);  // the video's own sound
    PlayListEntry* title = Add(2, 200, 400, SI_FLAG_TITLE);
    PlayListEntry* music = Add(3, 100, 900);
    EXPECT_EQ(FindCoveredObjectBelow(video, Track(0), kMaterialTitle, 0), title);
    // Audio material: the partner is skipped, the music two tracks down is found.
    EXPECT_EQ(FindCoveredObjectBelow(video, Track(0), kMaterialAudio, 0), music);
    // The combined mask looks for titles first.
    EXPECT_EQ(FindCoveredObjectBelow(video, Track(0), 0x1802B, 0), title);
    // With option 0x1 the window ends where the next object of the track starts.
    Add(0, 150, 2000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindCoveredObjectBelow(video, Track(0), kMaterialTitle, kCoveredUntilNextObject), nullptr);
    EXPECT_EQ(FindCoveredObjectBelow(video, Track(0), kMaterialTitle, 0), title);
    // Only video and picture objects cover anything.
    EXPECT_EQ(FindCoveredObjectBelow(title, Track(2), kMaterialAudio, 0), nullptr);
    // A media object the video engine marks counts whatever its material.
    services_.coverMedia = Media(SI_FLAG_MIDI);
    PlayListEntry* marked = Add(1, 50, 60, SI_FLAG_MIDI);
    EXPECT_EQ(FindCoveredObjectBelow(video, Track(0), kMaterialTitle, 0), marked);
}

TEST_F(PartnersTest, LinkedVideoOverlapsAndPictures) {
    PlayListEntry* video = Add(1, 0, 1000, SI_FLAG_VIDEO, 4);
    PlayListEntry* sound = Add(2, 0, 1000, SI_FLAG_RAM, 4);
    EXPECT_EQ(FindLinkedVideoObject(video), video);
    EXPECT_EQ(FindLinkedVideoObject(sound), video);
    sound->ple_TempEndZeit = 990;  // another span is another clip
    EXPECT_EQ(FindLinkedVideoObject(sound), nullptr);

    PlayListEntry* other = Add(4, 500, 1500, SI_FLAG_VIDEO);
    PlayListEntry* selected = Select(Add(5, 900, 1200, SI_FLAG_VIDEO));
    EXPECT_EQ(FindOverlappingVideoObject(movie_, video), selected);
    selected->ple_Flags &= ~PLE_SELECTED;
    EXPECT_EQ(FindOverlappingVideoObject(movie_, video), other);

    Select(other);
    Select(Add(0, 700, 800, SI_FLAG_PICTURE));
    std::vector<PlayListEntry*> out;
    EXPECT_EQ(CollectSelectedVisualOverlaps(movie_, video, other, out), 1);
    EXPECT_EQ(out.size(), 1u);  // the picture: "other" is one of the two
    EXPECT_EQ(CollectSelectedVisualOverlaps(movie_, nullptr, other, out), 0);
}

TEST_F(PartnersTest, BestPictureBelowIsTheWhollyCoveredOne) {
    PlayListEntry* clip = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* most = Add(1, 100, 1100, SI_FLAG_PICTURE);  // 90 % covered
    PlayListEntry* whole = Add(3, 200, 300, SI_FLAG_PICTURE);  // wholly covered
    PlayListEntry* beyond = Add(4, 0, 1000, SI_FLAG_PICTURE);  // four tracks below
    for (PlayListEntry* p : {most, whole, beyond}) p->ple_KeyingFlags = 0x800;
    EXPECT_EQ(FindBestOverlappingPictureBelow(clip, Track(0)), whole);
    whole->ple_KeyingFlags = 0;  // no picture keying mode
    EXPECT_EQ(FindBestOverlappingPictureBelow(clip, Track(0)), most);
    most->ple_StartZeit = 600;  // 400 of its 1000 samples: 40 %
    most->ple_EndZeit = 1600;
    EXPECT_EQ(FindBestOverlappingPictureBelow(clip, Track(0)), nullptr);
}

TEST_F(PartnersTest, MatchingLayerObjects) {
    PlayListEntry* transition = Add(2, 0, 100, SI_FLAG_VIDEO);
    transition->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* visual = Add(2, 100, 1000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(2), visual), transition);
    transition->ple_Flags2 &= ~PLE2_LINKED_PART;

    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(2), visual), nullptr);
    PlayListEntry* effect = Add(3, 100, 500, SI_FLAG_3D_EFFECT);
    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(2), visual), effect);
    PlayListEntry* layer = Add(1, 100, 900, SI_FLAG_PICTURE);
    layer->ple_KeyingFlags = kKeyingBackgroundLayer;
    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(2), visual), layer);  // above comes first
    layer->ple_StartZeit = 101;                                           // must start with the visual object
    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(2), visual), effect);
}

TEST_F(PartnersTest, MatchingLayerTwoTracksDownOnlyWithASoundPartner) {
    PlayListEntry* visual = Add(0, 0, 1000, SI_FLAG_VIDEO);
    PlayListEntry* effect = Add(2, 0, 500, SI_FLAG_3D_EFFECT);
    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(0), visual), nullptr);
    Add(1, 5, 1000);  // its sound, at the same position
    EXPECT_EQ(FindMatchingObjectBelow(movie_, Track(0), visual), effect);
}

TEST_F(PartnersTest, SelectionSavedAndRestored) {
    PlayListEntry* a = Select(Add(0, 0, 100));
    PlayListEntry* b = Add(1, 0, 100);
    PlayListEntry* c = Select(Add(2, 0, 100, SI_FLAG_VIDEO));
    SaveObjectSelection(movie_);
    EXPECT_EQ(a->ple_Flags & (PLE_SELECTED | PLE_WAS_SELECTED), PLE_WAS_SELECTED);
    Select(b);  // the edit selects something else meanwhile
    RestoreObjectSelection(movie_);
    for (PlayListEntry* o : {a, b, c}) EXPECT_EQ(o->ple_Flags & PLE_WAS_SELECTED, 0u);
    EXPECT_TRUE(IsSelectedObject(a));
    EXPECT_FALSE(IsSelectedObject(b));
    EXPECT_TRUE(IsSelectedObject(c));

    c->ple_Flags3 |= PLE3_COPY_CLEARED_SELECTION;
    EXPECT_EQ(ClearObjectSelection(movie_, b), c);
    EXPECT_FALSE(IsSelectedObject(a));
    EXPECT_FALSE(IsSelectedObject(c));
    EXPECT_EQ(c->ple_Flags3 & PLE3_COPY_CLEARED_SELECTION, 0u);
    EXPECT_TRUE(IsSelectedObject(b));
}

TEST_F(PartnersTest, SelectedAndCurrentObjects) {
    PlayListEntry* first = Add(1, 0, 100);
    PlayListEntry* second = Add(1, 200, 300, SI_FLAG_VIDEO);
    PlayListEntry* third = Select(Add(1, 400, 500));
    Add(2, 0, 100);
    EXPECT_EQ(FindAudioObjectBeforeSelected(movie_), first);  // the video in between is skipped
    EXPECT_EQ(GetCurrentObject(movie_), third);
    EXPECT_TRUE(IsSelectedAudibleObject(movie_));
    services_.focus = second;
    EXPECT_EQ(GetCurrentObject(movie_), second);
    EXPECT_EQ(GetCurrentAudioObject(movie_), nullptr);  // no sound below the focused video
    PlayListEntry* sound = Add(2, 200, 300);
    EXPECT_EQ(GetCurrentAudioObject(movie_), sound);

    EXPECT_EQ(StepObjectOfKind(first, kMaterialAudio, false), third);
    EXPECT_EQ(StepObjectOfKind(third, 0, true), second);
    EXPECT_EQ(StepObjectOfKind(third, kMaterialTitle, true), nullptr);

    third->ple_Flags &= ~PLE_SELECTED;
    EXPECT_EQ(FindAudioObjectBeforeSelected(movie_), nullptr);
    EXPECT_FALSE(IsSelectedAudibleObject(movie_));
    Select(Add(3, 0, 10, SI_FLAG_MIDI));
    EXPECT_TRUE(IsSelectedAudibleObject(movie_));
}

TEST_F(PartnersTest, FocusedObjectFoundAgainAfterItWasReplaced) {
    PlayListEntry* clip = Add(3, 100, 900);
    std::strcpy(clip->ple_Name, "Clip");
    services_.focus = clip;
    MouseClickSave save;
    ASSERT_TRUE(save.Save(movie_));
    EXPECT_EQ(save.TrackNumber(), 3);

    // The edit replaces the object by an equal one.
    SampleInfo* track = Track(3);
    ListRemove(&clip->ple_Node, &track->si_PlayListEntryCount, 0);
    DeletePlayListEntry(clip);
    services_.focus = nullptr;
    PlayListEntry* replacement = Add(3, 100, 900);
    std::strcpy(replacement->ple_Name, "CLIP");
    EXPECT_TRUE(save.Restore(movie_));
    EXPECT_EQ(services_.focus, replacement);

    replacement->ple_EndZeit = 901;
    EXPECT_FALSE(save.Restore(movie_));
    MouseClickSave none;
    services_.focus = nullptr;
    EXPECT_FALSE(none.Save(movie_));
    EXPECT_FALSE(none.Restore(movie_));
}

}  // namespace
