// A title object replaced by a 3D title file: the new object takes the
// title's place, text and end; whatever cannot be replaced stays as it was.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/objects/object_queries.h"

namespace {

using load_test::LoadFileFixture;

// Replaces a title object by a 3D title file, directly and by dropping the file on it, and checks
// that the new object takes over start, end and text. TitleServices hands out the old text, either
// from a 3D title or from an open title editor, and records what the new object receives. The
// fixture installs it in place of the base fixture's load services and makes other files load as
// pictures. Old builds the object to be replaced, and its source name decides which kind of title
// it passes for.
class TitleServices : public load_test::RecordingLoadServices {
public:
    std::string Get3DTitleText(PlayListEntry*) override { return "Hello 3D"; }
    bool GetOpenTitleEditorText(PlayListEntry*, std::string* text) override {
        // With the editor closed the text is left untouched and the result is false, which must
        // stop the replacement of a title that is not a 3D one.
        if (!editorOpen) return false;
        *text = "Edited title";
        return true;
    }
    void Set3DTitleText(PlayListEntry* ple, const std::string& text) override {
        texts.emplace_back(ple, text);
    }
    void EditX3dObject(ProjektInfo*, PlayListEntry* ple) override { edited.push_back(ple); }

    bool editorOpen = false;
    std::vector<std::pair<PlayListEntry*, std::string>> texts;
    std::vector<PlayListEntry*> edited;
};

class Title3DReplaceTest : public LoadFileFixture {
protected:
    static constexpr int32_t kStart = 20000;
    static constexpr int32_t kEnd = 70000;

    void SetUp() override {
        LoadFileFixture::SetUp();
        // The function answers true for paths that are to fail. Other files load as pictures,
        // whatever their content.
        SetLoadFileServices(&services_);
        // Files named "Broken" cannot be read.
        ImportOtherMediaAsPictures(
            [](const std::string& path) { return path.find("Broken") != std::string::npos; });
    }
    void TearDown() override {
        // services_ is destroyed before the base part of the fixture, so the base's own services
        // go back in first.
        SetLoadFileServices(&loadServices_);
        LoadFileFixture::TearDown();
    }

    std::string File(const std::string& name) {
        const std::string path = TempPath(name);
        load_test::WriteBytes(path, "not a wave file");
        return path;
    }
    // An object on track 0 from [kStart, kEnd) whose source is the given name.
    PlayListEntry* Old(const std::string& sourceName) {
        const std::string path = File("Old.jpg");
        PlayListEntry* ple =
            LoadFileAsObject(path.c_str(), path.c_str(), 0, kStart, movie_, 2, 1, 0, 0x2, -1);
        if (ple == nullptr) return nullptr;
        // Both end values are set, so the temporary end doesn't keep the length the picture was
        // loaded with.
        ple->ple_EndZeit = ple->ple_TempEndZeit = kEnd;
        // Only the name stored in the object changes; its media remains the picture from Old.jpg.
        // The replacement can thus see ".x3d" or ".tfx" without a real title being loaded.
        std::snprintf(ple->ple_SourceFileName, sizeof ple->ple_SourceFileName, "%s",
                      TempPath(sourceName).c_str());
        return ple;
    }

    TitleServices services_;
};

TEST_F(Title3DReplaceTest, ThreeDTitleIsReplacedInPlaceWithItsTextAndEnd) {
    PlayListEntry* old = Old("Old.x3d");
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(Objects(movie_, 0).size(), 1u);
    const int32_t undo = movie_->pi_UndoCount;
    const std::string file = File("New.x3d");

    ASSERT_TRUE(ReplaceTitleWith3DFile(movie_, old, file.c_str()));

    ASSERT_EQ(Objects(movie_, 0).size(), 1u);
    PlayListEntry* made = Objects(movie_, 0)[0];
    EXPECT_EQ(made->ple_StartZeit, kStart);
    EXPECT_EQ(made->ple_EndZeit, kEnd);
    // The old title's text reaches the new object exactly once, and the same object is then passed
    // on for editing.
    ASSERT_EQ(services_.texts.size(), 1u);
    EXPECT_EQ(services_.texts[0].first, made);
    EXPECT_EQ(services_.texts[0].second, "Hello 3D");
    EXPECT_EQ(services_.edited, std::vector<PlayListEntry*>{made});
    EXPECT_GT(movie_->pi_UndoCount, undo);
}

TEST_F(Title3DReplaceTest, DroppingA3DFileOnATitleReplacesIt) {
    PlayListEntry* old = Old("Old.x3d");
    ASSERT_NE(old, nullptr);
    const std::string file = File("Drop.x3d");

    // Position 20010 lies inside the title's range from 20000 to 70000, so the drop hits it. The
    // result is null although the replacement works, so null alone doesn't mean failure here.
    EXPECT_EQ(LoadFileAsObject(file.c_str(), file.c_str(), 0, kStart + 10, movie_, 2, 1, 0, 0, -1),
              nullptr);

    ASSERT_EQ(Objects(movie_, 0).size(), 1u);
    EXPECT_NE(std::string(Objects(movie_, 0)[0]->ple_SourceFileName).find("Drop.x3d"),
              std::string::npos);
    // The end comes from the old title, not from the length of the dropped file.
    EXPECT_EQ(Objects(movie_, 0)[0]->ple_EndZeit, kEnd);
}

// A title whose text cannot be had, an object that is no title, a file that
// cannot be loaded: false, and the object stays where it was.
TEST_F(Title3DReplaceTest, WhatCannotBeReplacedStays) {
    PlayListEntry* title = Old("Old.tfx");
    ASSERT_NE(title, nullptr);
    const std::string file = File("New.x3d");
    const auto before = Observe(movie_);

    EXPECT_FALSE(ReplaceTitleWith3DFile(movie_, title, file.c_str()));  // not a title, no ".x3d"
    // Now the object counts as a title by its material flag, so the next refusal can only come
    // from the missing text.
    title->ple_SampleInfo->si_Flags |= kMaterialTitle;
    EXPECT_FALSE(
        ReplaceTitleWith3DFile(movie_, title, file.c_str()));  // the title editor is not open
    EXPECT_FALSE(ReplaceTitleWith3DFile(nullptr, title, file.c_str()));
    EXPECT_FALSE(ReplaceTitleWith3DFile(movie_, title, nullptr));
    // Four refusals later the movie must look exactly as in the snapshot, start, end and objects
    // included.
    EXPECT_EQ(Observe(movie_), before);

    // With the text available, only the unreadable file can make the next call fail.
    services_.editorOpen = true;
    const std::string broken = File("Broken.x3d");
    EXPECT_FALSE(ReplaceTitleWith3DFile(movie_, title, broken.c_str()));
    // Comparing the pointer shows that the very same object is still there, not a rebuilt one.
    ASSERT_EQ(Objects(movie_, 0), std::vector<PlayListEntry*>{title});
    EXPECT_EQ(title->ple_StartZeit, kStart);
    EXPECT_EQ(title->ple_EndZeit, kEnd);
    EXPECT_TRUE(services_.texts.empty());

    // The same title can still be replaced after the failures. Its text comes from the editor this
    // time, since its name doesn't end in ".x3d".
    ASSERT_TRUE(ReplaceTitleWith3DFile(movie_, title, file.c_str()));
    ASSERT_EQ(services_.texts.size(), 1u);
    EXPECT_EQ(services_.texts[0].second, "Edited title");
}

}  // namespace
