// Dropped file lists: counting, the mixing rules, removal by kind, folder
// expansion with real files, and the project opening through a fake.
#include "model/insert/dropped_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "model/insert/dropped_file_services.h"
#include "model/media/file_kinds.h"
#include "model/media/tests/file_kinds_test_support.h"
#include "platform/base/hresult.h"

namespace {

// Two parallel arrays: entry i of kinds belongs to entry i of paths. The list functions take both
// and refuse them when the lengths differ, so a test that edits one must mind the other.
struct List {
    DroppedPaths paths;
    DroppedKinds kinds;
};

// Fills both arrays in one loop, so they start out equally long. The kinds are given by hand, and
// the counting and filter tests go by these numbers, so the named files need not exist on disk.
List Make(std::initializer_list<std::pair<const char*, int32_t>> entries) {
    List l;
    for (const auto& [p, k] : entries) {
        l.paths.push_back(p);
        l.kinds.push_back(k);
    }
    return l;
}

// Counts a list before it is handed to a filter, which takes the counts beside the arrays. EXPECT
// is used because the ASSERT macros need a function that returns void.
DroppedFileCounts Counted(const List& l) {
    DroppedFileCounts c;
    EXPECT_EQ(S_OK, CountDroppedFileKinds(&c, &l.paths, &l.kinds));
    return c;
}

TEST(DroppedFiles, CountsEveryKind) {
    const List l = Make(
        {{"a.vip", 100}, {"b.jpg", 51}, {"c.dip", 127}, {"d.mvp", 208}, {"e.wav", 40}, {"f", 0}});
    DroppedFileCounts c;
    c.fromFolder = 1;
    ASSERT_EQ(S_OK, CountDroppedFileKinds(&c, &l.paths, &l.kinds));
    // Pictures are counted twice, once in pictures and once in others: b.jpg, e.wav and the
    // unknown f make 3. The six entries are therefore others 3 plus one arrangement, one disc file
    // and one movie project.
    EXPECT_EQ(3, c.others);
    EXPECT_EQ(1, c.arrangements);
    EXPECT_EQ(1, c.discFiles);
    EXPECT_EQ(1, c.pictures);
    EXPECT_EQ(1, c.movieProjects);
    EXPECT_EQ(1, c.fromFolder);  // not the counter's business
}

// Every list operation checks its arrays first and leaves them unchanged.
TEST(DroppedFiles, BadListsAreRefusedUnchanged) {
    List uneven = Make({{"a.jpg", 51}, {"b.jpg", 51}, {"c.vip", 100}});
    // Leaves three paths against two kinds, the mismatch that each call below must answer with
    // E_FAIL.
    uneven.kinds.pop_back();
    const List before = uneven;
    DroppedFileCounts c;
    // A value that no removal count can have, so the check after the calls shows that a refused
    // call does not write the counter either.
    int32_t removed = -5;
    EXPECT_EQ(E_FAIL, CountDroppedFileKinds(&c, &uneven.paths, &uneven.kinds));
    EXPECT_EQ(E_FAIL, RemoveFilesOfType(&uneven.paths, &uneven.kinds, &removed, 51));
    EXPECT_EQ(E_FAIL, RemoveFilesWhere(&uneven.paths, &uneven.kinds, &removed, IsPictureKind));
    EXPECT_EQ(E_FAIL, KeepFirstFileOfType(&uneven.paths, &uneven.kinds, 51));
    EXPECT_EQ(E_FAIL, FilterDroppedFileKinds(&c, &uneven.paths, &uneven.kinds));
    EXPECT_EQ(E_FAIL, FilterDroppedFilesForMode(&c, &uneven.paths, &uneven.kinds, 3));
    EXPECT_EQ(E_FAIL, OpenProjectFilesOfList(&uneven.paths, &uneven.kinds));
    EXPECT_EQ(before.paths, uneven.paths);
    EXPECT_EQ(before.kinds, uneven.kinds);
    EXPECT_EQ(-5, removed);

    // An empty list has its own result, distinct from the E_FAIL of a mismatch. A null counter
    // does not turn it into E_POINTER, but a null array does, even when the other array is empty.
    List empty;
    EXPECT_EQ(kDropEmptyList, CountDroppedFileKinds(&c, &empty.paths, &empty.kinds));
    EXPECT_EQ(kDropEmptyList, RemoveFilesOfType(&empty.paths, &empty.kinds, nullptr, 51));
    EXPECT_EQ(E_POINTER, RemoveFilesOfType(nullptr, &empty.kinds, nullptr, 51));
    EXPECT_EQ(E_POINTER, CountDroppedFileKinds(&c, &empty.paths, nullptr));

    List one = Make({{"a.jpg", 51}});
    // The list itself is valid here, so E_POINTER can only come from the null arguments behind it,
    // and the single entry must survive.
    EXPECT_EQ(E_POINTER, RemoveFilesWhere(&one.paths, &one.kinds, nullptr, nullptr));
    EXPECT_EQ(1u, one.paths.size());
}

TEST(DroppedFiles, RemoveAndKeepByKind) {
    // The last two pictures are neighbours on purpose: a loop that steps on after erasing c.jpg
    // would skip d.jpg and report 2 instead of 3.
    List l = Make({{"a.jpg", 51}, {"b.wav", 40}, {"c.jpg", 51}, {"d.jpg", 51}});
    int32_t removed = 0;
    ASSERT_EQ(S_OK, RemoveFilesOfType(&l.paths, &l.kinds, &removed, 51));
    EXPECT_EQ(3, removed);
    EXPECT_EQ(DroppedPaths{"b.wav"}, l.paths);

    // The first 208 sits at index 1 and stays, while those at 3 and 4 go. The entries of other
    // kinds keep their order, and the kinds must shift together with the paths.
    List k = Make({{"a.wav", 40}, {"b.mvp", 208}, {"c.jpg", 51}, {"d.mvp", 208}, {"e.mvp", 208}});
    ASSERT_EQ(S_OK, KeepFirstFileOfType(&k.paths, &k.kinds, 208));
    EXPECT_EQ((DroppedPaths{"a.wav", "b.mvp", "c.jpg"}), k.paths);
    EXPECT_EQ((DroppedKinds{40, 208, 51}), k.kinds);
    // Asking for a kind that the list does not hold is a failure, not a request to remove
    // everything, so the three entries remain.
    EXPECT_EQ(E_FAIL, KeepFirstFileOfType(&k.paths, &k.kinds, 127));
    EXPECT_EQ(3u, k.paths.size());

    List m = Make({{"a.mp3", 105}, {"b.jpg", 51}, {"c.avi", 45}, {"d.txt", 0}});
    // The counter still holds 3 from the first removal. Getting 3 again, not 6, shows that it is
    // set by each call and not added to.
    ASSERT_EQ(S_OK, RemoveFilesWhere(&m.paths, &m.kinds, &removed, IsMediaKind));
    EXPECT_EQ(3, removed);
    EXPECT_EQ(DroppedPaths{"d.txt"}, m.paths);
}

// One row of the rule table: the list to filter, the result code and the paths that must be left,
// in order. The name only labels a failure.
struct MixCase {
    const char* name;
    List list;
    HRESULT result;
    DroppedPaths left;
};

TEST(DroppedFiles, MixingRules) {
    // The rows depend on each other's company: two movie projects alone leave the first, but a
    // picture beside them removes both. Likewise the vip goes beside two pictures, yet stays once
    // an unknown file is in the mix and that one goes instead.
    const MixCase cases[] = {
        {"vip and two pictures: the vip goes",
         Make({{"a.vip", 100}, {"b.jpg", 51}, {"c.jpg", 51}}),
         S_OK,
         {"b.jpg", "c.jpg"}},
        {"two movie projects only: the first stays",
         Make({{"a.mvp", 208}, {"b.mvp", 208}}),
         S_OK,
         {"a.mvp"}},
        {"two movie projects and a picture: both go",
         Make({{"a.mvp", 208}, {"b.jpg", 51}, {"c.mvp", 208}}),
         S_OK,
         {"b.jpg"}},
        {"one movie project and a disc file: the disc file goes",
         Make({{"a.dip", 127}, {"b.mvp", 208}}),
         S_OK,
         {"b.mvp"}},
        {"media with an unknown file and a vip: the vip stays",
         Make({{"a.wav", 40}, {"b.xyz", 0}, {"c.jpg", 51}, {"d.vip", 100}}),
         S_OK,
         {"a.wav", "c.jpg", "d.vip"}},
        {"two disc files only: the first stays",
         Make({{"a.dip", 127}, {"b.dip", 127}}),
         S_OK,
         {"a.dip"}},
        {"disc file and a picture: the disc file goes",
         Make({{"a.dip", 127}, {"b.jpg", 51}}),
         S_OK,
         {"b.jpg"}},
        {"arrangements alone stay",
         Make({{"a.vip", 100}, {"b.vip", 100}}),
         S_OK,
         {"a.vip", "b.vip"}},
        {"one unknown file alone: nothing applies", Make({{"a.xyz", 0}}), S_OK, {"a.xyz"}},
        {"two unknown files only: all removed", Make({{"a.xyz", 0}, {"b.xyz", 0}}), S_OK, {}},
    };
    for (const MixCase& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The filter edits its arrays in place and the table is const, so each row works on a
        // copy.
        List l = tc.list;
        DroppedFileCounts c = Counted(l);
        EXPECT_EQ(tc.result, FilterDroppedFileKinds(&c, &l.paths, &l.kinds));
        EXPECT_EQ(tc.left, l.paths);
        // Catches a rule that erases a path but forgets its kind, which the comparison of the
        // paths alone would not show.
        EXPECT_EQ(l.paths.size(), l.kinds.size());
    }
}

TEST(DroppedFiles, NothingLeftAfterDiscAndVipMixIsReported) {
    // A movie project beside an arrangement: the movie project goes, the arrangement stays.
    List l = Make({{"a.mvp", 208}, {"b.vip", 100}});
    DroppedFileCounts c = Counted(l);
    EXPECT_EQ(S_OK, FilterDroppedFileKinds(&c, &l.paths, &l.kinds));
    EXPECT_EQ(DroppedPaths{"b.vip"}, l.paths);
}

TEST(DroppedFiles, FilterForModeRemovesProjectsThenTheModesKinds) {
    struct Case {
        // The modes behave like two bits: 1 drops the picture, 2 drops the wave file, 3 drops both
        // and 0 neither. The kinds 100, 127 and 208 and the unknown file go in all four.
        int mode;
        DroppedPaths left;
    } cases[] = {
        {0, {"b.jpg", "c.wav", "d.avi"}},
        {1, {"c.wav", "d.avi"}},
        {2, {"b.jpg", "d.avi"}},
        {3, {"d.avi"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.mode);
        // Built anew for each mode, because the previous turn has already removed entries from its
        // list.
        List l = Make({{"a.vip", 100},
                       {"b.jpg", 51},
                       {"c.wav", 40},
                       {"d.avi", 45},
                       {"e.dip", 127},
                       {"f.mvp", 208},
                       {"g.xyz", 0}});
        DroppedFileCounts c = Counted(l);
        EXPECT_EQ(S_OK, FilterDroppedFilesForMode(&c, &l.paths, &l.kinds, tc.mode));
        EXPECT_EQ(tc.left, l.paths);
    }
    // Only project files: the list empties without an error.
    List p = Make({{"a.vip", 100}, {"b.dip", 127}});
    DroppedFileCounts c = Counted(p);
    // Emptying a list by filtering is a success. Only a list that is empty on the way in gets
    // kDropEmptyList from the counting and removal calls.
    EXPECT_EQ(S_OK, FilterDroppedFilesForMode(&c, &p.paths, &p.kinds, 1));
    EXPECT_TRUE(p.paths.empty());
}

TEST(DroppedFiles, InsertListLosesFilesThatCannotBeObjects) {
    // There is no kinds array here, so the paths alone decide. Endings match in either case, as
    // .EDL, .Dip and .CFX show. Of the 14 paths 11 go; the .vip stays, although the mode filter
    // above treats it as a project.
    DroppedPaths paths = {"/m/a.EDL", "/m/b.wav", "/m/c.mvm", "/m/d.ed_", "/m/e.Dip",
                          "/m/f.jpg", "/m/g.lms", "/m/h.alb", "/m/i.plr", "/m/j.ctf",
                          "/m/k.CFX", "/m/l.mid", "/m/m.vip", "/m/n.zu_"};
    EXPECT_EQ(S_OK, RemoveUnsupportedFromInsertList(&paths));
    EXPECT_EQ((DroppedPaths{"/m/b.wav", "/m/f.jpg", "/m/m.vip"}), paths);
    EXPECT_EQ(E_POINTER, RemoveUnsupportedFromInsertList(nullptr));
}

// Owns a fresh directory for one test and deletes it with its contents. If creation fails, path
// stays empty; tests that depend on the folder check this first, and the destructor then removes
// nothing.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X in place, so this must be a writable local array. The result
        // points into it and has to be copied to path before the constructor returns.
        char pattern[] = "/tmp/dropXXXXXX";
        const char* made = mkdtemp(pattern);
        if (made) path = made;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and its size is right for the next call.
        std::ofstream(path + "/" + name, std::ios::binary) << bytes;
    }
    std::string path;
};

