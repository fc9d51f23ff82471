// The search for moved media, the remembered folders and the missing-file
// question: real files in per-process folders, temporary folders standing
// in for the mounted drives.

#include "model/loading/project_finder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/config/program_folders_settings.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/loading/import_path_memory.h"
#include "model/loading/load_file_missing_dialog.h"
#include "model/loading/program_loader_services.h"
#include "model/loading/project_loader_services.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"

namespace project_finder_test {

namespace fs = std::filesystem;

class FinderTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        root_ = TempFolder() + "/finder-" + std::to_string(getpid()) + "/";
        fs::create_directories(root_);
        drives_ = {root_ + "d1", root_ + "d2"};
        for (const std::string& d : drives_) fs::create_directories(d);
        SetFinderDrives(&drives_);
        savedImport_ = GetAlternateImportDirectory();
        SetAlternateImportDirectory("");
        ForgetRememberedFolders();
        HeadlessLoadFileMissingDialog().Reset();
    }
    void TearDown() override {
        SetFinderDrives(nullptr);
        SetAlternateImportDirectory(savedImport_.c_str());
        ForgetRememberedFolders();
        HeadlessLoadFileMissingDialog().Reset();
        ProjektFixture::TearDown();
    }

    // Writes a small file at root_ + relative (folders made) and gives its path.
    std::string Put(const std::string& relative) {
        const std::string path = root_ + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "RIFF";
        return path;
    }

    std::string Find(const CProjectFinder& finder, uint32_t flags = 0, uint32_t flags2 = 0,
                     const ProjektInfo* parent = nullptr, uint32_t* flagsOut = nullptr) {
        std::string found;
        const HRESULT hr = finder.FindMissingFile(&found, &flags, flags2, parent);
        if (flagsOut != nullptr) *flagsOut = flags;
        EXPECT_EQ(FAILED(hr), found.empty());
        return found;
    }

    ProjektInfo* Project(const char* name) {
        ProjektParams p = VirtualParams(name);
        const std::string folder = TempFolder();
        p.pp_DirName = folder.c_str();
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        return pi;
    }

    std::string root_;
    std::vector<std::string> drives_;
    std::string savedImport_;
};

TEST(StoredMediaPaths, WindowsAndLocalPathsAreTakenApart) {
    const std::vector<std::string> drives = {"/", "/media/usb"};
    SetFinderDrives(&drives);
    struct Case {
        const char* path;
        const char* drive;
        std::vector<std::string> folders;
        const char* name;
        bool usable;
    };
    const Case cases[] = {
        {"D:\\Video\\Clip.avi", "D:", {"Video"}, "Clip.avi", true},
        {"e:/Film/Day 1\\take.wav", "E:", {"Film", "Day 1"}, "take.wav", true},
        {"C:\\Clip.avi", "C:", {}, "Clip.avi", true},
        {"/media/usb/Video/Clip.avi", "/media/usb/", {"Video"}, "Clip.avi", true},
        {"/media/usbstick/a.wav", "/", {"media", "usbstick"}, "a.wav", true},  // whole names only
        {"//home//me/a.wav", "/", {"home", "me"}, "a.wav", true},
        {"D:\\Video\\..\\..\\etc\\passwd", "D:", {"Video", "..", "..", "etc"}, "passwd", false},
        {"/a/./b.wav", "/", {"a", "."}, "b.wav", false},
        {"/a/..", "/", {"a"}, "..", false},
        {"Clip.avi", "", {}, "", false},  // relative: no place
        {"", "", {}, "", false},
        {"D:", "", {}, "", false},
    };
    for (const Case& c : cases) {
        const StoredMediaPath p = ParseStoredMediaPath(c.path);
        EXPECT_EQ(p.usable, c.usable) << c.path;
        if (!c.usable && p.name.empty()) continue;
        EXPECT_EQ(p.drive, c.drive) << c.path;
        EXPECT_EQ(p.folders, c.folders) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
    }
    EXPECT_EQ(ParseStoredMediaPath("D:\\Video\\Clip.avi").LocalFolder(), "");
    EXPECT_EQ(ParseStoredMediaPath("/media/usb/Video/Clip.avi").LocalFolder(), "/media/usb/Video/");
    SetFinderDrives(nullptr);
    // The real list always holds the root folder.
    EXPECT_EQ(FinderDrives().front(), "/");
}

