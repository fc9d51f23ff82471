// Albums written by the test imported as new arrangements: pictures end to
// end with their display times and transitions, music under the silent
// stretch cut to fit, moved files found beside the moved album, missing
// files asked about, and damaged albums refused with nothing made.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "model/insert/album/album_import.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/loading/project_loader.h"
#include "model/loading/loader_import_services.h"
#include "model/loading/project_loader_services.h"
#include "model/media/file_kinds.h"
#include "model/media/project_file_name.h"
#include "platform/base/tests/file_bytes.h"

namespace album_import_test {

using load_test::WavSpec;

class RecordingAlbumServices : public IAlbumImportServices {
public:
    bool ApplyTransition(ProjektInfo*, PlayListEntry* ple, int32_t length) override {
        transitions.emplace_back(ple, length);
        return true;
    }
    void AlignAttachedObjects(ProjektInfo*, PlayListEntry* ple) override { aligned.push_back(ple); }
    std::string AskForMissingFile(const std::string& name, const std::string& folder) override {
        asked.emplace_back(name, folder);
        return picked;
    }
    std::vector<std::pair<PlayListEntry*, int32_t>> transitions;
    std::vector<PlayListEntry*> aligned;
    std::vector<std::pair<std::string, std::string>> asked;
    std::string picked;
};

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

constexpr int32_t kPicture = 5;
constexpr int32_t kMusic = 2;
constexpr int32_t kIgnored = 8;
constexpr int32_t kRate = 48000;  // the new arrangement's

GVFileInfo Entry(const std::string& path, int32_t type, int32_t defaultMs = 0) {
    GVFileInfo info;
    info.fileName = std::filesystem::path(path).filename().string();
    info.savedPath = path;
    info.mediaType = type;
    info.defaultDisplayMs = defaultMs;
    return info;
}

class AlbumImportTest : public load_test::LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        ImportOtherMediaAsPictures();
        SetAlbumImportServices(&services_);
    }
    void TearDown() override {
        SetAlbumImportServices(nullptr);
        SetLoaderImportServices(nullptr);
        LoadFileFixture::TearDown();
    }
    std::string Picture(const std::string& relative) {
        const std::string path = TempPath(relative);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        load_test::WriteBytes(path, "not decoded: the fixture's import makes a picture of it");
        return path;
    }
    std::string Album(const std::string& name, const std::vector<GVFileInfo>& files,
                      const std::vector<TSlideShowParameter>& slides, const std::string& saved = "") {
        const std::string path = TempPath(name);
        GVFileInfo own;
        own.fileName = name;
        own.savedPath = saved.empty() ? path : saved;
        EXPECT_TRUE(WriteAlbumFile(path, own, files, slides));
        return path;
    }
    int32_t VirtualCount() { return GetSampleBase()->sb_PLProjektCount; }

    RecordingAlbumServices services_;
};

// Three pictures of 5, 4 and 6 s (from the slide's seconds, its sample count
// and the file's default) and 20 s of music: one music object of 15 s.
TEST_F(AlbumImportTest, PicturesGetTheirTimesAndMusicIsCutToTheSilentStretch) {
    const std::string a = Picture("a.jpg"), b = Picture("b.jpg"), c = Picture("c.jpg");
    const std::string song = Wav("song.wav", WavSpec{.rate = kRate, .frames = 20 * kRate});
    const std::string skipped = Picture("notes.txt");
    TSlideShowParameter five;
    five.seconds = 5;
    five.transitionMs = 500;
    TSlideShowParameter four;
    four.samples = 4 * 44100;
    four.seconds = 9;  // the sample count wins
    const std::string album = Album("Trip.ALB",
                                    {Entry(a, kPicture), Entry(b, kPicture), Entry(skipped, kIgnored),
                                     Entry(song, kMusic), Entry(c, kPicture, 6000)},
                                    {five, four});

    std::string error;
    ProjektInfo* pi = ImportAlbumFile(album, &error);
    ASSERT_NE(pi, nullptr) << error;
    EXPECT_STREQ(pi->pi_FileName, "Trip.ZUZ");
    EXPECT_EQ(Spans(pi, kAlbumPictureTrack),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 5 * kRate}, {5 * kRate, 9 * kRate}, {9 * kRate, 15 * kRate}}));
    const std::vector<PlayListEntry*> music = Objects(pi, kAlbumMusicTrack);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]->ple_StartZeit, 0);
    EXPECT_EQ(music[0]->ple_EndZeit, 15 * kRate);
    EXPECT_EQ(music[0]->ple_FadeIn, kRate);
    EXPECT_EQ(music[0]->ple_FadeOut, kRate);
    // Only the first slide has a transition; every picture is realigned, last first.
    const std::vector<PlayListEntry*> pictures = Objects(pi, kAlbumPictureTrack);
    ASSERT_EQ(services_.transitions.size(), 1u);
    EXPECT_EQ(services_.transitions[0], std::make_pair(pictures[0], kRate / 2));
    EXPECT_EQ(services_.aligned, (std::vector<PlayListEntry*>{pictures[2], pictures[1], pictures[0]}));
    EXPECT_GT(pi->pi_UndoCount, 0);
    EXPECT_TRUE(services_.asked.empty());
    EXPECT_TRUE(requesters_.Shown().empty());
}

