// The shared availability rules of the document's commands on a real movie
// with objects of each material: the object rule by kind as a table (with
// and without an update target), context-help mode, the burner test, the
// audio object rule of the effect rack, the storyboard guard of the marker
// commands and the option gate.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "gui/program/gui_app_services.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/placement/target_track.h"
#include "model/records/program_settings.h"
#include "platform/afx/app.h"

namespace command_availability_test {

using document_command_test::RecordingCmdUI;

class Burner : public ICommandAvailabilityServices {
public:
    bool found = false;
    bool IsDiscBurnerFound() override { return found; }
};

using Options = document_command_test::OptionFlags;

class HelpApp : public CWinApp {
public:
    HelpApp() : CWinApp("availability") {}
};

class CommandAvailability : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetCommandAvailabilityServices(&burner);
        SetGuiAppServices(&options);
    }
    void TearDown() override {
        SetGuiAppServices(nullptr);
        SetCommandAvailabilityServices(nullptr);
        app.m_bHelpMode = FALSE;
        QueryFixture::TearDown();
    }
    std::vector<std::string> Messages() const { return boxes_.texts; }

    HelpApp app;
    Burner burner;
    Options options;
};

TEST_F(CommandAvailability, ObjectRuleByKindOnALoadedMovie) {
    // One selected object per case: its material decides the kinds' tests;
    // every command of a loaded movie stays enabled, and the kind chooses the
    // object handed over (the selected one for the object kinds, none for
    // the project kinds).
    struct Case {
        int kind;
        uint32_t material;  // of the one selected object; 0: nothing selected
        bool handsObject;
    };
    const Case cases[] = {
        {1, SI_FLAG_RAM, true},      {1, 0, false},           {2, SI_FLAG_VIDEO, true},
        {3, SI_FLAG_TITLE, true},    {4, SI_FLAG_RAM, true},  {5, SI_FLAG_VIDEO, true},
        {7, SI_FLAG_MIDI, true},     {8, SI_FLAG_RAM, true},  {9, SI_FLAG_PICTURE, true},
        {10, SI_FLAG_RAM, false},    {11, 0, false},          {12, 0, false},
        {13, SI_FLAG_VIDEO, false},  {16, 0, false},          {17, SI_FLAG_RAM, false},
        {19, SI_FLAG_VIDEO, true},   {20, SI_FLAG_RAM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " material " + std::to_string(c.material));
        PlayListEntry* selected = nullptr;
        if (c.material != 0) selected = Select(Add(0, 0, 1000, c.material));
        PlayListEntry* object = reinterpret_cast<PlayListEntry*>(1);
        RecordingCmdUI ui;
        EXPECT_EQ(CheckObjectCommand(&ui, c.kind, movie_, 0, &object), 1);
        EXPECT_EQ(ui.enabled, 1);
        EXPECT_EQ(object, c.handsObject ? selected : nullptr);
        EXPECT_EQ(CheckObjectCommand(nullptr, c.kind, movie_, 0, nullptr), 1);
        if (selected != nullptr) selected->ple_Flags &= ~PLE_SELECTED;
    }
    // Undo (kind 11) with an empty history is enabled too: its command shows the message.
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CommandAvailability, AnObjectThatIsNotSelectedIsNotHandedOver) {
    PlayListEntry* focus = Add(0, 0, 1000, SI_FLAG_TITLE);
    services_.focus = focus;  // the focus object, but not selected
    PlayListEntry* object = focus;
    EXPECT_EQ(CheckObjectCommand(nullptr, 1, movie_, 0, &object), 1);
    EXPECT_EQ(object, nullptr);
}

