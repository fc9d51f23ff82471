// Objects: defaults, ids, copies that share nothing, duplicates, splits, the
// side records and their memory, and the failure paths.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/events/program_listener.h"
#include "core/memory/entry_pool.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_range_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/model_entry_pool.h"
#include "model/records/model_text.h"
#include "model/records/placeholder_info.h"
#include "platform/com/unknown.h"

namespace {

using ple_test::ObjectFixture;
using ple_test::ObjectMemory;
using ple_test::TakeObjectMemory;

// Adds nothing of its own; movie_, track_, media_, mediaTrack_, arranger_ and the AddObject and
// BoxesMention helpers come from ObjectFixture.
class PlayListEntryTest : public ObjectFixture {};

// Gives the object one of every side record it can own.
void FillSideRecords(PlayListEntry* ple) {
    // The three texts are handed over as duplicates because the object owns them and frees them
    // with itself.
    ple->ple_Album = DuplicateModelText("Album");
    ple->ple_Artist = DuplicateModelText("Artist");
    ple->ple_Title = DuplicateModelText("Title");
    SetObjectComment(ple, "comment");
    // Has to come before the second and third text: SetObjectExtraText replaces the whole record,
    // so a later call would throw those two away.
    SetObjectExtraText(ple, "extra");
    SetObjectExtraText2(ple, "second");
    SetObjectExtraText3(ple, "third");
    // Reachable only because SetObjectExtraText2 has made the second part of the record.
    ple->ple_ExtraTexts->pet_Part2->pet_Value = 7;
    // Set before the channel table exists, since a new table takes over the object's transpose.
    // The copy test later reads this 3 from channel 15.
    SetObjectTranspose(ple, 3);
    GetObjectChannelTable(ple, true);
    AllocObjectColorTable(ple, true);
    ple->ple_ColorTable[767] = 0x5A;
    // With true the record is made if there is none; the copy test passes false, which only looks
    // it up.
    GetObjectSoundtrackRecord(ple, true)->psr_SoundtrackId = 12;
    ple->ple_PlaceHolder = NewPlaceHolderInfo(4, "placeholder", PLACE_HOLDER_MATERIAL_TO_PLACE_HOLDER);
    const int32_t values[kObjectRangeRecordValues] = {1, 2, 3, 4, 5, 6, 7, 8};
    AppendRangeRecord(ple, values);
}

TEST_F(PlayListEntryTest, NewObjectHasItsDefaultsAndTheNextId) {
    PlayListEntry* a = CreatePlayListEntry(__FILE__, __LINE__, false);
    PlayListEntry* b = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Ids come from a running counter that moves by one per object, bare ones included, as the
    // third object below shows.
    EXPECT_EQ(b->ple_ID, a->ple_ID + 1);
    EXPECT_EQ(b->ple_Volume, 0xFFFF);
    EXPECT_FLOAT_EQ(b->ple_BPM, 120.0f);
    EXPECT_EQ(b->ple_Flags, PLE_NEEDS_REDRAW);
    EXPECT_EQ(b->ple_ForeColor, 0x6E0000u);
    EXPECT_EQ(b->ple_BackColor, 0xFFFFFFu);
    EXPECT_EQ(b->ple_LowerLimit, -30000);
    EXPECT_EQ(b->ple_UpperLimit, 30000);
    EXPECT_EQ(b->ple_LinkValues[0], -1);
    EXPECT_EQ(b->ple_LinkValues[1], -1);
    EXPECT_EQ(b->ple_StoredValue6, -1);
    // Compared as one block of bytes, so both the order and the 32-bit element type must match the
    // field.
    const int32_t keying[kPleKeyingParamCount] = {255, 0, 255, 0, 255, 0, 30, 15, 90, 80, 100, 70, 30, 0, 0, 100, 18, 15};
    EXPECT_EQ(0, std::memcmp(b->ple_KeyingParams, keying, sizeof keying));
    for (int32_t id = 0; id < kEffectIdCount; ++id) EXPECT_EQ(b->ple_FXValues[id], SFXGetDefaultValue(id));
    EXPECT_FALSE(b->ple_ActiveFXFlags.IsAnySet());
    EXPECT_FALSE(b->ple_CurveFXFlags.IsAnySet());
    EXPECT_TRUE(ListIsEmpty(&b->ple_CurveList));
    EXPECT_TRUE(ListIsEmpty(&b->ple_VideoPlugins));
    EXPECT_TRUE(ListIsEmpty(&b->ple_RangeRecords));
    // Chapter ids are positive and already distinct here, although neither object is on a track.
    EXPECT_GT(b->ple_ChapterId, 0);
    EXPECT_NE(b->ple_ChapterId, a->ple_ChapterId);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(b, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr), 1.0f);

