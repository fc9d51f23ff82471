/*
 * Drives the edit page and the curve form page by calling their button, text and scroll handlers,
 * then compares the curve, the page's record and its view with worked numbers. The fixture's host
 * supplies the object, effect and range and counts snapshots, so a snapshot count tells how many
 * inputs really changed something. Both page fixtures lay the same three keys, 0.0, 0.2 and -0.1
 * at positions 0, 0.5 and 1, and the expected values derive from them. A separate table test
 * covers how an edit field's messages are sorted into events and answers.
 */
#include "engine/video/keyframes/ui/kfa_curve_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/video/keyframes/ui/tests/kfa_pages_test_support.h"
#include "model/arrangement/project_info.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"

namespace kfa_curve_pages_test {

using namespace vidcraft::video::keyframes;
using kfa_pages_test::PagesFixture;

// Scroll codes of WM_HSCROLL (the framework's control header cannot join the
// message box header in one file).
constexpr int SB_LINEUP = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_ENDSCROLL = 8;

class EditPage : public PagesFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the lines below write to its movie and curve.
        PagesFixture::SetUp();
        // 3 samples a frame: the 300-sample object is 100 frames long.
        movie_->pi_Periods = 75;
        movie_->pi_FrameRate = 25.0;
        Lay({{0.0, 0.0}, {0.5, 0.2}, {1.0, -0.1}});
    }
    // The original keys with one edit applied straight to them.
    RubberPairs Expected(const KfaRubberEdit& edit, std::initializer_list<std::pair<double, double>> original) {
        // This overwrites the fixture's curve, so a caller must read the page's result with Keys()
        // before asking for the expected keys.
        Lay(original);
        edit.Apply(pointer_);
        return Keys();
    }

    CKfaEditPage page_{host_};
};

// Three steps up and one down give 0.3 - 0.1 = 0.2. Applying that sum once to the original keys
// must give the same curve as four clicks, so rounding does not pile up from click to click.
TEST_F(EditPage, ParameterChangesApplyToTheCurveAsItWasBeforeThePage) {
    for (int id : {kKfaOffsetUp, kKfaOffsetUp, kKfaOffsetUp, kKfaOffsetDown}) EXPECT_TRUE(page_.OnCommand(id));
    const RubberPairs edited = Keys();
    // Each click counts, even though the offsets partly cancel.
    EXPECT_EQ(host_.snapshots, 4);
    EXPECT_EQ(host_.curveChanges, 4);
    EXPECT_EQ(page_.View().bias, "+20.00");

    KfaRubberEdit once;
    once.valueOffset = 0.2;
    ExpectSameKeys(edited, Expected(once, {{0.0, 0.0}, {0.5, 0.2}, {1.0, -0.1}}));
}

TEST_F(EditPage, OnlyThePagesOwnDifferenceIsTakenOut) {
    page_.OnCommand(kKfaOffsetUp);
    // A key changed elsewhere between two page edits stays changed.
    pointer_.Attach(object_, kfa_pages_test::kEffect);
    // The value goes to the position set just before, so these two calls cannot be swapped.
    pointer_.SetPosition(0.5);
    pointer_.SetValue(0.5);
    page_.OnCommand(kKfaOffsetUp);
    // 0.5 without the first edit's 0.1, then the whole offset of 0.2.
    EXPECT_NEAR(ValueAt(0.5), 0.6, 2.0 / 32768.0);
}

TEST_F(EditPage, AnotherRangeStartsANewEditOnTheEditedCurve) {
    page_.OnCommand(kKfaOffsetUp);
    // The key's 0.2 plus one step of 0.1. The tolerance is two steps of 1/32768.
    EXPECT_NEAR(ValueAt(0.5), 0.3, 2.0 / 32768.0);
    host_.start = 0.25;
    EXPECT_EQ(page_.CurrentRecord().valueOffset, 0.0);  // the range changed: defaults again
    page_.OnCommand(kKfaOffsetUp);
    // 0.2 from the key, 0.1 from the first edit and 0.1 from the second. Position 0.1, checked
    // next, lies before the new range start of 0.25 and so gets only the first edit: 0.04 + 0.1 =
    // 0.14.
    EXPECT_NEAR(ValueAt(0.5), 0.4, 2.0 / 32768.0);
    // The new edit started from the curve with the first edit in it.
    EXPECT_NEAR(ValueAt(0.1), 0.1 * 0.2 / 0.5 + 0.1, 2.0 / 32768.0);
}

