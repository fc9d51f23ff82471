// Finishing title edits over the editor seam, and the text of 3D titles.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_load_services.h"
#include "core/config/program_folders_settings.h"
#include "core/dialogs/requester_ui.h"
#include "model/import/load_file_as_object_services.h"
#include "model/media/media_loader_services.h"
#include "model/placement/target_track.h"
#include "model/undo/undo_history.h"
#include "engine/video/title_editing/title_files.h"
#include "model/media/file_kinds.h"
#include "model/arrangement/object_records.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "engine/video/title_editing/title_from_plugin.h"
#include "engine/video/title_editing/title_generated.h"
#include "engine/video/titles/title_text.h"
#include "platform/richtext/richedit.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/title_editing/tests/title_message_boxes.h"
#include "model/arrangement/arranger_services.h"

namespace {

// Checks how titles are edited, added, generated and removed, by running the real title code
// against small doubles registered as its editor, file reader, 3D editor and other services. The
// first fixture gives a project whose title records are hooked up; the derived one adds a title
// folder and an object reader for tests that insert titles from files. The doubles are registered
// as plain pointers and are often locals of a test, so each registration has to be taken back by
// the teardown or by the test itself. Results are then read from the project: objects by track and
// position, title flags, the change counter and the undo history.
class TitleEditing : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        RegisterTitleDataHooks();
    }
    // The editor and the 3D text property go first because tests register locals that are already
    // destroyed by now. The title record hooks are emptied only after the base fixture has torn
    // down, so they are still in place while its objects go.
    void TearDown() override {
        SetTitleEditor(nullptr);
        SetTitle3DTextProperty(nullptr);
        QueryFixture::TearDown();
        RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    }
    // Makes a title 1000 long from start. The flags are added to those CreateTitleData leaves, and
    // null comes back if either the object or its title record can't be made.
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
    // Marks a title of the test's choice and leaves ple alone, so the caller can find the edited
    // title only through its kTitleEdited flag.
    bool Run(PlayListEntry*& ple, ProjektInfo*) override {
        ++runs;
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
    // Kinds 1 and 2 answer lengths as decimal text: the markup length includes the 4 header bytes
    // that kind 0 puts in front, the plain length has no header. Kind 3, like other values, gives
    // the plain text itself.
    bool Get(PlayListEntry*, int kind, std::string& value) override {
        if (broken) return false;
        switch (kind) {
        case 0: value = std::string(4, '\0') + markup; return true;
        case 1: value = std::to_string(markup.size() + 4); return true;
        case 2: value = std::to_string(plain.size()); return true;
        default: value = plain; return true;
        }
    }
    // Keeps the value even when it reports failure, so written holds the last attempt and stays
    // empty only if Set was not reached.
    bool Set(PlayListEntry*, const std::string& value) override {
        written = value;
        return !broken;
    }
    void SyncTime(PlayListEntry*) override { ++synced; }
    int synced = 0;
    // Character code 65 is "A", so the markup and the plain text below agree.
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
    // The whole flag word is compared: only the two marks may go, while the shadow and user text
    // flags set beside them have to survive.
    EXPECT_EQ(GetTitleData(a)->td_Flags, kTitleShadow);
    EXPECT_EQ(GetTitleData(b)->td_Flags, kTitleUserText);
    EXPECT_EQ(GetTitleData(clip), nullptr);
    // A null project has to be accepted; returning at all is the check.
    ClearTitleEditMarks(nullptr);
}

TEST_F(TitleEditing, WithoutAnEditorNothingIsReportedDone) {
    PlayListEntry* a = Title(0, 0);
    PlayListEntry* ple = a;
    EXPECT_FALSE(RunTitleEditor(ple, movie_));
    EXPECT_FALSE(EditTitleAt(a, movie_));
    // The caller's pointer has to stay usable when no editor ran.
    EXPECT_EQ(ple, a);
}

// EditTitleAt runs the editor and then handles its outcome; EditTitleObject handles only the
// outcome, which is why the run count stays at 1 through the later calls.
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
    // The mark on track 4 is ignored when the edited title is looked up, yet it is cleared too:
    // clearing covers the project, the lookup only the track.
    EXPECT_EQ(GetTitleData(other)->td_Flags & kTitleEdited, 0u);

    // The call above cleared the marks, so b is marked again before each further call.
    GetTitleData(b)->td_Flags |= kTitleEdited;
    PlayListEntry* ple = a;
    // With false as the last argument ple moves on to the marked title b; with true, as below, it
    // stays on the title passed in even though b is marked.
    EXPECT_TRUE(EditTitleObject(ple, movie_, false));
    EXPECT_EQ(ple, b);
    GetTitleData(b)->td_Flags |= kTitleEdited;
    ple = a;
    EXPECT_TRUE(EditTitleObject(ple, movie_, true));
    EXPECT_EQ(ple, a);
    // Not a title: the editor is not run.
    EXPECT_FALSE(EditTitleAt(Add(1, 0, 1000), movie_));
    EXPECT_EQ(editor.runs, 1);
    // A removal request is carried out: the title is gone, not reported kept.
    GetTitleData(a)->td_Flags |= kTitleRemove;
    ple = a;
    EXPECT_FALSE(EditTitleObject(ple, movie_, true));
    EXPECT_EQ(ple, nullptr);
    // Position 500 lies inside a, which ran from 0 to 1000 on track 2, so a null result shows the
    // object itself is gone and not just the pointer.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 500, 2), nullptr);
}

