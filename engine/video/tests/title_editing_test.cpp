// Finishing title edits over the editor seam, and the text of 3D titles.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_editing.h"
#include "engine/video/titles/title_load_services.h"
#include "model/arrangement/object_records.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

// Adds the title data hooks to the query fixture, so that tests can build titles with Title and
// install their own editor or 3D text property.
class TitleEditing : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        RegisterTitleDataHooks();
    }
    void TearDown() override {
        // Tests install objects that live on their own stack. Both pointers must be reset here, or
        // they would outlast those objects and reach into the next test.
        SetTitleEditor(nullptr);
        SetTitle3DTextProperty(nullptr);
        QueryFixture::TearDown();
        // The hooks are emptied only after the base teardown, so they are still registered while
        // it runs.
        RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    }
    // Adds a title 1000 samples long and sets the flags on top of those that CreateTitleData
    // leaves. Null means that the object or its data could not be made.
    PlayListEntry* Title(int32_t track, int32_t start, uint32_t flags = 0) {
        PlayListEntry* ple = Add(track, start, start + 1000, SI_FLAG_TITLE);
        if (ple == nullptr || !CreateTitleData(ple)) return nullptr;
        GetTitleData(ple)->td_Flags |= flags;
        return ple;
    }
};

// An editor that confirms and marks another title on the track as the edited one.
class ConfirmingEditor final : public TitleEditor {
public:
    bool Available() const override { return true; }
    bool Run(PlayListEntry*& ple, ProjektInfo*) override {
        ++runs;
        // Only the flag is set and ple is left alone, so a changed ple in a test comes from the
        // code under test and not from this editor.
        if (edited != nullptr) GetTitleData(edited)->td_Flags |= kTitleEdited;
        (void)ple;
        return true;
    }
    PlayListEntry* edited = nullptr;
    int runs = 0;
};

// A 3D reader's text property: markup with a 4-byte header, plain text apart.
class Fake3DText final : public Title3DTextProperty {
public:
    // The kind picks the answer: 0 is the markup behind four zero bytes, 1 its length as decimal
    // text with those four bytes counted, 2 the length of the plain text, and any other value the
    // plain text itself.
    bool Get(PlayListEntry*, int kind, std::string& value) override {
        if (broken) return false;
        switch (kind) {
        case 0: value = std::string(4, '\0') + markup; return true;
        case 1: value = std::to_string(markup.size() + 4); return true;
        case 2: value = std::to_string(plain.size()); return true;
        default: value = plain; return true;
        }
    }
    bool Set(PlayListEntry*, const std::string& value) override {
        written = value;
        return !broken;
    }
    std::string markup = "<Scene><Text><Font>Sans</Font><Char>65</Char><Path>x</Path></Text></Scene>";
    std::string plain = "A";
    std::string written;
    bool broken = false;
};

}  // namespace

TEST_F(TitleEditing, EditMarksAreClearedOnEveryTitleOnly) {
    PlayListEntry* a = Title(0, 0, kTitleEditMark | kTitleShadow);
    PlayListEntry* b = Title(3, 5000, kTitleEdited | kTitleUserText);
    PlayListEntry* clip = Add(1, 0, 1000);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ClearTitleEditMarks(movie_);
    EXPECT_EQ(GetTitleData(a)->td_Flags, kTitleShadow);
    EXPECT_EQ(GetTitleData(b)->td_Flags, kTitleUserText);
    EXPECT_EQ(GetTitleData(clip), nullptr);
    // A null arrangement must be accepted; the call passes by returning.
    ClearTitleEditMarks(nullptr);
}

TEST_F(TitleEditing, WithoutAnEditorNothingIsReportedDone) {
    PlayListEntry* a = Title(0, 0);
    PlayListEntry* ple = a;
    EXPECT_FALSE(RunTitleEditor(ple, movie_));
    EXPECT_FALSE(EditTitleAt(a, movie_));
    // A failed run must leave the caller's pointer on the title it came with.
    EXPECT_EQ(ple, a);
}

