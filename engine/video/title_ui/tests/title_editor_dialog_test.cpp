// The title editor's logic: short title, length spin, colours and editing
// background, movement, centre, timers, OK, Cancel, "Apply to all", and the
// editor opened on a title object through the title editing entry.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/config/program_folders_settings.h"
#include "core/dialogs/requester_ui.h"
#include "engine/video/title_ui/title_editor_dialog.h"
#include "engine/video/title_ui/title_editor_runner.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_load_services.h"
#include "engine/video/title_editing/title_placement.h"
#include "engine/video/titles/title_render.h"
#include "engine/video/titles/title_text.h"
#include "engine/video/title_editing/title_utilities.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/import/load_file_as_object_services.h"
#include "model/media/media_loader_services.h"
#include "model/objects/object_queries.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "model/undo/undo_history.h"
#include "model/projects/takes/effect_files.h"
#include "model/projects/takes/object_files.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"

namespace title_editor_test {


// Makes title objects out of title files where the loader asks for them.
class TitleFileReader final : public IMediaLoaderServices {
public:
    // Stands in for the media loader: it reads the title file, has the test's callback place an
    // object and copies the file's text into new title data. The file's flags are not carried
    // over.
    PlayListEntry* ReadObjectFile(const char* path, HMMIO, ProjektInfo*, int32_t track, int32_t position, int32_t,
                                  uint32_t) override {
        TitleFile file;
        // The file is read before the object is added, so an unreadable file leaves nothing on the
        // track.
        if (!ReadTitleFile(path, file)) return nullptr;
        PlayListEntry* ple = add(track, position);
        if (ple == nullptr || !CreateTitleData(ple)) return nullptr;
        SetTitleRtf(*GetTitleData(ple), file.data->Text());
        return ple;
    }
    // Must be set before the first read, since calling an empty std::function throws. It decides
    // the length and track flags of the new object.
    std::function<PlayListEntry*(int32_t, int32_t)> add;
};

// The session plays a script on the dialog; the surroundings record the preview.
class ScriptedSession final : public TitleEditorSession {
public:
    // Takes the place of the modal loop: the script calls the dialog's handlers in turn, and when
    // it returns the session is over. Without a script the dialog simply gets no input.
    void Run(CVideoTitle& dialog) override {
        ++runs;
        if (script) script(dialog);
    }
    std::function<void(CVideoTitle&)> script;
    int runs = 0;
};

// Answers the dialog's questions to its surroundings and keeps what it was asked, so a test can
// check drawn positions and the font offered.
class RecordingHost final : public TitleEditorHost {
public:
    bool PreviewAvailable() override { return preview; }
    void DrawFrame(ProjektInfo*, int32_t position) override { frames.push_back(position); }
    // Returns true as if the user had confirmed; a test fills in the answer before calling OnFont.
    bool ChooseFont(const TitleFontChoice& initial, TitleFontChoice& chosen) override {
        asked = initial;
        chosen = answer;
        return true;
    }
    // Off by default. A test that wants playback turns it on before it opens the dialog.
    bool preview = false;
    std::vector<int32_t> frames;
    TitleFontChoice asked, answer;
};

// Builds the bytes of a title effect file in memory. The inserted chunk is an id and a zero
// length, 8 bytes in all; the explicit length given to std::string keeps the NUL bytes, which a
// plain C string would lose.
std::string TitleFileWith(const std::string& rtf, uint32_t flags) {
    TitleData* d = NewTitleData();
    SetTitleRtf(*d, rtf);
    d->td_Flags = flags;
    std::string bytes = TitleFileBytes(*d);
    DeleteTitleData(d);
    // A title effect file: the form's header chunk first, then the title's chunks.
    bytes.insert(12, std::string("STFX\0\0\0\0", 8));
    // The chunk was inserted after the size had been written, so the size must be computed again.
    // It leaves out the first 8 bytes, the id and the size field itself: a file of 108 bytes
    // stores 100.
    const uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
    // Written low byte first into bytes 4 to 7, whatever the machine's own byte order: 0x0123
    // becomes 23 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(size >> (8 * i));
    return bytes;
}

// Gives a test a project to put titles in, a temporary folder for title files and a recording
// host. Opening a dialog takes two steps, OnCreate and OnInitDialog; after that the tests call its
// handlers directly and compare the dialog's state with the object it edits.
class TitleEditorDialog : public query_test::QueryFixture {
protected:
    // The virtual clock makes timers exact: time moves when a test advances it, so 499 ms and 500
    // ms can be told apart.
    void SetUp() override {
        QueryFixture::SetUp();
        RegisterTitleDataHooks();
        plat::clock::UseVirtual(true);
        folder_ = TempFolder() + "/titles";
        std::filesystem::create_directories(folder_);
    }
    // The session, host and services that tests register are their own locals, so the global
    // pointers to them are cleared here. The record hooks go last because the base fixture's
    // teardown should still find them registered.
    void TearDown() override {
        SetTitleEditor(nullptr);
        ProgramTitleEditorRunner().SetSession(nullptr);
        ProgramTitleEditorRunner().SetHost(nullptr);
        SetMediaLoaderServices(nullptr);
        SetLoadFileServices(nullptr);
        SetFolderSetting(FolderSetting::Title, "");
        SetAppServices(nullptr);
        plat::clock::UseVirtual(false);
        QueryFixture::TearDown();
        RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    }
    // Start and length are in samples, and the end is their sum. Text is stored before the source
    // size is set by hand, which takes the place of a measuring pass.
    PlayListEntry* Title(int32_t start, int32_t length, const std::string& rtf = "{\\rtf1 Hello\\par}") {
        PlayListEntry* ple = Add(kTitleTrack, start, start + length, SI_FLAG_TITLE);
        if (ple == nullptr || !CreateTitleData(ple)) return nullptr;
        SetTitleRtf(*GetTitleData(ple), rtf);
        ple->ple_SourceWidth = 200;  // a measured title: it can move in the frame
        ple->ple_SourceHeight = 100;
        return ple;
    }
    // The host is a member of the fixture, so it outlives a dialog held by the test body. The
    // expectations here do not stop the test: a failure is reported and the dialog is still
    // returned.
    std::unique_ptr<CVideoTitle> Open(PlayListEntry* ple, bool newTitle = false) {
        auto dialog = std::make_unique<CVideoTitle>(movie_, ple, &host_, newTitle);
        EXPECT_EQ(dialog->OnCreate(), 0);
        EXPECT_TRUE(dialog->OnInitDialog(folder_, &kListArea));
        return dialog;
    }
    // Hands the due timers of the thread's queue to their windows.
    static void DeliverTimers() {
        // The filter takes WM_TIMER messages and nothing else, for whichever window of this thread
        // they belong to. Advancing the clock does not run the handlers by itself, so tests call
        // this after each advance.
        MSG msg;
        while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) DispatchMessage(&msg);
    }
    // Reads the text stored in the object through a fresh field. The dialog's own field may be
    // ahead of it while typing waits to be stored.
    static std::string PlainText(const PlayListEntry* ple) {
        plat::richtext::RichEdit field;
        LoadTitleIntoRichEdit(ple, field);
        return field.GetText();
    }
    // Samples per second of the project. Tests write times as multiples of it, so 5 / 2 of a rate
    // is 2.5 seconds and no fixed sample rate is assumed.
    int32_t Rate() const { return movie_->pi_Periods; }
    // Counts the objects on all tracks, so an object removed or left behind on another track shows
    // up as well.
    int ObjectCount() {
        int count = 0;
        for (int32_t t = 0; Track(t) != nullptr; ++t)
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                ++count;
        return count;
    }
    static constexpr int32_t kTitleTrack = 3;
    static constexpr RECT kListArea{0, 0, 200, 400};
    std::string folder_;
    RecordingHost host_;
};

}  // namespace title_editor_test

