// Files dropped onto objects already in a movie: a border picture on a
// storyboard slot takes the slot's place, a transition on the first slot
// goes to the first object, a title on a 3D title replaces it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/track_object_index.h"
#include "model/import/import_project_object.h"
#include "model/import/load_file_as_object.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/markers/play_cursor.h"
#include "model/media/media_loader_services.h"
#include "model/records/program_settings.h"

namespace {

using load_test::LoadFileFixture;

// Drops files through LoadFileAsObject onto a movie that already has objects and checks where the
// result lands. The fixture first lays out pictures by time with these flags, then UseSlotMode
// switches the movie so that a position passed with flags 0 is a slot number. DropServices
// supplies the border folder and the title hooks and records the title texts.
// PictureWithSoundReader replaces the reader of object files, so those tests need no real object
// file content.
constexpr uint32_t kPlaceAsGiven = kCreateObjectKeepTrack | kCreateObjectKeepPosition;

// Lets a test steer the title and border paths. Without a makeTitle function AddTitleObject gives
// null, and ReplaceTitleText notes the object and text without changing the object.
class DropServices : public load_test::RecordingLoadServices {
public:
    std::string BorderFolder() override { return border; }
    std::string Get3DTitleText(PlayListEntry*) override { return "Spinning letters"; }
    PlayListEntry* AddTitleObject(ProjektInfo* pi, int32_t position, const char*) override {
        return makeTitle ? makeTitle(pi, position) : nullptr;
    }
    void ReplaceTitleText(PlayListEntry* ple, const std::string& text) override {
        texts.emplace_back(ple, text);
    }

    std::string border;
    std::function<PlayListEntry*(ProjektInfo*, int32_t)> makeTitle;
    std::vector<std::pair<PlayListEntry*, std::string>> texts;
};

// The base class sets up first, because drops_ has to replace the services it installed; TearDown
// goes the other way round. The two draw mode entries are saved since they are program settings,
// not part of the movie.
class StoryboardDropTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        SetLoadFileServices(&drops_);
        ImportOtherMediaAsPictures();
        ProgramSettingsAccess settings;
        table_[0] = settings->DrawModeTable[0];
        table_[1] = settings->DrawModeTable[1];
    }
    void TearDown() override {
        {
            ProgramSettingsAccess settings;
            settings->DrawModeTable[0] = table_[0];
            settings->DrawModeTable[1] = table_[1];
        }
        SetLoadFileServices(&loadServices_);
        LoadFileFixture::TearDown();
    }
    // Call it after the pictures are laid out: Picture places by time, while later drops without
    // keep flags read their position as a slot.
    void UseSlotMode() {
        ProgramSettingsAccess settings;
        settings->DrawModeTable[0] = 0x4;
        settings->DrawModeTable[1] = 0x100;
        movie_->pi_DrawMode = 1;
    }
    // The default content starts with the JPEG signature FF D8 FF E0; the rest is no real picture.
    std::string File(const std::string& name,
                     const std::string& bytes = "\xFF\xD8\xFF\xE0 picture") {
        const std::string path = TempPath(name);
        load_test::WriteBytes(path, bytes);
        return path;
    }
    // A picture object lying exactly at [start, end) on the track.
    PlayListEntry* Picture(int32_t track, int32_t start, int32_t end) {
        // The start is part of the name, so pictures at different places come from different
        // files.
        const std::string path = File("Slot" + std::to_string(start) + ".jpg");
        PlayListEntry* ple = LoadFileAsObject(path.c_str(), path.c_str(), track, start, movie_, 2,
                                              1, 0, kPlaceAsGiven, -1);
        if (ple != nullptr) {
            // Moved in place, so the track's index is told how far it now reaches.
            ple->ple_EndZeit = ple->ple_TempEndZeit = end;
            NoteTrackObjectReach(ple);
        }
        return ple;
    }
    void ThreeSlots() {
        // Slot 0 ends long after the first second, so that a transition at
        // its end would put the play cursor well inside it.
        ASSERT_NE(Picture(0, 200000, 300000), nullptr);
        ASSERT_NE(Picture(0, 300000, 320000), nullptr);
        ASSERT_NE(Picture(0, 320000, 350000), nullptr);
    }

    DropServices drops_;
    int32_t table_[2] = {0, 0};
};

