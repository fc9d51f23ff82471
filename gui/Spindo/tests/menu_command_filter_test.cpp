// The menu command filter: every rule against a scripted program state, and
// the default state's answers from real projects and objects of the model.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gui/Spindo/menu_command_filter.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace menu_command_filter_test {

// The program state as plain values; a row of the table changes some.
struct ScriptedState : IMenuCommandState {
    // The values a row starts from: a project in draw mode 1 whose current object is valid audio
    // with a sample record and a current overview. No reader, editor, logo or package is there,
    // and there are two skins. Changing a default changes what the rows that rely on it prove.
    bool project = true;
    uint32_t projectFlags = 0;
    int32_t drawMode = 1;
    bool valid = true;
    uint32_t mediaKind = SI_FLAG_RAM;
    bool sampleRecord = true;
    uint32_t channelWord = 0;
    std::optional<int32_t> readerKind;
    // In the three-way answers a rule passes on one definite value: kNo for a stale overview and
    // for a hidden monitor, kYes for a changed layout and for the main preview. kUnknown is
    // neither, so the rows expect a refusal for it.
    StateAnswer overviewCurrent = StateAnswer::kYes;
    bool partnerReader = false;
    TagRecordRead tagRecord = TagRecordRead::kFailed;
    // Independent of mediaKind: a script that turns the object into video leaves this true.
    // Command 33212 of rule 2 depends on it.
    bool objectAudio = true;
    // Mode 0 has the "second word bit 4", modes 1 and 2 the storyboard bit.
    std::optional<std::array<DrawModeFlags, 4>> drawModes =
        std::array<DrawModeFlags, 4>{{{0x100, 4}, {0x100, 0}, {0x100, 4}, {0, 0}}};
    bool audioEditor = false;
    // 0 means none is found; 1 and 2 are versions that enable different commands, 35096 with 1 and
    // 33213 with 2.
    int32_t photoEditor = 0;
    int32_t commercialFile = 0;
    bool logo = false;
    bool package0 = false;
    bool package1 = false;
    int32_t skins = 2;
    // Index of a gap among the skins; -1 leaves no gap, so indexes 0 to skins - 1 exist.
    int32_t missingSkin = -1;
    int32_t previewMode = 0;
    StateAnswer slotOneMain = StateAnswer::kYes;
    StateAnswer layoutChanged = StateAnswer::kYes;
    StateAnswer dockedHidden = StateAnswer::kNo;

    bool HasCurrentProject() override { return project; }
    uint32_t ProjectFlags() override { return projectFlags; }
    int32_t ProjectDrawMode() override { return drawMode; }
    bool CurrentObjectIsValid() override { return valid; }
    uint32_t CurrentObjectMediaKind() override { return mediaKind; }
    bool CurrentObjectHasSampleRecord() override { return sampleRecord; }
    uint32_t CurrentObjectChannelWord() override { return channelWord; }
    std::optional<int32_t> CurrentObjectReaderKind() override { return readerKind; }
    StateAnswer CurrentObjectOverviewIsCurrent() override { return overviewCurrent; }
    bool PartnerHasMediaReader() override { return partnerReader; }
    TagRecordRead ReadPartnerTagRecord() override { return tagRecord; }
    bool IsCurrentObjectAudio() override { return objectAudio; }
    std::optional<std::array<DrawModeFlags, 4>> GetDrawModeTable() override { return drawModes; }
    bool IsExternalAudioEditorPresent() override { return audioEditor; }
    int32_t FindPhotoEditorProgram() override { return photoEditor; }
    bool FindCommercialFile(int32_t n) override { return n == commercialFile; }
    bool HasCreationLogo() override { return logo; }
    bool IsAddOnPackagePresent(int32_t p) override { return p == 0 ? package0 : package1; }
    int32_t CountMainFrameSkins() override { return skins; }
    // Indexes count from 0: with two skins, 34833 asks for index 1 and passes, while 34834 asks
    // for index 2 and is refused.
    bool MainFrameSkinExists(int32_t skin) override { return skin >= 0 && skin < skins && skin != missingSkin; }
    int32_t GetMainPreviewModeFlag() override { return previewMode; }
    StateAnswer IsSlotOnePreviewTheMain() override { return slotOneMain; }
    StateAnswer IsLayoutChanged() override { return layoutChanged; }
    StateAnswer IsCurrentWindowDockedAndHidden() override { return dockedHidden; }
};

