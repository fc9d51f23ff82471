// Placeholder records, the look-ups along placeholder chains and the
// template list of a template arrangement.

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/tracked_alloc.h"
#include "model/insert/tests/template_test_support.h"
#include "model/records/placeholder_info.h"
#include "model/templates/template_placeholders.h"

namespace {

// Inherits a ready template arrangement: the fixture's SetUp sets PI_VIDEO_TEMPLATE on movie_, and
// its Placeholder() makes a wave object with a record and, for the first object of an id, also a
// template list entry that shares this record.
class TemplatePlaceholdersTest : public template_test::TemplateFixture {};

TEST_F(TemplatePlaceholdersTest, CopiedRecordOwnsItsTextsAndKeepsTheRest) {
    PlaceHolderInfo* source = NewPlaceHolderInfo(7, "Holiday", PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL);
    ASSERT_NE(source, nullptr);
    ReplaceModelText(source->phi_AudioName, "Beach sound");
    source->phi_Words[0] = 3;
    source->phi_AspectRatio[0] = 16;
    source->phi_AspectRatio[1] = 9;
    source->phi_Flags = PLACE_HOLDER_FILLED;
    // The source now holds two references. The copy must still start at 1, so a count taken over
    // along with the other fields would show.
    AddRefPlaceHolder(source);

    PlaceHolderInfo* copy = CopyPlaceHolder(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->phi_RefCount.load(), 1);
    EXPECT_EQ(copy->phi_Id, 7);
    EXPECT_EQ(copy->phi_Kind, PLACE_HOLDER_PLACE_HOLDER_TO_MATERIAL);
    EXPECT_EQ(copy->phi_Words[0], 3);
    // Word 1 was not set above, so the copy has to carry the unset value -1 and not a zero.
    EXPECT_EQ(copy->phi_Words[1], -1);
    EXPECT_EQ(copy->phi_AspectRatio[0], 16);
    EXPECT_EQ(copy->phi_AspectRatio[1], 9);
    EXPECT_TRUE(IsFilledPlaceHolder(copy));
    // The pointers are compared before the contents: a text shared by both records would pass the
    // string comparison, and clearing it in one record would then leave the other with a dangling
    // pointer.
    ASSERT_NE(copy->phi_Description, source->phi_Description);
    EXPECT_STREQ(copy->phi_Description, "Holiday");
    ASSERT_NE(copy->phi_AudioName, source->phi_AudioName);
    EXPECT_STREQ(copy->phi_AudioName, "Beach sound");

    // Clearing the copy's texts leaves the source's alone.
    ClearPlaceHolderDescription(copy);
    ClearPlaceHolderAudioName(copy);
    EXPECT_EQ(copy->phi_Description, nullptr);
    EXPECT_EQ(copy->phi_AudioName, nullptr);
    EXPECT_STREQ(source->phi_Description, "Holiday");
    ClearPlaceHolderDescription(nullptr);
    EXPECT_EQ(CopyPlaceHolder(nullptr), nullptr);

    // This drops the copy's single reference. The source goes from 2 to 1, so its count may still
    // be read on the line after its first release; the second release gives up the last reference,
    // and the record must not be touched after it.
    ReleasePlaceHolder(copy);
    ReleasePlaceHolder(source);
    EXPECT_EQ(source->phi_RefCount.load(), 1);
    ReleasePlaceHolder(source);
}

TEST_F(TemplatePlaceholdersTest, ChainsStepOverOneLinkedPartAndEndAtAnotherId) {
    // Track 0 then holds a [0, 1000) with id 1, link [1000, 1200), b [1200, 2200) with id 1, c
    // [2200, 3200) with id 2 and plain [3200, 4200) without a record.
    PlayListEntry* a = Placeholder(0, 0, 1000, 1, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    PlayListEntry* link = Plain(0, 1000, 200, "link.wav");
    PlayListEntry* b = Placeholder(0, 1200, 1000, 1, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    PlayListEntry* c = Placeholder(0, 2200, 1000, 2, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    PlayListEntry* plain = Plain(0, 3200, 1000, "plain.wav");
    ASSERT_TRUE(a && link && b && c && plain);
    link->ple_Flags2 |= PLE2_LINKED_PART;

    EXPECT_EQ(NextSamePlaceholder(a), b);
    EXPECT_EQ(PrevSamePlaceholder(b), a);
    EXPECT_EQ(NextSamePlaceholder(b), nullptr);
    // The object before c is b, whose id is 1 and not 2, so c is a chain of its own and is also
    // its own last member.
    EXPECT_EQ(PrevSamePlaceholder(c), nullptr);
    EXPECT_EQ(FirstOfPlaceholderChain(b), a);
    EXPECT_EQ(LastOfPlaceholderChain(a), b);
    EXPECT_EQ(LastOfPlaceholderChain(c), c);
    // Objects without record and null have no chain.
    EXPECT_EQ(NextSamePlaceholder(plain), nullptr);
    EXPECT_EQ(NextSamePlaceholder(nullptr), nullptr);
    EXPECT_EQ(FirstOfPlaceholderChain(nullptr), nullptr);

    // A linked part that is not between two of one id ends the chain.
    link->ple_Flags2 &= ~PLE2_LINKED_PART;
    // Without the flag, link is an ordinary object without a record and separates a from b. The
    // flag is set again right after, because the selection checks below need a and b in one chain.
    EXPECT_EQ(NextSamePlaceholder(a), nullptr);
    link->ple_Flags2 |= PLE2_LINKED_PART;

    // The search covers the whole chain from its first member, whichever member is passed in: with
    // b given, the answer is b while b alone is selected, and a as soon as a is selected too.
    EXPECT_EQ(FirstSelectedInChain(b), nullptr);
    b->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(FirstSelectedInChain(b), b);
    EXPECT_EQ(NextSelectedInChain(a), b);
    // The search begins behind the given object, so b is not its own answer although it is
    // selected.
    EXPECT_EQ(NextSelectedInChain(b), nullptr);
    a->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(FirstSelectedInChain(b), a);

    EXPECT_EQ(FindFirstObjectWithPlaceholder(movie_, 1), a);
    EXPECT_EQ(FindLastObjectWithPlaceholder(movie_, 1), b);
    EXPECT_EQ(FindFirstObjectWithPlaceholder(movie_, 9), nullptr);
    // The last object of the track is plain, but it has no record, so the answer is c. Track 1 is
    // empty and gives null.
    EXPECT_EQ(FindLastPlaceholderOfTrack(movie_, 0), c);
    EXPECT_EQ(FindLastPlaceholderOfTrack(movie_, 1), nullptr);
    EXPECT_EQ(FindFirstSelectedPlaceholder(movie_), a);

    // Both template-only searches answer nothing for an ordinary arrangement.
    movie_->pi_VideoFlags &= ~PI_VIDEO_TEMPLATE;
    // Objects, records and the selection of a and b are as before, so the null results come from
    // the cleared flag alone.
    EXPECT_EQ(FindLastPlaceholderOfTrack(movie_, 0), nullptr);
    EXPECT_EQ(FindFirstSelectedPlaceholder(movie_), nullptr);
}

TEST_F(TemplatePlaceholdersTest, AudioObjectIsFoundByTheRecordsName) {
    PlayListEntry* ph = Placeholder(0, 0, 1000, 1, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER, "Music");
    PlayListEntry* other = Placeholder(0, 2000, 1000, 2, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER, "");
    PlayListEntry* music = Plain(1, 0, 3000, "music.wav");
    ASSERT_TRUE(ph && other && music);
    // The match goes by ple_Name. It now differs from the record's "Music" in case only, and the
    // object lies on another track than the placeholder.
    std::strcpy(music->ple_Name, "music");

    EXPECT_EQ(FindPlaceholderAudioObject(ph, nullptr), music);  // the object's own project, any case
    EXPECT_EQ(FindPlaceholderAudioObject(ph, movie_), music);
    EXPECT_EQ(FindPlaceholderAudioObject(other, nullptr), nullptr);  // empty name
    EXPECT_EQ(FindPlaceholderAudioObject(music, nullptr), nullptr);  // no record
    EXPECT_EQ(FindPlaceholderAudioObject(nullptr, movie_), nullptr);
}

TEST_F(TemplatePlaceholdersTest, TemplateListHoldsCopiesAndGivesTheirMediaBack) {
    PlayListEntry* ph = Placeholder(0, 0, 1000, 4, PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    ASSERT_NE(ph, nullptr);
    // The entry was added by Placeholder(), which found no entry with id 4 in the list yet.
    EXPECT_EQ(movie_->pi_TemplateCount, 1);
    PlayListEntry* entry = FindTemplatePlaceholder(movie_, 4);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry, ph);
    EXPECT_EQ(entry->ple_PlaceHolder, ph->ple_PlaceHolder);  // the record is shared
    // One reference belongs to the object on the track, the other to the list entry.
    EXPECT_EQ(ph->ple_PlaceHolder->phi_RefCount.load(), 2);
    EXPECT_EQ(FindTemplatePlaceholderInAnyProject(4), entry);
    EXPECT_EQ(FindTemplatePlaceholder(movie_, -1), nullptr);
    EXPECT_EQ(FindTemplatePlaceholder(movie_, 5), nullptr);
    EXPECT_EQ(FindTemplatePlaceholderInAnyProject(5), nullptr);

    EXPECT_EQ(AddTemplatePlaceholder(nullptr, ph), E_INVALIDARG);
    EXPECT_EQ(AddTemplatePlaceholder(movie_, nullptr), E_INVALIDARG);

    SampleInfo* media = ph->ple_SampleInfo;
    ASSERT_NE(media, nullptr);
    // Read while the list entry still uses the media. Clearing the list must lower it by exactly
    // one, which leaves the track object's own use in place.
    const int32_t users = media->si_Users;
    ClearTemplatePlaceholderList(movie_);
    EXPECT_EQ(movie_->pi_TemplateCount, 0);
    EXPECT_EQ(media->si_Users, users - 1);
    EXPECT_EQ(ph->ple_PlaceHolder->phi_RefCount.load(), 1);
    ClearTemplatePlaceholderList(nullptr);
}

}  // namespace