// Music shorter than the stretch is followed by the next piece (the list
// starting over when used up); an album without music has pictures only.
TEST_F(AlbumImportTest, MusicFollowsOnUntilTheStretchIsFull) {
    const std::string a = Picture("a.jpg");
    const std::string shortSong = Wav("short.wav", WavSpec{.rate = kRate, .frames = 3 * kRate});
    TSlideShowParameter eight;
    eight.seconds = 8;
    ProjektInfo* pi = ImportAlbumFile(Album("Loop.ALB", {Entry(a, kPicture), Entry(shortSong, kMusic)}, {eight}));
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(Spans(pi, kAlbumMusicTrack), (std::vector<std::pair<int32_t, int32_t>>{
                                               {0, 3 * kRate}, {3 * kRate, 6 * kRate}, {6 * kRate, 8 * kRate}}));
    for (PlayListEntry* o : Objects(pi, kAlbumMusicTrack)) EXPECT_EQ(o->ple_FadeIn, kRate);

    ProjektInfo* quiet = ImportAlbumFile(Album("Quiet.ALB", {Entry(a, kPicture)}, {eight}));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(Objects(quiet, kAlbumPictureTrack).size(), 1u);
    EXPECT_TRUE(Objects(quiet, kAlbumMusicTrack).empty());
}

// An album written at C:\Users\me\Albums whose files moved along with it.
TEST_F(AlbumImportTest, FilesThatMovedWithTheAlbumAreFound) {
    const std::string moved = TempPath("new/Albums/trip.alb");
    struct Case {
        const char* what;
        std::string savedFile;  // where the album said the file was
        std::string realFile;   // where it is now (relative to the temporary folder); empty: nowhere
        bool found;
    };
    const Case cases[] = {
        {"below the album's folder", R"(C:\Users\me\Albums\pics\a.jpg)", "new/Albums/pics/a.jpg", true},
        {"beside the album's folder", R"(c:\users\me\Photos\b.jpg)", "new/Photos/b.jpg", true},
        {"further up, cut folder by folder", R"(C:\Users\me\Albums\deep\c.jpg)", "new/deep/c.jpg", true},
        {"on another drive", R"(D:\Users\me\Albums\pics\d.jpg)", "new/Albums/pics/d.jpg", false},
        {"nowhere", R"(C:\Users\me\Albums\pics\e.jpg)", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlbumFileLocator locator(moved, R"(C:\Users\me\Albums\trip.alb)");
        std::string expected;
        if (!c.realFile.empty()) expected = Picture(c.realFile);
        GVFileInfo info = Entry(c.savedFile, kPicture);
        info.fileName = c.savedFile.substr(c.savedFile.rfind('\\') + 1);
        requesters_.Script(RequesterAction::Press(3));  // "Ignore file" when asked
        EXPECT_EQ(locator.Locate(info), c.found);
        EXPECT_EQ(info.resolvedPath, c.found ? expected : std::string());
        if (!c.realFile.empty()) std::filesystem::remove(expected);
        requesters_.Reset();
    }
}

TEST_F(AlbumImportTest, MissingFilesAreAskedAboutUntilTheUserIgnoresThemAll) {
    const std::string a = Picture("a.jpg");
    const std::string elsewhere = Picture("elsewhere/b.jpg");
    Picture("elsewhere/c.jpg");
    const std::vector<GVFileInfo> files = {Entry(a, kPicture, 1000), Entry(TempPath("gone/b.jpg"), kPicture, 1000),
                                           Entry(TempPath("gone/c.jpg"), kPicture, 1000),
                                           Entry(TempPath("gone/d.jpg"), kPicture, 1000),
                                           Entry(TempPath("gone/e.jpg"), kPicture, 1000)};
    const std::string album = Album("Missing.ALB", files, {});
    // b: searched by hand; c: found in b's folder without a question;
    // d: "Ignore all missing files"; e: dropped without a question.
    services_.picked = elsewhere;
    requesters_.Script(RequesterAction::Press(1));
    requesters_.Script(RequesterAction::Press(2));

    ProjektInfo* pi = ImportAlbumFile(album);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(Objects(pi, kAlbumPictureTrack).size(), 3u);
    const std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("'b.jpg'"), std::string::npos);
    EXPECT_NE(shown[0].text.find(TempPath("gone") + "/"), std::string::npos);
    EXPECT_NE(shown[1].text.find("'d.jpg'"), std::string::npos);
    ASSERT_EQ(services_.asked.size(), 1u);
    EXPECT_EQ(services_.asked[0], std::make_pair(std::string("b.jpg"), TempFolder() + "/"));
}

