/*
 * Exercises the copy of media from discs, removable drives and outside folders, plus the parsing
 * of DVD segment names. The fixture builds a temporary tree whose folders are marked as optical or
 * removable volumes, so no real drive is needed. A test scripts the answers to the expected
 * questions first, then runs CopyMediaIntoProject, then checks the rewritten loadName, the copied
 * bytes and how many questions were shown. Services, import batch and volume marks are
 * program-wide state, so setup and teardown both reset the batch, and teardown removes the rest.
 */
#include "model/import/copy_in/media_copy_in.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/dialogs/tests/requester_test_support.h"
#include "core/files/file_system_limits.h"
#include "model/import/copy_in/dvd_segment_names.h"
#include "platform/fs/file_info.h"
#include "platform/base/tests/file_bytes.h"

namespace media_copy_in_test {

namespace fs = std::filesystem;

TEST(DvdSegmentNames, SteppingAndMalformedNames)
{
    struct Case {
        const char* path;
        // The flags combine: fromZero restarts the count at 0 before next adds one, so VTS_02_3
        // with both set goes 3, 0, 1. toInformation also swaps the extension to IFO.
        bool next, fromZero, toInformation;
        HRESULT result;
        const char* expected;
    };
    // Failing rows expect their input back, which pins down that a failed step leaves the path
    // untouched. Segment 9 cannot advance because the number has a single digit. The last row has
    // its only dot in the folder name, which must not be taken for an extension.
    const Case cases[] = {
        {"/disc/VIDEO_TS/VTS_01_1.VOB", true, false, false, S_OK, "/disc/VIDEO_TS/VTS_01_2.VOB"},
        {"/disc/VIDEO_TS/VTS_01_1.VOB", false, true, true, S_OK, "/disc/VIDEO_TS/VTS_01_0.IFO"},
        {"/disc/VIDEO_TS/vts_02_3.vob", true, true, false, S_OK, "/disc/VIDEO_TS/vts_02_1.vob"},
        {"/disc/VIDEO_TS/VTS_01_4.VOB", false, false, false, S_OK, "/disc/VIDEO_TS/VTS_01_4.VOB"},
        {"/disc/VIDEO_TS/VTS_01_0.IFO", true, true, false, E_FAIL, "/disc/VIDEO_TS/VTS_01_0.IFO"},
        {"/disc/VIDEO_TS/VTS_1_1.VOB", true, false, false, E_FAIL, "/disc/VIDEO_TS/VTS_1_1.VOB"},
        {"/disc/VIDEO_TS/VTS_01_10.VOB", true, false, false, E_FAIL, "/disc/VIDEO_TS/VTS_01_10.VOB"},
        {"/disc/VIDEO_TS/VTS_01_9.VOB", true, false, false, E_FAIL, "/disc/VIDEO_TS/VTS_01_9.VOB"},
        {"/disc/VTSX01_1.VOB", true, false, false, E_FAIL, "/disc/VTSX01_1.VOB"},
        {"/disc/VTS_0A_1.VOB", true, false, false, E_FAIL, "/disc/VTS_0A_1.VOB"},
        {"/disc/VTS_01_1.MPG", true, false, false, E_FAIL, "/disc/VTS_01_1.MPG"},
        {"/disc.d/VTS_01_1", true, false, false, E_FAIL, "/disc.d/VTS_01_1"},
    };
    for (const Case& c : cases) {
        // The function edits its argument in place, so each row works on a copy.
        std::string path = c.path;
        EXPECT_EQ(StepDvdSegmentName(&path, c.next, c.fromZero, c.toInformation), c.result) << c.path;
        EXPECT_EQ(path, c.expected) << c.path;
    }
    EXPECT_EQ(StepDvdSegmentName(nullptr, true, false, false), E_POINTER);

    // Zero is ambiguous here: it is the number of the IFO file and also the answer for names that
    // are no segment, such as VTS_01_10 or clip.
    EXPECT_EQ(GetDvdSegmentNumber("/d/VTS_01_3.VOB"), 3);
    EXPECT_EQ(GetDvdSegmentNumber("/d/VTS_01_0.IFO"), 0);
    EXPECT_EQ(GetDvdSegmentNumber("/d/VTS_01_10.VOB"), 0);
    EXPECT_EQ(GetDvdSegmentNumber("/d/clip.mpg"), 0);
}

// A stand-in drive: a temporary folder the tests mark as a DVD or a stick.
class FakeServices final : public ICopyInServices {
public:
    // The path is ignored, so a test sets one kind for whatever file is asked about.
    int AskFileKind(const std::string&) override { return kind; }
    std::string GetDiscProjectFolder() override { return discFolder; }
    std::string GetExportFolder() override { return exportFolder; }
    bool IsExplorerConfigType5() override { return explorerType5; }
    bool ChooseFolder(const std::string&, std::string& chosen) override
    {
        // Counted before the cancel check, so a cancelled choice is counted too. An empty
        // chooseFolder plays the cancel and leaves `chosen` alone.
        ++folderQuestions;
        if (chooseFolder.empty()) return false;
        chosen = chooseFolder;
        return true;
    }
    int kind = kFileKindImportedMedia;
    std::string discFolder, exportFolder, chooseFolder;
    bool explorerType5 = false;
    int folderQuestions = 0;
};

class CopyIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char pattern[] = "/tmp/copyin-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        // The folder name serves as the disc label, because the default GetVolumeLabel takes the
        // folder that holds VIDEO_TS. It reappears in expected names such as Image_TRIPDVD.
        disc = root + "/TRIPDVD";
        stick = root + "/stick";
        hard = root + "/hard";
        fs::create_directories(disc + "/VIDEO_TS");
        fs::create_directories(stick);
        fs::create_directories(hard);
        // All three folders lie under the same temporary root, so only these overrides tell them
        // apart. `hard` gets none and counts as an ordinary folder.
        SetVolumeKindOverride(disc, plat::VolumeKind::Optical);
        SetVolumeKindOverride(stick, plat::VolumeKind::Removable);
        SetCopyInServices(&services);
        ResetImportBatch();
        // Neither target folder is created here, so the copy has to make it, and a test can take a
        // missing export folder as proof that nothing was written.
        services.exportFolder = hard + "/export";
        services.chooseFolder = hard + "/chosen";
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture and ownership stays here, so it
        // must be withdrawn before the fixture is destroyed.
        SetCopyInServices(nullptr);
        ResetImportBatch();
        ClearVolumeKindOverrides();
        fs::remove_all(root);
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Each segment holds its own number as text, so a copy's content shows which segment it came
    // from. VIDEO_TS.IFO is written every time, which lets tests tell a whole-disc copy from a
    // single title.
    void MakeTitle(std::initializer_list<int> segments, bool information = true)
    {
        for (int n : segments) Write(disc + "/VIDEO_TS/VTS_01_" + std::to_string(n) + ".VOB", "segment" + std::to_string(n));
        if (information) Write(disc + "/VIDEO_TS/VTS_01_0.IFO", "info");
        Write(disc + "/VIDEO_TS/VIDEO_TS.IFO", "menu");
    }
    static std::string Read(const std::string& path)
    {
        return test_files::ReadFileBytes(path);
    }

