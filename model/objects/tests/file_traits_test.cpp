// Traits from a file's name: the key mode an object gets and the sound pool
// part test over the explorer's listing.
#include "model/objects/file_traits.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/objects/file_traits_services.h"
#include "model/objects/object_kinds.h"

namespace {

// Checks which key mode a file name gives an object and when a file counts as a sound pool part.
// The fake services stand in for disk, explorer and sound pool: tests set the path, folders,
// patterns and listing it returns, and read back its recorded calls and read counters. The fixture
// installs the fake before each test, and PoolFolder prepares one folder with its listing. Because
// results are kept per folder, a test needs a new folder name whenever it wants a fresh answer.
class FakeTraitServices : public IFileTraitsServices {
public:
    bool SetObjectKeyMode(PlayListEntry* ple, uint32_t keyMode) override {
        keyed.emplace_back(ple, keyMode);
        return true;
    }
    std::string GetObjectMediaPath(const PlayListEntry*) override { return mediaPath; }
    bool IsOnCdRomDrive(const char*) override { return cdRom; }
    std::string ContentFolder() override { return content; }
    std::vector<std::string> ReadInstrumentsWithoutHarmonies(const char*) override {
        ++patternReads;
        return patterns;
    }
    std::string GetExplorerFolder() override { return explorerFolder; }
    std::vector<std::string> ReadExplorerFileList() override {
        ++listReads;
        return listed;
    }
    void TakeSoundPoolObject(PlayListEntry* ple) override { taken.push_back(ple); }

    std::vector<std::pair<PlayListEntry*, uint32_t>> keyed;
    std::string mediaPath;
    bool cdRom = false;
    std::string content;
    std::vector<std::string> patterns;
    int patternReads = 0;
    std::string explorerFolder;
    std::vector<std::string> listed;
    int listReads = 0;
    std::vector<PlayListEntry*> taken;
};

class FileTraitsTest : public ple_test::ObjectFixture {
protected:
    // The base fixture comes up first because AddObject needs it; TearDown goes the other way and
    // removes the services before the base goes down.
    void SetUp() override {
        ObjectFixture::SetUp();
        SetFileTraitsServices(&services_);
        object_ = AddObject(0, 1000, 0);
        ASSERT_NE(object_, nullptr);
    }
    void TearDown() override {
        SetFileTraitsServices(nullptr);
        ObjectFixture::TearDown();
    }
    // A sound pool folder of its own (the test's caches follow the folder).
    void PoolFolder(const std::string& name, const std::string& file, std::vector<std::string> listed) {
        // The file lies under "/Content/" while the content folder is given as "/content/", so the
        // tests expecting a part also require that comparison to ignore case.
        const std::string folder = TempFolder() + "/Content/" + name + "/";
        services_.content = TempFolder() + "/content/";
        services_.mediaPath = folder + file;
        services_.explorerFolder = folder;
        // The cases list bare file names; the explorer listing is made of full paths.
        for (std::string& l : listed) l = folder + l;
        services_.listed = std::move(listed);
    }

    FakeTraitServices services_;
    PlayListEntry* object_ = nullptr;
};

// One object is given several names in turn, and the list of recorded calls shows which of them
// led to a key mode. After the green one, the count must stay at 1.
TEST_F(FileTraitsTest, KeyModeComesFromTheSourceFileNameExceptForTitles) {
    ASSERT_TRUE(SetObjectSourceFileName(object_, "/media/Studio_green.avi"));
    ApplyKeyModeFromFileName(object_);
    ASSERT_TRUE(SetObjectSourceFileName(object_, "/media/plain.avi"));
    ApplyKeyModeFromFileName(object_);  // no key mode asked for
    EXPECT_EQ(services_.keyed, (std::vector<std::pair<PlayListEntry*, uint32_t>>{{object_, kKeyModeGreenBox}}));

    ASSERT_TRUE(SetObjectSourceFileName(object_, "/media/Logoalpha.png"));
    const uint32_t flags = mediaTrack_->si_Flags;
    // The title flag sits on the media's track, not on the object, so it is put back before the
    // next check uses the same media.
    mediaTrack_->si_Flags = SI_FLAG_TITLE;
    ApplyKeyModeFromFileName(object_);
    mediaTrack_->si_Flags = flags;
    PlayListEntry* loose = AddObject(2000, 3000, 0);
    ASSERT_NE(loose, nullptr);
    loose->ple_Projekt = nullptr;  // no source project
    ASSERT_TRUE(SetObjectSourceFileName(loose, "/media/Logoalpha.png"));
    ApplyKeyModeFromFileName(loose);
    loose->ple_Projekt = media_;
    ApplyKeyModeFromFileName(nullptr);
    EXPECT_EQ(services_.keyed.size(), 1u);
}

// Needs parts 1, 2 and 3 of the same name in the listing. A further part 7 is accepted, while an 8
// or a letter in the number's place spoils the set; an unrelated name such as drum1.wav does no
// harm, and case does not matter.
TEST_F(FileTraitsTest, PartsOneToThreeBesideTheFileMakeASoundPoolPart) {
    struct Case {
        const char* folder;
        const char* file;
        std::vector<std::string> listed;
        bool part;
    } cases[] = {
        {"full", "bass1.wav", {"bass1.wav", "BASS2.wav", "bass3.wav", "drum1.wav"}, true},
        {"seven", "bass1.wav", {"bass1.wav", "bass2.wav", "bass3.wav", "bass7.wav"}, true},
        {"letter", "bass1.wav", {"bass1.wav", "bass2.wav", "bass3.wav", "bassA.wav"}, false},
        {"eight", "bass1.wav", {"bass1.wav", "bass2.wav", "bass3.wav", "bass8.wav"}, false},
        {"two", "bass1.wav", {"bass1.wav", "bass2.wav"}, false},
        {"short", "b.wav", {"b.wav", "1.wav", "2.wav", "3.wav"}, false},
    };
    // Each case has a folder of its own, as a kept listing from the case before would otherwise
    // answer for it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        PoolFolder(c.folder, c.file, c.listed);
        EXPECT_EQ(IsSoundPoolPartFile(object_), c.part);
    }
    // The same listing outside the content folder, or with no content folder at all.
    PoolFolder("elsewhere", "bass1.wav", {"bass1.wav", "bass2.wav", "bass3.wav"});
    // Only the media path moves out of the content folder; the listing stays, so the location
    // alone makes the result false.
    services_.mediaPath = "/other/bass1.wav";
    EXPECT_FALSE(IsSoundPoolPartFile(object_));
    services_.cdRom = true;  // a CD-ROM holds sound pools wherever they lie
    EXPECT_TRUE(IsSoundPoolPartFile(object_));
    services_.cdRom = false;
    PoolFolder("nocontent", "bass1.wav", {"bass1.wav", "bass2.wav", "bass3.wav"});
    services_.content.clear();
    EXPECT_FALSE(IsSoundPoolPartFile(object_));
    // Without a media path the answer is false even with the CD-ROM flag set, which was enough a
    // few lines earlier.
    services_.mediaPath.clear();
    services_.cdRom = true;
    EXPECT_FALSE(IsSoundPoolPartFile(object_));
    EXPECT_FALSE(IsSoundPoolPartFile(nullptr));
}

