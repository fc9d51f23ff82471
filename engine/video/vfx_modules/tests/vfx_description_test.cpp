/*
 * Writes small description files into temporary folders and checks what ReadVfxDescription and the
 * effect-file probe make of them. The reader tests look at the result flag and at the fields left
 * behind, for refused files as well as accepted ones. The probe test sets up modules, a link and
 * descriptions in different folders, asks IsVfxEffectFile directly, then asks again through the
 * installed video services. Those services are process-wide, so the test puts the default back
 * before it ends.
 */
#include "engine/video/vfx_modules/vfx_description.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/video/index/video_services.h"
#include "engine/video/import_table/file_import_controller.h"
#include "vfx_test_support.h"

namespace vfx_description_test {

std::string Section(const std::string& keys) { return "[Tovek VFX Plugin]\n" + keys; }

// Has no DisplayName, so that a test can append its own. It must stay above kComDll, which is
// built from it when the program starts.
const std::string kBase =
    "Version=3\nCompatibleVersion=1\nInterface=IQZVFXPlugin\nPluginType=Transition\n"
    "Creation=ComDll\nComDll=pagecurl.dll\n";
const std::string kComDll = kBase + "DisplayName=Page Curl\n";

TEST(VfxDescriptionTest, ReadsAndRefusesDescriptions) {
    VfxTestFolders dir;
    struct Case {
        const char* name;
        std::string text;
        bool usable;
        int32_t type;
        int32_t creation;
        const char* module;
    };
    // At 300 characters this overflows both fields it is tried in. The display name and the module
    // name are each refused for length alone, as the other keys in those cases are valid.
    const std::string longName(300, 'n');
    // The numbers are written out as the reader stores them: type 1 is Transition and 2 is
    // SingleFx, creation 1 is CoCreate and 2 is ComDll, and 0 stands for a word it does not know.
    // The last three columns hold for refused files too, because the keys that could be read stay
    // in the result.
    const Case cases[] = {
        {"complete.VXX", Section(kComDll), true, 1, 2, "pagecurl.dll"},
        {"lower.vxx", Section("Interface=iqzvfxplugin\nPluginType=singlefx\nCreation=comdll\nComDll=x.dll\n"), true,
         2, 2, "x.dll"},
        {"nosection.VXX", "", false, 0, 0, ""},
        {"othertype.VXX", Section("Interface=IQZVFXPlugin\nPluginType=Fade\nCreation=ComDll\nComDll=x.dll\n"),
         false, 0, 2, "x.dll"},
        {"emptydll.VXX", Section("Interface=IQZVFXPlugin\nPluginType=SingleFx\nCreation=ComDll\nComDll=\n"), false,
         2, 2, ""},
        {"badkey.VXX",
         Section("Interface=IQZVFXPlugin\nPluginType=SingleFx\nCreation=CoCreate\nRegKey={1234-5678}\n"), false, 2,
         1, ""},
        {"othercreation.VXX",
         Section("Interface=IQZVFXPlugin\nPluginType=SingleFx\nCreation=Registry\nComDll=x.dll\n"), false, 2, 0, ""},
        {"otherinterface.VXX",
         Section("Interface=IQZVFXPlugin2\nPluginType=SingleFx\nCreation=ComDll\nComDll=x.dll\n"), false, 2, 2,
         "x.dll"},
        {"longname.VXX", Section(kBase + "DisplayName=" + longName + "\n"), false, 1, 2, "pagecurl.dll"},
        {"longmodule.VXX",
         Section("Interface=IQZVFXPlugin\nPluginType=SingleFx\nCreation=ComDll\nComDll=" + longName + ".dll\n"),
         false, 2, 2, ""},
        // The 3D transition files fall back on their modules...
        {"nosection.T3D", "", true, 1, 2, "tiles.dll"},
        {"broken.m3d", Section("PluginType=SingleFx\n"), true, 1, 2, "morph.dll"},
        // ...unless the section names a plug-in of its own.
        {"complete.T3D", Section(kComDll), true, 1, 2, "pagecurl.dll"},
    };
    for (const Case& c : cases) {
        const std::string path = VfxTestFolders::Write(dir.Media() + "/" + c.name, c.text);
        // A fresh description for each case keeps fields of the previous file out of the
        // comparison.
        VfxPluginDescription d;
        EXPECT_EQ(ReadVfxDescription(path, &d), c.usable) << c.name;
        EXPECT_EQ(d.PluginType, c.type) << c.name;
        EXPECT_EQ(d.Creation, c.creation) << c.name;
        EXPECT_STREQ(d.ComDll, c.module) << c.name;
    }
}

TEST(VfxDescriptionTest, FieldsOfACompleteDescription) {
    VfxTestFolders dir;
    // One description is deliberately reused for all the reads below, so each read has to replace
    // what the one before it left.
    VfxPluginDescription d;
    ASSERT_TRUE(ReadVfxDescription(VfxTestFolders::Write(dir.Media() + "/fx.VXX", Section(kComDll)), &d));
    EXPECT_EQ(d.Version, 3);
    EXPECT_EQ(d.CompatibleVersion, 1);
    EXPECT_EQ(d.InterfaceId, IID_IQZVFXPlugin);
    EXPECT_STREQ(d.DisplayName, "Page Curl");

    const std::string coCreate =
        "Interface=IQZVFXPlugin\nPluginType=SingleFx\nCreation=CoCreate\n"
        "RegKey={1FBD9D0E-3539-489D-8809-872429875DFF}\n";
    ASSERT_TRUE(ReadVfxDescription(VfxTestFolders::Write(dir.Media() + "/co.VXX", Section(coCreate)), &d));
    EXPECT_EQ(d.Creation, kVfxCreationCoCreate);
    EXPECT_EQ(plat::GuidToString(d.ClassId), "{1FBD9D0E-3539-489D-8809-872429875DFF}");

    // The longest name that fits its field is kept whole; a longer one is
    // refused and nothing of it is kept.
    const std::string fits(kVfxDisplayNameSize - 1, 'f');
    ASSERT_TRUE(ReadVfxDescription(
        VfxTestFolders::Write(dir.Media() + "/fits.VXX", Section(kBase + "DisplayName=" + fits + "\n")), &d));
    EXPECT_EQ(std::string(d.DisplayName), fits);
    // With the extra x the name has exactly kVfxDisplayNameSize characters, which leaves no room
    // for the closing zero.
    EXPECT_FALSE(ReadVfxDescription(
        VfxTestFolders::Write(dir.Media() + "/long.VXX", Section(kBase + "DisplayName=" + fits + "x\n")), &d));
    // The read before this one stored the fitting name in the same field, so an empty string here
    // shows that the old value was cleared.
    EXPECT_STREQ(d.DisplayName, "");
    EXPECT_FALSE(ReadVfxDescription(dir.Media() + "/absent.VXX", &d));
    EXPECT_FALSE(ReadVfxDescription(dir.Media() + "/absent.VXX", nullptr));
}

TEST(VfxDescriptionTest, ProbeLoadsNothingAndTakesModulesOnlyFromPluginFolders) {
    VfxTestFolders dir;
    const std::string marker = dir.Root() + "/marker";
    // The path reaches the test module through the environment, so it has to be set before the
    // first probe. The test then requires that no file has appeared there.
    setenv("VIDCRAFT_TEST_MARKER", marker.c_str(), 1);
    // An effect module in a plug-in folder counts; the same bytes anywhere else never do.
    VfxTestFolders::Install(TEST_CONSTRUCTOR_MODULE, dir.Plugins() + "/wipe.so");
    VfxTestFolders::Install(TEST_CONSTRUCTOR_MODULE, dir.Media() + "/clip.avi");
    VfxTestFolders::Install(TEST_CONSTRUCTOR_MODULE, dir.Media() + "/wipe.so");
    // The link's name lies in a plug-in folder but its target lies in the media folder, and it is
    // the target's place that decides.
    std::filesystem::create_symlink(dir.Media() + "/wipe.so", dir.Plugins() + "/linked.so");
    VfxTestFolders::Write(dir.Plugins() + "/notes.so", "not a module");
    VfxTestFolders::Write(dir.Media() + "/fx.VXX", Section(kComDll));
    VfxTestFolders::Write(dir.Media() + "/bad.VXX", Section("PluginType=Transition\n"));
    // The reader accepts this complete description, yet the probe must refuse it: a .T3D file is
    // not counted as an effect file.
    VfxTestFolders::Write(dir.Media() + "/fade.T3D", Section(kComDll));

    EXPECT_TRUE(IsVfxEffectFile(dir.Plugins() + "/wipe.so"));
    EXPECT_TRUE(IsVfxEffectFile(dir.Media() + "/fx.VXX"));
    // These names must match the folders that dir hands out, since a path that does not exist is
    // refused as well.
    for (const char* refused : {"/media/clip.avi", "/media/wipe.so", "/plugins/linked.so", "/plugins/notes.so",
                                "/media/bad.VXX", "/media/fade.T3D", "/media/absent.VXX"}) {
        EXPECT_FALSE(IsVfxEffectFile(dir.Root() + refused)) << refused;
    }
    EXPECT_FALSE(std::filesystem::exists(marker));

    // The import table asks the same through its probe once the program installs it;
    // the table's own default takes only shared objects exporting the entry point.
    VideoServices services;
    services.videoEffectFileProbe = &VfxEffectFileProbe();
    InstallVideoServices(services);
    EXPECT_TRUE(VideoEffectFileProbe().IsEffectFile(dir.Media() + "/fx.VXX"));
    EXPECT_FALSE(VideoEffectFileProbe().IsEffectFile(dir.Media() + "/bad.VXX"));
    // Empty services bring back the table's own default probe, which the next check needs and
    // which later tests in this process expect.
    InstallVideoServices({});
    EXPECT_FALSE(VideoEffectFileProbe().IsEffectFile(dir.Media() + "/fx.VXX")) << "a description is no shared object";
    EXPECT_FALSE(std::filesystem::exists(marker));
    unsetenv("VIDCRAFT_TEST_MARKER");
}

}  // namespace vfx_description_test