TEST(DroppedFiles, FolderFilesInCaseInsensitiveOrderWithoutEmptyFilesOrSubfolders) {
    TempFolder t;
    ASSERT_FALSE(t.path.empty());
    t.Write("b.jpg", "\xFF\xD8\xFF-picture");
    t.Write("A.png", "\x89PNG-picture");
    t.Write("c.JPG", "\xFF\xD8\xFF-picture");
    t.Write("empty.jpg", "");
    t.Write("song.wav", file_kinds_test::Wave(1, 2));
    // Blanks and shell characters in a name are ordinary characters here: the path must come back
    // unchanged and as one entry.
    t.Write("x$(rm -rf ~);.jpg", "\xFF\xD8\xFF-hostile name");
    t.Write("notes.txt", "text");
    // A directory whose name ends like a picture. Neither it nor the file inside may appear in the
    // results, so the ending alone does not make an entry and subfolders are not entered.
    std::filesystem::create_directory(t.path + "/sub.jpg");
    t.Write("sub.jpg/inner.jpg", "\xFF\xD8\xFF");

    // Without a filter only the pictures of a folder, but every file named directly.
    const DroppedPaths in = {t.path + "/", t.path + "/notes.txt", t.path + "/missing.wav"};
    DroppedPaths paths;
    DroppedKinds kinds;
    DroppedFileCounts counts;
    // The null filter falls back to pictures for the folder, while the two files named directly
    // are taken whatever they are, even the missing one. The trailing slash of the folder must not
    // be doubled in the results.
    ASSERT_EQ(S_OK, CollectFilesFromPaths(&paths, &kinds, &counts, &in, nullptr));
    const DroppedPaths expected = {t.path + "/A.png",     t.path + "/b.jpg",
                                   t.path + "/c.JPG",     t.path + "/x$(rm -rf ~);.jpg",
                                   t.path + "/notes.txt", t.path + "/missing.wav"};
    EXPECT_EQ(expected, paths);
    ASSERT_EQ(6u, kinds.size());
    EXPECT_EQ(51, kinds[0]);
    EXPECT_EQ(1, counts.fromFolder);
    EXPECT_EQ(4, counts.pictures);
    // Again pictures count in others as well: the four from the folder plus notes.txt and
    // missing.wav make 6.
    EXPECT_EQ(6, counts.others);

    // With the media filter the wave file joins; a missing folder adds nothing.
    DroppedPaths media;
    DroppedKinds mediaKinds;
    int32_t deepest = 0;
    // Called directly with starting depth 0, and deepest comes back as 1. The five entries are the
    // four pictures and song.wav, which sorts to index 3, between c.JPG and the x name; notes.txt
    // fails the filter.
    CollectFolderFiles(&media, &mediaKinds, IsMediaKind, t.path, 0, &deepest);
    EXPECT_EQ(5u, media.size());
    EXPECT_EQ(t.path + "/song.wav", media[3]);
    EXPECT_EQ(40, mediaKinds[3]);
    EXPECT_EQ(1, deepest);
    CollectFolderFiles(&media, &mediaKinds, IsMediaKind, t.path + "/nowhere", 0, &deepest);
    // Here a null filter adds nothing, unlike in CollectFilesFromPaths. The calls append to the
    // same arrays, so a size still at 5 proves that neither of the last two added an entry.
    CollectFolderFiles(&media, &mediaKinds, nullptr, t.path, 0, &deepest);
    EXPECT_EQ(5u, media.size());
}

