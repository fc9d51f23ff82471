// The disc project's data in movie files: written only when there is a disc
// project, handed back to it on reading (its texts and authoring
// information round-trip), passed over with the load flag, and damaged
// sizes refused before anything is handed over.

#include "model/projects/disc/disc_project_list.h"

#include <gtest/gtest.h>

#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/disc/disc_project_services.h"
#include "model/projects/movie_project_file.h"
#include "model/records/project_clock.h"
#include "model/records/tests/support/riff_fixture.h"

namespace disc_project_list_test {

// A disc project that keeps what it is handed and gives what it holds.
class FakeDiscProject : public IDiscProjectServices {
public:
    bool HasDiscProject() override { return true; }
    bool SaveDiscProjectInfo(std::vector<uint8_t>& record, uint32_t option) override {
        savedOption = option;
        record = info;
        return saveWorks;
    }
    bool LoadDiscProjectInfo(const std::vector<uint8_t>& record) override {
        loadedInfo.push_back(record);
        return loadWorks;
    }
    bool ResetDiscProjectInfo() override {
        ++resets;
        return resetWorks;
    }
    bool SaveDiscTexts(DiscTexts& out) override {
        out = texts;
        return saveWorks;
    }
    bool SetDiscTexts(const DiscTexts& in) override {
        handedTexts.push_back(in);
        return true;
    }

    std::vector<uint8_t> info{'a', 'u', 't', 'h', 0, 1, 2};
    DiscTexts texts{std::string("Liste\0", 6), std::nullopt, std::string("Kurz\0", 5)};
    bool saveWorks = true, loadWorks = true, resetWorks = true;
    uint32_t savedOption = 0;
    int resets = 0;
    std::vector<std::vector<uint8_t>> loadedInfo;
    std::vector<DiscTexts> handedTexts;
};

// Both saves of a comparison stamp the same time.
int64_t DiscListSaveTime() { return 1700000000; }

class DiscProjectListTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjectClock(&DiscListSaveTime);
        ProjektParams p = VirtualParams("Film.ZUZ");
        contents_.movies = {CreateProjekt(&p, 0)};
        contents_.templateName = "Urlaub";
        contents_.discFlags2 = 0x40;
        contents_.discInfoOption = 7;
    }
    void TearDown() override {
        SetDiscProjectServices(nullptr);
        SetProjectClock(nullptr);
        ProjektFixture::TearDown();
    }
    bool HasDiscList(const std::string& path) {
        return riff_fixture::ReadBytes(path).find("SDIP") != std::string::npos;
    }

    MovieFileContents contents_;
    FakeDiscProject disc_;
};