// One case: script changes a fresh default state, then the command id is tested against it. The
// text is printed with the id on failure, which tells apart rows that share an id.
struct Row {
    const char* what;
    std::function<void(ScriptedState&)> script;
    uint32_t id;
    bool expected;
};

// The fake answers each question by itself, so the object's fields must be cleared too; otherwise
// a row would describe a valid object in no project.
void NoProject(ScriptedState& s) {
    s.project = false;
    s.valid = false;
    s.mediaKind = 0;
    s.sampleRecord = false;
}
// Changes the media kind alone. The reader stays empty, so rule 9 rows that need one set it after
// this call.
void VideoObject(ScriptedState& s) { s.mediaKind = SI_FLAG_VIDEO; }
auto Keep = [](ScriptedState&) {};

// A rule can accept, refuse or fall through, and its checks have an order: 34409 is refused
// without a project although NoProject clears the sample record as well, while a valid object
// without a sample record lets the command through. Passing one rule does not settle a command
// either: 33320 satisfies rule 21 when the layout has changed, but is still refused when rule 23
// finds another preview in slot 1.
TEST(MenuCommandFilter, EveryRuleDecidesItsCommandsAgainstTheProgramState) {
    // The rows of rule 11 depend on the draw mode table. With a project, 33507, 33508 and 35238
    // pass where the mode has 0x100 in its first word and is not the first mode with 4 in the
    // second. Mode 1 has 0x100 and passes, mode 0 is the first with 4 and fails, mode 2 has 4 as
    // well but comes later and passes, and mode 3 has neither and fails. 34679, 34680 and 35239
    // get the opposite, also for mode 4, which is outside the table.
    const std::vector<Row> rows = {
        {"a separator passes even with nothing there", NoProject, 0, true},
        {"a separator passes a refusing state", [](ScriptedState& s) { s.previewMode = 1; }, 0, true},
        {"a command no rule names", Keep, 40000, true},
        {"rule 1 always refuses", Keep, 33338, false},
        {"rule 1, last of its list", Keep, 34850, false},
        {"rule 2 without an audio editor", Keep, 33161, false},
        {"rule 2 with one", [](ScriptedState& s) { s.audioEditor = true; }, 33161, true},
        {"rule 2 edit externally needs audio", [](ScriptedState& s) { s.audioEditor = true; s.objectAudio = false; },
         33212, false},
        {"rule 2 edit externally", [](ScriptedState& s) { s.audioEditor = true; }, 33212, true},
        {"rule 3 photo designer, version 1", [](ScriptedState& s) { s.photoEditor = 1; }, 33213, false},
        {"rule 3 photo designer, version 2", [](ScriptedState& s) { s.photoEditor = 2; }, 33213, true},
        {"rule 3 external editor, version 1", [](ScriptedState& s) { s.photoEditor = 1; }, 35096, true},
        {"rule 3 external editor, version 2", [](ScriptedState& s) { s.photoEditor = 2; }, 35096, false},
        {"rule 3 without a photo editor", Keep, 35096, false},
        {"rule 4 always refuses", Keep, 33586, false},
        {"rule 5 commercial file 2 found", [](ScriptedState& s) { s.commercialFile = 2; }, 34203, true},
        {"rule 5 only file 2 found", [](ScriptedState& s) { s.commercialFile = 2; }, 34204, false},
        {"rule 6 preview size with the mode flag", [](ScriptedState& s) { s.previewMode = 1; }, 34983, false},
        {"rule 6 preview size without it", Keep, 34983, true},
        {"rule 6 stretch with the mode flag", [](ScriptedState& s) { s.previewMode = 1; }, 34265, true},
        {"rule 6 stretch without it", Keep, 34265, false},
        {"rule 6 show controls without it", Keep, 34267, false},
        {"rule 7 always refuses", Keep, 52349, false},
        {"rule 8 stale overview of audio", [](ScriptedState& s) { s.overviewCurrent = StateAnswer::kNo; }, 34409, true},
        {"rule 8 current overview", Keep, 34409, false},
        {"rule 8 overview code not there",
         [](ScriptedState& s) { s.overviewCurrent = StateAnswer::kUnknown; }, 34409, false},
        {"rule 8 no project", NoProject, 34409, false},
        {"rule 8 invalid object", [](ScriptedState& s) { s.valid = false; s.overviewCurrent = StateAnswer::kNo; },
         34409, false},
        {"rule 8 video object", [](ScriptedState& s) { VideoObject(s); s.overviewCurrent = StateAnswer::kNo; }, 34409,
         false},
        {"rule 8 without a sample record falls through", [](ScriptedState& s) { s.sampleRecord = false; }, 34409,
         true},
        {"rule 9 frame table of a kind-4 reader", [](ScriptedState& s) { VideoObject(s); s.readerKind = 4; }, 35092,
         true},
        {"rule 9 kind 0xA000000", [](ScriptedState& s) { VideoObject(s); s.readerKind = 0xA000000; }, 35092, true},
        {"rule 9 another kind", [](ScriptedState& s) { VideoObject(s); s.readerKind = 1; }, 35092, false},
        {"rule 9 without a reader", VideoObject, 35092, false},
        {"rule 9 audio object", [](ScriptedState& s) { s.readerKind = 4; }, 35092, false},
        {"rule 9 no project", NoProject, 35092, false},
        {"rule 10 zoom of video in a flagged project",
         [](ScriptedState& s) { VideoObject(s); s.projectFlags = 0x800000; }, 33503, false},
        {"rule 10 pan of audio in a flagged project", [](ScriptedState& s) { s.projectFlags = 0x800000; }, 33520,
         true},
        {"rule 10 zoom of video, project not flagged", VideoObject, 33503, true},
        {"rule 11 storyboard mode 1", Keep, 33507, true},
        {"rule 11 track command in mode 1", Keep, 34679, false},
        {"rule 11 mode 2 is not the first with bit 4", [](ScriptedState& s) { s.drawMode = 2; }, 35238, true},
        {"rule 11 mode 0 is the first with bit 4", [](ScriptedState& s) { s.drawMode = 0; }, 33508, false},
        {"rule 11 mode 0, track command", [](ScriptedState& s) { s.drawMode = 0; }, 35239, true},
        {"rule 11 mode 3 lacks the storyboard bit", [](ScriptedState& s) { s.drawMode = 3; }, 33507, false},
        {"rule 11 mode out of range", [](ScriptedState& s) { s.drawMode = 4; }, 34680, true},
        {"rule 11 arranger not there", [](ScriptedState& s) { s.drawModes.reset(); }, 33507, false},
        {"rule 11 no project falls through", NoProject, 33507, true},
        {"rule 11 no project falls through, track", NoProject, 34679, true},
        {"rule 12 without a logo", Keep, 34731, false},
        {"rule 13 package 1", [](ScriptedState& s) { s.package1 = true; }, 36907, true},
        {"rule 13 package 0 absent", [](ScriptedState& s) { s.package1 = true; }, 36906, false},
        {"rule 14 first skin of two", Keep, 34832, true},
        {"rule 14 second skin of two", Keep, 34833, true},
        {"rule 14 a skin that does not exist", Keep, 34834, false},
        {"rule 14 a missing skin", [](ScriptedState& s) { s.missingSkin = 1; }, 34833, false},
        {"rule 15 always refuses", Keep, 35100, false},
        {"rule 16 cut to fit for a video", VideoObject, 35176, false},
        {"rule 16 cut to fit for a picture", [](ScriptedState& s) { s.mediaKind = SI_FLAG_PICTURE; }, 35176, true},
        {"rule 16 no project falls through", NoProject, 35176, true},
        {"rule 17 always refuses", Keep, 57668, false},
        {"rule 18 display channels read",
         [](ScriptedState& s) { s.channelWord = 0x80000000; s.partnerReader = true; s.tagRecord = TagRecordRead::kRead; },
         36788, true},
        {"rule 18 display channels, own reader's failure",
         [](ScriptedState& s) {
             // Same channel word and partner reader as in the row that passes; only the tag record
             // differs. Display needs kRead, so a failure of the own reader refuses it.
             s.channelWord = 0x80000000;
             s.partnerReader = true;
             s.tagRecord = TagRecordRead::kFailedOwnReader;
         },
         36788, false},
        {"rule 18 extract channels, own reader's failure",
         [](ScriptedState& s) {
             // Extraction is wider than display: it accepts 0x10000000 where display asks for the
             // top bit, and it accepts the own reader's failure.
             s.channelWord = 0x10000000;
             // Must be set, since the default is false and the rule refuses a partner without a
             // reader even when the record could be read.
             s.partnerReader = true;
             s.tagRecord = TagRecordRead::kFailedOwnReader;
         },
         35212, true},
        {"rule 18 display needs the top bit",
         [](ScriptedState& s) { s.channelWord = 0x10000000; s.partnerReader = true; s.tagRecord = TagRecordRead::kRead; },
         36788, false},
        {"rule 18 partner without a reader",
         [](ScriptedState& s) { s.channelWord = 0x80000000; s.tagRecord = TagRecordRead::kRead; }, 35212, false},
        {"rule 18 no project", NoProject, 36788, false},
        {"rule 19 volume without a project", NoProject, 35231, false},
        {"rule 19 volume with one", Keep, 35232, true},
        {"rule 20 always refuses", Keep, 34951, false},
        {"rule 21 default layout, layout changed", Keep, 33320, true},
        {"rule 21 layout unchanged", [](ScriptedState& s) { s.layoutChanged = StateAnswer::kNo; }, 33320, false},
        {"rule 21 layout manager not there",
         [](ScriptedState& s) { s.layoutChanged = StateAnswer::kUnknown; s.dockedHidden = StateAnswer::kUnknown; },
         33320, false},
        {"rule 21 changed but failing rule 23",
         [](ScriptedState& s) { s.slotOneMain = StateAnswer::kNo; }, 33320, false},
        {"rule 21 program monitor docked and hidden",
         [](ScriptedState& s) { s.dockedHidden = StateAnswer::kYes; }, 34214, false},
        {"rule 21 program monitor shown", Keep, 34214, true},
        {"rule 21 program monitor without a layout manager",
         [](ScriptedState& s) { s.dockedHidden = StateAnswer::kUnknown; }, 34214, false},
        {"rule 22 always refuses", Keep, 35385, false},
        {"rule 23 time colours with the main preview", Keep, 33156, true},
        {"rule 23 another preview in slot 1", [](ScriptedState& s) { s.slotOneMain = StateAnswer::kNo; }, 34293,
         false},
        {"rule 23 no preview windows", [](ScriptedState& s) { s.slotOneMain = StateAnswer::kUnknown; }, 33312, false},
        {"rule 24 always refuses", Keep, 52580, false},
        {"rule 24 image size, also refused without rule 10", Keep, 34306, false},
    };
    // Each row gets a new state, so no change leaks into the next one. EXPECT lets the loop go on
    // after a failure, so one run reports all failing rows.
    for (const Row& row : rows) {
        ScriptedState state;
        row.script(state);
        EXPECT_EQ(IsMenuCommandAvailable(row.id, state), row.expected) << row.what << " (" << row.id << ")";
    }
}