TEST(DroppedFiles, FileOfExactlyFourGibibytesIsNotTakenForAnEmptyOne) {
    TempFolder t;
    ASSERT_FALSE(t.path.empty());
    t.Write("big.jpg", "\xFF\xD8\xFF-picture");
    // Sparse: the low 32 bits of the size are 0, the file is not empty.
    std::error_code ec;
    // Growing the file keeps the picture signature at its start. A file system that cannot do this
    // sets ec, and the test is skipped instead of failing.
    std::filesystem::resize_file(t.path + "/big.jpg", std::uintmax_t{1} << 32, ec);
    if (ec) GTEST_SKIP() << "no sparse 4 GiB file here: " << ec.message();
    DroppedPaths paths;
    DroppedKinds kinds;
    int32_t deepest = 0;
    CollectFolderFiles(&paths, &kinds, IsPictureKind, t.path, 0, &deepest);
    EXPECT_EQ(paths, DroppedPaths{t.path + "/big.jpg"});
    std::filesystem::remove(t.path + "/big.jpg", ec);
}

TEST(DroppedFiles, CollectingOnlyDirectFilesLeavesFromFolderAtZero) {
    TempFolder t;
    t.Write("a.wav", file_kinds_test::Wave(1, 1));
    const DroppedPaths in = {t.path + "/a.wav"};
    DroppedPaths paths;
    DroppedKinds kinds;
    DroppedFileCounts counts;
    // A stale value that the collector must reset to 0. CountDroppedFileKinds, in contrast, leaves
    // this field as it finds it.
    counts.fromFolder = 7;
    ASSERT_EQ(S_OK, CollectFilesFromPaths(&paths, &kinds, &counts, &in, IsMediaKind));
    EXPECT_EQ(0, counts.fromFolder);
    EXPECT_EQ(DroppedKinds{40}, kinds);
    const DroppedPaths none;
    // No input paths at all give kDropNothingApplied, not the kDropEmptyList of the list
    // operations.
    EXPECT_EQ(kDropNothingApplied, CollectFilesFromPaths(&paths, &kinds, &counts, &none, nullptr));
}