using title_editor_test::TitleEditorDialog;
namespace te = title_editor_test;

TEST(TitleEditorShortTitle, TheFirstLineWithTextTrimmedAndCut) {
    struct Case {
        const char* lines;
        const char* title;
    };
    const std::string sentence = "The quick brown fox jumps over the lazy dog ok";  // 45 characters
    // The cases keep a pointer into this string, so it must live as long as they do. Its three
    // leading blanks must be trimmed before the cut, or they would use up three of the 30
    // characters.
    const std::string tabbed = "\t  " + sentence + "\rsecond";
    // The limit is 30 characters: the sentence is cut exactly after "over". Control characters
    // within a line turn into spaces. The literal with \x01 is split in two because a hex escape
    // would otherwise take the following b as another digit. In the last row 30 characters of two
    // bytes each survive, 60 bytes in all, and XYZ goes.
    const Case cases[] = {
        {tabbed.c_str(), "The quick brown fox jumps over"},
        {"\r  \r\t\rTitle\r", "Title"},
        {" \t \r  ", ""},
        {"", ""},
        {"a\x01" "b\x7F" "c", "a b c"},
        // 29 characters, a space, then more: the cut's trailing space goes.
        {"abcdefghijklmnopqrstuvwxyzABC DEF", "abcdefghijklmnopqrstuvwxyzABC"},
        // Characters, not bytes, are counted; U+00FF stays.
        {"\xC3\xBF\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9XYZ",
         "\xC3\xBF\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(MakeShortTitle(c.lines), c.title) << c.lines;
}

// One sample past a whole second already counts as the next one: 96000 is 2 seconds, 96001 is 3.
// Zero and negative lengths give 0.
TEST(TitleEditorLengthSpin, WholeSecondsRoundedUp) {
    EXPECT_EQ(LengthSpinSeconds(120000, 48000), 3);  // 2.5 s
    EXPECT_EQ(LengthSpinSeconds(96000, 48000), 2);
    EXPECT_EQ(LengthSpinSeconds(96001, 48000), 3);
    EXPECT_EQ(LengthSpinSeconds(0, 48000), 0);
    EXPECT_EQ(LengthSpinSeconds(-5, 48000), 0);
    EXPECT_EQ(LengthSpinSeconds(96000, 0), 2);  // a rate of 0 counts as 48000
}

TEST_F(TitleEditorDialog, StartShowsTheTitleAndTypingIsStoredHalfASecondLater) {
    PlayListEntry* ple = Title(1000, Rate() * 5 / 2);
    ASSERT_NE(ple, nullptr);
    // Without a title object creation is refused with -1, the usual way a window says it cannot be
    // created.
    EXPECT_EQ(CVideoTitle(movie_, nullptr, nullptr).OnCreate(), -1);
    auto dialog = Open(ple);
    EXPECT_EQ(dialog->LengthSpin(), 3);
    EXPECT_EQ(dialog->TextField().GetText(), "Hello");
    // Opening puts this mark on the title data; the test that edits through the runner checks that
    // it is gone after OK.
    EXPECT_NE(GetTitleData(ple)->td_Flags & 0x40000000u, 0u);
    EXPECT_EQ(dialog->FrameColour(), 0xFFFFFFu);
    EXPECT_FALSE(dialog->PreviewEnabled());
    EXPECT_TRUE(dialog->Templates().Created());

    // The text is set in code, so the test sends the change notice itself. The notice flags the
    // title as user text at once but leaves the stored words alone until the timer fires.
    dialog->TextField().SetText("Good evening");
    dialog->OnTextChanged();
    EXPECT_NE(GetTitleData(ple)->td_Flags & kTitleUserText, 0u);
    // One millisecond short of the half second: the change is still pending and the object holds
    // the old words.
    plat::clock::Advance(499);
    te::TitleEditorDialog::DeliverTimers();
    EXPECT_TRUE(dialog->TextChanged());
    EXPECT_EQ(PlainText(ple), "Hello");
    // The 500th millisecond makes the timer due; its handler stores the text and clears the
    // pending state.
    plat::clock::Advance(1);
    te::TitleEditorDialog::DeliverTimers();
    EXPECT_FALSE(dialog->TextChanged());
    EXPECT_EQ(PlainText(ple), "Good evening");
}

TEST_F(TitleEditorDialog, PreviewPlaysFrameByFrameOnTheFrameTimerAndEndsOnAStill) {
    host_.preview = true;
    movie_->pi_FrameRate = 0.0;  // damaged project data: 25 frames a second
    // The length is a tenth of a second, so a frame at 120 ms would already lie past the end.
    PlayListEntry* ple = Title(0, Rate() / 10);  // 0.1 s: frames at 0, 40 and 80 ms
    auto dialog = Open(ple);
    // Frames drawn while the dialog opened are dropped, so the list below holds playback alone.
    host_.frames.clear();
    dialog->OnPreview();
    EXPECT_TRUE(dialog->Playing());
    EXPECT_EQ(dialog->PreviewButtonText(), "Stop");
    for (int i = 0; i < 4; ++i) {
        plat::clock::Advance(40);
        te::TitleEditorDialog::DeliverTimers();
    }
    const int32_t frame = Rate() / 25;
    // At 48000 samples a second a frame is 1920 and the title 4800 long. Position 0 is drawn
    // twice, then 1920 and 3840; the next, 5760, is past the end, so playback stops and leaves a
    // still from the middle, 2400.
    EXPECT_EQ(host_.frames, (std::vector<int32_t>{0, 0, frame, 2 * frame, Rate() / 20}));
    EXPECT_FALSE(dialog->Playing());
    EXPECT_EQ(dialog->PreviewButtonText(), "Preview");
    // A second press while playing only stops.
    dialog->OnPreview();
    dialog->OnPreview();
    EXPECT_FALSE(dialog->Playing());
}

TEST_F(TitleEditorDialog, ColoursSwitchTheEditingBackgroundAndAChosenBlackFontColourIsIgnored) {
    PlayListEntry* ple = Title(0, Rate());
    auto dialog = Open(ple);
    // A light colour would be unreadable on the white editing background, so the background turns
    // black. The two flags are masked together to show that exactly one of them is set.
    dialog->OnColour(0xF0F0F0);  // white text on white
    EXPECT_EQ(ple->ple_TitleEditFlags & (kTitleEditOnBlack | kTitleEditOnWhite), kTitleEditOnBlack);
    EXPECT_EQ(dialog->FrameColour(), 0u);
    // No timer has been delivered since the change, so finding the new colours in the stored title
    // shows that a colour is stored at once, unlike typing.
    plat::richtext::RichEdit stored;
    LoadTitleIntoRichEdit(ple, stored);
    stored.SetSel(0, -1);
    plat::richtext::CHARFORMAT2 cf{};
    stored.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    EXPECT_EQ(cf.crTextColor, 0xF0F0F0u);
    EXPECT_EQ(cf.crBackColor, 0u);
    dialog->OnColour(0x101010);  // black on black: back to white
    EXPECT_EQ(ple->ple_TitleEditFlags & (kTitleEditOnBlack | kTitleEditOnWhite), kTitleEditOnWhite);
    // Mid grey can be read on either background, so the current white one stays.
    dialog->OnColour(0x808080);  // grey changes nothing
    EXPECT_EQ(dialog->FrameColour(), 0xFFFFFFu);

    // The height of 240 is in tenths of a point: the button shows 24, and the rich edit field,
    // which counts in twentieths of a point, gets 480.
    host_.answer = {"Courier New", 240, 700, true, false, false, 0, 0, 0x000000};
    dialog->OnFont();
    // The font chooser is offered the colour in use. The black that comes back with the answer
    // does not replace it.
    EXPECT_EQ(host_.asked.colour, 0x808080u);
    dialog->TextField().SetSel(0, -1);
    dialog->TextField().GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    EXPECT_EQ(cf.yHeight, 480);
    EXPECT_NE(cf.dwEffects & plat::richtext::CFE_BOLD, 0u);
    EXPECT_EQ(cf.crTextColor, 0x808080u);  // black chosen: the colour stays
    // The button text follows the selection, so the notice is sent by hand after moving the caret.
    dialog->TextField().SetSel(0, 0);
    dialog->OnSelectionChanged();
    EXPECT_EQ(dialog->FontButtonText(), "Courier New, 24");
}

TEST_F(TitleEditorDialog, ATickerIsLeftAlignedUnwrappedAndCentredAcrossAndA3DDistortionKeepsTheMovement) {
    PlayListEntry* ple = Title(0, Rate(), "{\\rtf1\\qc Centred\\par}");
    auto dialog = Open(ple);
    dialog->OnAlignment(2);
    // The horizontal bar runs against X: 1 - 800 / 1000 is 0.2. The title is moved off centre
    // first so that the ticker's centring can be seen.
    dialog->OnHorizontalBar(800);  // X = 0.2
    EXPECT_NEAR(GetTitleRelX(ple), 0.2, 0.01);
    // The movement lives in bits 0xF0 of the text flags. A ticker also overrides the layout: the
    // text becomes left-aligned, X returns to the middle and the alignment controls are locked.
    dialog->OnMovement(3);  // ticker to the left
    EXPECT_EQ(ple->ple_TitleTextFlags & 0xF0u, 0x10u);
    EXPECT_FALSE(dialog->AlignmentEnabled());
    EXPECT_NEAR(GetTitleRelX(ple), 0.5, 0.01);
    plat::richtext::PARAFORMAT2 pf{};
    dialog->TextField().SetSel(0, -1);
    dialog->TextField().GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, plat::richtext::PFA_LEFT);
    // The handler is called directly, past the disabled control, and must refuse by itself.
    dialog->OnAlignment(1);  // refused while a ticker runs
    dialog->TextField().GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, plat::richtext::PFA_LEFT);
    // On its own this value would mean X = 0.1; X is nevertheless 0.5 once the ticker is switched
    // off.
    dialog->OnHorizontalBar(900);
    dialog->OnMovement(0);
    EXPECT_EQ(ple->ple_TitleTextFlags & 0xF0u, 0u);
    EXPECT_TRUE(dialog->AlignmentEnabled());
    EXPECT_NEAR(GetTitleRelX(ple), 0.5, 0.01);
    dialog->OnMovement(2);  // rolls down: centred vertically
    EXPECT_EQ(ple->ple_TitleTextFlags & 0xF0u, 0xA0u);
    EXPECT_EQ(dialog->MovementIndex(), 2);

    app_test::AppWithMainFrame app;
    SetAppServices(&app);
    // With this effect active a change that touches the ticker bit is refused: the flags and the
    // shown movement stay as they were, and one message tells the user why.
    SFXSetActive(ple, 101);
    dialog->OnMovement(3);
    EXPECT_EQ(ple->ple_TitleTextFlags & 0xF0u, 0xA0u);
    EXPECT_EQ(dialog->MovementIndex(), 2);
    const auto shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("3D distortion"), std::string::npos);
    // Going from 0xA0 to 0x20 changes the direction bit 0x80 and leaves the ticker bit 0x10 alone.
    dialog->OnMovement(1);  // up and down differ in no ticker bit: allowed
    EXPECT_EQ(ple->ple_TitleTextFlags & 0xF0u, 0x20u);
}