    // With true as the last argument the object gets its id but none of the defaults above: volume
    // and flags stay zero.
    PlayListEntry* bare = CreatePlayListEntry(__FILE__, __LINE__, true);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->ple_ID, b->ple_ID + 1);
    EXPECT_EQ(bare->ple_Volume, 0);
    EXPECT_EQ(bare->ple_Flags, 0u);
    for (PlayListEntry* p : {a, b, bare}) FreePlayListEntry(p);
}

// The pool clears an element as it hands it out, and the object is made on that alone: a
// bare object made where a used and freed one was holds nothing of it, every byte but its
// id zero (the effect-flag sets too, which the construction sets).
TEST_F(PlayListEntryTest, AnObjectMadeWhereAFreedOneWasHoldsNothingOfIt) {
    PlayListEntry* used = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(used, nullptr);
    // Dirties fields of different kinds, from a reserved word to the name and both flag sets, so
    // that anything left over would show in the byte comparison.
    used->ple_Reserved0 = 0x5A5A5A5A;
    used->ple_StartZeit = 1000;
    used->ple_EndZeit = 5000;
    used->ple_HotOffset = 77;
    std::memset(used->ple_Name, 'x', sizeof used->ple_Name - 1);
    used->ple_ActiveFXFlags = CEffFlags(1, 2, 3, 4);
    used->ple_CurveFXFlags = CEffFlags(5, 6, 7, 8);
    void* const place = used;
    FreePlayListEntry(used);
    PlayListEntry* bare = CreatePlayListEntry(__FILE__, __LINE__, true);
    // If the pool gave out another element, the comparison below would prove nothing about reuse,
    // so the test stops here.
    ASSERT_EQ(static_cast<void*>(bare), place) << "the pool gives the freed element back first";
    // An all-zero object that takes over only the id. As the whole object is compared, any other
    // value given to bare objects in future will fail here.
    PlayListEntry expected{};
    expected.ple_ID = bare->ple_ID;
    EXPECT_EQ(std::memcmp(static_cast<const void*>(bare), static_cast<const void*>(&expected), sizeof expected), 0);
    FreePlayListEntry(bare);
}

TEST_F(PlayListEntryTest, EmptyPoolReportsTheCallerAndGivesNull) {
    // A pool whose object class was fixed to a smaller element can give no object.
    EntryPool small;
    // A first request for 16 bytes settles the size of the class, so the much larger object no
    // longer fits and creation fails.
    ASSERT_NE(small.Alloc(kPlayListEntryPoolClass, 16, __FILE__, __LINE__, 1), nullptr);
    SetModelEntryPool(&small);
    PlayListEntry* ple = CreatePlayListEntry("caller.cpp", 77, false);
    SetModelEntryPool(nullptr);
    EXPECT_EQ(ple, nullptr);
    EXPECT_TRUE(BoxesMention("List error in CreatePlayListEntry"));
    EXPECT_TRUE(BoxesMention("File: caller.cpp\nLine: 77"));
    EXPECT_EQ(DuplicatePlayListEntry(nullptr), nullptr);
}