    RequesterFixture ui;
    FakeServices services;
    std::string root, disc, stick, hard;
};

TEST_F(CopyIn, DvdTitleCopiesEverySegmentOfTheMovie)
{
    MakeTitle({1, 2, 3});
    ui.ui().Script(RequesterAction::Press(2));  // "Copy movie"
    CopyInLoad load;
    load.loadName = disc + "/VIDEO_TS/VTS_01_1.VOB";
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, load), S_OK);
    const std::string image = hard + "/chosen/Image_TRIPDVD";
    // The new name joins the label, title set 01 and segment 1. The VOB files are renamed this
    // way, while the IFO file checked below keeps its name.
    EXPECT_EQ(load.loadName, image + "/TRIPDVD Movie 01_1.VOB");
    EXPECT_EQ(load.pathReplaced, 1);
    EXPECT_EQ(load.fileType, -1);
    EXPECT_EQ(Read(image + "/TRIPDVD Movie 01_2.VOB"), "segment2");
    EXPECT_EQ(Read(image + "/TRIPDVD Movie 01_3.VOB"), "segment3");
    EXPECT_TRUE(plat::PathExists(image + "/VTS_01_0.IFO"));
    // The menu file belongs to the disc and not to the title, so its absence shows that only the
    // movie was copied.
    EXPECT_FALSE(plat::PathExists(image + "/VIDEO_TS.IFO"));
    // The folder choice goes through the fake services and is not counted here, so the one entry
    // is the three-button DVD question.
    ASSERT_EQ(ui.ui().Shown().size(), 1u);
    EXPECT_EQ(ui.ui().Shown()[0].buttons.size(), 3u);
}