// The fader values count from one end, the standard scroll positions the
// paint gives the same bars from the other.
TEST_F(TitleEditorDialog, BarsAndTheirPaintedScrollPositionsCountFromOppositeEnds) {
    PlayListEntry* ple = Title(0, Rate());
    auto dialog = Open(ple);
    // The vertical bar follows Y directly, 700 giving 0.7, while the horizontal one is reversed,
    // 300 giving 0.7 as well. Both painted positions come out near 300, which is 1000 less a
    // thousand times the relative position.
    dialog->OnVerticalBar(700);
    dialog->OnHorizontalBar(300);
    EXPECT_NEAR(GetTitleRelY(ple), 0.7, 0.01);
    EXPECT_NEAR(GetTitleRelX(ple), 0.7, 0.01);
    int32_t h = 0, v = 0;
    dialog->PaintScrollPositions(h, v);
    EXPECT_NEAR(v, 300, 10);
    EXPECT_NEAR(h, 300, 10);
    EXPECT_EQ(dialog->VerticalBar(), 700);
    dialog->OnCentrePosition();
    EXPECT_EQ(dialog->VerticalBar(), 500);
    EXPECT_EQ(dialog->HorizontalBar(), 500);
}

TEST_F(TitleEditorDialog, EffectChecksSetTheirFlagWithDefaultsAndTheLengthSpinLengthensTheTitle) {
    PlayListEntry* ple = Title(0, 2 * Rate());
    // Set before the dialog opens, so that it starts on black and the white shadow colour counts
    // as the invisible one.
    ple->ple_TitleEditFlags = kTitleEditOnBlack;
    GetTitleData(ple)->td_ShadowColor = 0xFFFFFF;
    auto dialog = Open(ple);
    dialog->OnEffectCheck(0, true);
    EXPECT_NE(GetTitleData(ple)->td_Flags & kTitleShadow, 0u);
    EXPECT_EQ(GetTitleData(ple)->td_ShadowColor, 0u);
    EXPECT_EQ(GetTitleData(ple)->td_ShadowX, 3);
    // Switching off clears the flag that switching on had set.
    dialog->OnEffectCheck(0, false);
    EXPECT_EQ(GetTitleData(ple)->td_Flags & kTitleShadow, 0u);

    // The spin counts whole seconds while the length field counts samples. Either one changes the
    // object's end immediately, and a typed 1.5 seconds is not rounded up to the spin's step.
    dialog->OnLengthSpin(4);
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, 4 * Rate());
    EXPECT_EQ(dialog->LengthField(), 4 * Rate());
    dialog->OnLengthField(3 * Rate() / 2);  // typed: 1.5 s
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, 3 * Rate() / 2);
}

