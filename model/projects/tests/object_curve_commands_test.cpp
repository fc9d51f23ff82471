// The envelope dialog's commands: a curve saved through the file dialog
// loads onto another object; cancelling or a missing curve writes nothing.

#include "model/projects/object_curve_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "model/arrangement/object_curves.h"
#include "model/projects/tests/project_save_test_support.h"
#include "model/records/effect_parameter_table.h"

namespace object_curve_commands_test {

// Runs the save and load commands with a scripted file dialog. The paths in save_.answers are what
// the dialog returns, and save_.dialogs records how each one was opened. An empty answer list acts
// as a cancelled dialog. This class gives the start folder and notes the folder remembered
// afterwards.
class CurveFolder : public IProjectLookupServices {
public:
    // Answers only for kind 7, so a command asking for another kind would open in an empty folder
    // and fail the test.
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 7 ? folder : std::string(); }
    void RememberFolderByType(int kind, const std::string& f) override {
        if (kind == 7) remembered = f;
    }
    std::string folder = "/curves/";
    std::string remembered;
};

class CurveCommandTest : public save_test::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        SetProjectLookupServices(&folders_);
    }
    CurveFolder folders_;
};

TEST_F(CurveCommandTest, SavedCurveLoadsOntoAnotherObject) {
    PlayListEntry* from = AddObject(0, 1000, 0);
    std::strcpy(from->ple_Name, "Clip");
    ObjectCurve* c = ORFXFindOrCreateCurve(from, RFX_BRIGHTNESS, nullptr, nullptr);
    AddCurvePoint(c, {100, 5, 0, 0.0});
    AddCurvePoint(c, {900, -5, 0, 1.0});
    const std::string path = TempPath("clip.MOK");
    save_.answers = {path};
    EXPECT_EQ(SaveCurveCommand(from, RFX_BRIGHTNESS), 1);
    ASSERT_EQ(save_.dialogs.size(), 1u);
    EXPECT_EQ(save_.dialogs[0].title, kSaveCurveTitleId);
    EXPECT_EQ(save_.dialogs[0].folder, "/curves/");
    // The suggested name is the object's name with the curve extension added.
    EXPECT_EQ(save_.dialogs[0].name, "Clip.MOK");
    EXPECT_EQ(save_.dialogs[0].filter, kCurveFilterId);
    // What is remembered is the folder of the chosen path, not "/curves/", where the dialog
    // started.
    EXPECT_EQ(folders_.remembered, Folder());

    PlayListEntry* to = AddObject(2000, 3000, 0);
    save_.answers = {path};
    // Effect 0 is passed, yet the curve arrives under RFX_BRIGHTNESS: the id comes from the file.
    EXPECT_EQ(LoadCurveCommand(to, 0, false), 1);
    EXPECT_EQ(save_.dialogs.back().title, kLoadCurveTitleId);
    EXPECT_EQ(save_.dialogs.back().name, "*.MOK");
    const ObjectCurve* loaded = ORFXFindCurve(to, RFX_BRIGHTNESS);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->oc_Points, c->oc_Points);
    EXPECT_TRUE(ORFXIsActive(to, RFX_BRIGHTNESS));
}

TEST_F(CurveCommandTest, CancelAndMissingCurveWriteNothing) {
    PlayListEntry* o = AddObject(0, 1000, 0);
    // No answers have been set yet, so both dialogs return nothing, and no folder may be
    // remembered.
    EXPECT_EQ(SaveCurveCommand(o, RFX_BRIGHTNESS), 0);  // the dialog is cancelled
    EXPECT_EQ(LoadCurveCommand(o, 0, false), 0);
    EXPECT_TRUE(folders_.remembered.empty());
    const std::string path = TempPath("none.MOK");
    save_.answers = {path};
    // A path is ready this time, so the result of 0 comes from the object having no curve for this
    // effect.
    EXPECT_EQ(SaveCurveCommand(o, RFX_BRIGHTNESS), 0);  // no such curve
    EXPECT_FALSE(std::filesystem::exists(path));
    // Set again so that the load meets a chosen path and fails on the missing file, not on a
    // cancelled dialog.
    save_.answers = {path};
    EXPECT_EQ(LoadCurveCommand(o, 0, false), 0);  // no such file
    EXPECT_EQ(o->ple_CurveCount, 0);
}

}  // namespace object_curve_commands_test