// Old Char and Path elements inside Text are dropped and one Char per character is written before
// the closing tag, holding its decimal code: "Hi|" gives 72, 105 and 13, the bar standing for a
// line break. Other elements such as F stay. The result begins with four spaces, and markup
// without a closing Text tag gives an empty string.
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
    // 200 characters are more than the limit, so the surplus is cut and the call still succeeds.
    // Counting opening tags counts characters, as the closing tag does not match the search text.
    const std::string cut = Replace3DTitleMarkupText("<Text></Text>", std::string(200, 'x'));
    size_t count = 0;
    for (size_t p = cut.find("<Char>"); p != std::string::npos; p = cut.find("<Char>", p + 1)) ++count;
    EXPECT_EQ(count, kMax3DTitleText);
}

TEST_F(TitleEditing, ThreeDTitleTextGoesThroughTheReaderProperty) {
    // A 3D title's media is read by its 3D reader (material 0x10).
    PlayListEntry* ple = Add(5, 0, 1000, SI_FLAG_3D_EFFECT | SI_FLAG_VIDEO);
    // Lacks SI_FLAG_VIDEO, so it counts as having no 3D reader even once a property is registered.
    PlayListEntry* noReader = Add(4, 0, 1000, SI_FLAG_3D_EFFECT);
    EXPECT_FALSE(Set3DTitleText(ple, "New"));  // no reader
    EXPECT_EQ(Get3DTitleText(ple), "");
    Fake3DText reader;
    SetTitle3DTextProperty(&reader);
    EXPECT_EQ(Get3DTitleText(ple), "A");
    EXPECT_EQ(TitleLoadServices().Get3DTitleText(ple), "A");  // what loading a file asks
    EXPECT_FALSE(Set3DTitleText(noReader, "New"));
    // The refusal comes before the property is touched: neither a write nor a time sync reached
    // it.
    EXPECT_EQ(reader.written, "");
    EXPECT_EQ(reader.synced, 0);
    ASSERT_TRUE(Set3DTitleText(ple, "Ab"));
    // The value read starts with four zero bytes, the value written with four spaces in their
    // place. "Ab" becomes codes 65 and 98, and the old Path is gone.
    EXPECT_EQ(reader.written, "    <Scene><Text><Font>Sans</Font><Char>65</Char><Char>98</Char></Text></Scene>");
    EXPECT_STREQ(ple->ple_Name, "Ab");
    EXPECT_EQ(reader.synced, 1);  // the reader is told the position again
    reader.broken = true;
    EXPECT_FALSE(Set3DTitleText(ple, "Other"));
    // The object's name and the time sync follow only a successful write, so after a failed one
    // both are as the "Ab" call left them.
    EXPECT_STREQ(ple->ple_Name, "Ab");
    EXPECT_EQ(reader.synced, 1);
    EXPECT_EQ(Get3DTitleText(ple), "");
    EXPECT_FALSE(Set3DTitleText(nullptr, "x"));
}

// The width is the widest item plus 4, so 120 gives 124, and 17 more when there are more items
// than visible rows: 141. The height is the item count times 16 plus 4, here 52, and is given only
// when asked for and when it fits half the work area; -1 means leave the height as it is.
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
        // The same width array is passed with a count of 0, so the expected width of 4 also shows
        // that no entry is used beyond the count.
        const ComboDropSize s = FitComboDropWidth(widths, c.count, 16, c.visible, c.workArea, c.fitHeight);
        EXPECT_EQ(s.width, c.width) << c.count << " " << c.visible << " " << c.workArea;
        EXPECT_EQ(s.height, c.height) << c.count << " " << c.visible << " " << c.workArea;
    }
}

namespace {
// The callbacks receive nothing but the track number, so what they were asked is kept in a global.
// It is not reset between calls and holds the last question only.
int32_t g_askedTrackNumber = 0;
bool AnswerIgnore(int32_t n) { return (g_askedTrackNumber = n), true; }
bool AnswerCancel(int32_t n) { return (g_askedTrackNumber = n), false; }
}  // namespace

// Objects cover 0 to 1000 on tracks 2 and 3, so position 500 is taken on both and 2000 is free.
// Ignore therefore skips track 3 and lands on 4, while Cancel gives -1.
TEST_F(TitleEditing, ATakenTitleTrackAsksAndIgnoreMovesToTheNextFreeTrack) {
    Add(2, 0, 1000);
    Add(3, 0, 1000);
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, false, AnswerCancel), 2);  // not asked
    EXPECT_EQ(ChooseTitleTrack(movie_, 2000, 2, true, AnswerCancel), 2);  // free there
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, AnswerCancel), -1);
    // The question carries the number the user sees, one more than the track index: index 2 is
    // asked about as track 3.
    EXPECT_EQ(g_askedTrackNumber, 3);
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, AnswerIgnore), 4);
    // A track beyond the end is brought back to the last one, even when nothing is asked.
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 99, false, nullptr), kTrackCount - 1);
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, nullptr), -1);  // no one to ask
    // Every later track taken: the title stays on the chosen track.
    for (int32_t t = 4; t < kTrackCount; ++t) Add(t, 0, 1000);
    EXPECT_EQ(ChooseTitleTrack(movie_, 500, 2, true, AnswerIgnore), 2);
    EXPECT_EQ(ChooseTitleTrack(nullptr, 0, 0, false, nullptr), -1);
}

