// Media information texts of objects from their files' tags.

#include "model/media/object_media_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/media_tag_services.h"

namespace {

// Answers tag queries from canned values, so the tests choose which kinds of tag exist without
// writing real ones. Only Ogg reads are logged.
class FakeTags : public IMediaTagServices {
public:
    bool ReadOggTags(const char* path, MediaTags* tags) override {
        asked.push_back(std::string("ogg:") + path);
        *tags = ogg;
        return true;
    }
    // Absence of an ID3v2 tag is told here alone, as the reader below succeeds whatever this flag
    // says.
    bool HasId3v2Tag(const char*) override { return hasV2; }
    bool ReadId3v2Tags(const char*, MediaTags* tags) override {
        *tags = v2;
        return true;
    }
    bool ReadId3v1Tag(const char*, MediaTags* tags) override {
        // Without a tag the caller's structure is left untouched and only the result tells of the
        // failure.
        if (!hasV1) return false;
        *tags = v1;
        return true;
    }
    // Brace initialisers in the tests fill album, title, artist in that order, while Texts()
    // returns album, artist, title.
    MediaTags ogg, v2, v1;
    bool hasV2 = false;
    bool hasV1 = false;
    std::vector<std::string> asked;
};

class ObjectMediaInfoTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetMediaTagServices(&tags_);
        ple_ = CreatePlayListEntry(__FILE__, __LINE__, false);
        ASSERT_NE(ple_, nullptr);
    }
    void TearDown() override {
        // Frees whichever entry the member holds now, since a test may have replaced the one made
        // in SetUp.
        FreePlayListEntry(ple_);
        SetMediaTagServices(nullptr);
        ProjektFixture::TearDown();
    }
    // Writes 256 filler bytes, which hold no tag, so texts can only come from the fake. The
    // temporary stream closes at the end of its statement, so the file is complete before its path
    // is returned.
    std::string File(const std::string& name) {
        const std::string path = TempPath(name);
        std::ofstream(path, std::ios::binary) << std::string(256, 'x');
        return path;
    }
    // A string can't be built from a null pointer; the marker also keeps a text never set apart
    // from an empty one.
    static std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }
    std::vector<std::string> Texts() {
        ObjectMediaTexts t;
        EXPECT_TRUE(GetObjectMediaInfo(ple_, &t));
        return {Text(t.album), Text(t.artist), Text(t.title)};
    }

    FakeTags tags_;
    PlayListEntry* ple_ = nullptr;
};

TEST_F(ObjectMediaInfoTest, FileWithoutTagsGetsNoTexts) {
    const std::string mp3 = File("Song.mp3");
    SetMediaTagServices(nullptr);  // no tag readers at all
    SetObjectMediaInfo(ple_, mp3.c_str(), "unknown", "unknown", nullptr);
    // The "unknown" defaults don't appear either: they fill gaps in tags that were found and don't
    // replace missing tags.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"(null)", "(null)", "(null)"}));
    // The calls with a null entry and a null path carry no expectation; they pass by returning.
    SetObjectMediaInfo(nullptr, mp3.c_str(), "unknown", "unknown", nullptr);
    SetObjectMediaInfo(ple_, nullptr, "unknown", "unknown", nullptr);
    ObjectMediaTexts t;
    EXPECT_FALSE(GetObjectMediaInfo(nullptr, &t));
    EXPECT_FALSE(GetObjectMediaInfo(ple_, nullptr));
}

// The steps share one entry, so their order matters: the third expects the texts the second one
// left behind.
TEST_F(ObjectMediaInfoTest, Id3v2FramesWithDefaultsForWhatIsMissing) {
    const std::string mp3 = File("Song.mp3");
    tags_.hasV2 = true;
    // Only an artist: the default album, that artist, the file name as title.
    tags_.v2 = {"", "", "Band"};
    SetObjectMediaInfo(ple_, mp3.c_str(), "unknown", "unknown", nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"unknown", "Band", "Song.mp3"}));
    // A title is the name; a missing artist is the default.
    tags_.v2 = {"Album", "Intro", ""};
    SetObjectMediaInfo(ple_, mp3.c_str(), "unknown", "nobody", nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Album", "nobody", "Intro"}));
    // No title, album or artist: the texts stay as they were.
    tags_.v2 = {};
    SetObjectMediaInfo(ple_, mp3.c_str(), "unknown", "unknown", nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Album", "nobody", "Intro"}));
    // A given name written on Windows counts from its last backslash.
    tags_.v2 = {"Live", "", ""};
    // The given name wins over the file's own: the title becomes "take.mp3", not "Song.mp3".
    SetObjectMediaInfo(ple_, mp3.c_str(), "unknown", "unknown", "C:\\Music\\take.mp3");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Live", "unknown", "take.mp3"}));
}

TEST_F(ObjectMediaInfoTest, Id3v1TagReplacesTheDefaults) {
    const std::string mp3 = File("Song.mp3");
    // The ID3v2 flag stays false, so the older tag is the one left to supply the texts.
    tags_.hasV1 = true;
    tags_.v1 = {"Old album", "Old title", "Old artist"};
    SetObjectMediaInfo(ple_, mp3.c_str(), "unknown", "unknown", nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Old album", "Old artist", "Old title"}));
}

TEST_F(ObjectMediaInfoTest, OggFilesUseTheirCommentFieldsAndVideosGetNothing) {
    const std::string ogg = File("Tune.ogg");
    tags_.ogg = {"Ogg album", "Ogg title", "Ogg artist"};
    SetObjectMediaInfo(ple_, ogg.c_str(), "unknown", "unknown", nullptr);
    // Comparing the whole list proves a single Ogg read, made with the full path.
    EXPECT_EQ(tags_.asked, (std::vector<std::string>{"ogg:" + ogg}));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Ogg album", "Ogg artist", "Ogg title"}));

    // A new entry is needed because the Ogg texts would stay on the old one and hide that the
    // video set nothing.
    FreePlayListEntry(ple_);
    ple_ = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(ple_, nullptr);
    // With tags on offer, the null texts below must be due to the kind of file and not to a lack
    // of tags.
    tags_.hasV2 = true;
    tags_.v2 = {"A", "T", "R"};
    SetObjectMediaInfo(ple_, File("Clip.avi").c_str(), "unknown", "unknown", nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"(null)", "(null)", "(null)"}));
}

}  // namespace