TEST_F(EditPage, ButtonsChangeOneFieldEach) {
    // One frame is 3 of the object's 300 samples.
    EXPECT_NEAR(page_.FrameStep(), 0.01, 1e-12);
    struct Case {
        int id;
        double KfaRubberEdit::*field;
        double expected;
    };
    const Case cases[] = {
        {kKfaShiftLeft, &KfaRubberEdit::shift, -0.1},      {kKfaShiftRight, &KfaRubberEdit::shift, 0.1},
        {kKfaScaleUp, &KfaRubberEdit::valueScale, 1.1},    {kKfaScaleDown, &KfaRubberEdit::valueScale, 0.9},
        {kKfaStretchLess, &KfaRubberEdit::stretch, 0.8},   {kKfaStretchMore, &KfaRubberEdit::stretch, 1.2},
        {kKfaOffsetDown, &KfaRubberEdit::valueOffset, -0.1},
    };
    // Ten frames are 0.1 of the object; over a range of length 0.5 that makes a stretch step of
    // 0.2. The shift step stays at 0.1, as it is not divided by the range.
    host_.end = 0.5;  // stretch steps are 10 frames over the range's length
    for (const Case& c : cases) {
        // Without this the cases would add up: a shift left followed by a shift right would end at
        // 0 instead of 0.1.
        page_.ForgetAll();
        page_.OnCommand(c.id);
        EXPECT_NEAR(page_.CurrentRecord().*c.field, c.expected, 1e-12) << c.id;
    }
    page_.OnCommand(kKfaAdaptive);
    page_.OnCommand(kKfaOverwrite);
    EXPECT_TRUE(page_.CurrentRecord().adaptive);
    EXPECT_TRUE(page_.View().overwrite);
    // False tells the caller that the page did not take this command.
    EXPECT_FALSE(page_.OnCommand(3892));

    // An empty range stretches by 1.
    host_.start = host_.end = 0.5;
    page_.OnCommand(kKfaStretchMore);
    EXPECT_EQ(page_.CurrentRecord().stretch, 1.0);
}

TEST_F(EditPage, TypedValuesAndTheirDisplay) {
    page_.OnMoveSamples(30);
    // 30 of the object's 300 samples.
    EXPECT_NEAR(page_.CurrentRecord().shift, 0.1, 1e-12);
    EXPECT_EQ(page_.View().moveSamples, 30);
    page_.OnStretchSamples(150);
    // The range is the whole object here, so 150 samples halve its length.
    EXPECT_NEAR(page_.CurrentRecord().stretch, 0.5, 1e-12);
    EXPECT_EQ(page_.View().stretchSamples, 150);
    page_.OnAmplifyText(" 150 ");
    EXPECT_EQ(page_.View().amplify, "+150.00");
    page_.OnBiasText("-12.5");
    EXPECT_EQ(page_.View().bias, "-12.50");
    // One snapshot for each of the four typed fields; the checks that follow rely on this count
    // standing still.
    EXPECT_EQ(host_.snapshots, 4);

    // The same value again applies nothing; text that is no number reads as 0.
    page_.OnMoveSamples(30);
    page_.OnAmplifyText("150");
    EXPECT_EQ(host_.snapshots, 4);
    page_.OnAmplifyText("abc");
    EXPECT_EQ(page_.CurrentRecord().valueScale, 0.0);

    // Smoothing is typed as half its value, at most 1000 %; the slider stops at 2.
    page_.OnSmoothText("25");
    // 25 % is 0.25, doubled to 0.5. The slider shows smoothing times 5000, hence 2500, and its top
    // position 10000 stands for 2.0 even when the record holds more.
    EXPECT_DOUBLE_EQ(page_.CurrentRecord().smoothing, 0.5);
    EXPECT_EQ(page_.View().smoothSlider, 2500);
    EXPECT_EQ(page_.View().smooth, "+25.00");
    page_.OnSmoothText("1e9");
    EXPECT_DOUBLE_EQ(page_.CurrentRecord().smoothing, 2000.0);
    EXPECT_EQ(page_.View().smoothSlider, 10000);
}