namespace {

// The project files' reader of object files, for title files: a title
// object with the file's record and text where the loader asks for it.
class TitleObjectReader final : public IMediaLoaderServices {
public:
    // The counter goes up before anything can fail, so reads counts attempts. From the file come
    // only the flags and the text; the movement flags and the ticker step are set by the test,
    // which can so make a ticker out of the same file.
    PlayListEntry* ReadObjectFile(const char* path, HMMIO, ProjektInfo* pi, int32_t track, int32_t position, int32_t,
                                  uint32_t readerFlags) override {
        ++reads;
        flags = readerFlags;
        if (fail) {
            // Raises the change counter although no object results, which lets a test see whether
            // the caller restores it.
            MarkProjektChanged(pi);  // a reader that got half way
            return nullptr;
        }
        TitleFile file;
        if (!ReadTitleFile(path, file)) return nullptr;
        PlayListEntry* ple = add(track, position);
        if (ple == nullptr || !CreateTitleData(ple)) return nullptr;
        *GetTitleData(ple) = TitleData{};
        GetTitleData(ple)->td_Flags = file.data->td_Flags;
        SetTitleRtf(*GetTitleData(ple), file.data->Text());
        ple->ple_TitleTextFlags = textFlags;
        GetTitleData(ple)->td_TickerStep = tickerStep;
        return ple;
    }
    // Has to be set before the first read, since calling an empty std::function throws.
    std::function<PlayListEntry*(int32_t, int32_t)> add;
    uint32_t textFlags = 0;  // what the made title moves like
    int32_t tickerStep = 0;
    int reads = 0;
    uint32_t flags = 0;
    bool fail = false;
};

// An editor that, like the dialog's delete or 3D-title command, asks for
// the title's removal and cancels; or renames and confirms.
class ScriptedTitleEditor final : public TitleEditor {
public:
    bool Available() const override { return true; }
    // The flags and the name are changed before the answer is given, so a cancel leaves real
    // changes behind in the project for the caller to undo.
    bool Run(PlayListEntry*& ple, ProjektInfo*) override {
        ++runs;
        if (request != 0) GetTitleData(ple)->td_Flags |= request;
        if (rename != nullptr) std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "%s", rename);
        return confirm;
    }
    std::string ObjectName() const override { return name; }
    uint32_t request = 0;
    const char* rename = nullptr;  // what the dialog changes before a cancel
    bool confirm = false;
    std::string name;
    int runs = 0;
};

class Recording3DEditor final : public Title3DEditor {
public:
    bool Edit(ProjektInfo*, PlayListEntry* ple) override {
        edited.push_back(ple);
        return true;
    }
    std::vector<PlayListEntry*> edited;
};

class AddingTitles : public TitleEditing {
protected:
    void SetUp() override {
        TitleEditing::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests in one process share it, and the title file is written anew for each, as some of
        // them delete it.
        titles_ = TempFolder() + "/titles-" + std::to_string(getpid());
        std::filesystem::create_directories(titles_);
        SetFolderSetting(FolderSetting::Title, titles_.c_str());
        // A title effect file: the form's header chunk first, then the title's chunks.
        TitleData* d = NewTitleData();
        SetTitleRtf(*d, "{\\rtf1 Title}");
        std::string bytes = TitleFileBytes(*d);
        DeleteTitleData(d);
        // The first 12 bytes are the form's id, size and type, so the header chunk goes right
        // behind them. The length 8 is given explicitly because the zero bytes would otherwise end
        // the string after its four letters.
        bytes.insert(12, std::string("STFX\0\0\0\0", 8));
        const uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
        // Inserting the chunk made the form longer, so its size is written again at bytes 4 to 7,
        // lowest byte first. It counts the bytes after the size field, hence the 8 taken off.
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(size >> (8 * i));
        std::ofstream(titles_ + "/title.tfx", std::ios::binary) << bytes;
        reader_.add = [this](int32_t track, int32_t position) { return Add(track, position, position + 1000, SI_FLAG_TITLE); };
        SetMediaLoaderServices(&reader_);
        SetLoadFileServices(&TitleLoadServices());
        requesters_.Reset();
    }
    void TearDown() override {
        SetMediaLoaderServices(nullptr);
        SetLoadFileServices(nullptr);
        // Cleared here because a test may leave a local 3D editor registered when it ends.
        SetTitle3DEditor(nullptr);
        SetFolderSetting(FolderSetting::Title, "");
        requesters_.Reset();
        TitleEditing::TearDown();
    }
    // Asks for the track that the file's kind prefers and limits it to the tracks that exist, as
    // the project may have fewer. Track 0 is taken to exist; the loop only looks for further ones.
    int32_t TitleTrack() {
        int32_t last = 0;
        while (Track(last + 1) != nullptr) ++last;
        return std::clamp(TrackIndexForFile(movie_, (titles_ + "/title.tfx").c_str()), 0, last);
    }
    std::string titles_;
    TitleObjectReader reader_;
};

}  // namespace