TEST_F(TitleEditing, EditingTakesTheMarkedTitleOfTheTrackAndClearsTheMarks) {
    PlayListEntry* a = Title(2, 0);
    PlayListEntry* b = Title(2, 3000);
    PlayListEntry* other = Title(4, 0, kTitleEdited);  // another track: not taken
    ConfirmingEditor editor;
    editor.edited = b;
    SetTitleEditor(&editor);
    EXPECT_TRUE(EditTitleAt(a, movie_));
    EXPECT_EQ(editor.runs, 1);
    EXPECT_EQ(GetTitleData(b)->td_Flags & kTitleEdited, 0u);
    // Only marks on the edited track choose a title, yet the marks are cleared on the other tracks
    // too.
    EXPECT_EQ(GetTitleData(other)->td_Flags & kTitleEdited, 0u);

    // The edit before has cleared the mark, so it is set again for each call. With false the
    // caller's pointer moves on to the marked title b; with true it stays on a.
    GetTitleData(b)->td_Flags |= kTitleEdited;
    PlayListEntry* ple = a;
    EXPECT_TRUE(EditTitleObject(ple, movie_, false));
    EXPECT_EQ(ple, b);
    GetTitleData(b)->td_Flags |= kTitleEdited;
    ple = a;
    EXPECT_TRUE(EditTitleObject(ple, movie_, true));
    EXPECT_EQ(ple, a);
    // Not a title: the editor is not run.
    EXPECT_FALSE(EditTitleAt(Add(1, 0, 1000), movie_));
    // The count is still 1: neither the two EditTitleObject calls nor the refused clip reached the
    // editor.
    EXPECT_EQ(editor.runs, 1);
    // Removal is asked for but not carried out yet: not reported done.
    GetTitleData(a)->td_Flags |= kTitleRemove;
    ple = a;
    EXPECT_FALSE(EditTitleObject(ple, movie_, true));
}

