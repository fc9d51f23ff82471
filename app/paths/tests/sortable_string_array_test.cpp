/*
 * Tests a string array that sorts, inserts and searches without regard to case, its sort by file
 * type, and a list that groups accepted files by sub-folder. Small helpers turn literals into an
 * array and an array into strings that can be compared. The type sort may carry a vector of folder
 * records, which has to stay in step with the names. The file list is scanned first, then walked
 * group by group and file by file.
 */
#include "app/paths/sortable_string_array.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/paths/files_list.h"
#include "core/files/tests/file_access_test_support.h"

namespace {

CSortableStringArray Of(std::initializer_list<const char*> texts) {
    CSortableStringArray array;
    for (const char* t : texts) array.Add(t);
    return array;
}

std::vector<std::string> Texts(const CSortableStringArray& array) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) out.emplace_back(array.GetString(i).GetString());
    return out;
}

using Names = std::vector<std::string>;

TEST(SortableStringArray, SortedInsertionSortingAndSearch) {
    CSortableStringArray array = Of({"a", "C"});
    // The result is the index of the new entry: "b" goes between "a" and "C", which a comparison
    // with case would put before it.
    EXPECT_EQ(array.InsertSorted("b"), 1);
    EXPECT_EQ(array.InsertSorted("z"), 3);
    EXPECT_EQ(array.InsertSorted("B"), 2);  // after its equal: insertion keeps the order of arrival
    EXPECT_EQ(Texts(array), (Names{"a", "b", "B", "C", "z"}));

    CSortableStringArray unsorted = Of({"delta", "Alpha", "charlie", "alpha", "Bravo"});
    unsorted.Sort();
    EXPECT_EQ(Texts(unsorted), (Names{"Alpha", "alpha", "Bravo", "charlie", "delta"}));  // stable
    CSortableStringArray one = Of({"x"});
    one.Sort();
    EXPECT_EQ(Texts(one), Names{"x"});

    // The flag asks for a match with the whole string instead of a part of it; case is ignored
    // both ways. "WAV" is therefore found inside "a.wav" at 0 but equals no entry, and "a.wav"
    // searched from 1 equals "A.WAV" at 2.
    const CSortableStringArray wav = Of({"a.wav", "b.mp3", "A.WAV"});
    EXPECT_EQ(wav.FindString(0, "WAV", false), 0);
    EXPECT_EQ(wav.FindString(0, "WAV", true), -1);
    EXPECT_EQ(wav.FindString(1, "a.wav", true), 2);
    EXPECT_EQ(wav.FindString(3, "a", false), -1);  // start at the count
    // A negative start finds nothing instead of being raised to 0, where "a.wav" would match.
    EXPECT_EQ(wav.FindString(-1, "a", false), -1);
}

TEST(SortableStringArray, FileTypeSortWithoutPatternsPutsFoldersFirst) {
    CSortableStringArray names = Of({"b.wav", "a.mp3", "Dir", "c"});
    const plat::FolderEntry entries[4] = {{"b.wav", false}, {"a.mp3", false}, {"Dir", true}, {"c", false}};
    // The sort rearranges these pointers; the entries they point to stay in place and must outlive
    // the vector's use.
    std::vector<const plat::FolderEntry*> records = {&entries[0], &entries[1], &entries[2], &entries[3]};
    names.SortByFileTypeTooWithWFD(nullptr, &records);
    // Behind the folder the files keep the order in which their extensions first appear, .wav,
    // .mp3, then none, and are not put in order of name.
    EXPECT_EQ(Texts(names), (Names{"Dir", "b.wav", "a.mp3", "c"}));
    ASSERT_EQ(records.size(), 4u);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]->name, Texts(names)[i]);  // moved along

    // Without records, "." and ".." stand for folders; one pattern counts as none.
    CSortableStringArray plain = Of({"x.TXT", "..", "y.avi", "z.txt"});
    CStringArray single;
    single.Add("*.wav");
    plain.SortByFileTypeTooWithWFD(&single, nullptr);
    // "z.txt" moves ahead of "y.avi" to join "x.TXT", whose extension differs in case alone. No
    // name is dropped, although none matches the single pattern.
    EXPECT_EQ(Texts(plain), (Names{"..", "x.TXT", "z.txt", "y.avi"}));
}

TEST(SortableStringArray, FileTypeSortByPatternsDropsOtherNames) {
    CSortableStringArray names = Of({"b.wav", "x.ogg", "a.MP3", "a.wav", "noext"});
    const plat::FolderEntry entries[5] = {{"b.wav"}, {"x.ogg"}, {"a.MP3"}, {"a.wav"}, {"noext"}};
    std::vector<const plat::FolderEntry*> records = {&entries[0], &entries[1], &entries[2], &entries[3], &entries[4]};
    CStringArray patterns;
    patterns.Add("*.wav");
    patterns.Add("*.mp3");
    names.SortByFileTypeTooWithWFD(&patterns, &records);
    // "x.ogg" and "noext" match neither pattern and go, together with their records, so five
    // become three. "a.MP3" comes first although "*.wav" was added before "*.mp3": the order of
    // the patterns does not put .wav ahead.
    EXPECT_EQ(Texts(names), (Names{"a.MP3", "a.wav", "b.wav"}));
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i]->name, Texts(names)[i]);

    // Records that do not match the names in number: nothing is touched.
    CSortableStringArray mismatch = Of({"b.wav", "a.wav"});
    std::vector<const plat::FolderEntry*> one = {&entries[0]};
    // A sort would have swapped the two names, so their old order shows that the call gave up
    // before changing anything.
    mismatch.SortByFileTypeTooWithWFD(&patterns, &one);
    EXPECT_EQ(Texts(mismatch), (Names{"b.wav", "a.wav"}));
    EXPECT_EQ(one.size(), 1u);
}