// A title lengthened in the editor (and kept with OK) is found by position
// in the part it grew by, also when its track held only short objects.
TEST_F(TitleEditorDialog, ALengthenedTitleIsFoundByPositionInItsNewPart) {
    // Two titles of one second share the track, starting at 0 and at 10 seconds, so the first can
    // grow to 4 seconds without touching the second.
    PlayListEntry* first = Title(0, Rate());
    PlayListEntry* later = Title(10 * Rate(), Rate());
    auto dialog = Open(first);
    dialog->OnLengthSpin(4);
    dialog->OnOK();
    ASSERT_EQ(first->ple_EndZeit - first->ple_StartZeit, 4 * Rate());
    // 3.5 seconds lies past the old end of the first title and within its new one; 10.5 seconds
    // must still find the second title.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 7 * Rate() / 2, kTitleTrack), first);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 21 * Rate() / 2, kTitleTrack), later);
}

TEST_F(TitleEditorDialog, OkWithoutLengthRemovesTheTitleAndCancelRestoresTheProject) {
    PlayListEntry* gone = Title(0, Rate());
    const int before = ObjectCount();
    {
        auto dialog = Open(gone);
        // A length of 0 is accepted while editing; the removal happens on OK, after which the
        // dialog has no object to hand out.
        dialog->OnLengthField(0);
        dialog->OnOK();
        EXPECT_TRUE(dialog->EndedWithOK());
        EXPECT_EQ(dialog->Object(), nullptr);
    }
    EXPECT_EQ(ObjectCount(), before - 1);

    PlayListEntry* ple = Title(5 * Rate(), Rate());
    movie_->pi_Size = 10 * Rate();  // the history keeps what lies within the project's length
    // Cancel goes back to this snapshot, so it is taken once the title and the project length are
    // in place and before the dialog changes anything.
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    auto dialog = Open(ple);
    dialog->OnMovement(3);
    dialog->OnLengthSpin(3);
    dialog->OnCancel();
    EXPECT_FALSE(dialog->EndedWithOK());
    // The restored title is asked from the dialog, since the pointer from before Cancel may no
    // longer be the one in the project.
    PlayListEntry* restored = dialog->Object();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->ple_EndZeit - restored->ple_StartZeit, Rate());
    EXPECT_EQ(restored->ple_TitleTextFlags & 0xF0u, 0u);
    // The snapshot dates from before the dialog opened, yet the title handed back carries the
    // editor's mark.
    EXPECT_NE(GetTitleData(restored)->td_Flags & 0x40000000u, 0u);
}