TEST_F(PlayListEntryTest, FreeingNullIsAnInternalErrorAndDeletingNullGivesZero) {
    FreePlayListEntry(nullptr);
    EXPECT_TRUE(BoxesMention("No PLE in FreePlayListEntry"));
    // FreePlayListEntry takes no file or line from its caller, so its message carries this fixed
    // place. Changing either text in the function breaks the test.
    EXPECT_TRUE(BoxesMention("File: Intern_PLE\nLine: 485"));
    EXPECT_EQ(DeletePlayListEntry(nullptr), 0);
}

TEST_F(PlayListEntryTest, CopyKeepsTheTargetIdUnlessAskedAndDropsVfxWithItsFlag) {
    PlayListEntry* source = AddObject(0, 1000, 0);
    PlayListEntry* target = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(target, nullptr);
    const uint64_t ownId = target->ple_ID;
    // Prepares the source with a flag that copying has to clear and three different link values,
    // so that each one can be followed separately.
    source->ple_Flags3 |= PLE3_COPY_CLEARED_SELECTION;
    source->ple_LinkNumber = 9;
    source->ple_LinkNumber2 = 8;
    source->ple_LinkKind = 7;

    CopyPlayListEntry(target, source, 0);
    EXPECT_EQ(target->ple_ID, ownId);
    EXPECT_EQ(target->ple_Flags3 & PLE3_COPY_CLEARED_SELECTION, 0u);
    EXPECT_EQ(target->ple_LinkNumber, 9);  // kept without 0x01 and 0x04

    // Copies onto the same target a second time: the id now follows the source and the links 9, 8
    // and 7 are reset to 0.
    CopyPlayListEntry(target, source, PLE_COPY_TAKE_ID | PLE_COPY_RESET_LINKS);
    EXPECT_EQ(target->ple_ID, source->ple_ID);
    EXPECT_EQ(target->ple_LinkNumber, 0);
    EXPECT_EQ(target->ple_LinkNumber2, 0);
    EXPECT_EQ(target->ple_LinkKind, 0);

    CopyPlayListEntry(target, source, PLE_COPY_NO_VFX);
    EXPECT_EQ(target->ple_VfxPluginInstance, nullptr);
    EXPECT_EQ(target->ple_VfxPluginState, nullptr);
    EXPECT_TRUE(ListIsEmpty(&target->ple_VideoPlugins));
    // The target was never put on a track, so the test has to free it; the source stays on track_.
    FreePlayListEntry(target);
}