TEST_F(AddingTitles, ATitleFileBecomesAnObjectOnTheTitleTrackWrittenByTheUser) {
    const int32_t track = TitleTrack();  // the file kind's track
    PlayListEntry* ple = AddTitleObject(movie_, 5000, "title.tfx", true, -1);
    ASSERT_NE(ple, nullptr);
    // The object runs from 5000 to 6000, so 5500 falls inside it. The track argument of -1 leaves
    // the choice to the file's kind.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 5500, track), ple);
    ASSERT_NE(GetTitleData(ple), nullptr);
    EXPECT_NE(GetTitleData(ple)->td_Flags & kTitleUserText, 0u);
    EXPECT_EQ(GetTitleData(ple)->Text(), "{\\rtf1 Title}");
    EXPECT_TRUE(requesters_.Shown().empty());  // a free place asks nothing
    EXPECT_EQ(reader_.flags, 0u);
    EXPECT_FALSE(IsTitleInsertRunning());
    // A name not there takes the folder's first title file; with none there
    // and no open dialog nothing is inserted.
    EXPECT_NE(AddTitleObject(movie_, 9000, "missing.tfx", false, -1), nullptr);
    std::filesystem::remove(titles_ + "/title.tfx");
    EXPECT_EQ(AddTitleObject(movie_, 20000, "title.tfx", false, -1), nullptr);
    // Only the first two calls reached the reader: with the folder empty, the third gives up
    // before reading.
    EXPECT_EQ(reader_.reads, 2);
}

TEST_F(AddingTitles, ATakenPlaceAsksWithBothTrackNumbersAndCancelOrIgnoreDecide) {
    const int32_t track = 2;
    ASSERT_NE(Add(track, 0, 10000), nullptr);
    // Scripted buttons count from 1 in the order shown, so 2 is Cancel. The script has to be in
    // place before the call that asks.
    requesters_.Script(RequesterAction::Press(2));  // Cancel
    EXPECT_EQ(AddTitleObject(movie_, 5000, "title.tfx", true, track), nullptr);
    // The question comes before the file is read, so a cancel leaves nothing to clean up.
    EXPECT_EQ(reader_.reads, 0);
    const auto shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    // Index 2 is shown as 3, and the blank after the number keeps a longer one such as 30 from
    // matching.
    EXPECT_NE(shown[0].text.find("Track 3 "), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find("after track 3."), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Ignore", "Cancel"}));

    requesters_.Script(RequesterAction::Press(1));  // Ignore: the next free track
    PlayListEntry* ple = AddTitleObject(movie_, 5000, "title.tfx", true, track);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, ple), track + 1);
    // Without asking nothing is shown; the model's insert finds the place.
    EXPECT_NE(AddTitleObject(movie_, 5000, "title.tfx", false, track), nullptr);
    // One requester from the cancelled call and one from the ignored call; the insert without
    // asking added none.
    EXPECT_EQ(requesters_.Shown().size(), 2u);
}

// The reader raises the counter and then fails, so the insert has to put back the 7 it started
// from, or the project would look changed with nothing added.
TEST_F(AddingTitles, AFailedInsertPutsTheChangeCounterBack) {
    SetChangeCount(movie_, 7);
    reader_.fail = true;
    EXPECT_EQ(AddTitleObject(movie_, 5000, "title.tfx", false, -1), nullptr);
    EXPECT_EQ(reader_.reads, 1);
    EXPECT_EQ(GetChangeCount(movie_), 7);
    // The running state has to end on the failure path as well.
    EXPECT_FALSE(IsTitleInsertRunning());
    // The program option asks the reader for its flag 0x8000.
    struct Option final : ILoadFileServices {
        // The bit 0x10000000 in the option word is what has to reach the reader as 0x8000.
        uint32_t ProgramOptionWord() override { return 0x10000000; }
        int ApplyTitleFile(PlayListEntry*, const char*, uint32_t) override { return 2; }
    } option;
    SetLoadFileServices(&option);
    reader_.fail = false;
    EXPECT_NE(AddTitleObject(movie_, 5000, "title.tfx", false, -1), nullptr);
    EXPECT_EQ(reader_.flags, 0x8000u);
}