TEST_F(CommandAvailability, AProjectThatIsNotALoadedMovieDisablesAndHandsNothing) {
    Select(Add(0, 0, 1000));
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    for (ProjektInfo* pi : {static_cast<ProjektInfo*>(nullptr), wave}) {
        for (int kind : {1, 11, 17}) {
            PlayListEntry* object = reinterpret_cast<PlayListEntry*>(1);
            RecordingCmdUI ui;
            EXPECT_EQ(CheckObjectCommand(&ui, kind, pi, 0, &object), 0);
            EXPECT_EQ(ui.enabled, 0);
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(CheckObjectCommand(nullptr, kind, pi, 0, nullptr), 0);
        }
    }
}

TEST_F(CommandAvailability, TitleKindWithoutATitleNamesTheTitleOnlyWhenACommandAsks) {
    Select(Add(0, 0, 1000, SI_FLAG_VIDEO));
    RecordingCmdUI ui;
    EXPECT_EQ(CheckObjectCommand(&ui, 3, movie_, 33380, nullptr), 1);
    EXPECT_EQ(ui.enabled, 1);
    EXPECT_TRUE(Messages().empty());

    EXPECT_EQ(CheckObjectCommand(nullptr, 3, movie_, 33380, nullptr), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("No Title object has been selected.", 0), 0u) << Messages()[0];
}

TEST_F(CommandAvailability, DiscBurningKindNeedsObjectsAndABurner) {
    RecordingCmdUI empty;
    EXPECT_EQ(CheckObjectCommand(&empty, 17, movie_, 0, nullptr), 1);  // the project kind stays enabled
    Add(0, 0, 1000);
    for (bool found : {false, true}) {
        burner.found = found;
        RecordingCmdUI ui;
        EXPECT_EQ(CheckObjectCommand(&ui, 18, movie_, 33404, nullptr), found ? 1 : 0);
        EXPECT_EQ(ui.enabled, found ? 1 : 0);
        // A command asking goes on either way; its handler finds the burner missing.
        EXPECT_EQ(CheckObjectCommand(nullptr, 18, movie_, 33404, nullptr), 1);
    }
}

TEST_F(CommandAvailability, TheFirstCallInContextHelpModeEndsIt) {
    Select(Add(0, 0, 1000));
    app.m_bHelpMode = TRUE;
    EXPECT_EQ(CheckObjectCommand(nullptr, 1, movie_, 0, nullptr), 0);
    EXPECT_FALSE(app.m_bHelpMode);
    EXPECT_EQ(CheckObjectCommand(nullptr, 1, movie_, 0, nullptr), 1);

    // An update call leaves the mode too, and answers as usual.
    app.m_bHelpMode = TRUE;
    RecordingCmdUI ui;
    EXPECT_EQ(CheckObjectCommand(&ui, 1, movie_, 0, nullptr), 1);
    EXPECT_FALSE(app.m_bHelpMode);
    EXPECT_EQ(LeaveContextHelpMode(), 0);
}