TEST_F(PlayListEntryTest, FreeingTheSourceLeavesACopyThatOwnsEverything) {
    PlayListEntry* source = AddObject(0, 1000, 0);
    FillSideRecords(source);
    // Kept aside because the record is shared and counted: it outlives the source as long as the
    // copy holds its reference, and its count can be read through this pointer until the copy is
    // deleted.
    PlaceHolderInfo* placeholder = source->ple_PlaceHolder;
    SetPlayListEntryTSPSResParams(source, 2.0, 3.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);

    PlayListEntry* copy = DuplicatePlayListEntry(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ple_Node.ln_Succ, nullptr);
    // Each object holds one lock on its media track, so duplicating raises the users from 1 to 2
    // and each deletion takes one away.
    EXPECT_EQ(mediaTrack_->si_Users, 2);
    EXPECT_EQ(placeholder->phi_RefCount.load(), 2);
    EXPECT_NE(copy->ple_Comment, source->ple_Comment);
    EXPECT_NE(copy->ple_ChannelTable, source->ple_ChannelTable);
    EXPECT_NE(copy->ple_ColorTable, source->ple_ColorTable);
    EXPECT_NE(copy->ple_ExtraTexts, source->ple_ExtraTexts);
    EXPECT_EQ(copy->ple_SoundtrackRecord, source->ple_SoundtrackRecord);  // shared, counted

    // DeletePlayListEntry is given neither the track nor its counter, so the source is unlinked
    // first; otherwise the track would keep a node that has gone back to the pool.
    ListRemove(&source->ple_Node, &track_->si_PlayListEntryCount, kListLockGlobal);
    DeletePlayListEntry(source);
    EXPECT_EQ(mediaTrack_->si_Users, 1);

    // Under AddressSanitizer every read below would fail if the copy still shared a record.
    EXPECT_STREQ(copy->ple_Album, "Album");
    EXPECT_STREQ(copy->ple_Artist, "Artist");
    EXPECT_STREQ(copy->ple_Title, "Title");
    EXPECT_STREQ(copy->ple_Comment, "comment");
    EXPECT_STREQ(copy->ple_ExtraTexts->pet_Text, "extra");
    EXPECT_STREQ(copy->ple_ExtraTexts->pet_Part2->pet_Text1, "second");
    EXPECT_STREQ(copy->ple_ExtraTexts->pet_Part2->pet_Text2, "third");
    EXPECT_EQ(copy->ple_ExtraTexts->pet_Part2->pet_Value, 7);
    EXPECT_EQ(copy->ple_ChannelTable->pct_Transpose[15], 3);
    EXPECT_EQ(copy->ple_ColorTable[767], 0x5A);
    EXPECT_EQ(GetObjectSoundtrackRecord(copy, false)->psr_SoundtrackId, 12);
    EXPECT_EQ(GetObjectSoundtrackRecord(copy, false)->psr_RefCount.load(), 1);
    EXPECT_EQ(placeholder->phi_RefCount.load(), 1);
    EXPECT_STREQ(placeholder->phi_Description, "placeholder");
    EXPECT_EQ(copy->ple_RangeRecordCount, 1);
    // Index 7 holds the last of the eight values written by FillSideRecords, so the record was
    // copied to its end.
    EXPECT_EQ(reinterpret_cast<ObjectRangeRecord*>(ListFirst(&copy->ple_RangeRecords))->orr_Values[7], 8);
    double tempo = 0.0;
    double pitch = 0.0;
    GetPlayListEntryTSPSResParams(copy, &tempo, &pitch);
    EXPECT_DOUBLE_EQ(tempo, 2.0);
    EXPECT_DOUBLE_EQ(pitch, 3.0);
    DeletePlayListEntry(copy);
    EXPECT_EQ(mediaTrack_->si_Users, 0);
}

TEST_F(PlayListEntryTest, CreateCopyAndFreeCyclesGiveEveryCountedByteBack) {
    // The snapshot is compared as a whole at the end, so memory that any of the three rounds kept
    // would make the two differ.
    const ObjectMemory before = TakeObjectMemory();
    for (int round = 0; round < 3; ++round) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ASSERT_NE(ple, nullptr);
        FillSideRecords(ple);
        PlayListEntry* copy = DuplicatePlayListEntry(ple);
        ASSERT_NE(copy, nullptr);
        // Replacing records on the copy while the source still lives must free only the copy's
        // own. Touching a shared one would upset the count or the later deletion of the source.
        SetObjectExtraText(copy, "replaced");  // frees the whole old record
        SetObjectComment(copy, "new comment");
        FreeObjectColorTable(copy);
        DeletePlayListEntry(ple);
        DeletePlayListEntry(copy);
    }
    EXPECT_EQ(TakeObjectMemory(), before);
}