TEST_F(AddingTitles, TheDefaultTitleRunsTheEditorAndA3DTitleGoesToThe3DEditor) {
    const int32_t track = TitleTrack();
    ScriptedTitleEditor editor;
    SetTitleEditor(&editor);
    editor.confirm = true;
    editor.name = "Opening";
    PlayListEntry* ple = AddDefaultTitleObject(movie_, 2000);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(editor.runs, 1);
    EXPECT_STREQ(ple->ple_Name, "Opening");

    // Deleted from the editor: no title comes back.
    editor.confirm = false;
    editor.request = kTitleRemove;
    EXPECT_EQ(AddDefaultTitleObject(movie_, 20000), nullptr);
    // Null alone would not prove the removal, so the place inside the would-be title, 20000 to
    // 21000, is searched as well.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 20500, track), nullptr);

    // A 3D title where the title would go.
    PlayListEntry* scene = Add(track, 40000, 45000, SI_FLAG_3D_EFFECT | SI_FLAG_VIDEO);
    // The object has both 3D flags and a source name with its extension in capitals, and has to be
    // recognised as a 3D title in this form.
    std::snprintf(scene->ple_SourceFileName, sizeof scene->ple_SourceFileName, "%s", "/scenes/Intro.X3D");
    const int reads = reader_.reads;
    EXPECT_EQ(AddDefaultTitleObject(movie_, 41000), nullptr);  // no 3D editor: nothing happens
    Recording3DEditor editor3D;
    SetTitle3DEditor(&editor3D);
    // Null is the answer even though the 3D editor ran and confirmed: no new title was made.
    // Position 41000 lies inside the scene, and the unchanged read count below shows that no title
    // file was loaded.
    EXPECT_EQ(AddDefaultTitleObject(movie_, 41000), nullptr);
    EXPECT_EQ(editor3D.edited, std::vector<PlayListEntry*>{scene});
    EXPECT_EQ(reader_.reads, reads);
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(TitleEditing, OkNamesTheEditedTitleAndRecordsAnUndoStep) {
    PlayListEntry* a = Title(2, 0);
    PlayListEntry* b = Title(2, 3000);
    ScriptedTitleEditor editor;
    editor.confirm = true;
    // 29 bytes at most, never half a character: "é" would straddle the cut.
    editor.name = std::string(28, 'x') + "\xC3\xA9" + "tail";
    SetTitleEditor(&editor);
    // This editor sets no edit mark itself, so b is marked beforehand. The call gets a, and the
    // name has to land on b.
    GetTitleData(b)->td_Flags |= kTitleEdited;
    SetChangeCount(movie_, 0);
    const int32_t steps = movie_->pi_UndoCount;
    // Cleared first so that finding the bit set afterwards can only come from the confirmed edit.
    b->ple_Flags &= ~0x800u;
    PlayListEntry* ple = a;
    ASSERT_TRUE(RunTitleEditor(ple, movie_));
    // The two bytes of "é" are bytes 29 and 30. A plain cut at 29 would keep the first of them, so
    // the name ends after the 28 letters.
    EXPECT_EQ(std::string(b->ple_Name), std::string(28, 'x'));
    EXPECT_NE(b->ple_Flags & 0x800u, 0u);
    EXPECT_GT(GetChangeCount(movie_), 0);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
}

TEST_F(TitleEditing, CancelUndoesTheDialogsChangesUnlessItAskedForRemoval) {
    PlayListEntry* a = Title(2, 0);
    std::snprintf(a->ple_Name, sizeof a->ple_Name, "%s", "Before");
    // Cancelling restores from the newest undo step, so a step holding the name "Before" has to
    // exist before the editor changes it.
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);  // the state before the dialog
    const int32_t steps = movie_->pi_UndoCount;
    ScriptedTitleEditor editor;
    editor.rename = "Changed in the dialog";
    SetTitleEditor(&editor);
    PlayListEntry* ple = a;
    EXPECT_FALSE(RunTitleEditor(ple, movie_));
    // Restoring replaces the project's objects, so pointers from before the dialog are no longer
    // valid. The caller gets null, and the title has to be looked up again by position.
    EXPECT_EQ(ple, nullptr);  // restored from the undo step
    // The history is as before the dialog: no step added, nothing to redo.
    EXPECT_EQ(movie_->pi_UndoCount, steps);
    EXPECT_EQ(movie_->pi_UndoPos, 0);
    PlayListEntry* restored = FindObjectAtTrackPosition(movie_, 500, 2);
    ASSERT_NE(restored, nullptr);
    EXPECT_STREQ(restored->ple_Name, "Before");

    // Closed through "Delete track": the removal is carried out, linked parts with it.
    PlayListEntry* partner = Add(3, 0, 1000);
    // A shared link number ties the objects on tracks 2 and 3 together, so removing the title has
    // to take the partner along.
    restored->ple_LinkNumber = partner->ple_LinkNumber = 4242;
    editor.rename = nullptr;
    editor.request = kTitleRemove;
    const ProjektInfo* before = GetCurrentUndoSnapshot(movie_);
    SetChangeCount(movie_, 0);
    // False here does not mean that nothing happened: the title and its partner are gone and the
    // change is recorded.
    EXPECT_FALSE(EditTitleAt(restored, movie_));
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 500, 2), nullptr);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 500, 3), nullptr);
    EXPECT_GT(GetChangeCount(movie_), 0);
    EXPECT_EQ(movie_->pi_UndoPos, 0);  // a new step, the undone one dropped
    // Comparing the snapshot itself shows that a new step became current, whatever the step count
    // says.
    EXPECT_NE(GetCurrentUndoSnapshot(movie_), before);
}

TEST_F(TitleEditing, TurningIntoA3DTitleRemovesTheTitleEvenWithoutA3DTitleToInsert) {
    // Both flags are set directly, as if the dialog had just closed with its 3D-title command,
    // since EditTitleObject runs no editor.
    PlayListEntry* a = Title(2, 1000, kTitleRemove | kTitleMake3D);
    Recording3DEditor editor3D;
    SetTitle3DEditor(&editor3D);
    PlayListEntry* ple = a;
    const int32_t steps = movie_->pi_UndoCount;
    EXPECT_FALSE(EditTitleObject(ple, movie_, true));
    EXPECT_EQ(ple, nullptr);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 1500, 2), nullptr);
    EXPECT_TRUE(editor3D.edited.empty());  // no default 3D title could be inserted
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    // The plain title fixture does not clear the 3D editor in its teardown, so this local has to
    // be unregistered here.
    SetTitle3DEditor(nullptr);
}