TEST_F(TitleEditorDialog, ApplyToAllKeepsEveryTitlesWordsAndGivesThemTheLook) {
    PlayListEntry* edited = Title(0, Rate(), "{\\rtf1 Main\\par}");
    PlayListEntry* other = Title(2 * Rate(), Rate(), "{\\rtf1 Credits\\par}");
    // An object that is no title: applying the look to the titles must pass it by and not give it
    // title data.
    PlayListEntry* clip = Add(1, 0, Rate());
    auto dialog = Open(edited);
    dialog->OnEffectCheck(1, true);
    dialog->OnMovement(3);
    dialog->OnColour(0x0000FF);
    // Applying to all also ends the dialog, with the same result as OK. Movement, border and
    // colour go over to the other title, while its own words stay.
    dialog->ApplyToAllTitles();
    EXPECT_TRUE(dialog->EndedWithOK());
    EXPECT_EQ(PlainText(other), "Credits");
    EXPECT_EQ(other->ple_TitleTextFlags & 0xF0u, 0x10u);
    EXPECT_NE(GetTitleData(other)->td_Flags & kTitleBorder, 0u);
    plat::richtext::RichEdit field;
    LoadTitleIntoRichEdit(other, field);
    field.SetSel(0, 3);
    plat::richtext::CHARFORMAT2 cf{};
    field.GetCharFormat(plat::richtext::SCF_SELECTION, cf);
    EXPECT_EQ(cf.crTextColor, 0x0000FFu);
    EXPECT_EQ(GetTitleData(clip), nullptr);
}