TEST_F(PlayListEntryTest, FreeingReleasesTheInterfaceAndDrawingAndTellsTheListeners) {
    // Counts references and never deletes itself, as it lives on the stack. The starting value of
    // 1 stands for the reference handed to the object, which freeing must release.
    struct Counted : IUnknown {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return ++refs; }
        ULONG Release() override { return --refs; }
        ULONG refs = 1;
    } counted;
    struct Removed : IObjectListener {
        void OnObjectRemoved(ProjektInfo*, PlayListEntry* p) override { objects.push_back(p); }
        std::vector<PlayListEntry*> objects;
    } listener;
    // The listener is a local, so it has to be removed again before the test ends or the shared
    // list would keep a dangling pointer.
    GetSampleBase()->sb_ListenerAccu->AddObjectListener(&listener);

    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ple->ple_InterfaceRef = static_cast<IUnknown*>(&counted);
    // Any address that is not null will do for the two drawing handles; the test's arranger only
    // counts how often it is asked to release them.
    ple->ple_TempBitmap = &counted;
    ple->ple_TempDC = &counted;
    PlayListEntry* copy = DuplicatePlayListEntry(ple);
    EXPECT_EQ(copy->ple_InterfaceRef, nullptr);  // never shared
    EXPECT_EQ(copy->ple_TempBitmap, nullptr);
    EXPECT_EQ(copy->ple_DrawWords[0], -1);
    FreePlayListEntry(ple);
    FreePlayListEntry(copy);
    GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&listener);
    // One release in total: the original gives up its reference, and the copy, which held none,
    // must not release it again. The bitmap and DC counts of 1 follow the same rule.
    EXPECT_EQ(counted.refs, 0u);
    EXPECT_EQ(arranger_.bitmapsReleased, 1);
    EXPECT_EQ(arranger_.dcsDeleted, 1);
    ASSERT_EQ(listener.objects.size(), 2u);
    // Only the address is compared; the object has already been freed and must not be read.
    EXPECT_EQ(listener.objects[0], ple);
}

TEST_F(PlayListEntryTest, SplitOnlyInsideTheObject) {
    PlayListEntry* ple = AddObject(1000, 5000, 0);
    // The start and the end themselves are refused too, as a split there would leave one part
    // empty. The other values lie just outside the object or are negative.
    for (int32_t p : {1000, 5000, 999, 5001, -1}) {
        EXPECT_EQ(SplitPlayListEntry(track_, ple, p), nullptr) << p;
        EXPECT_EQ(ple->ple_StartZeit, 1000);
        EXPECT_EQ(ple->ple_EndZeit, 5000);
        // 5000 - 1000 = 4000 media samples from 0, the same as before the refused split.
        EXPECT_EQ(ple->ple_EndSample, 4000);
        EXPECT_EQ(track_->si_PlayListEntryCount, 1);
    }
    EXPECT_EQ(SplitPlayListEntry(nullptr, ple, 3000), nullptr);
    EXPECT_EQ(SplitPlayListEntry(track_, nullptr, 3000), nullptr);
    // Still one user, so no refused split left behind a second object with its lock.
    EXPECT_EQ(mediaTrack_->si_Users, 1);
}

TEST_F(PlayListEntryTest, HotPointGoesWithThePartThatHoldsIt) {
    struct Case {
        int32_t hot;  // arrangement position of the hot point
        bool leftKeeps;
        bool rightKeeps;
    };
    // The split is at 3000. A hot point at 2000 stays with the left part, one at 4000 goes to the
    // right part, and one exactly on the cut is dropped by both.
    for (const Case c : {Case{3000, false, false}, Case{2000, true, false}, Case{4000, false, true}}) {
        PlayListEntry* ple = AddObject(1000, 5000, 0);
        // Stored relative to the object's start, so position 3000 becomes 2000. An offset of 0
        // counts as no hot point, which the checks below rely on.
        ple->ple_HotOffset = c.hot - 1000;
        PlayListEntry* right = SplitObjectAt(ple, 3000);
        ASSERT_NE(right, nullptr);
        EXPECT_EQ(ple->ple_HotOffset != 0, c.leftKeeps) << c.hot;
        EXPECT_EQ(right->ple_HotOffset != 0, c.rightKeeps) << c.hot;
        // Clears both halves off the track so the next case starts with a single object again.
        for (PlayListEntry* o : TrackObjects()) DeleteTrackObject(track_, o);
    }
}