TEST_F(DiscProjectListTest, WithoutADiscProjectNothingIsWrittenAndAFilesDataIsLeftUnused) {
    const std::string plain = TempPath("Plain.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents_, plain));
    EXPECT_FALSE(HasDiscList(plain));

    SetDiscProjectServices(&disc_);
    const std::string withDisc = TempPath("Disc.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents_, withDisc));
    SetDiscProjectServices(nullptr);
    MovieFileContents back;
    std::string error;
    ASSERT_TRUE(ReadMovieFileSettings(withDisc, back, 0, &error)) << error;
    EXPECT_EQ(back.templateName, "Urlaub");
    EXPECT_EQ(back.discFlags2, 0x40u);
}

TEST_F(DiscProjectListTest, TextsAndInformationComeBackToTheDiscProject) {
    SetDiscProjectServices(&disc_);
    const std::string path = TempPath("Disc.MVP");
    std::string error;
    ASSERT_TRUE(SaveMovieProjectFile(contents_, path, 0, &error)) << error;
    EXPECT_TRUE(HasDiscList(path));
    EXPECT_EQ(disc_.savedOption, 7u);

    FakeDiscProject reader;
    reader.texts = {};
    SetDiscProjectServices(&reader);
    MovieFileContents back;
    ASSERT_TRUE(ReadMovieFileSettings(path, back, 0, &error)) << error;
    ASSERT_EQ(reader.loadedInfo.size(), 1u);
    EXPECT_EQ(reader.loadedInfo[0], disc_.info);
    ASSERT_EQ(reader.handedTexts.size(), 1u);
    EXPECT_TRUE(reader.handedTexts[0] == disc_.texts);
    EXPECT_EQ(reader.resets, 0);

    // Written again from what the disc project took, the file is the same.
    reader.info = reader.loadedInfo[0];
    reader.texts = reader.handedTexts[0];
    back.movies = contents_.movies;
    back.discInfoOption = 7;
    const std::string again = TempPath("Again.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(back, again, 0, &error)) << error;
    EXPECT_EQ(riff_fixture::ReadBytes(again), riff_fixture::ReadBytes(path));

    // Passed over with the load flag: nothing handed, the header word not taken.
    FakeDiscProject skipped;
    SetDiscProjectServices(&skipped);
    MovieFileContents passed;
    ASSERT_TRUE(ReadMovieFileSettings(path, passed, kLoadSkipDiscData));
    EXPECT_TRUE(skipped.loadedInfo.empty());
    EXPECT_TRUE(skipped.handedTexts.empty());
    EXPECT_EQ(passed.discFlags2, 0u);
    EXPECT_EQ(passed.templateName, "Urlaub");
}

// Information the disc project cannot take fails the read unless it can
// make its information anew; the texts are handed over either way.
TEST_F(DiscProjectListTest, UnusableInformationIsMadeAnewOrFailsTheRead) {
    SetDiscProjectServices(&disc_);
    const std::string path = TempPath("Disc.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents_, path));
    disc_.loadWorks = false;
    MovieFileContents back;
    EXPECT_TRUE(ReadMovieFileSettings(path, back));
    EXPECT_EQ(disc_.resets, 1);
    disc_.resetWorks = false;
    std::string error;
    EXPECT_FALSE(ReadMovieFileSettings(path, back, 0, &error));
    EXPECT_NE(error.find("disc project"), std::string::npos);
    EXPECT_EQ(disc_.handedTexts.size(), 2u);
}

// A disc project that gives nothing to write fails the save: the old file
// stays as it was.
TEST_F(DiscProjectListTest, AFailedDiscWriteKeepsTheOldFile) {
    const std::string path = TempPath("Disc.MVP");
    ASSERT_TRUE(SaveMovieProjectFile(contents_, path));
    const std::string before = riff_fixture::ReadBytes(path);
    disc_.saveWorks = false;
    SetDiscProjectServices(&disc_);
    std::string error;
    EXPECT_FALSE(SaveMovieProjectFile(contents_, path, 0, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(riff_fixture::ReadBytes(path), before);
    // Without movies the list is empty and nothing is asked of the disc project.
    MovieFileContents empty;
    ASSERT_TRUE(SaveMovieProjectFile(empty, path));
    EXPECT_TRUE(HasDiscList(path));
}

// Sizes that claim more than the list or the file holds are refused before
// anything is handed to the disc project, with or without one, wherever in
// the file they are.
TEST_F(DiscProjectListTest, LyingSizesAreRefused) {
    using riff_fixture::Chunk;
    using riff_fixture::List;
    const std::string text = Chunk("DPLS", std::string("Liste\0", 6));
    struct Case {
        const char* name;
        std::string sdip;  // the list with its header
    };
    const Case cases[] = {
        {"text past its list", List("SDIP", Chunk("DPLS", "Liste", 4000))},
        {"information past its list", List("SDIP", text + Chunk("DPIN", "abc", 1u << 30))},
        {"list past the file", List("SDIP", text).substr(0, 4) + std::string("\xff\xff\x00\x00", 4) +
                                   List("SDIP", text).substr(8)},
        // Good information first: it is not handed over before the rest is read.
        {"text past its list after the information", List("SDIP", Chunk("DPIN", "abc") + Chunk("DPLS", "Li", 4000))},
        // Good disc data, then a damaged chunk of the file: the read fails, nothing is handed over.
        {"damaged folder list after the disc data",
         List("SDIP", Chunk("DPIN", "abc") + text) + List("BDIL", Chunk("BDIR", "xy", 4000))},
    };
    for (bool withDisc : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withDisc ? " (disc project)" : ""));
            FakeDiscProject reader;
            SetDiscProjectServices(withDisc ? &reader : nullptr);
            const std::string path = TempPath("Bad.MVP");
            ASSERT_TRUE(riff_fixture::WriteBytes(
                path, riff_fixture::Form("KTRV", Chunk("MVPH", std::string(8, '\0')) + c.sdip)));
            MovieFileContents back;
            std::string error;
            EXPECT_FALSE(ReadMovieFileSettings(path, back, 0, &error));
            EXPECT_FALSE(error.empty());
            EXPECT_TRUE(reader.loadedInfo.empty());
            EXPECT_TRUE(reader.handedTexts.empty());
        }
    }
}

}  // namespace disc_project_list_test