TEST_F(TitleEditorDialog, OpeningATitleRunsTheEditorAndTheRenderedResultHoldsTheEdit) {
    // A title template saved from a brightened title.
    PlayListEntry* model = Title(8 * Rate(), Rate(), "{\\rtf1 Template\\par}");
    // The brightness acts as a tracer: the edited title does not have it, so finding 140 there
    // later shows that the template's effects were carried over.
    SFXSetValue(model, RFX_BRIGHTNESS, 140, 1);
    // The template must be in the folder before the editor opens, because the script looks for it
    // as the first row under the root of the list.
    ASSERT_TRUE(WriteObjectEffectsFileAt(movie_, Track(kTitleTrack), model, folder_ + "/Shadowed.tfx",
                                         kTitlePresetHeaderId, 0, "Shadowed"));
    PlayListEntry* ple = Title(Rate(), 2 * Rate());
    te::ScriptedSession session;
    // Plays a whole editing visit: template, text, movement, length, OK. A failed ASSERT returns
    // from this lambda and not from the test, so the checks after EditTitleAt still run.
    session.script = [&](CVideoTitle& dialog) {
        TitleTreeList& list = *dialog.Templates().Control();
        const HTLITEM row = list.GetNextItem(list.GetRootItem(), kTreeListChild);
        ASSERT_NE(dialog.Templates().TemplatePath(row), nullptr);
        dialog.OnTemplateActivated(row);
        EXPECT_TRUE(SFXIsActive(dialog.Object(), RFX_BRIGHTNESS));
        // No time passes between typing and OK, so the storing timer never fires. OK has to store
        // the pending text itself, and the line break comes back as a single \r.
        dialog.TextField().SetText("Opening night\r\nat the hall");
        dialog.OnTextChanged();
        dialog.OnMovement(3);
        dialog.OnLengthSpin(4);
        dialog.OnOK();
    };
    // The runner needs a session to play the dialog and must itself be registered as the title
    // editor, since EditTitleAt reaches it through that registration.
    ProgramTitleEditorRunner().SetSession(&session);
    ProgramTitleEditorRunner().SetHost(&host_);
    SetTitleEditor(&ProgramTitleEditorRunner());
    SetFolderSetting(FolderSetting::Title, folder_.c_str());

    EXPECT_TRUE(EditTitleAt(ple, movie_));
    EXPECT_EQ(session.runs, 1);
    EXPECT_EQ(PlainText(ple), "Opening night\rat the hall");
    EXPECT_EQ(ple->ple_TitleTextFlags & 0xF0u, 0x10u);
    EXPECT_EQ(ple->ple_FXValues[RFX_BRIGHTNESS], 140);
    EXPECT_NE(GetTitleData(ple)->td_Flags & 0x10000000u, 0u);
    EXPECT_EQ(GetTitleData(ple)->td_Flags & 0x60000000u, 0u);  // the editing marks are gone
    EXPECT_NEAR(GetTitleRelX(ple), 0.5, 0.01);
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, 4 * Rate());
    // The object takes its name from the first line of the text, by the short title rule.
    EXPECT_STREQ(ple->ple_Name, "Opening night");
    // Rendering the stored title shows that the saved text and settings can be drawn. The caller
    // owns the returned frame and releases it.
    IQZVideoFrame* frame = CreateBitmapFromRTF(ple, 720, 576, 4.0 / 3.0);
    ASSERT_NE(frame, nullptr);
    frame->Release();
}