TEST_F(CopyIn, EntireDiscKeepsNamesAndASecondImageIsNumbered)
{
    MakeTitle({1, 2});
    // With the plain image folder already present, the copy must go to a new folder with 01
    // appended instead of mixing two discs.
    fs::create_directories(hard + "/chosen/Image_TRIPDVD");
    ui.ui().Script(RequesterAction::Press(1));  // "Copy entire disc"
    CopyInLoad load;
    // Starting from the second segment checks that the loader gets the matching file in the image
    // and not simply the first one.
    load.loadName = disc + "/VIDEO_TS/VTS_01_2.VOB";
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, load), S_OK);
    const std::string image = hard + "/chosen/Image_TRIPDVD01";
    EXPECT_EQ(load.loadName, image + "/VTS_01_2.VOB");
    for (const char* name : {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.IFO", "VIDEO_TS.IFO"})
        EXPECT_TRUE(plat::PathExists(image + "/" + name)) << name;
}

TEST_F(CopyIn, IncompleteTitlesAreCopiedAsPlainFiles)
{
    struct Case {
        std::initializer_list<int> segments;
        bool information;
    };
    // The first title has a gap at segment 3, the second lacks its IFO file. Either defect skips
    // the DVD question and copies just the requested file.
    const Case cases[] = {{{1, 2, 4}, true}, {{1, 2}, false}};
    for (const Case& c : cases) {
        // Source and export folder are emptied for each row, so files left by the previous row
        // cannot satisfy the checks.
        fs::remove_all(disc + "/VIDEO_TS");
        fs::create_directories(disc + "/VIDEO_TS");
        fs::remove_all(hard + "/export");
        MakeTitle(c.segments, c.information);
        CopyInLoad load;
        load.loadName = disc + "/VIDEO_TS/VTS_01_2.VOB";
        ASSERT_EQ(CopyMediaIntoProject(1, nullptr, load), S_OK);
        // The stamp depends on the source's modification time, so the expected name is computed
        // while the source still exists.
        EXPECT_EQ(load.loadName, AddTimeStampToName(hard + "/export/VTS_01_2.VOB", disc + "/VIDEO_TS/VTS_01_2.VOB"));
        EXPECT_EQ(Read(load.loadName), "segment2");
        EXPECT_TRUE(ui.ui().Shown().empty());
    }
}

TEST_F(CopyIn, CancelledDvdQuestionFallsBackToThePlainCopy)
{
    MakeTitle({1});
    ui.ui().Script(RequesterAction::Press(3));
    CopyInLoad load;
    load.loadName = disc + "/VIDEO_TS/VTS_01_1.VOB";
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, load), S_OK);
    // Button 3 drops only the title copy, not the import. The file lands in the export folder
    // instead of the chosen one, and only the folder is compared because the name carries a time
    // stamp.
    EXPECT_EQ(fs::path(load.loadName).parent_path(), fs::path(hard + "/export"));
}