// Each place of the search finds a file put only there.
TEST_F(FinderTest, EachPlaceOfTheSearchFindsTheFile) {
    struct Case {
        const char* what;
        std::string put;   // where the file lies now (relative to root_)
        std::string place0, place1, place2;
        uint32_t flags;
    };
    const std::string d1 = root_ + "d1/";
    const Case cases[] = {
        {"beside place 1", "proj/clip.wav", d1 + "Video/clip.wav", root_ + "proj/Movie.ZUZ", "", 0},
        {"another drive", "d2/Video/Day/clip.wav", d1 + "Video/Day/clip.wav", "", "", 0},
        {"Windows path on a drive", "d2/Video/Day/clip.wav", "D:\\Video\\Day\\clip.wav", "", "", 0},
        {"copied folder tree", "copy/media/sub/clip.wav", "/gone/old/media/sub/clip.wav",
         root_ + "copy/Movie.ZUZ", "", 0},
        {"copied tree, Ogg for wave", "copy/media/clip.OGG", "/gone/media/clip.wav", root_ + "copy/Movie.ZUZ", "",
         0},
        {"Windows tree copied", "copy/Media/Day/clip.wav", "X:\\Old\\Media\\Day\\clip.wav",
         root_ + "copy/Movie.ZUZ", "", 0},
        {"place 2 itself", "seen/other.wav", d1 + "clip.wav", "", root_ + "seen/other.wav", 0},
        {"own folder at any depth", "d1/a/b/c/d/clip.wav", d1 + "clip.wav", "", "", kFindWholeOwnFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string put = Put(c.put);
        EXPECT_EQ(Find(CProjectFinder(c.place0, c.place1, c.place2), c.flags), put);
        fs::remove(put);
        EXPECT_EQ(Find(CProjectFinder(c.place0, c.place1, c.place2), c.flags), "");
    }
}

TEST_F(FinderTest, TheOrderDecidesBetweenTwoCopies) {
    const std::string beside = Put("proj/clip.wav");
    const std::string drive = Put("d2/Video/clip.wav");
    const CProjectFinder finder(root_ + "d1/Video/clip.wav", root_ + "proj/Movie.ZUZ");
    EXPECT_EQ(Find(finder), beside);
    fs::remove(beside);
    EXPECT_EQ(Find(finder), drive);

    // An audio project found at place 2 tells the loader its data lies elsewhere.
    const std::string data = Put("seen/clip.wav");
    uint32_t flags = 0;
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/clip.HDP", "", data), 0, 0, nullptr, &flags), data);
    EXPECT_EQ(flags & kFindAudioElsewhere, kFindAudioElsewhere);
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/clip.HDP", "", data), 0, kFindNoSecondPlace), "");
}

// The places other subsystems own: the export folder, the decoded original
// and the recaptured camcorder video, each through its seam.
struct FinderOwners : IProjectFinderServices, IProjectLookupServices {
    std::string exportFolder;
    std::vector<std::string> decoded, offered;
    bool decodes = true;
    std::string GetFolderByType(int kind, ProjektInfo* pi) override {
        return kind == 7 ? exportFolder : IProjectLookupServices::GetFolderByType(kind, pi);
    }
    bool DecodeCompressedAudio(const std::string& original, const std::string& wave) override {
        decoded.push_back(original + " -> " + wave);
        if (decodes) std::ofstream(wave) << "RIFF";
        return decodes;
    }
    bool OfferDvRecapture(const std::string& path) override {
        offered.push_back(path);
        std::ofstream(path) << "RIFF";
        return true;
    }
};

TEST_F(FinderTest, ExportFolderDecodedOriginalAndRecaptureAreTheirOwnersWork) {
    // Without owners none of the three finds anything, and nothing is written.
    const std::string original = Put("orig/clip.mp3");
    fs::create_directories(root_ + "d1/Video");
    const CProjectFinder decodable(root_ + "d1/Video/clip.wav", "", "", original);
    EXPECT_EQ(Find(decodable, kFindDecodeOriginal), "");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/dv.avi"), 0), "");
    EXPECT_FALSE(fs::exists(root_ + "d1/Video/clip.wav"));
    EXPECT_FALSE(fs::exists(root_ + "d1/Video/dv.avi"));

    FinderOwners owners;
    owners.exportFolder = root_ + "export/";
    SetProjectFinderServices(&owners);
    SetProjectLookupServices(&owners);
    // The export folder comes before the other drives.
    const std::string onDrive = Put("d2/Video/clip2.wav");
    const std::string exported = Put("export/clip2.wav");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/clip2.wav")), exported);
    fs::remove(exported);
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/clip2.wav")), onDrive);

    // Decoding happens only when the loader asks for it, into the expected path.
    EXPECT_EQ(Find(decodable), "");
    EXPECT_TRUE(owners.decoded.empty());
    EXPECT_EQ(Find(decodable, kFindDecodeOriginal), root_ + "d1/Video/clip.wav");
    ASSERT_EQ(owners.decoded.size(), 1u);
    EXPECT_EQ(owners.decoded[0], original + " -> " + root_ + "d1/Video/clip.wav");
    // A failed decode is no find; no original, no folder to decode into, or a
    // Windows path: not even tried.
    fs::remove(root_ + "d1/Video/clip.wav");
    owners.decodes = false;
    EXPECT_EQ(Find(decodable, kFindDecodeOriginal), "");
    EXPECT_EQ(owners.decoded.size(), 2u);
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/clip.wav", "", "", root_ + "orig/gone.mp3"), kFindDecodeOriginal),
              "");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/NoFolder/clip.wav", "", "", original), kFindDecodeOriginal), "");
    EXPECT_EQ(Find(CProjectFinder("D:\\Video\\clip.wav", "", "", original), kFindDecodeOriginal), "");
    EXPECT_EQ(owners.decoded.size(), 2u);

    // A missing ".avi" is offered for recapture when the loader gives its flags.
    std::string found;
    EXPECT_TRUE(FAILED(CProjectFinder(root_ + "d1/Video/dv.avi").FindMissingFile(&found, nullptr, 0, nullptr)));
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/clip3.wav")), "");
    EXPECT_TRUE(owners.offered.empty());
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/dv.AVI")), root_ + "d1/Video/dv.AVI");
    EXPECT_EQ(owners.offered, std::vector<std::string>{root_ + "d1/Video/dv.AVI"});

    SetProjectFinderServices(nullptr);
    SetProjectLookupServices(nullptr);
}