TEST_F(TitleEditorDialog, CancelOnAFreshTitleRemovesIt) {
    // Binary mode keeps the bytes from being changed by newline translation. The stream is a
    // temporary and closes at the end of this statement, so the file is complete before anything
    // reads it.
    std::ofstream(folder_ + "/title.tfx", std::ios::binary) << te::TitleFileWith("{\\rtf1 New\\par}", 0);
    SetFolderSetting(FolderSetting::Title, folder_.c_str());
    te::TitleFileReader reader;
    reader.add = [this](int32_t track, int32_t position) { return Add(track, position, position + Rate(), SI_FLAG_TITLE); };
    SetMediaLoaderServices(&reader);
    SetLoadFileServices(&TitleLoadServices());
    te::ScriptedSession session;
    bool wasNew = false;
    session.script = [&](CVideoTitle& dialog) {
        dialog.TextField().SetText("typed and dropped");
        dialog.OnTextChanged();
        // Read inside the script because the insertion is in progress while the editor runs; after
        // AddDefaultTitleObject returns it would be too late.
        wasNew = IsTitleInsertRunning();
        dialog.OnCancel();
    };
    ProgramTitleEditorRunner().SetSession(&session);
    SetTitleEditor(&ProgramTitleEditorRunner());
    const int before = ObjectCount();
    // The null result alone could also mean a failed load. The session's run count shows that the
    // title was loaded and edited before Cancel removed it.
    EXPECT_EQ(AddDefaultTitleObject(movie_, 2000), nullptr);
    EXPECT_EQ(session.runs, 1);
    EXPECT_TRUE(wasNew);
    EXPECT_EQ(ObjectCount(), before);
    // Without a session nobody can edit: the editor is not available.
    ProgramTitleEditorRunner().SetSession(nullptr);
    EXPECT_FALSE(ProgramTitleEditorRunner().Available());
}