TEST_F(PlayListEntryTest, SplitMarksTheLaterMembersOfTheGroup) {
    PlayListEntry* ple = AddObject(1000, 5000, 0);
    PlayListEntry* member = AddObject(6000, 7000, 0);
    PlayListEntry* other = AddObject(8000, 9000, 0);
    // Only member shares group 5 with the split object and starts after it; other lies later as
    // well, but in group 6, and must stay unmarked.
    ple->ple_GroupNumber = member->ple_GroupNumber = 5;
    other->ple_GroupNumber = 6;
    ASSERT_NE(SplitObjectAt(ple, 2000), nullptr);
    EXPECT_NE(member->ple_Flags & PLE_SPLIT_PART, 0u);
    EXPECT_EQ(other->ple_Flags & PLE_SPLIT_PART, 0u);
    PlayListEntry loose{};
    EXPECT_EQ(SplitObjectAt(&loose, 1), nullptr);  // on no track
}

TEST_F(PlayListEntryTest, ObjectsAreFoundByTheirId) {
    PlayListEntry* a = AddObject(0, 100, 0);
    PlayListEntry* b = AddObject(100, 200, 0);
    // The 64-bit id is passed as two 32-bit halves, the low one first.
    EXPECT_EQ(FindObjectById(movie_, uint32_t(b->ple_ID), uint32_t(b->ple_ID >> 32)), b);
    EXPECT_EQ(FindObjectById(movie_, uint32_t(a->ple_ID), uint32_t(a->ple_ID >> 32)), a);
    EXPECT_EQ(FindObjectById(movie_, 0, 0), nullptr);
    EXPECT_EQ(FindObjectById(nullptr, 1, 0), nullptr);
    // From here two objects carry the same id and a lookup can no longer tell them apart, so this
    // comes after the searches.
    CopyObjectId(a, b);
    EXPECT_EQ(a->ple_ID, b->ple_ID);
    EXPECT_EQ(FindTrackOfObject(b), track_);
}

TEST_F(PlayListEntryTest, FreeNumbersSkipWhatObjectsAndMarkersUse) {
    PlayListEntry* a = AddObject(0, 100, 0);
    PlayListEntry* b = AddObject(100, 200, 0);
    PlayListEntry* c = AddObject(200, 300, 0);
    SetObjectChapterId(a, 1);
    SetObjectChapterId(b, 2);
    SetObjectChapterId(c, 4);
    // Empties the cursor list so that the chapter marker made below is the only marker that can
    // hold a number.
    FreeCursorList(&movie_->pi_CursorList, &movie_->pi_CursorCount);
    CursorDescription d{0, 0, 0x7FFF, -0x8000, "Chapter"};
    // Fills the gap the objects leave: they use 1, 2 and 4. If markers were not searched, the free
    // id would be 3 instead of 5.
    NewCursorEntry(movie_, MARKER_CHAPTER, &d, nullptr)->mle_ChapterId = 3;
    EXPECT_EQ(GetFreeChapterId(), 5);
    const int32_t next = NextFreeChapterId();
    EXPECT_GE(next, 1);
    for (int32_t taken : {1, 2, 3, 4}) EXPECT_NE(next, taken);
    // The next call goes higher although nothing took the first number, so this function moves
    // forward, unlike GetFreeChapterId, which looks for a gap.
    EXPECT_GT(NextFreeChapterId(), next);

    a->ple_GroupNumber = 1;
    b->ple_SavedGroupNumber = 2;
    c->ple_GroupNumber = 4;
    // Groups 1 and 4 are current and 2 is only a saved number, but it counts as used as well, so 3
    // is the lowest free one.
    EXPECT_EQ(GetFreeGroupNumber(), 3);
}