// The old Char and Path elements go and one Char per character takes their place, while other
// elements such as F stay. In "Hi|" the bar becomes a carriage return, giving 72, 105 and 13. Each
// result starts with four spaces, and markup without a closing Text tag gives an empty string.
TEST(Title3DMarkup, TextBecomesOneCharElementPerCharacter) {
    struct Case {
        const char* markup;
        const char* text;
        const char* expected;
    } cases[] = {
        {"<T><Text><F/><Char>65</Char><Path>p</Path></Text></T>", "Hi|",
         "    <T><Text><F/><Char>72</Char><Char>105</Char><Char>13</Char></Text></T>"},
        {"<Text><Path>p</Path><Char>1</Char></Text>", "a", "    <Text><Char>97</Char></Text>"},
        {"<Text></Text>", "", "    <Text></Text>"},
        {"<Text><Char>1</Char>", "a", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Replace3DTitleMarkupText(c.markup, c.text), c.expected) << c.markup;
    // Text that is too long is cut and not refused: of 200 characters, kMax3DTitleText are kept.
    const std::string cut = Replace3DTitleMarkupText("<Text></Text>", std::string(200, 'x'));
    size_t count = 0;
    for (size_t p = cut.find("<Char>"); p != std::string::npos; p = cut.find("<Char>", p + 1)) ++count;
    EXPECT_EQ(count, kMax3DTitleText);
}

TEST_F(TitleEditing, ThreeDTitleTextGoesThroughTheReaderProperty) {
    PlayListEntry* ple = Add(5, 0, 1000, SI_FLAG_3D_EFFECT);
    // Without a property installed, setting fails and reading gives an empty text.
    EXPECT_FALSE(Set3DTitleText(ple, "New"));  // no reader
    EXPECT_EQ(Get3DTitleText(ple), "");
    Fake3DText reader;
    SetTitle3DTextProperty(&reader);
    EXPECT_EQ(Get3DTitleText(ple), "A");
    EXPECT_EQ(TitleLoadServices().Get3DTitleText(ple), "A");  // what loading a file asks
    ASSERT_TRUE(Set3DTitleText(ple, "Ab"));
    // The old Char 65 and the Path are replaced by the codes of "A" and "b", and the Font element
    // is kept.
    EXPECT_EQ(reader.written, "    <Scene><Text><Font>Sans</Font><Char>65</Char><Char>98</Char></Text></Scene>");
    EXPECT_STREQ(ple->ple_Name, "Ab");
    reader.broken = true;
    EXPECT_FALSE(Set3DTitleText(ple, "Other"));
    // A write that fails must not rename the object, so the name from the last successful one
    // stays.
    EXPECT_STREQ(ple->ple_Name, "Ab");
    EXPECT_EQ(Get3DTitleText(ple), "");
    EXPECT_FALSE(Set3DTitleText(nullptr, "x"));
}

// The widest of the three items is 120, and a margin of 4 gives 124. Three items with only two
// visible need a scroll bar, which adds 17 and gives 141. The full height is 3 * 16 + 4 = 52, set
// only when asked for and when it fits half the work area; -1 means that the height is left alone.
TEST(ComboDrop, WidthFitsTheWidestItemAndHeightShowsAllWhenItFits) {
    const int widths[] = {40, 120, 75};
    struct Case {
        int count, visible, workArea;
        bool fitHeight;
        int width, height;
    } cases[] = {
        {3, 8, 1000, false, 124, -1},       // no scrolling, height untouched
        {3, 2, 1000, false, 141, -1},       // scrolls: scroll bar added
        {3, 8, 1000, true, 124, 3 * 16 + 4},
        {3, 8, 100, true, 124, -1},          // 52 > 50: does not fit half the work area
        {0, 8, 1000, true, 4, -1},           // no items
    };
    for (const Case& c : cases) {
        const ComboDropSize s = FitComboDropWidth(widths, c.count, 16, c.visible, c.workArea, c.fitHeight);
        EXPECT_EQ(s.width, c.width) << c.count << " " << c.visible << " " << c.workArea;
        EXPECT_EQ(s.height, c.height) << c.count << " " << c.visible << " " << c.workArea;
    }
}

namespace {
int32_t g_askedTrackNumber = 0;
// The comma expression records the number asked about and then gives the answer, so a test can
// check both.
bool AnswerIgnore(int32_t n) { return (g_askedTrackNumber = n), true; }
bool AnswerCancel(int32_t n) { return (g_askedTrackNumber = n), false; }
}  // namespace

TEST_F(TitleEditing, ATakenTitleTrackAsksAndIgnoreMovesToTheNextFreeTrack) {
    Add(2, 0, 1000);
    Add(3, 0, 1000);
    // Tracks 2 and 3 are taken from 0 to 1000, so position 500 collides and position 2000 does
    // not. AnswerCancel would turn any question into -1, so a result of 2 shows that none was
    // asked.
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, false, AnswerCancel), 2);  // not asked
    EXPECT_EQ(ChooseTitleTrack(movie_, 2000, 2, true, AnswerCancel), 2);  // free there
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, AnswerCancel), -1);
    // The question carries the track number counted from one, so index 2 is asked about as 3.
    EXPECT_EQ(g_askedTrackNumber, 3);
    // Track 3 is taken as well, so the search goes on to 4.
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, AnswerIgnore), 4);
    // A track beyond the last is brought back to the last one.
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 99, false, nullptr), kTrackCount - 1);
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, nullptr), -1);  // no one to ask
    // Every later track taken: the title stays on the chosen track.
    for (int32_t t = 4; t < kTrackCount; ++t) Add(t, 0, 1000);
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, AnswerIgnore), 2);
    EXPECT_EQ(ChooseTitleTrack(nullptr, 0, 0, false, nullptr), -1);
}