TEST_F(StoryboardDropTest, BorderPictureTakesTheStartAndEndOfItsSlot) {
    ThreeSlots();
    UseSlotMode();
    drops_.border = TempPath("borders/");
    // The folder has to exist before File writes the frame into it.
    std::filesystem::create_directories(drops_.border);
    const std::string frame = File("borders/Frame.jpg");

    // Asks for slot 2 on track 1. The slots lie on track 0, and the third one there, [320000,
    // 350000), gives the border picture its span.
    PlayListEntry* ple =
        LoadFileAsObject(frame.c_str(), frame.c_str(), 1, 2, movie_, 2, 1, 0, 0, -1);

    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(Objects(movie_, 1), std::vector<PlayListEntry*>{ple});
    EXPECT_EQ(ple->ple_StartZeit, 320000);
    EXPECT_EQ(ple->ple_EndZeit, 350000);
}

TEST_F(StoryboardDropTest, TransitionOnTheFirstSlotGoesToTheFirstObject) {
    ThreeSlots();
    UseSlotMode();
    PlayListEntry* first = Objects(movie_, 0)[0];
    drops_.transitionLength = 500;
    const std::string wipe = File("Wipe.trn", load_test::KtrvBytes("trns"));
    const int32_t objects = ObjectCount(movie_);
    const int32_t changes = GetChangeCount(movie_);
    // Makes the check for 0 below meaningful: the cursor must really have moved.
    ASSERT_NE(GetPlayCursorPosition(movie_), 0);

    // Null is no failure here: a transition makes no object of its own, so the object count stays
    // while the change count rises.
    EXPECT_EQ(LoadFileAsObject(wipe.c_str(), wipe.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);

    EXPECT_EQ(GetPlayCursorPosition(movie_),
              0);  // no object before it: the cursor goes to the start
    EXPECT_EQ(first->ple_Flags3 & 0x80000000u, 0u);
    EXPECT_EQ(ObjectCount(movie_), objects);
    EXPECT_GT(GetChangeCount(movie_), changes);
}

TEST_F(StoryboardDropTest, TitleOnA3DTitleReplacesItKeepingTextNameAndEnd) {
    PlayListEntry* old = Picture(2, 30000, 40000);
    ASSERT_NE(old, nullptr);
    // Only the source name makes this picture count as a 3D title; its media is still the JPEG
    // file.
    std::snprintf(old->ple_SourceFileName, sizeof old->ple_SourceFileName, "%s",
                  TempPath("Intro.x3d").c_str());
    std::snprintf(old->ple_Name, sizeof old->ple_Name, "%s", "Opening");
    // Builds the new title from a plain picture. The keep flags put it on track 2 at the position
    // it is given, whatever lies there.
    drops_.makeTitle = [this](ProjektInfo* pi, int32_t position) {
        const std::string path = File("Title.jpg");
        return LoadFileAsObject(path.c_str(), path.c_str(), 2, position, pi, 2, 1, 0, kPlaceAsGiven,
                                -1);
    };
    const std::string title = File("Caption.tfx", "title settings");

    // 31000 lies inside [30000, 40000), so the old title is hit. The new one must start at 30000,
    // not at the drop position, and it is read from the track because the call returns null.
    EXPECT_EQ(LoadFileAsObject(title.c_str(), title.c_str(), 2, 31000, movie_, 2, 1, 0, 0, -1),
              nullptr);

    ASSERT_EQ(Objects(movie_, 2).size(), 1u);
    PlayListEntry* made = Objects(movie_, 2)[0];
    EXPECT_NE(made, old);
    EXPECT_EQ(made->ple_StartZeit, 30000);
    EXPECT_EQ(made->ple_EndZeit, 40000);
    EXPECT_STREQ(made->ple_Name, "Opening");
    // The text asked from the old title is handed over exactly once, and to the new object.
    ASSERT_EQ(drops_.texts.size(), 1u);
    EXPECT_EQ(drops_.texts[0].first, made);
    EXPECT_EQ(drops_.texts[0].second, "Spinning letters");
}

// The project files' reader of object files: a picture on the track asked
// for and its sound on the track below, both of 1000 samples.
class PictureWithSoundReader : public IMediaLoaderServices {
public:
    PlayListEntry* ReadObjectFile(const char*, HMMIO, ProjektInfo* pi, int32_t track,
                                  int32_t position, int32_t, uint32_t) override {
        // INT_MAX means that no place was given; adding 1000 to it in Place would overflow, so it
        // becomes 0.
        const int32_t start = position == INT_MAX ? 0 : position;
        sound = Place(pi, track + 1, start, soundMedia);
        return Place(pi, track, start, pictureMedia);
    }
    PlayListEntry* Place(ProjektInfo* pi, int32_t track, int32_t start, ProjektInfo* media) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = ple->ple_TempEndZeit = start + 1000;
        ple->ple_EndSample = ple->ple_OrigEndSample = 1000;
        // Comes after the times are set, because the sorted insert needs the start to find the
        // place.
        InsertObjectSorted(ple, GetTrack(pi, track), true);
        return ple;
    }
    ProjektInfo* pictureMedia = nullptr;
    ProjektInfo* soundMedia = nullptr;
    PlayListEntry* sound = nullptr;
};