TEST_F(PlayListEntryTest, TransposeMovesNotesWithinTheMidiRange) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    struct Case {
        int32_t transpose;
        uint8_t status;
        uint8_t note;
        uint8_t expected;
    };
    // 125 + 5 = 130 is held at 127 and 3 - 10 = -7 at 0, while 60 + 2 = 62 fits. Status 0xB0 is a
    // control change, not a note, so its data byte 7 stays as it is.
    for (const Case c : {Case{5, 0x90, 125, 127}, Case{-10, 0x80, 3, 0}, Case{2, 0x93, 60, 62}, Case{5, 0xB0, 7, 7}}) {
        SetObjectTranspose(ple, c.transpose);
        uint8_t event[3] = {c.status, c.note, 100};
        ApplyChannelTranspose(event, ple, 3);
        EXPECT_EQ(event[1], c.expected) << int(c.status) << " " << int(c.note);
        EXPECT_EQ(event[2], 100);
    }
    // A channel table overrides the object's transpose per channel.
    PleChannelTable* table = GetObjectChannelTable(ple, true);
    ASSERT_NE(table, nullptr);
    // The new table starts with the object's current transpose, the 5 set by the last case above.
    EXPECT_EQ(table->pct_Transpose[0], 5);
    EXPECT_EQ(table->pct_Channel[9], 9);
    EXPECT_EQ(table->pct_Columns[2][15], 255);
    EXPECT_EQ(table->pct_Words[0], -1);
    // Channel 4 now differs from the object: 60 becomes 59 and not 65.
    table->pct_Transpose[4] = -1;
    uint8_t event[3] = {0x94, 60, 1};
    ApplyChannelTranspose(event, ple, 4);
    EXPECT_EQ(event[1], 59);
    // The call changed the note in place, so it is put back to 60 for the next one.
    event[1] = 60;
    ApplyChannelTranspose(event, ple, 16);  // outside the table: the object's transpose
    EXPECT_EQ(event[1], 65);
    // With a table present, setting the object's transpose also overwrites the channel's own -1
    // and returns the table.
    EXPECT_EQ(SetObjectTranspose(ple, -2), table);
    EXPECT_EQ(table->pct_Transpose[4], -2);
    FreePlayListEntry(ple);
}

TEST_F(PlayListEntryTest, EffectIdsShareFlagsAndSwitchTogether) {
    struct Case {
        int32_t id;
        int32_t flag;
    };
    // Several ids can share one flag, as 87 and 89 both do with 86, and the flag number may lie
    // above the id (75 to 76) or below it (94 to 93).
    for (const Case c : {Case{75, 76}, Case{78, 79}, Case{86, 86}, Case{87, 86}, Case{89, 86}, Case{94, 93},
                         Case{58, 58}, Case{0, 0}, Case{118, 118}}) {
        EXPECT_EQ(EffectIdToFlagNumber(c.id), c.flag) << c.id;
    }
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    SFXSetActive(ple, 88);
    EXPECT_TRUE(SFXIsActive(ple, 86));
    EXPECT_TRUE(SFXIsActive(ple, 89));
    EXPECT_FALSE(SFXIsActive(ple, 85));
    // Switched on through 88 and off through 87: any id of the group acts on the one shared flag.
    SFXSetPassive(ple, 87);
    EXPECT_FALSE(SFXIsActive(ple, 88));
    // A last argument of 0 stores the value and leaves the effect off; with 1 the same call also
    // switches it on.
    SFXSetValue(ple, 10, 500, 0);
    EXPECT_EQ(ple->ple_FXValues[10], 500);
    EXPECT_FALSE(SFXIsActive(ple, 10));
    SFXSetValue(ple, 10, 600, 1);
    EXPECT_TRUE(SFXIsActive(ple, 10));
    SFXSetValue(ple, 119, 1, 1);  // not an effect id: nothing
    SFXSetActive(ple, -1);
    // Exactly one flag is left, so the two invalid ids set nothing and the group around 86 is
    // really off.
    EXPECT_TRUE(ple->ple_ActiveFXFlags.Equals(CEffFlags::FromFlagNumber(10)));
    FreePlayListEntry(ple);
}

TEST_F(PlayListEntryTest, LoopCoversTheMediaOnce) {
    PlayListEntry* ple = AddObject(0, 1000, 0);
    EnableObjectLoop(ple);
    EXPECT_NE(ple->ple_Flags & PLE_LOOP_ON, 0u);
    // The loop end is 8000 although the object is only 1000 long, so it does not come from the
    // object's own length.
    EXPECT_EQ(ple->ple_OrigLoopEnd, 8000);
    EXPECT_EQ(ple->ple_LoopEnd, 8000);
    // An odd value that a second setup would overwrite with 8000, which makes the untouched case
    // visible.
    ple->ple_LoopEnd = 5;
    EnableObjectLoop(ple);  // already on: untouched
    EXPECT_EQ(ple->ple_LoopEnd, 5);
    EXPECT_FALSE(IsObjectMuted(ple));
    ple->ple_Flags |= PLE_MUTED;
    EXPECT_TRUE(IsObjectMuted(ple));
    EXPECT_FALSE(IsObjectMuted(nullptr));
}