namespace {

// Recording times for one video; the start marker of the arrangement.
class RecordingTimes final : public GeneratedTitleServices, public IArrangerServices {
public:
    void RecordFeatureUse(const char* section, const char* key) override { used = std::string(section) + "/" + key; }
    // Keeps the offset it was asked for and answers for one video only. An empty text means that
    // no recording time is known, which sends the caller on to the file's time.
    std::string ReadRecordingTimeText(PlayListEntry* video, int64_t ms) override {
        asked = ms;
        return video == recorded ? "2019-07-01 10:00" : "";
    }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return startMarker; }
    PlayListEntry* recorded = nullptr;
    int32_t startMarker = -1;
    int64_t asked = -1;
    std::string used;
};

}  // namespace

TEST_F(AddingTitles, TimecodeTitlesShowTheRecordingTimeElseTheFilesTime) {
    // The file's time as the user's date and time: C formats here.
    const char* oldTime = std::getenv("LC_TIME");
    // The values are copied because a pointer from getenv may stop being valid once the
    // environment changes.
    const std::string keep = oldTime ? oldTime : "";
    const char* oldAll = std::getenv("LC_ALL");
    const std::string keepAll = oldAll ? oldAll : "";
    setenv("LC_TIME", "C", 1);
    // LC_ALL overrides LC_TIME, so it has to be out of the way for the C date format to apply.
    unsetenv("LC_ALL");
    const std::string clip = TempFolder() + "/clip-" + std::to_string(getpid()) + ".mp4";
    std::ofstream(clip) << "video";
    struct tm when {};
    // Years count from 1900 and months from 0, so this is 4 March 2021, 05:06:07, shown as
    // 03/04/21. It is local time, which mktime converts, with -1 leaving it to work out daylight
    // saving.
    when.tm_year = 121, when.tm_mon = 2, when.tm_mday = 4, when.tm_hour = 5, when.tm_min = 6, when.tm_sec = 7;
    when.tm_isdst = -1;
    const struct timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, clip.c_str(), times, 0), 0);

    RecordingTimes services;
    SetGeneratedTitleServices(&services);
    SetArrangerServices(&services);
    PlayListEntry* video = Add(1, 48000, 96000, SI_FLAG_VIDEO);
    std::snprintf(video->ple_SourceFileName, sizeof video->ple_SourceFileName, "%s", clip.c_str());
    PlayListEntry* title = CreateTimecodeTitle(movie_, video);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(services.used, "SESSION/ReadTimecode");
    EXPECT_EQ(title->ple_StartZeit, 48000);  // no start marker inside: the video's start
    EXPECT_NE(GetTitleData(title)->Text().find("03/04/21 05:06:07"), std::string::npos) << GetTitleData(title)->Text();

    // A known recording time wins; the start marker inside the video places it.
    services.recorded = video;
    services.startMarker = 60000;
    title = CreateTimecodeTitle(movie_, video);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->ple_StartZeit, 60000);
    // The service is asked for milliseconds from the video's start, not for a project position:
    // 12000 samples at 48 kHz are 250 ms.
    EXPECT_EQ(services.asked, (60000 - 48000) * 1000 / movie_->pi_Periods);
    EXPECT_NE(GetTitleData(title)->Text().find("2019-07-01 10:00"), std::string::npos);

    // Neither: no title is added.
    services.recorded = nullptr;
    std::filesystem::remove(clip);
    const int reads = reader_.reads;
    EXPECT_EQ(CreateTimecodeTitle(movie_, video), nullptr);
    // The text is settled before a title is loaded, so without a time the reader is not called at
    // all.
    EXPECT_EQ(reader_.reads, reads);
    EXPECT_EQ(CreateTimecodeTitle(movie_, nullptr), nullptr);

    // The fixture's teardown does not know these two registrations, and the services object ends
    // with this test.
    SetGeneratedTitleServices(nullptr);
    SetArrangerServices(nullptr);
    if (keep.empty()) unsetenv("LC_TIME");
    else setenv("LC_TIME", keep.c_str(), 1);
    if (!keepAll.empty()) setenv("LC_ALL", keepAll.c_str(), 1);
}