// Hostile stored paths are refused without touching anything outside.
TEST_F(FinderTest, HostilePathsAreRefused) {
    Put("d2/secret.wav");
    Put("copy/secret.wav");
    // ".." would climb out of the drive or the copied tree.
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/x/../secret.wav")), "");
    EXPECT_EQ(Find(CProjectFinder("D:\\x\\..\\secret.wav", root_ + "copy/Movie.ZUZ")), "");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/..", root_ + "copy/Movie.ZUZ")), "");
    // A name that only a path too long for a project could hold.
    const std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/clip.wav";
    Put("d2/" + deep);
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/" + deep)), "");
    // A folder is not a file.
    fs::create_directories(root_ + "d2/Video/clip.wav");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/Video/clip.wav")), "");
}

// Walks never enter a symlinked folder: a loop or a link to "/" would walk
// without end; the walk stays under the folder it was given.
TEST_F(FinderTest, WalksDoNotFollowSymlinkedFolders) {
    Put("outside/deep/clip.wav");
    fs::create_directories(root_ + "d1/own");
    fs::create_directory_symlink(root_ + "outside", root_ + "d1/own/link");
    fs::create_directory_symlink(root_ + "d1", root_ + "d1/own/loop");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/own/clip.wav"), kFindWholeOwnFolder), "");
    const std::string real = Put("d1/own/real/deeper/clip.wav");
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/own/clip.wav"), kFindWholeOwnFolder), real);
    // Without the flag the own folder is not walked.
    EXPECT_EQ(Find(CProjectFinder(root_ + "d1/own/clip.wav")), "");
}