TEST_F(PlayListEntryTest, ExtraTextsAreReplacedAndCopiedWhole) {
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    SetObjectExtraText2(ple, "two");  // makes both parts
    ASSERT_NE(ple->ple_ExtraTexts, nullptr);
    EXPECT_EQ(ple->ple_ExtraTexts->pet_Text, nullptr);
    // A null text still replaces the record, so the second part with "two" goes with the old one.
    SetObjectExtraText(ple, nullptr);  // a new, empty record
    ASSERT_NE(ple->ple_ExtraTexts, nullptr);
    EXPECT_EQ(ple->ple_ExtraTexts->pet_Part2, nullptr);
    PlayListEntry* target = CreatePlayListEntry(__FILE__, __LINE__, false);
    SetObjectComment(target, "old");
    // Source first, target second, the reverse of CopyPlayListEntry. The source has no comment, so
    // the target's "old" must be cleared and not kept.
    CopyObjectComment(ple, target);
    EXPECT_EQ(target->ple_Comment, nullptr);
    CopyObjectExtraTexts(ple, target);
    ASSERT_NE(target->ple_ExtraTexts, nullptr);
    EXPECT_NE(target->ple_ExtraTexts, ple->ple_ExtraTexts);
    FreeObjectExtraTexts(ple);
    CopyObjectExtraTexts(ple, target);  // the source has none: neither has the target
    EXPECT_EQ(target->ple_ExtraTexts, nullptr);
    FreePlayListEntry(ple);
    FreePlayListEntry(target);
}

TEST_F(PlayListEntryTest, PathBlockHoldsTheMediaPathBelowTheProgramsParent) {
    // The media path is cut at the parent of this directory, here share, so share/Effects/cube.vxx
    // leaves Effects/cube.vxx in the block.
    const std::string data = TempPath("share/vidcraft");
    setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
    PlayListEntry* ple = AddObject(0, 10, 0);
    const std::string inside = TempPath("share/Effects/cube.vxx");
    std::snprintf(media_->pi_SourceFileName, sizeof media_->pi_SourceFileName, "%s", inside.c_str());
    uint8_t block[k3DEffectPathBlockSize];
    // The pattern shows which bytes get written: 262 and 292 still hold 0xEE afterwards, so
    // callers must not expect a fully cleared block.
    std::memset(block, 0xEE, sizeof block);
    EXPECT_TRUE(Make3DEffectPathBlock(block, ple));
    // Reads the first four bytes as a little-endian number without relying on the byte order of
    // the machine.
    EXPECT_EQ(block[0] | block[1] << 8 | block[2] << 16 | block[3] << 24, 296);
    EXPECT_EQ(block[4], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 5), "Effects/cube.vxx");
    EXPECT_EQ(block[260], 0);
    EXPECT_EQ(block[262], 0xEE);  // not written
    EXPECT_EQ(block[264], 0);
    EXPECT_EQ(block[292], 0xEE);

    std::snprintf(media_->pi_SourceFileName, sizeof media_->pi_SourceFileName, "%s", "/elsewhere/cube.vxx");
    // A path outside that parent gives false, and the text is emptied so that the earlier
    // Effects/cube.vxx does not remain.
    EXPECT_FALSE(Make3DEffectPathBlock(block, ple));
    EXPECT_EQ(block[5], 0);
    // The variable belongs to the whole process, so it is removed again to keep it from reaching
    // later tests.
    unsetenv("VIDCRAFT_DATA_DIR");
}

}  // namespace