TEST_F(AddingTitles, SlideshowSubtitlesGoWithTheSelectedPicture) {
    int dummyView = 0;
    // Not shown in a view: nothing, not even a message.
    EXPECT_FALSE(CreateSlideshowSubtitle(movie_));
    // A non-null view is enough to count as shown; nothing here uses what it points to.
    movie_->pi_View = &dummyView;
    // No current picture: message 138.
    title_test::RecordingMessageBoxes boxes;
    SetMessageBoxUi(&boxes);
    PlayListEntry* clip = Select(Add(1, 0, 48000, SI_FLAG_VIDEO));
    EXPECT_FALSE(CreateSlideshowSubtitle(movie_));
    SetMessageBoxUi(nullptr);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].find("Slideshow subtitles can only be created for bitmap objects"), std::string::npos);
    // Deselected so that the video does not take part in the next call.
    clip->ple_Flags &= ~PLE_SELECTED;

    // A static subtitle ends with the picture; both selected alone and grouped.
    movie_->pi_Res[0] = 720;
    movie_->pi_Res[1] = 576;
    movie_->pi_FrameRate = 25.0;
    PlayListEntry* picture = Select(Add(2, 96000, 144000, SI_FLAG_PICTURE));
    // Selected as well, to show that afterwards only the picture and its title are.
    PlayListEntry* other = Select(Add(4, 0, 1000));
    const int reads = reader_.reads;
    ASSERT_TRUE(CreateSlideshowSubtitle(movie_));
    EXPECT_EQ(reader_.reads, reads + 1);
    // The subtitle is expected on the track below the picture; the picture's own track is searched
    // if nothing is there.
    PlayListEntry* title = FindObjectAtTrackPosition(movie_, 96000, FindTrackIndexOfObject(movie_, picture) + 1);
    if (title == nullptr) title = FindObjectAtTrackPosition(movie_, 96000, FindTrackIndexOfObject(movie_, picture));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title, picture);
    EXPECT_EQ(title->ple_StartZeit, 96000);
    EXPECT_EQ(title->ple_EndZeit, 144000);
    EXPECT_NE(title->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_NE(picture->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(other->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_NE(title->ple_GroupNumber, 0);
    EXPECT_EQ(title->ple_GroupNumber, picture->ple_GroupNumber);

    // A ticker with step 0 (taken as 1) runs extent x 4 frames and lengthens the picture.
    reader_.textFlags = 0x10;
    reader_.tickerStep = 0;
    PlayListEntry* second = Add(2, 400000, 410000, SI_FLAG_PICTURE);
    second->ple_SourceWidth = 360;
    second->ple_SourceHeight = 288;
    for (PlayListEntry* o : {picture, title}) o->ple_Flags &= ~PLE_SELECTED;
    Select(second);
    services_.focus = second;
    ASSERT_TRUE(CreateSlideshowSubtitle(movie_));
    PlayListEntry* ticker = nullptr;
    for (int32_t t = 0; Track(t) != nullptr; ++t) {
        PlayListEntry* o = FindObjectAtTrackPosition(movie_, 400000, t);
        // Requiring the exact start leaves out objects that merely cover position 400000.
        if (o != nullptr && o != second && o->ple_StartZeit == 400000) ticker = o;
    }
    ASSERT_NE(ticker, nullptr);
    const int32_t width = GetResizePosRectForProject(second, Track(2), movie_, 400000).right -
                          GetResizePosRectForProject(second, Track(2), movie_, 400000).left;
    ASSERT_GT(width, 0);
    // 48000 samples divided by 25 frames give 1920 per frame. A picture shown 100 pixels wide
    // would need 400 frames, or 768000 samples, and end at 1168000.
    const int32_t expectedEnd = 400000 + width * 4 * 1920;  // frames of 1920 samples at 48 kHz, 25 fps
    EXPECT_EQ(ticker->ple_EndZeit, expectedEnd);
    EXPECT_EQ(second->ple_EndZeit, expectedEnd);
    services_.focus = nullptr;
    // The view points to a local, so it is cleared before the project is torn down.
    movie_->pi_View = nullptr;
}

// Movement 0x10 or 0x20 is dropped when the text fits and kept when it does not: 300 wide letters
// are too long for one line, 40 lines too high. A title without movement stays as it is.
TEST_F(AddingTitles, TitlesFromPlainTextBecomeStaticWhenTheyFitTheSafeArea) {
    movie_->pi_AspectRatio = 16.0 / 9.0;
    movie_->pi_AntiCropOn = 1;
    for (int32_t& m : movie_->pi_AntiCrop) m = 10;
    struct Case {
        uint32_t movement;
        std::string text;
        uint32_t expectedMovement;
    };
    const std::string longLine(300, 'W');
    std::string manyLines;
    for (int i = 0; i < 40; ++i) manyLines += "Line\n";
    const Case cases[] = {
        {0x10, "Short news", 0},      {0x10, longLine, 0x10}, {0x20, "Two\nlines", 0},
        {0x20, manyLines, 0x20},      {0, "Plain", 0},
    };
    int32_t position = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        reader_.textFlags = c.movement;
        // The titles are 1000 long, so steps of 100000 keep the cases from meeting on a track.
        position += 100000;
        PlayListEntry* title = CreateTitleFromText(movie_, c.text, "title.tfx", position);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->ple_TitleTextFlags, c.expectedMovement);
        EXPECT_NE(GetTitleData(title)->td_Flags & kTitleUserText, 0u);
        plat::richtext::RichEdit control;
        LoadTitleIntoRichEdit(title, control);
        EXPECT_EQ(control.GetText().substr(0, 3), c.text.substr(0, 3));
        // Only a title that lost its movement has to be centred. The paragraph format is read for
        // the selection, so the first character is selected beforehand.
        if (c.movement != 0 && c.expectedMovement == 0) {
            control.SetSel(0, 1);
            plat::richtext::PARAFORMAT2 pf{};
            control.GetParaFormat(pf);
            EXPECT_EQ(pf.wAlignment, plat::richtext::PFA_CENTER);
        }
    }
    EXPECT_EQ(CreateTitleFromText(nullptr, "x", "title.tfx", 0), nullptr);
}