// A disc file named like a piece of a DVD title copied before is copied
// only when the user agrees; "No" ends the import with E_ABORT.
TEST_F(CopyIn, PiecesOfCopiedDvdTitlesAreCopiedOnlyWhenAgreed)
{
    // Case is ignored and the segment may have several digits, as in 12. The title set needs two
    // digits and the tail exactly eight hex digits, so 0001ABC is too short and 0001ABCG fails on
    // its G.
    const struct {
        const char* name;
        bool piece;
    } names[] = {
        {"VTS_01_1_0001ABCD.VOB", true}, {"vts_02_12_ffffffff.mpg", true}, {"VTS_01_1.VOB", false},
        {"VTS_01_1_0001ABC.VOB", false}, {"VTS_1_1_0001ABCD.VOB", false}, {"VTS_01__0001ABCD.VOB", false},
        {"VTS_01_1_0001ABCG.VOB", false}, {"holiday.mpg", false},
    };
    for (const auto& n : names) EXPECT_EQ(IsDvdTitleCopyName(std::string("/d/") + n.name), n.piece) << n.name;

    const std::string piece = disc + "/VTS_01_1_0001ABCD.VOB";
    Write(piece, "piece");
    ui.ui().Script(RequesterAction::Press(2));  // "No"
    CopyInLoad refused;
    refused.loadName = piece;
    EXPECT_EQ(CopyMediaIntoProject(1, nullptr, refused), E_ABORT);
    EXPECT_EQ(refused.loadName, piece);
    // The question comes before any writing, so a refusal does not even leave an empty export
    // folder.
    EXPECT_FALSE(fs::exists(hard + "/export"));

    ui.ui().Script(RequesterAction::Press(1));  // "Yes"
    CopyInLoad agreed;
    agreed.loadName = piece;
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, agreed), S_OK);
    EXPECT_EQ(Read(agreed.loadName), "piece");
    EXPECT_EQ(fs::path(agreed.loadName).parent_path(), fs::path(hard + "/export"));
    // The list spans both calls of this test, so the second question is at index 1.
    ASSERT_EQ(ui.ui().Shown().size(), 2u);
    EXPECT_EQ(ui.ui().Shown()[1].buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(CopyIn, RemovableDriveQuestionAndBatch)
{
    services.explorerType5 = true;
    Write(stick + "/a.mp4", "A");
    Write(stick + "/b.mp4", "B");
    // Marks a batch of more than one file, so that the answer given for the first file also holds
    // for the next.
    ImportBatch().severalFiles = true;

    // "Ignore" during a batch: no copy, and no question for the next file.
    ui.ui().Script(RequesterAction::Press(2));
    CopyInLoad first;
    first.loadName = stick + "/a.mp4";
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, first), S_OK);
    EXPECT_EQ(first.loadName, stick + "/a.mp4");
    CopyInLoad second;
    second.loadName = stick + "/b.mp4";
    // No answer is scripted for this file. The count of one below confirms that it was not asked
    // about.
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, second), S_OK);
    EXPECT_EQ(second.loadName, stick + "/b.mp4");
    EXPECT_EQ(ui.ui().Shown().size(), 1u);
    EXPECT_EQ(ui.ui().Shown()[0].buttons, (std::vector<std::string>{"Copy", "Ignore"}));

    // "Copy": the folder is chosen once and reused for the batch.
    ResetImportBatch();
    // The reset also clears this mark, so it has to be set again for the second batch.
    ImportBatch().severalFiles = true;
    ui.ui().Script(RequesterAction::Press(1));
    // `first` can be reused because the ignored copy left its loadName on the stick.
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, first), S_OK);
    EXPECT_EQ(Read(first.loadName), "A");
    EXPECT_EQ(fs::path(first.loadName).parent_path(), fs::path(hard + "/chosen"));
    EXPECT_EQ(ImportBatch().copyFolder, hard + "/chosen");
}