// Skin n has the id 34832 + n, for n from 0 to 9. With one skin there is nothing to choose from,
// so even 34832 is refused although skin 0 exists.
TEST(MenuCommandFilter, OneMainFrameSkinRefusesAllTenSkinCommands) {
    ScriptedState state;
    state.skins = 1;
    for (uint32_t id = 34832; id <= 34841; ++id) EXPECT_FALSE(IsMenuCommandAvailable(id, state)) << id;
    state.skins = 10;
    for (uint32_t id = 34832; id <= 34841; ++id) EXPECT_TRUE(IsMenuCommandAvailable(id, state)) << id;
}

// The index is id - 34982, so the last one is 34995 - 34982 = 13. The ids just outside both ends
// give -1, which pins the range.
TEST(MenuCommandFilter, PreviewSizeCommandsAreTheFourteenFixedSizes) {
    EXPECT_EQ(FindPreviewSizeCommand(34981), -1);
    EXPECT_EQ(FindPreviewSizeCommand(34982), 0);
    EXPECT_EQ(FindPreviewSizeCommand(34995), 13);
    EXPECT_EQ(FindPreviewSizeCommand(34996), -1);
}

// The default state over the model's real projects: the fixture's movie as
// the current project, its selected object the current object.
class DefaultMenuCommandStateTest : public query_test::QueryFixture {
protected:
    // Asked directly for single answers, while IsMenuCommandAvailable with an id alone uses the
    // installed state or the default one.
    DefaultMenuCommandState state_;
};