namespace {

// Switching formatKnown or areaKnown off makes the matching call fail, as for a plug-in that
// declares no such thing.
class FakePluginText final : public VideoPluginText {
public:
    bool GetText(PlayListEntry*, std::string& value) override {
        value = text;
        return true;
    }
    bool GetFormat(PlayListEntry*, PluginTextFormat& value) override {
        if (!formatKnown) return false;
        value = format;
        return true;
    }
    bool GetArea(PlayListEntry*, PluginTextArea& value) override {
        if (!areaKnown) return false;
        value = area;
        return true;
    }
    bool IsPreListening(ProjektInfo*) override { return preListening; }
    std::string text = "Breaking news";
    PluginTextFormat format;
    PluginTextArea area;
    bool formatKnown = true, areaKnown = false, preListening = false;
};

}  // namespace

TEST_F(AddingTitles, PluginTextBecomesAGroupedTitleAtTheObject) {
    FakePluginText plugin;
    SetVideoPluginText(&plugin);
    movie_->pi_AspectRatio = 16.0 / 9.0;
    plugin.format.face = "DejaVu Sans";
    plugin.format.textColour = 0x000000;  // black text on a title edited on black
    // Rich edit heights are in twips, a twentieth of a point, so 400 is 20 points. The same number
    // is expected in the title's text below, which shows that the height is passed on unscaled.
    plugin.format.height = 400;
    plugin.format.shadow = true;
    plugin.format.shadowColour = 0x202020;
    plugin.format.shadowX = 3;
    plugin.format.shadowY = 4;
    reader_.textFlags = 0;
    PlayListEntry* video = Add(1, 50000, 90000, SI_FLAG_VIDEO);
    const int32_t titleTrack = TitleTrack();
    // The second argument holds object flags that the new title has to carry, checked below
    // through bit 0x40000.
    ASSERT_TRUE(CreateTitleFromPluginText(video, 0x40000));
    PlayListEntry* title = FindObjectAtTrackPosition(movie_, 50000, titleTrack);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->ple_StartZeit, 50000);
    const TitleData& d = *GetTitleData(title);
    EXPECT_NE(d.td_Flags & kTitleShadow, 0u);
    EXPECT_EQ(d.td_ShadowColor, 0x202020u);
    EXPECT_EQ(d.td_ShadowX, 3);
    // The fill setting is stored although the border flag stays off.
    EXPECT_EQ(d.td_BorderFilled, 1);
    EXPECT_EQ(d.td_Flags & kTitleBorder, 0u);
    EXPECT_NE(d.td_Flags & kTitleUserText, 0u);
    EXPECT_NE(title->ple_Flags & 0x40000u, 0u);
    EXPECT_NE(title->ple_GroupNumber, 0);
    EXPECT_EQ(title->ple_GroupNumber, video->ple_GroupNumber);
    plat::richtext::RichEdit control;
    LoadTitleIntoRichEdit(title, control);
    EXPECT_EQ(control.GetText().substr(0, 13), "Breaking news");
    // Selects the word "Breaking", so the format read next is that of the inserted text.
    control.SetSel(0, 8);
    plat::richtext::CHARFORMAT2 cf{};
    control.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    EXPECT_EQ(cf.yHeight, 400);
    EXPECT_STREQ(cf.szFaceName, "DejaVu Sans");

    // Refused: a title already covers the object, an empty text, a pre-listening project.
    EXPECT_FALSE(CreateTitleFromPluginText(video, 0));
    PlayListEntry* other = Add(1, 200000, 240000, SI_FLAG_VIDEO);
    plugin.preListening = true;
    EXPECT_FALSE(CreateTitleFromPluginText(other, 0));
    // Each refusal is tried with the other causes removed, so the empty text alone has to be
    // enough for the next one.
    plugin.preListening = false;
    plugin.text.clear();
    EXPECT_FALSE(CreateTitleFromPluginText(other, 0));
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 200000, titleTrack), nullptr);

    // A ticker with a declared area becomes a static centred title; without
    // a plug-in nothing is made.
    plugin.text = "Short";
    plugin.areaKnown = true;
    plugin.area = PluginTextArea{false, 0.1, 0.1, 0.9, 0.3};
    reader_.textFlags = 0x10;
    ASSERT_TRUE(CreateTitleFromPluginText(other, 0));
    PlayListEntry* ticker = nullptr;  // on the track the ticker's file kind chooses
    for (int32_t t = 0; Track(t) != nullptr && ticker == nullptr; ++t)
        if (PlayListEntry* o = FindObjectAtTrackPosition(movie_, 200000, t); o != nullptr && o != other) ticker = o;
    ASSERT_NE(ticker, nullptr);
    ASSERT_NE(GetTitleData(ticker), nullptr);
    EXPECT_EQ(ticker->ple_TitleTextFlags, 0u);
    // Unregisters the local plug-in and at the same time sets up the last check, a call with none
    // registered.
    SetVideoPluginText(nullptr);
    EXPECT_FALSE(CreateTitleFromPluginText(Add(1, 400000, 440000, SI_FLAG_VIDEO), 0));
}