TEST_F(TitleEditorDialog, CancelOnANewTitleAsksForItsRemovalWithTheTitlesMadeBesideIt) {
    PlayListEntry* ple = Title(0, Rate());
    PlayListEntry* made = Title(2 * Rate(), Rate());  // made by the file-information dialog
    // This bit marks a title made along with the new one. Cancel deletes the marked title itself,
    // which accounts for the one object missing below.
    GetTitleData(made)->td_Flags |= 0x20000000u;
    PlayListEntry* kept = Title(4 * Rate(), Rate());
    const int before = ObjectCount();
    auto dialog = std::make_unique<CVideoTitle>(movie_, ple, &host_, true);
    ASSERT_TRUE(dialog->OnInitDialog(folder_, &kListArea));
    dialog->OnCancel();
    EXPECT_TRUE(dialog->EndedByRemoval());
    // The new title is not deleted by the dialog: it stays in place with 0x80000000 added to the
    // editing mark, a request its caller has to carry out.
    EXPECT_EQ(dialog->Object(), ple);
    EXPECT_EQ(GetTitleData(ple)->td_Flags & 0xC0000000u, 0xC0000000u);
    EXPECT_EQ(ObjectCount(), before - 1);
    // Shows that the unmarked title survived, which the object count alone could not tell.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 4 * Rate() + 10, kTitleTrack), kept);

    // Opened from the image size dialog there is no "Delete track".
    PlayListEntry* other = Title(8 * Rate(), Rate());
    // The last argument says that the dialog was opened from the image size dialog.
    CVideoTitle fromSize(movie_, other, &host_, false, true);
    ASSERT_TRUE(fromSize.OnInitDialog(folder_, &kListArea));
    EXPECT_FALSE(fromSize.ControlEnabled(title_editor::kDeleteTrack));
    // Calling the handler directly shows that the refusal does not rest on the disabled button
    // alone: the dialog stays open.
    fromSize.OnDeleteTrack();
    EXPECT_FALSE(fromSize.Ended());
    fromSize.OnAs3DTitle();
    EXPECT_TRUE(fromSize.EndedByRemoval());
    // This way out asks for removal like Cancel on a new title, but adds 0x02000000, so the caller
    // can tell the two apart.
    EXPECT_EQ(GetTitleData(other)->td_Flags & 0xC2000000u, 0xC2000000u);
}