TEST_F(CommandAvailability, AudioObjectRuleByMaterialAndRack) {
    struct Case {
        UINT id;
        uint32_t material;  // of the selected object
        bool enabled;
    };
    const Case cases[] = {
        {33352, SI_FLAG_RAM, true},    // equalizer on audio
        {33352, SI_FLAG_VIDEO, false},
        {33348, SI_FLAG_MIDI, true},   // the save mask takes MIDI material
        {33386, SI_FLAG_MIDI, false},
        {33325, SI_FLAG_MIDI, true},
        {33336, SI_FLAG_RAM, false},   // the rack never offers the denoiser,
        {33337, SI_FLAG_RAM, false},   // the dehisser,
        {34464, SI_FLAG_RAM, false},   // nor this one
        {33365, SI_FLAG_RAM, false},   // no mask: never enabled
        {33559, SI_FLAG_RAM, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PlayListEntry* ple = Select(Add(0, 0, 1000, c.material));
        RecordingCmdUI ui(c.id);
        UpdateAudioObjectCommand(&ui, movie_);
        EXPECT_EQ(ui.enabled, c.enabled ? 1 : 0);
        ple->ple_Flags &= ~PLE_SELECTED;
    }
    // The focus object that is not selected disables; nothing selected disables.
    services_.focus = Add(1, 0, 1000, SI_FLAG_RAM);
    RecordingCmdUI focused(33352);
    UpdateAudioObjectCommand(&focused, movie_);
    EXPECT_EQ(focused.enabled, 0);
    services_.focus = nullptr;
    RecordingCmdUI none(33352);
    UpdateAudioObjectCommand(&none, movie_);
    EXPECT_EQ(none.enabled, 0);
    UpdateAudioObjectCommand(nullptr, movie_);  // nothing to update
}

TEST_F(CommandAvailability, MarkerCommandsAreOffInAStoryboardDrawMode) {
    const ProgramSettings before = ProgramSettingsSnapshot();
    {
        ProgramSettingsAccess settings;
        settings->DrawModeTable[0] = kDrawModeDefaultBit;
        settings->DrawModeTable[1] = kDrawModeShowsSlots;
    }
    struct Case {
        UINT id;
        bool offInStoryboard;
    };
    const Case cases[] = {{33512, true}, {33515, true}, {33011, true}, {33021, true}, {34653, true},
                          {34660, true}, {33012, false}, {33022, false}, {33076, false}};
    for (int32_t mode : {0, 1}) {
        movie_->pi_DrawMode = mode;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + " in mode " + std::to_string(mode));
            RecordingCmdUI ui(c.id);
            EnableOutsideStoryboard(&ui, movie_, c.id);
            EXPECT_EQ(ui.enabled, mode == 1 && c.offInStoryboard ? 0 : 1);
        }
    }
    RecordingCmdUI noProject(33512);
    EnableOutsideStoryboard(&noProject, nullptr, 33512);
    EXPECT_EQ(noProject.enabled, 1);
    ProgramSettingsAccess settings;
    std::copy(std::begin(before.DrawModeTable), std::end(before.DrawModeTable), settings->DrawModeTable);
}

TEST_F(CommandAvailability, ComputedStatesAreSetOnlyWhileTheOptionBitIsOn) {
    for (uint32_t flags : {0u, kProgramOptionTooltips, kProgramOptionComputedStates}) {
        options.flags = flags;
        for (bool on : {false, true}) {
            RecordingCmdUI ui;
            EnableIfComputedStates(ui, on);
            EXPECT_EQ(ui.enabled, flags == kProgramOptionComputedStates ? (on ? 1 : 0) : -1) << flags;
        }
    }
}

TEST_F(CommandAvailability, TheTableUpdatesAcceptedCommandsByTheSharedRules) {
    // Commands that do nothing yet whose entries the rules still set: an audio
    // object kind, the audio object rule, the enabled-objects kind.
    Select(Add(0, 0, 1000, SI_FLAG_VIDEO));
    struct Case {
        UINT id;
        bool enabled;
    };
    for (const Case c : {Case{33151, true}, Case{33560, false}, Case{34711, true}}) {
        SCOPED_TRACE(c.id);
        RecordingCmdUI ui(c.id);
        EXPECT_TRUE(DispatchDocumentCommand(nullptr, movie_, c.id, CN_UPDATE_COMMAND_UI, &ui, nullptr));
        EXPECT_EQ(ui.enabled, c.enabled ? 1 : 0);
        RecordingCmdUI unloaded(c.id);
        EXPECT_TRUE(DispatchDocumentCommand(nullptr, nullptr, c.id, CN_UPDATE_COMMAND_UI, &unloaded, nullptr));
        EXPECT_EQ(unloaded.enabled, 0);
    }
    Select(Add(1, 0, 1000, SI_FLAG_RAM));
    services_.focus = nullptr;
    RecordingCmdUI audio(33560);
    EXPECT_TRUE(DispatchDocumentCommand(nullptr, movie_, 33560, CN_UPDATE_COMMAND_UI, &audio, nullptr));
    EXPECT_EQ(audio.enabled, 0);  // the current object (the first selected) is the video
}

}  // namespace command_availability_test