TEST_F(DefaultMenuCommandStateTest, WithoutAProjectTheProjectRulesRefuseOrFallThrough) {
    EXPECT_FALSE(state_.HasCurrentProject());
    EXPECT_FALSE(state_.CurrentObjectIsValid());
    EXPECT_FALSE(state_.CurrentObjectHasSampleRecord());
    EXPECT_EQ(state_.CurrentObjectReaderKind(), std::nullopt);
    EXPECT_FALSE(state_.PartnerHasMediaReader());
    EXPECT_EQ(state_.ReadPartnerTagRecord(), TagRecordRead::kFailed);
    // The results agree with the NoProject rows of the table: 34409, 35092, 35231 and 36788 are
    // refused because their rules need a project, while 33507, 34679 and 35176 fall through and
    // pass.
    for (auto [id, expected] : std::vector<std::pair<uint32_t, bool>>{
             {0, true}, {34409, false}, {35092, false}, {35231, false}, {33507, true}, {34679, true},
             {36788, false}, {35176, true}, {40000, true}}) {
        EXPECT_EQ(IsMenuCommandAvailable(id), expected) << id;
    }
}

TEST_F(DefaultMenuCommandStateTest, TheCurrentObjectIsReadFromTheModel) {
    host_.current = movie_;  // the main frame's current project
    EXPECT_TRUE(state_.HasCurrentProject());
    EXPECT_FALSE(state_.CurrentObjectIsValid()) << "nothing selected";
    PlayListEntry* sound = Select(Add(0, 0, 100, SI_FLAG_RAM));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(state_.CurrentObjectIsValid());
    EXPECT_TRUE(state_.CurrentObjectHasSampleRecord());
    EXPECT_NE(state_.CurrentObjectMediaKind() & 0x23, 0u);
    EXPECT_TRUE(state_.IsCurrentObjectAudio());
    // The overview code is not linked into the GUI tests: the stand-in knows
    // nothing, so "Create wave form" stays out of the menu.
    EXPECT_EQ(state_.CurrentObjectOverviewIsCurrent(), StateAnswer::kUnknown);
    EXPECT_FALSE(IsMenuCommandAvailable(34409));
    // A video object without a reader: no frame table.
    sound->ple_Flags &= ~PLE_SELECTED;
    PlayListEntry* video = Select(Add(1, 500, 600, SI_FLAG_VIDEO));  // no sound beside it
    ASSERT_NE(video, nullptr);
    EXPECT_NE(state_.CurrentObjectMediaKind() & SI_FLAG_VIDEO, 0u);
    EXPECT_FALSE(state_.IsCurrentObjectAudio());
    // The kind is right for rule 9, so the refusal comes from the missing reader.
    EXPECT_FALSE(IsMenuCommandAvailable(35092));
    // Multicam mode (the second flag word's bit) takes the video object's zoom
    // and pan away; the first word's bit of the same value does not.
    const bool zoom = IsMenuCommandAvailable(33503);
    movie_->pi_Flags |= 0x800000;
    EXPECT_EQ(IsMenuCommandAvailable(33503), zoom);
    movie_->pi_Flags &= ~0x800000u;
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    EXPECT_FALSE(IsMenuCommandAvailable(33503));
    movie_->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
    EXPECT_TRUE(zoom);
    // The subsystems above answer "not there": one skin, no layout manager,
    // no preview windows, no companion programs.
    EXPECT_FALSE(IsMenuCommandAvailable(34832));
    EXPECT_FALSE(IsMenuCommandAvailable(33320));
    EXPECT_FALSE(IsMenuCommandAvailable(33156));
    EXPECT_FALSE(IsMenuCommandAvailable(33161));
    EXPECT_FALSE(IsMenuCommandAvailable(33507)) << "no draw modes without the arranger";
    // Without a draw mode table no mode counts as storyboard, so the project loses 33507 but keeps
    // 34679.
    EXPECT_TRUE(IsMenuCommandAvailable(34679));
}

TEST_F(DefaultMenuCommandStateTest, AnInstalledStateAnswersInsteadOfTheDefault) {
    ScriptedState scripted;
    // Three skins make 34834 (index 2) available, which the default state with its one skin
    // refuses, so the two results show which state answered.
    scripted.skins = 3;
    SetMenuCommandState(&scripted);
    EXPECT_TRUE(IsMenuCommandAvailable(34834));
    // Needed before scripted goes out of scope, and for later tests that expect the default state.
    // The check above is an EXPECT, so its failure does not skip this line.
    SetMenuCommandState(nullptr);
    EXPECT_FALSE(IsMenuCommandAvailable(34834));
}

}  // namespace menu_command_filter_test