// Each row starts from the smoothing the row before left behind, so their order matters. In slider
// units a line is 500, a page 5000, and top and bottom are small steps of 50 rather than jumps to
// the ends. Only the thumb code uses the position passed in.
TEST_F(EditPage, SmoothingSlider) {
    struct Step {
        int code;
        int position;
        double smoothing;
    };
    const Step steps[] = {
        {SB_LINEUP, 0, 0.0},          // below 0: unchanged
        {SB_LINEDOWN, 0, 0.1},        {SB_PAGEDOWN, 0, 1.1},  {SB_BOTTOM, 0, 1.11},
        {SB_THUMBTRACK, 9000, 1.8},   {SB_PAGEDOWN, 0, 2.0},  // limited to 10000
        {SB_ENDSCROLL, 0, 2.0},       {SB_TOP, 0, 1.99},      {SB_PAGEUP, 0, 0.99},
    };
    for (const Step& s : steps) {
        page_.OnSmoothScroll(s.code, s.position);
        EXPECT_NEAR(page_.CurrentRecord().smoothing, s.smoothing, 1e-9) << s.code;
    }
    // Nine scrolls, but the line up at 0 and the end of scrolling change nothing and take no
    // snapshot.
    EXPECT_EQ(host_.snapshots, 7);
}

TEST_F(EditPage, NothingWithoutObjectOrEffect) {
    const RubberPairs before = Keys();
    // The two ids just outside the valid range, one on either side.
    for (int32_t id : {-1, kKfaEffectCount}) {
        host_.effect = id;
        page_.OnCommand(kKfaOffsetUp);
        page_.OnBiasText("50");
        EXPECT_EQ(page_.CurrentRecord().valueOffset, 0.0);
    }
    // The effect is valid again, so from here only the missing object can stop the page.
    host_.effect = kfa_pages_test::kEffect;
    host_.object = nullptr;
    page_.OnCommand(kKfaOffsetUp);
    page_.OnMoveSamples(10);
    // With no object to measure, the frame step falls back to a fixed value.
    EXPECT_EQ(page_.FrameStep(), 0.004);
    page_.Refresh();
    EXPECT_EQ(page_.View().moveSamples, 0);
    EXPECT_EQ(host_.snapshots, 0);
    EXPECT_EQ(Keys(), before);
}