// The loader's search for named media (mode 2) is this finder, its search
// names standing at places 2, 1, 3 and 4.
TEST_F(FinderTest, TheLoadersSearchUsesTheFinder) {
    IProjectLoaderServices& services = ProgramLoaderServices();
    const CProjectFileName requested(root_ + "d1/Video/clip.wav");
    std::array<CProjectFileName, 4> places;
    std::string found;
    EXPECT_EQ(services.FindFile(requested, places, 0, 0, &found), kLoadProjectMissing);
    const std::string moved = Put("d2/Video/clip.wav");
    EXPECT_EQ(services.FindFile(requested, places, 0, 0, &found), S_OK);
    EXPECT_EQ(found, moved);
    const std::string seen = Put("seen/clip.wav");
    places[0].SetPath(seen);  // the first search name is the finder's place 2
    fs::remove(moved);
    EXPECT_EQ(services.FindFile(requested, places, 0, 0, &found), S_OK);
    EXPECT_EQ(found, seen);
    EXPECT_EQ(services.FindFile(requested, places, 0, kFindNoSecondPlace, &found), kLoadProjectMissing);
    const std::string back = Put("d1/Video/clip.wav");
    EXPECT_EQ(services.FindFile(requested, places, 0, 0, &found), S_OK);
    EXPECT_EQ(found, back);
}

TEST_F(FinderTest, RememberedFoldersAreWalkedPerProjectNewestFirst) {
    ProjektInfo* a = Project("A.ZUZ");
    ProjektInfo* b = Project("B.ZUZ");
    std::string folder;
    int index = 0;
    EXPECT_EQ(GetRememberedFolder(&folder, &index, a), E_FAIL);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(GetRememberedFolderOfOtherProject(&folder, a), E_FAIL);

    RememberReplacedPath("/a-old/", a);
    RememberReplacedPath("/b/", b);
    RememberReplacedPath("/a-new/", a);  // list: a-new (A), b (B), a-old (A)
    EXPECT_EQ(GetAlternateImportDirectory(), "/a-new/");
    index = 0;
    ASSERT_EQ(GetRememberedFolder(&folder, &index, a), S_OK);
    EXPECT_EQ(folder, "/a-new/");
    EXPECT_EQ(index, 1);
    ASSERT_EQ(GetRememberedFolder(&folder, &index, a), S_OK);
    EXPECT_EQ(folder, "/a-old/");
    EXPECT_EQ(index, 3);
    EXPECT_EQ(GetRememberedFolder(&folder, &index, a), E_FAIL);
    EXPECT_EQ(index, -1);
    index = 7;
    EXPECT_EQ(GetRememberedFolder(&folder, &index, a), E_FAIL);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(GetRememberedFolderOfOtherProject(&folder, a), S_OK);
    EXPECT_EQ(folder, "/b/");

    // Entries outlive the project record: a closed project leaves no pointer
    // behind, and a project of the same path finds its folders again.
    DeleteProjekt(a);
    ProjektInfo* again = Project("A.ZUZ");
    index = 0;
    ASSERT_EQ(GetRememberedFolder(&folder, &index, again), S_OK);
    EXPECT_EQ(folder, "/a-new/");
    DeleteProjekt(again);
    DeleteProjekt(b);
}