TEST_F(StoryboardDropTest, ObjectFileGoesIntoItsSlotWithItsSound) {
    ThreeSlots();
    UseSlotMode();
    // Kept in a named string so that the pointer from c_str() stays valid until both projects are
    // created.
    const std::string folder = TempFolder();
    PictureWithSoundReader reader;
    ProjektParams picture =
        WaveParams("Still.jpg", folder.c_str(), SI_FLAG_RAM | SI_FLAG_PICTURE, 1, 1000);
    ProjektParams sound = WaveParams("Still.wav", folder.c_str(), SI_FLAG_RAM, 1, 1000);
    reader.pictureMedia = CreateProjekt(&picture, CPO_NO_OVERVIEWS);
    reader.soundMedia = CreateProjekt(&sound, CPO_NO_OVERVIEWS);
    ASSERT_NE(reader.pictureMedia, nullptr);
    ASSERT_NE(reader.soundMedia, nullptr);
    SetMediaLoaderServices(&reader);
    const std::string path = File("Still.obj", load_test::KtrvBytes("SOBJ"));

    PlayListEntry* ple = LoadFileAsObject(path.c_str(), path.c_str(), 0, 2, movie_, 2, 1, 0, 0, -1);
    // Cleared before the checks: a failed ASSERT leaves the test at once, and the reader is a
    // local object.
    SetMediaLoaderServices(nullptr);

    ASSERT_NE(ple, nullptr);
    using SpanList = std::vector<std::pair<int32_t, int32_t>>;
    // The picture of 1000 takes [320000, 321000), and the old third slot moves by 1000 to [321000,
    // 351000). The slots before it stay.
    EXPECT_EQ(Spans(movie_, 0),
              (SpanList{{200000, 300000}, {300000, 320000}, {320000, 321000}, {321000, 351000}}));
    EXPECT_EQ(Objects(movie_, 0)[2], ple);
    EXPECT_EQ(Objects(movie_, 1), std::vector<PlayListEntry*>{reader.sound});
    // The sound must follow its picture into the slot, one track below and with the same start.
    EXPECT_EQ(reader.sound->ple_StartZeit, 320000);
}

}  // namespace