// Escape and Enter pressed, or no key named, get one dialog code; a letter or a key release gets
// the other. Losing the focus commits the text but stays unhandled, so the edit still receives the
// message.
TEST(KfaEditNotify, AnswersAndEvents) {
    const MSG escape{nullptr, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
    const MSG enter{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    const MSG letter{nullptr, WM_KEYDOWN, 'A', 0, 0, {}};
    const MSG escapeUp{nullptr, WM_KEYUP, VK_ESCAPE, 0, 0, {}};
    struct Case {
        UINT message;
        WPARAM wParam;
        const MSG* checked;
        KfaEditEvent event;
        bool handled;
        LRESULT result;
    };
    const Case cases[] = {
        {WM_GETDLGCODE, 0, nullptr, KfaEditEvent::None, true, 141},
        {WM_GETDLGCODE, 0, &escape, KfaEditEvent::None, true, 141},
        {WM_GETDLGCODE, 0, &enter, KfaEditEvent::None, true, 141},
        {WM_GETDLGCODE, 0, &letter, KfaEditEvent::None, true, 137},
        {WM_GETDLGCODE, 0, &escapeUp, KfaEditEvent::None, true, 137},
        {WM_KEYDOWN, VK_ESCAPE, nullptr, KfaEditEvent::Escape, true, 0},
        {WM_KEYDOWN, VK_RETURN, nullptr, KfaEditEvent::Commit, true, 0},
        {WM_KEYDOWN, 'A', nullptr, KfaEditEvent::None, false, 0},
        {WM_KILLFOCUS, 0, nullptr, KfaEditEvent::Commit, false, 0},
    };
    for (const Case& c : cases) {
        // A fresh answer for each case, so nothing carries over from the row before.
        KfaEditNotify answer;
        EXPECT_EQ(ClassifyEditNotify(c.message, c.wParam, c.checked, answer), c.event) << c.message;
        EXPECT_EQ(answer.handled, c.handled) << c.message;
        EXPECT_EQ(answer.result, c.result) << c.message;
    }
}

// ---------------------------------------------------------------------------

class CurveFormPage : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        Lay({{0.0, 0.0}, {0.5, 0.2}, {1.0, -0.1}});
        // Read back from the curve, so later comparisons use the values as the curve holds them.
        original_ = Keys();
    }
    // The file name is appended directly, so the folder string has to end with a separator. The
    // default shape is a hill of height 0.8.
    std::string Template(const std::string& name, const RubberPairs& shape = {{0.0, 0.0}, {0.5, 0.8}, {1.0, 0.0}}) {
        const std::string path = templates_ + name;
        EXPECT_TRUE(WriteRubberPairsTemplate(path, shape, 0));
        return path;
    }
    // Looks for the exact path string. A missing path is recorded as a failure and yields 0, the
    // empty item, because a fatal assertion cannot be used in a function that returns a value.
    size_t IndexOf(const std::string& path) {
        const auto& items = page_.TemplateList().Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i] == path) return i;
        }
        ADD_FAILURE() << path << " not listed";
        return 0;
    }
    std::vector<std::string> ListedNames() {
        std::vector<std::string> names;
        for (const std::string& item : page_.TemplateList().Items())
            names.push_back(std::filesystem::path(item).filename().string());
        return names;
    }

    CKfaCurveFormPage page_{host_};
    RubberPairs original_;
};

TEST_F(CurveFormPage, FrequencyAndAmplitudeEditsAndSliders) {
    struct Typed {
        const char* text;
        double frequency;
        int slider;
    };
    const Typed typed[] = {
        {"5", 0.05, -6505}, {"1000", 10.0, 5000}, {"20000", 200.0, 10000}, {"abc", 0.001, -10000},
        {"1e9", 1000.0, 10000},
    };
    for (const Typed& t : typed) {
        page_.OnFrequencyText(t.text);
        EXPECT_DOUBLE_EQ(page_.CurrentRecord().frequency, t.frequency) << t.text;
        EXPECT_EQ(page_.View().frequencySlider, t.slider) << t.text;
    }
    EXPECT_EQ(page_.View().frequency, "+100000.00");
    page_.OnAmplitudeText("not a number");
    EXPECT_EQ(page_.CurrentRecord().amplitude, 0.0);
    EXPECT_EQ(page_.View().amplitudeSlider, -10000);

    // Sliders work on log10 × 5000 and keep to -10000..10000.
    page_.OnAmplitudeScroll(SB_THUMBTRACK, 0);
    EXPECT_DOUBLE_EQ(page_.CurrentRecord().amplitude, 1.0);
    page_.OnAmplitudeScroll(SB_LINEDOWN, 0);
    EXPECT_NEAR(page_.CurrentRecord().amplitude, std::pow(10.0, 0.1), 1e-12);
    for (int i = 0; i < 3; ++i) page_.OnAmplitudeScroll(SB_PAGEDOWN, 0);
    // The line step left the slider at 500; pages of 5000 take it to 5500 and then to the limit of
    // 10000, which is 10 to the power of 2.
    EXPECT_NEAR(page_.CurrentRecord().amplitude, 100.0, 1e-9);
    const int snapshots = host_.snapshots;
    page_.OnAmplitudeScroll(SB_PAGEDOWN, 0);  // already at the end
    EXPECT_EQ(host_.snapshots, snapshots);
    page_.OnLoopToggled();
    EXPECT_TRUE(page_.View().loop);
}