// After the user pointed to one file, the next missing file of the project
// is looked for there first, also in the same sub-folders as it had before.
TEST_F(FinderTest, AChosenFolderIsSearchedFirstNextTime) {
    ProjektInfo* movie = Project("Movie.ZUZ");
    const std::string second = Put("new/Day 2/two.wav");
    const std::string beside = Put("new/one.wav");
    const CProjectFinder finder(root_ + "d1/one.wav");
    const CProjectFinder nested(root_ + "gone/two.wav", "", root_ + "elsewhere/Day 2/two.wav");
    EXPECT_EQ(Find(finder, 0, 0, movie), "");

    RememberReplacedPath(root_ + "new/", movie);
    EXPECT_EQ(Find(finder, 0, 0, movie), beside);
    SetAlternateImportDirectory("");
    EXPECT_EQ(Find(finder, 0, 0, movie), beside);       // the remembered list
    EXPECT_EQ(Find(nested, 0, 0, movie), second);       // the same tail under it
    EXPECT_EQ(Find(finder, 0, 0, nullptr), "");         // another load's own
    DeleteProjekt(movie);
}

TEST_F(FinderTest, MissingFileDecisionsAreScripted) {
    using Button = ILoadFileMissingUi::Button;
    HeadlessLoadFileMissingUi& ui = HeadlessLoadFileMissingDialog();
    struct Case {
        std::vector<Button> buttons;
        std::vector<std::string> choices;
        HRESULT result;
        std::string chosen;
        size_t shown;
    };
    const std::string picked = Put("new/clip.wav");
    const Case cases[] = {
        {{Button::Retry}, {}, kLoadRetry, "", 1},
        {{Button::Skip}, {}, kLoadSkip, "", 1},
        {{Button::SkipAll}, {}, kLoadSkipAll, "", 1},
        {{Button::Cancel}, {}, kLoadCancel, "", 1},
        {{}, {}, kLoadSkip, "", 1},  // nobody to answer: skip, never a retry loop
        {{Button::Directory}, {picked}, kLoadFileChosen, picked, 1},
        // A cancelled chooser, or a path too long for a project, leaves the dialog open.
        {{Button::Directory, Button::Directory, Button::Skip}, {"", "/" + std::string(300, 'x')}, kLoadSkip, "", 3},
    };
    for (const Case& c : cases) {
        ui.Reset();
        for (Button b : c.buttons) ui.ScriptButton(b);
        for (const std::string& s : c.choices) ui.ScriptChoice(s);
        std::string chosen;
        CLoadFileMissingDlg dialog(&chosen, root_ + "d1/clip.wav", 3, 7, nullptr, kMissingOfMovie);
        HRESULT result = S_OK;
        EXPECT_EQ(dialog.DoModalWithResult(&result), 1);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(ui.Shown().size(), c.shown);
    }
}

TEST_F(FinderTest, TheMissingFileDialogSaysWhoseFileIsMissing) {
    HeadlessLoadFileMissingUi& ui = HeadlessLoadFileMissingDialog();
    struct Case {
        uint32_t options;
        const char* words;
        size_t buttons;
    };
    const Case cases[] = {
        {kMissingOfMovie, "belongs to the movie", 5},
        {kMissingOfProjectFolder, "belongs to the project folder", 5},
        {0, "associated with the effect", 5},
        {kMissingOfMovie | kMissingSmallForm, "belongs to the movie", 4},
    };
    for (const Case& c : cases) {
        ui.Reset();
        // A '%' in the path is the user's text, never a format directive.
        CLoadFileMissingDlg dialog(nullptr, "/media/100%s/clip.wav", 2, 9, nullptr, c.options);
        HRESULT result = S_OK;
        dialog.DoModalWithResult(&result);
        ASSERT_EQ(ui.Shown().size(), 1u);
        const LoadFileMissingView view = ui.Shown()[0];
        EXPECT_EQ(view.caption, "FILE NOT FOUND");
        EXPECT_NE(view.text.find(c.words), std::string::npos) << view.text;
        EXPECT_NE(view.text.find("'/media/100%s/clip.wav'"), std::string::npos) << view.text;
        EXPECT_NE(view.text.find("2 of"), std::string::npos) << view.text;
        EXPECT_EQ(view.buttons.size(), c.buttons);
        EXPECT_EQ(view.buttons.back(), c.buttons == 5 ? "Cancel" : "Directory");
    }
}