// Records each request and answers from the three switches, so a test can choose success or
// failure. The text arguments are stored as std::string, since the pointers need not outlive the
// call. A refused open or load is recorded too.
class FakeDropServices : public IDroppedFileServices {
public:
    bool IsEscapeDown() override { return escape; }
    bool OpenMovie(const char* path, int flag) override {
        movies.emplace_back(path, flag);
        return openWorks;
    }
    bool LoadProjectDefault(const char* path, int mode) override {
        loaded.emplace_back(path, mode);
        return loadWorks;
    }
    void BroadcastProjectEvent(int event) override { events.push_back(event); }
    void CountFeatureUse(const char* section, const char* key) override {
        uses.push_back(std::string(section) + "/" + key);
    }
    bool escape = false;
    bool openWorks = true;
    bool loadWorks = true;
    std::vector<std::pair<std::string, int>> movies;
    std::vector<std::pair<std::string, int>> loaded;
    std::vector<int> events;
    std::vector<std::string> uses;
};

// Installs a fake for one test and clears the pointer at the end, even after a failed ASSERT.
// Declare it after the fake, so that it is destroyed first and no dangling pointer stays behind.
struct ServicesScope {
    explicit ServicesScope(IDroppedFileServices* s) { SetDroppedFileServices(s); }
    ~ServicesScope() { SetDroppedFileServices(nullptr); }
};

