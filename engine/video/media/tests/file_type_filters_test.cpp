// The open dialogs' type filters built from the import module table, and the
// dialog calls that use them.

#include "engine/video/media/file_type_filters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/video/readers/audio/audio_file_checks.h"
#include "engine/video/import_table/file_import_controller.h"
#include "platform/com/com_runtime.h"

namespace file_type_filters_test {

constexpr GUID kFakeId = {0x1D2C3B4A, 0x0001, 0x0002, {1, 2, 3, 4, 5, 6, 7, 8}};
// GetModuleInfo reads these two at the time of the call, so a test sets them before MakeTable
// builds a new table. TearDown puts the defaults back for the next test.
uint32_t g_kind = IMK_INCLUDE;
const char* g_extensions = "MPG|MPEG|";

// A reader module whose kind and extension list the test chooses.
class ListedModule final : public IQZVideoImportPlugIn, public IQZVideoStream {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override { return QueryImportModuleInterface(this, iid, out); }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
        // The count is copied first because refs is gone once the object has deleted itself.
        const ULONG left = --refs;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        *info = ImportModuleInfo{sizeof(ImportModuleInfo), kFakeId, g_kind, nullptr, CopyToTaskMemory(g_extensions),
                                 CopyToTaskMemory("Listed")};
        return S_OK;
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    // Starts at one: the reference that MakeListedModule hands to its caller.
    ULONG refs = 1;
};
// The class has two interface bases, so the cast names the one through which the IUnknown pointer
// is taken.
IUnknown* MakeListedModule() { return static_cast<IQZVideoImportPlugIn*>(new ListedModule); }

constexpr int kRows = 28;
constexpr int kFakeRow = 9;

// Reader module factories are process-wide settings. Each test starts with all 28 rows empty, so
// that extensions from the build's own readers cannot slip into the expected strings, and ends
// with the default factories back in place.
class FileTypeFilters : public ::testing::Test {
protected:
    void SetUp() override {
        for (int row = 1; row <= kRows; ++row) SetReaderModuleFactory(row, nullptr);
    }
    void TearDown() override {
        // The controller was built from this test's factories; it goes first, so that nothing made
        // from them outlasts the test.
        ReleaseFileImportController();
        for (int row = 1; row <= kRows; ++row) SetReaderModuleFactory(row, DefaultReaderModuleFactory(row));
        g_kind = IMK_INCLUDE;
        g_extensions = "MPG|MPEG|";
    }
    // Rebuilds the table with or without the fake reader in row 9. The old controller is released
    // before the factory changes and the new one is made after it, so the filters reflect the
    // current setting. A failed ASSERT here leaves only this function; the calling test runs on.
    static void MakeTable(bool withModule) {
        ReleaseFileImportController();
        SetReaderModuleFactory(kFakeRow, withModule ? MakeListedModule : nullptr);
        ASSERT_NE(CreateFileImportController(), nullptr);
    }
};

TEST_F(FileTypeFilters, FiltersOfTheInternalRowsAlone) {
    MakeTable(false);
    const std::string all = "|All files (*.*)|*.*||";
    EXPECT_EQ(BuildFileFilterString(kFilterVideo), "Video files|" + all);  // no reader module: nothing listed
    // The project extensions come from the filter itself and not from a reader, so they are listed
    // even with an empty reader table.
    EXPECT_EQ(BuildFileFilterString(kFilterMoviesAndVideo), "Movies and video files|*.ZUZ" + all);
    EXPECT_EQ(BuildFileFilterString(kFilterMoviesProjectsAndVideo),
              "Movies, projects, and video files|*.ZUZ;*.MVP" + all);
    EXPECT_EQ(BuildFileFilterString(kFilterPicturesAndVideo), "");  // its template is empty

    // Pictures: the Bitmap row only (its list ends in a bar; no empty entry).
    const std::string pictures = BuildFileFilterString(kFilterPictures);
    // rfind with position 0 can match only at the start, so this is a prefix test; the middle of
    // the list stays open to new extensions.
    EXPECT_EQ(pictures.rfind("Picture files|*.BMP;*.GIF;*.DIB;", 0), 0u) << pictures;
    // The last extension runs straight into the bar of the "All files" part, with no semicolon
    // left over.
    EXPECT_NE(pictures.find(";*.TIFF;*.PCD" + all), std::string::npos) << pictures;
    EXPECT_EQ(pictures.find(";;"), std::string::npos);
    EXPECT_EQ(pictures.find("*.;"), std::string::npos);
    EXPECT_EQ(pictures.find("*.WAV"), std::string::npos);

    // Audio: every audio row in table order; the CD row only in the plain audio filter.
    const std::string audio = BuildFileFilterString(kFilterAudio);
    EXPECT_EQ(audio.rfind("Audio files|*.WAV;*.OGG;*.MP3;", 0), 0u) << audio;
    // A semicolon on both sides means that CDA stands as a whole entry inside the list.
    EXPECT_NE(audio.find(";*.CDA;"), std::string::npos);
    EXPECT_NE(audio.find(";*.AIFF;*.AIF;*.AIFC;"), std::string::npos);
    EXPECT_EQ(audio.find("*.BMP"), std::string::npos);
    const std::string noCd = BuildFileFilterString(kFilterAudioNoCd);
    // Searches for the bare letters, so the extension would be noticed in whatever form it was
    // written. The next check shows that the rest of the audio list is still there.
    EXPECT_EQ(noCd.find("CDA"), std::string::npos);
    EXPECT_NE(noCd.find("*.AIFC;"), std::string::npos);
}

// Follows a reader's list into the filter: "MPG|MPEG|" becomes "*.MPG;*.MPEG", the closing bar
// adding no entry. The same reader then vanishes from the filter, once through its kind flag and
// once through a list that is too short.
TEST_F(FileTypeFilters, ReaderModulesAddTheirExtensionsUnlessKeptOut) {
    const std::string all = "|All files (*.*)|*.*||";
    MakeTable(true);
    EXPECT_EQ(BuildFileFilterString(kFilterVideo), "Video files|*.MPG;*.MPEG" + all);
    EXPECT_EQ(BuildFileFilterString(kFilterMoviesProjectsAndVideo),
              "Movies, projects, and video files|*.ZUZ;*.MVP;*.MPG;*.MPEG" + all);
    // The combined filter gathers the pictures' rows and then the video rows.
    EXPECT_EQ(BuildFileFilterString(kFilterPicturesAndVideo), "");

    // The kind is changed before the table is made again, since the module reports it through
    // GetModuleInfo.
    g_kind = IMK_INCLUDE | IMK_NOFILTER;
    MakeTable(true);
    EXPECT_EQ(BuildFileFilterString(kFilterVideo), "Video files|" + all);

    g_kind = IMK_INCLUDE;
    g_extensions = "M";  // a list of one character says nothing
    MakeTable(true);
    EXPECT_EQ(BuildFileFilterString(kFilterVideo), "Video files|" + all);
}

// With no controller even the internal audio rows are missing. The title and its bar are then
// followed directly by the bar that opens the "All files" part, hence the two bars in a row.
TEST_F(FileTypeFilters, WithoutAControllerTheListIsEmpty) {
    ReleaseFileImportController();
    EXPECT_EQ(BuildFileFilterString(kFilterAudio), "Audio files||All files (*.*)|*.*||");
}

// Stands in for the real dialogs: it notes what it was given and answers with fixed values, 1 and
// 7, that the test can recognise when they come back through the calling functions.
class RecordingDialogs final : public IFileDialogHost {
public:
    int ShowFileDialog(std::string& fileName, const std::string& title, const std::string&,
                       const std::string& filterText, int32_t dialogMode, int32_t, int32_t) override {
        seenName = fileName;
        seenTitle = title;
        filter = filterText;
        mode = dialogMode;
        // Written after the incoming name was noted, so the test can tell what went in from what
        // came out.
        fileName = "/chosen/file.wav";
        return 1;
    }
    int AddFileDialogFilter(void*, const std::string& text, int32_t, int32_t, const std::string& filterText, int32_t,
                            int32_t) override {
        description = text;
        filter = filterText;
        return 7;
    }
    // seenName starts as "unset" so that an empty string found later proves that the dialog was
    // called with an empty name.
    std::string seenName = "unset", seenTitle, filter, description;
    int32_t mode = 0;
};

// Covers both dialog calls without and with a host. Without one, the name is still emptied and the
// results are 0 and -1. With one, the host's own results, 1 and 7, are passed on.
TEST_F(FileTypeFilters, DialogsGetTheBuiltFilterAndNoDialogMeansNothingChosen) {
    MakeTable(false);
    std::string name = "old name";
    EXPECT_EQ(RunFileDialogForType(name, "Open", "/", kFilterAudio, 0, 0), 0);  // no dialog installed
    EXPECT_EQ(name, "");
    EXPECT_EQ(AddFileTypeFilter(nullptr, 3604, 0, 0, kFilterAudio, 0, 0), -1);

    RecordingDialogs dialogs;
    SetFileDialogHost(&dialogs);
    name = "old name";
    EXPECT_EQ(RunFileDialogForType(name, "Open", "/", kFilterAudioNoCd, 0, 0), 1);
    // The caller's "old name" does not reach the dialog: the name is cleared before the host is
    // called.
    EXPECT_EQ(dialogs.seenName, "");
    EXPECT_EQ(dialogs.mode, 1);
    EXPECT_EQ(dialogs.filter, BuildFileFilterString(kFilterAudioNoCd));
    EXPECT_EQ(name, "/chosen/file.wav");
    EXPECT_EQ(AddFileTypeFilter(nullptr, kFilterVideo, 0, 0, kFilterMoviesAndVideo, 0, 0), 7);
    // The description is the template as it stands, with "%" where a built filter has its
    // extension list.
    EXPECT_EQ(dialogs.description, "Video files|%|All files (*.*)|*.*||");
    EXPECT_EQ(dialogs.filter, BuildFileFilterString(kFilterMoviesAndVideo));
    // The host is a local object, so it is taken out before it goes out of scope.
    SetFileDialogHost(nullptr);
}

// An extension counts only as a whole and in either case: "Ac3" passes, while the shortened "P3"
// and "MP" and the longer "MP3X" fail. The path "/a.mp3/noext" checks that a dot in a folder name
// is not taken for the file's extension.
TEST(AudioFileChecks, WholeExtensionsOfTheDecodingPath) {
    struct Case {
        const char* path;
        bool decodable;
    };
    const Case cases[] = {
        {"/a/song.mp3", true},  {"/a/SONG.M4A", true}, {"/a/x.Ac3", true},  {"/a/clip.avi", true},
        {"/a/x.P3", false},     {"/a/x.M", false},     {"/a/x.MP", false},  {"/a/x.MP3X", false},
        {"/a/x.", false},       {"/a/noext", false},   {"/a.mp3/noext", false}, {"/a/x.ogg", false},
        {"/a/x.wma", true},  // the build's FFmpeg decodes Windows Media Audio
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDecodableAudioFile(c.path), c.decodable) << c.path;
        // Both functions must give the same answer for each path in the table.
        EXPECT_EQ(CanDecodeAudioFile(c.path), c.decodable) << c.path;
    }
}

}  // namespace file_type_filters_test