TEST_F(CurveFormPage, TemplateListOrderAndTheEraseRule) {
    Template("alpha.moc");
    Template("Fade___02.moc");
    Template("Zoom___01.moc");
    Template("beta.MOC");
    std::ofstream(templates_ + "notes.txt") << "no template";
    std::filesystem::create_directories(templates_ + "folder.moc");

    page_.FillTemplateList();
    // The empty item leads. Zoom___01 precedes Fade___02 against the alphabet, and the plain names
    // follow. The extension matches in either case, while other files and folders are left out.
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"", "Zoom___01.moc", "Fade___02.moc", "alpha.moc", "beta.MOC"}));
    EXPECT_EQ(page_.TemplateList().Selected(), 0);
    EXPECT_FALSE(page_.CanErase());

    page_.OnTemplateSelected(IndexOf(templates_ + "Fade___02.moc"));
    // A template named in the numbered style cannot be erased, and OnErase returns without even
    // asking.
    EXPECT_FALSE(page_.CanErase());
    page_.OnErase();
    EXPECT_TRUE(host_.questions.empty());
    EXPECT_TRUE(std::filesystem::exists(templates_ + "Fade___02.moc"));

    page_.OnTemplateSelected(IndexOf(templates_ + "alpha.moc"));
    EXPECT_TRUE(page_.CanErase());
    // A refill keeps the selection.
    page_.FillTemplateList();
    EXPECT_EQ(page_.TemplateList().GetSelectedPath(), templates_ + "alpha.moc");
}

TEST_F(CurveFormPage, TemplatesReplaceEachOtherAndTheEmptyItemPutsBackTheKeys) {
    const std::string hill = Template("hill.moc");
    const std::string valley = Template("valley.moc", {{0.0, 0.0}, {0.5, -0.8}, {1.0, 0.0}});
    page_.FillTemplateList();
    host_.start = 0.25;
    host_.end = 0.75;

    page_.OnTemplateSelected(IndexOf(hill));
    EXPECT_EQ(page_.CurrentRecord().templateFile, hill);
    // Measured rather than written down, as the valley must mirror this height about 0.075, the
    // middle of the range's end values.
    const double hillTop = ValueAt(0.5);
    EXPECT_GT(hillTop, 0.5);
    page_.OnTemplateSelected(IndexOf(valley));
    // Laid over the keys the range had before the first template, not over the hill.
    EXPECT_LT(ValueAt(0.5), -0.5);
    // Both lie on the line between the range's end values (0.1 and 0.05).
    EXPECT_NEAR(ValueAt(0.5), 2 * 0.075 - hillTop, 3.0 / 32768.0);

    page_.OnTemplateSelected(0);
    EXPECT_TRUE(page_.CurrentRecord().templateFile.empty());
    ExpectSameKeys(Keys(), original_);
    // Going back to the empty item is an edit too and takes its own snapshot.
    EXPECT_EQ(host_.snapshots, 3);
}