TEST(DroppedFiles, OpensProjectFilesOfTheList) {
    FakeDropServices fake;
    ServicesScope scope(&fake);
    // Kinds 109, 100 and 126 go to OpenMovie, yet c.ctf is passed over although its kind is 100,
    // so the ending counts as well. The disc file goes to LoadProjectDefault with mode 5, and
    // e.mvp and g.jpg are not opened.
    const List l = Make({{"a.edl", 109},
                         {"b.vip", 100},
                         {"c.ctf", 100},
                         {"d.dip", 127},
                         {"e.mvp", 208},
                         {"f.vip", 126},
                         {"g.jpg", 51}});
    EXPECT_EQ(S_OK, OpenProjectFilesOfList(&l.paths, &l.kinds));
    const std::vector<std::pair<std::string, int>> movies = {
        {"a.edl", 0}, {"b.vip", 0}, {"f.vip", 0}};
    EXPECT_EQ(movies, fake.movies);
    ASSERT_EQ(1u, fake.loaded.size());
    EXPECT_EQ("d.dip", fake.loaded[0].first);
    EXPECT_EQ(5, fake.loaded[0].second);
    EXPECT_EQ(std::vector<int>{24}, fake.events);
    EXPECT_EQ(std::vector<std::string>{"DIP_ACTIONS/ExplorerDragDrop"}, fake.uses);

    FakeDropServices first;
    // Replaces the fake while the scope is still alive. That works because the scope's destructor
    // only clears the pointer and never touches the fake it was made with.
    SetDroppedFileServices(&first);
    const List v = Make({{"a.vip", 100}, {"b.vip", 100}});
    EXPECT_EQ(S_OK, OpenProjectFilesOfList(&v.paths, &v.kinds));
    // With this list the first file is opened with flag 1 and the second with 0, whereas each
    // movie of the mixed list above got 0.
    EXPECT_EQ(1, first.movies[0].second);
    EXPECT_EQ(0, first.movies[1].second);

    FakeDropServices failing;
    // When nothing could be opened, the result says so, and neither the event nor the use count
    // may be sent.
    failing.openWorks = failing.loadWorks = false;
    SetDroppedFileServices(&failing);
    EXPECT_EQ(kDropNothingApplied, OpenProjectFilesOfList(&l.paths, &l.kinds));
    EXPECT_TRUE(failing.events.empty());
    EXPECT_TRUE(failing.uses.empty());
    const List media = Make({{"a.jpg", 51}});
    EXPECT_EQ(kDropNothingApplied, OpenProjectFilesOfList(&media.paths, &media.kinds));
    const List empty;
    // An empty list is simply nothing to open here and gives the same result as a list without
    // project files, not kDropEmptyList.
    EXPECT_EQ(kDropNothingApplied, OpenProjectFilesOfList(&empty.paths, &empty.kinds));
}

TEST(DroppedFiles, EscapeStateComesFromTheUserInterface) {
    // Without installed services the answer is false. This relies on earlier tests having cleared
    // their fakes.
    EXPECT_FALSE(IsEscapeDown());
    FakeDropServices fake;
    ServicesScope scope(&fake);
    fake.escape = true;
    EXPECT_TRUE(IsEscapeDown());
}

}  // namespace