// Cut or damaged albums make no arrangement and load no media.
TEST_F(AlbumImportTest, DamagedAlbumsChangeNothing) {
    const std::string a = Picture("a.jpg");
    TSlideShowParameter five;
    five.seconds = 5;
    const std::string album = Album("Whole.ALB", {Entry(a, kPicture), Entry(a, kPicture)}, {five, five});
    const std::string bytes = ReadAll(album);
    int refused = 0;
    for (size_t cut : {size_t{0}, size_t{8}, size_t{11}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::string path = TempPath("cut.ALB");
        load_test::WriteBytes(path, bytes.substr(0, cut));
        const Unchanged before = Observe(movie_);
        const int32_t projects = VirtualCount();
        std::string error;
        ProjektInfo* pi = ImportAlbumFile(path, &error);
        if (pi != nullptr) {
            // A cut inside the file lists reads as a shorter album.
            EXPECT_GE(cut, 12u);
            EXPECT_LE(Objects(pi, kAlbumPictureTrack).size(), 2u);
            continue;
        }
        ++refused;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(VirtualCount(), projects);
        EXPECT_EQ(Observe(movie_), before);
    }
    EXPECT_GE(refused, 3);
    std::string garbage = bytes;
    garbage.replace(8, 4, "KTRV");
    load_test::WriteBytes(TempPath("other.ALB"), garbage);
    EXPECT_EQ(ImportAlbumFile(TempPath("other.ALB")), nullptr);
}

// The loader opens ".ALB" and ".SPD" albums through its list-file importer.
TEST_F(AlbumImportTest, TheLoaderOpensAlbumsAsNewArrangements) {
    EXPECT_TRUE(CProjectFileName("/x/holiday.spd").IsAlbumFile());
    EXPECT_TRUE(CProjectFileName("/x/holiday.ALB").IsAlbumFile());
    EXPECT_FALSE(CProjectFileName("/x/holiday.plr").IsAlbumFile());
    const std::string a = Picture("a.jpg");
    TSlideShowParameter five;
    five.seconds = 5;
    const std::string album = Album("Holiday.SPD", {Entry(a, kPicture)}, {five});
    EXPECT_EQ(GetFileKind(album.c_str(), __FILE__, __LINE__), kFileKindForeignProject);

    // Without an importer the loader says what it cannot do.
    EXPECT_EQ(LoadProjectDefault(album.c_str(), nullptr, 0, 0), nullptr);
    // The program's loader services hand album files to the import.
    class AlbumImport final : public ILoaderImportServices {
    public:
        ProjektInfo* ImportForeignProjectList(const std::string& file, std::string* error) override {
            return ImportAlbumFile(file, error);
        }
    };
    static AlbumImport imports;
    SetLoaderImportServices(&imports);
    ProjektInfo* pi = LoadProjectDefault(album.c_str(), nullptr, 0, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_STREQ(pi->pi_FileName, "Holiday.ZUZ");
    EXPECT_EQ(Spans(pi, kAlbumPictureTrack), (std::vector<std::pair<int32_t, int32_t>>{{0, 5 * kRate}}));
}

}  // namespace album_import_test