// The chooser starts in another project's newest remembered folder, else in
// this project's, else in the missing file's folder.
TEST_F(FinderTest, TheFileChooserStartsInARememberedFolder) {
    ProjektInfo* a = Project("A.ZUZ");
    ProjektInfo* b = Project("B.ZUZ");
    const std::string missing = root_ + "d1/Video/clip.wav";
    CLoadFileMissingDlg dialog(nullptr, missing, 0, 1, a, kMissingOfMovie);
    EXPECT_EQ(dialog.StartFolder(), root_ + "d1/Video/");
    RememberReplacedPath("/own/", a);
    EXPECT_EQ(dialog.StartFolder(), "/own/");
    RememberReplacedPath("/other/", b);
    EXPECT_EQ(dialog.StartFolder(), "/other/");

    HeadlessLoadFileMissingUi& ui = HeadlessLoadFileMissingDialog();
    ui.ScriptButton(ILoadFileMissingUi::Button::Directory);
    HRESULT result = S_OK;
    dialog.DoModalWithResult(&result);
    ASSERT_EQ(ui.Choices().size(), 1u);
    EXPECT_EQ(ui.Choices()[0].title, "Load file associated with movie...");
    EXPECT_EQ(ui.Choices()[0].startFolder, "/other/");
    EXPECT_EQ(ui.Choices()[0].proposedName, "clip.wav");
    EXPECT_EQ(result, kLoadSkip);  // the chooser was cancelled, then the headless default
    DeleteProjekt(a);
    DeleteProjekt(b);
}

// A loaded video is shared only at its arrangement's sample rate; while one
// loader holds the filter, a loader for an arrangement of another rate is
// refused, and the filter lets go when the last one releases it.
TEST_F(FinderTest, TheVideoFilterHoldsOneSampleRate) {
    ProjektInfo* a48 = Project("A.ZUZ");
    ProjektInfo* b48 = Project("B.ZUZ");
    ProjektInfo* c44 = Project("C.ZUZ");
    a48->pi_Periods = b48->pi_Periods = 48000;
    c44->pi_Periods = 44100;
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("clip.avi", folder.c_str(), SI_FLAG_RAM | 0x10, 1, 100);
    ProjektInfo* video = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ProjektParams q = WaveParams("take.wav", folder.c_str(), SI_FLAG_RAM, 1, 100);
    ProjektInfo* audio = CreateProjekt(&q, CPO_NO_OVERVIEWS);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(audio, nullptr);
    video->pi_Periods = audio->pi_Periods = 48000;

    CFindAviProjectFilter filter;
    EXPECT_FALSE(filter.init(nullptr));
    EXPECT_FALSE(filter.test(video));  // held by nobody
    ASSERT_TRUE(filter.init(a48));
    EXPECT_TRUE(filter.test(video));
    EXPECT_FALSE(filter.test(audio));  // no video material
    EXPECT_FALSE(filter.init(c44));
    EXPECT_TRUE(filter.init(b48));
    EXPECT_EQ(filter.UseCount(), 2);
    filter.release();
    filter.release();
    EXPECT_EQ(filter.UseCount(), 0);
    filter.release();  // one release too many changes nothing
    EXPECT_EQ(filter.UseCount(), 0);
    ASSERT_TRUE(filter.init(c44));
    EXPECT_FALSE(filter.test(video));  // another rate
    filter.release();
    for (ProjektInfo* pi : {video, audio, a48, b48, c44}) DeleteProjekt(pi);
}

}  // namespace project_finder_test