// A pattern match overrules a complete set of parts 1 to 3, as the last folder shows by passing
// with the same files and no patterns.
TEST_F(FileTraitsTest, InstrumentsWithoutHarmoniesAreNeverParts) {
    PoolFolder("patterns", "Bass1.wav", {"Bass1.wav", "Bass2.wav", "Bass3.wav"});
    // The second pattern matches Bass1.wav only if "?" stands for one character and case is
    // ignored.
    services_.patterns = {"drum*", "bass?.WAV"};
    EXPECT_FALSE(IsSoundPoolPartFile(object_));
    PoolFolder("star", "Bass1.wav", {"Bass1.wav", "Bass2.wav", "Bass3.wav"});
    services_.patterns = {"*"};
    EXPECT_FALSE(IsSoundPoolPartFile(object_));
    PoolFolder("none", "Bass1.wav", {"Bass1.wav", "Bass2.wav", "Bass3.wav"});
    services_.patterns.clear();
    EXPECT_TRUE(IsSoundPoolPartFile(object_));
    // The same folder again: patterns and listing are not read again.
    const int patternReads = services_.patternReads;
    // Both counters are taken after the first successful query, so any further read for the same
    // folder would show as a difference.
    const int listReads = services_.listReads;
    EXPECT_TRUE(IsSoundPoolPartFile(object_));
    EXPECT_EQ(services_.patternReads, patternReads);
    EXPECT_EQ(services_.listReads, listReads);
}

// Case is ignored for the content folder and for patterns, but not for the folder whose patterns
// are kept. Were the two spellings treated as one, the "*" of the first would wrongly rule out the
// second.
TEST_F(FileTraitsTest, AFolderDifferingOnlyInCaseHasPatternsOfItsOwn) {
    PoolFolder("Strings", "Viola1.wav", {"Viola1.wav", "Viola2.wav", "Viola3.wav"});
    services_.patterns = {"*"};
    EXPECT_FALSE(IsSoundPoolPartFile(object_));
    // "strings/" is another folder than "Strings/": its own (empty) list of patterns is read.
    PoolFolder("strings", "Viola1.wav", {"Viola1.wav", "Viola2.wav", "Viola3.wav"});
    services_.patterns.clear();
    // Taken after the first query, so the expected +1 is the read for the second spelling alone.
    const int patternReads = services_.patternReads;
    EXPECT_TRUE(IsSoundPoolPartFile(object_));
    EXPECT_EQ(services_.patternReads, patternReads + 1);
}

// The two traits come from different names: the pool test uses the media path keys1.wav, the key
// mode the source file name keys1_black.wav. One call has to apply both.
TEST_F(FileTraitsTest, SoundPoolPartsGoToThePoolAndAreMarked) {
    PoolFolder("mark", "keys1.wav", {"keys1.wav", "keys2.wav", "keys3.wav"});
    ASSERT_TRUE(SetObjectSourceFileName(object_, "/media/keys1_black.wav"));
    ApplyFileTraitsToObject(object_);
    EXPECT_EQ(services_.taken, std::vector<PlayListEntry*>{object_});
    EXPECT_NE(object_->ple_Flags2 & PLE2_SOUND_POOL_PART, 0u);
    EXPECT_EQ(services_.keyed, (std::vector<std::pair<PlayListEntry*, uint32_t>>{{object_, kKeyModeBlackBox}}));

    PlayListEntry* other = AddObject(2000, 3000, 0);
    ASSERT_NE(other, nullptr);
    // Part 3 is missing here, so the object is neither marked nor handed over; the one entry in
    // taken is still the first object.
    PoolFolder("mark2", "keys1.wav", {"keys1.wav", "keys2.wav"});
    MarkSoundPoolPart(other);
    EXPECT_EQ(other->ple_Flags2 & PLE2_SOUND_POOL_PART, 0u);
    EXPECT_EQ(services_.taken.size(), 1u);
}

}  // namespace