// Accepts effect files (".vfx").
class EffectFiles final : public CFilesList {
public:
    explicit EffectFiles(std::string folder) : m_folder(std::move(folder)) {}

protected:
    bool AcceptFile(const std::string& name) override {
        // The length check keeps the offset from wrapping below zero and also refuses a file
        // called just ".vfx". The extension is compared with case.
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".vfx") == 0;
    }
    void FillFolder(std::string& folder) override { folder = m_folder; }

private:
    std::string m_folder;
};

TEST(FilesList, GroupsOfTheFolderAndItsSubFolders) {
    file_access_test::TempTree dir;
    dir.Folder("fx");
    dir.Folder("fx/Empty");
    dir.Folder("fx/Warm");
    dir.Folder("fx/Cold");
    dir.Write("fx/readme.txt", "x");
    dir.Write("fx/Empty/notes.txt", "x");
    dir.Write("fx/Warm/sun.vfx", "x");
    dir.Write("fx/Warm/fire.vfx", "x");
    dir.Write("fx/Cold/ice.vfx", "x");
    // A group's name is translated by the file in the parent folder, a file's name by the one in
    // its own folder.
    dir.Write("fx/translation.ini", "[Warm]\nname=Warm tones\n");
    dir.Write("fx/Warm/translation.ini", "[sun]\nname=Sunshine\n");

    EffectFiles list(dir.Path("fx"));
    ASSERT_TRUE(list.Scan());
    // The three are ice, fire and sun; the text and translation files are not accepted, so Empty
    // forms no group.
    EXPECT_EQ(list.GetCount(), 3u);

    // No accepted file in the folder itself: the first sub-folder with files is group 0.
    std::string group;
    ASSERT_TRUE(list.GetFirstGroup(group));
    EXPECT_EQ(group, "Cold");
    std::string text;
    // Cold has no translation, so the call may either fail or give the plain folder name; just a
    // different name is an error.
    EXPECT_FALSE(list.GetGroupDisplayName(text) && text != "Cold");
    ASSERT_TRUE(list.FindFirstInGroup(0, text));
    EXPECT_EQ(text, "ice.vfx");
    EXPECT_FALSE(list.FindNextInGroup(0, text));

    ASSERT_TRUE(list.GetNextGroup(group));
    EXPECT_EQ(group, "Warm");
    ASSERT_TRUE(list.GetGroupDisplayName(text));
    EXPECT_EQ(text, "Warm tones");
    ASSERT_TRUE(list.GetGroupFolder(text));
    EXPECT_EQ(text, dir.Path("fx/Warm/"));
    ASSERT_TRUE(list.FindFirstInGroup(1, text));
    // Files come in order of name, not in the order they were written.
    EXPECT_EQ(text, "fire.vfx");
    ASSERT_TRUE(list.FindNextInGroup(1, text));
    EXPECT_EQ(text, "sun.vfx");
    // Refers to the file found last, "sun.vfx", whose title is the section name.
    ASSERT_TRUE(list.GetFileDisplayName(text));
    EXPECT_EQ(text, "Sunshine");
    EXPECT_FALSE(list.FindNextInGroup(1, text));
    EXPECT_FALSE(list.FindFirstInGroup(2, text));

    // Past the last group no cursor is left.
    EXPECT_FALSE(list.GetNextGroup(group));
    EXPECT_FALSE(list.GetGroupFolder(text));
    EXPECT_TRUE(list.Scan());  // scanned once
}

TEST(FilesList, AMissingFolderOrNoFilesFindsNothing) {
    file_access_test::TempTree dir;
    EffectFiles missing(dir.Path("nowhere"));
    EXPECT_FALSE(missing.Scan());
    dir.Folder("empty");
    EffectFiles empty(dir.Path("empty"));
    // A folder that exists but holds no accepted file fails just like a missing one.
    EXPECT_FALSE(empty.Scan());
    std::string group;
    EXPECT_FALSE(empty.GetFirstGroup(group));

    dir.Write("empty/a.vfx", "x");
    // AcceptFile is left to the base class, whose default refuses "a.vfx", so the scan fails
    // although the folder holds a file.
    struct AcceptsNothing : CFilesList {
        explicit AcceptsNothing(std::string f) : folder_(std::move(f)) {}
        void FillFolder(std::string& folder) override { folder = folder_; }
        std::string folder_;
    } base(dir.Path("empty"));
    EXPECT_FALSE(base.Scan());
}

}  // namespace