TEST_F(CurveFormPage, LoadAddsTheChosenFile) {
    page_.FillTemplateList();
    page_.OnLoad();  // cancelled
    EXPECT_EQ(host_.snapshots, 0);
    ASSERT_EQ(host_.dialogs.size(), 1u);
    EXPECT_EQ(host_.dialogs[0].titleId, kKfaLoadTemplateTitle);
    EXPECT_EQ(host_.dialogs[0].folder, templates_);
    EXPECT_EQ(host_.dialogs[0].name, "*.moc");
    EXPECT_EQ(host_.dialogs[0].filterId, kKfaTemplateFilter);
    EXPECT_EQ(host_.dialogs[0].flags, kKfaFileDialogRead);

    const std::string elsewhere = TempPath("elsewhere.moc");
    ASSERT_TRUE(WriteRubberPairsTemplate(elsewhere, {{0.0, 0.0}, {0.5, 0.8}, {1.0, 0.0}}, 0));
    host_.dialogAnswer = 1;
    host_.dialogPath = elsewhere;
    page_.OnLoad();
    // A file from outside the template folder joins the list, is selected and is applied at once.
    EXPECT_EQ(page_.TemplateList().GetSelectedPath(), elsewhere);
    EXPECT_EQ(page_.CurrentRecord().templateFile, elsewhere);
    EXPECT_GT(ValueAt(0.5), 0.5);
}

TEST_F(CurveFormPage, SaveForcesTheExtensionAndAFailureLeavesTheList) {
    host_.start = 0.0;
    host_.end = 0.5;
    page_.FillTemplateList();
    host_.dialogAnswer = 1;
    host_.dialogPath = templates_ + "mine.txt";
    page_.OnSave();
    ASSERT_EQ(host_.dialogs.size(), 1u);
    EXPECT_EQ(host_.dialogs[0].titleId, kKfaSaveTemplateTitle);
    EXPECT_EQ(host_.dialogs[0].name, "preset.moc");
    EXPECT_EQ(host_.dialogs[0].flags, kKfaFileDialogWrite);
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"", "mine.moc"}));
    RubberPairs saved;
    ASSERT_TRUE(ReadRubberPairsTemplate(templates_ + "mine.moc", saved));
    // The saved half of the curve is spread over 0 to 1, so the key at 0.5 lands at 1.0; its value
    // 0.2 is not scaled.
    ExpectSameKeys(saved, {{0.0, 0.0}, {1.0, 0.2}});

    host_.dialogPath = templates_ + "missing/other.moc";
    page_.OnSave();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"", "mine.moc"}));
    EXPECT_EQ(host_.fileErrors, std::vector<std::string>{templates_ + "missing/other.moc"});
}

TEST_F(CurveFormPage, EraseAsksDeletesAndPutsBackTheKeys) {
    const std::string hill = Template("hill.moc");
    page_.FillTemplateList();
    page_.OnTemplateSelected(IndexOf(hill));
    ASSERT_GT(ValueAt(0.5), 0.5);

    page_.OnErase();  // answered No
    ASSERT_EQ(host_.questions.size(), 1u);
    EXPECT_NE(host_.questions[0].find("'hill.moc'"), std::string::npos);
    // The mask picks out the button set from the other bits of the box type.
    EXPECT_EQ(host_.questionTypes[0] & kfa_pages_test::kButtonsMask, kfa_pages_test::kButtonsYesNo);
    EXPECT_TRUE(std::filesystem::exists(hill));

    host_.questionAnswer = kfa_pages_test::kAnswerYes;
    page_.OnErase();
    EXPECT_FALSE(std::filesystem::exists(hill));
    EXPECT_TRUE(host_.fileErrors.empty());
    EXPECT_EQ(ListedNames(), std::vector<std::string>{""});
    EXPECT_TRUE(page_.CurrentRecord().templateFile.empty());
    ExpectSameKeys(Keys(), original_);
}

TEST_F(CurveFormPage, AnEraseFailureIsReportedAndTheCommandGoesOn) {
    const std::string hill = Template("hill.moc");
    page_.FillTemplateList();
    page_.OnTemplateSelected(IndexOf(hill));
    std::filesystem::remove(hill);  // gone behind the page's back
    host_.questionAnswer = kfa_pages_test::kAnswerYes;
    page_.OnErase();
    EXPECT_EQ(host_.fileErrors, std::vector<std::string>{hill});
    // The list is refilled even though deleting failed, so the vanished file leaves it and the
    // keys still return.
    EXPECT_EQ(ListedNames(), std::vector<std::string>{""});
    ExpectSameKeys(Keys(), original_);
}

}  // namespace kfa_curve_pages_test