TEST_F(CopyIn, RemovableDriveWithoutFolderQuestion)
{
    services.explorerType5 = true;
    Write(stick + "/a.mp4", "A");
    // The flag and the folder belong together: the flag allows reuse, the folder says where.
    // "remembered" differs from the fake's "chosen", so the result shows which one was used.
    ImportBatch().flags2 = kReuseCopyFolder;
    ImportBatch().copyFolder = hard + "/remembered";
    CopyInLoad load;
    load.loadName = stick + "/a.mp4";
    load.loadFlags2 = kLoadFlag2NoFolderQuestion;
    ASSERT_EQ(CopyMediaIntoProject(1, nullptr, load), S_OK);
    EXPECT_EQ(fs::path(load.loadName).parent_path(), fs::path(hard + "/remembered"));
    EXPECT_TRUE(ui.ui().Shown().empty());
    EXPECT_EQ(services.folderQuestions, 0);

    // A cancelled folder choice fails the load and copies nothing.
    ResetImportBatch();
    services.chooseFolder.clear();
    // This load lacks the no-question flag, so the copy question appears. "Copy" is pressed, and
    // then the empty chooseFolder cancels the folder choice.
    CopyInLoad cancelled;
    cancelled.loadName = stick + "/a.mp4";
    ui.ui().Script(RequesterAction::Press(1));
    EXPECT_EQ(CopyMediaIntoProject(1, nullptr, cancelled), E_FAIL);
    EXPECT_EQ(cancelled.loadName, stick + "/a.mp4");
}

TEST_F(CopyIn, DiscProjectFolderQuestion)
{
    services.discFolder = hard + "/project";
    fs::create_directories(services.discFolder);
    Write(hard + "/clip.mp4", "C");
    Write(services.discFolder + "/inside.mp4", "I");

    struct Case {
        const char* name;
        std::string path;
        int kind;
        int press;  // 0: no question expected
        bool copied;
    };
    // The copying row comes last because it puts clip.mp4 into the project folder, which the check
    // after the loop reads.
    const Case cases[] = {
        {"inside the folder loads without question", services.discFolder + "/inside.mp4", 45, 0, false},
        {"other kinds load without question", hard + "/clip.mp4", 10, 0, false},
        {"import only", hard + "/clip.mp4", 45, 2, false},
        {"copy", hard + "/clip.mp4", 45, 1, true},
    };
    for (const Case& c : cases) {
        // Clears the questions counted so far, so each row checks only its own. Clearing the
        // settings likewise keeps stored values from reaching the next row.
        ui.ui().Reset();
        ui.app.settings.clear();
        services.kind = c.kind;
        if (c.press != 0) ui.ui().Script(RequesterAction::Press(c.press));
        CopyInLoad load;
        load.loadName = c.path;
        EXPECT_EQ(CopyMediaIntoProject(1, nullptr, load), S_OK) << c.name;
        EXPECT_EQ(ui.ui().Shown().size(), c.press != 0 ? 1u : 0u) << c.name;
        // This copy keeps the plain file name, with no time stamp as in the copy from a disc.
        EXPECT_EQ(load.loadName, c.copied ? services.discFolder + "/clip.mp4" : c.path) << c.name;
        EXPECT_EQ(load.pathReplaced, c.copied ? 1 : 0) << c.name;
    }
    EXPECT_EQ(Read(services.discFolder + "/clip.mp4"), "C");
}

TEST_F(CopyIn, FileTooLargeForTheTargetIsRefusedBeforeCopying)
{
    // A 3 MB file onto a volume that takes files of at most 2 MB: the same
    // path a 5 GB video takes onto FAT32.
    ui.app.settings[{"Video", "MaxFileSizeInMegaByte"}] = "2";
    // The file holds 3 * 1048576 = 3145728 bytes, above the limit of 2 MB. The inner block closes
    // the stream, so the full size is on disk before the copy looks at it.
    const std::string big = disc + "/big.mpg";
    { std::ofstream out(big, std::ios::binary); out << std::string(3 * 1048576, 'x'); }
    CopyInLoad load;
    load.loadName = big;
    EXPECT_EQ(CopyMediaIntoProject(1, nullptr, load), E_FAIL);
    EXPECT_EQ(load.loadName, big);
    // The refusal arrives as a message box, which is recorded apart from the requester questions.
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_NE(ui.boxes.shown[0].text.find("exceeds the permissible maximum file size"), std::string::npos);
    EXPECT_NE(ui.boxes.shown[0].text.find("big.mpg"), std::string::npos);
    std::error_code ec;
    // The export folder may be missing or empty, but must hold no partial file. is_empty runs only
    // when the folder exists.
    EXPECT_TRUE(!fs::exists(hard + "/export", ec) || fs::is_empty(hard + "/export", ec));
}

}  // namespace media_copy_in_test
