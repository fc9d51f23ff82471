// An object's media exchanged on real wave files: the sound pool variant
// commands of the document switch a selected object to another numbered
// file of its loop as one undo step, the steps wrap at both ends, names
// that are no variants are left alone, files that cannot be loaded change
// nothing; the effect settings a clip's object hands over; lengths adapted
// to the project's tempo.
#include "app/arranger/media/object_media_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "app/arranger/arranger_display_services.h"
#include "app/arranger/editing/arranger_editing_install.h"
#include "app/arranger/media/media_install.h"
#include "app/commands/document_commands.h"
#include "core/memory/node_list.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/loading/project_loader.h"
#include "model/projects/saving/project_saver.h"

namespace object_media_exchange_test {

// Drives the media exchange on real files and a real project, partly through the document's
// commands and partly by calling the functions directly. The fixture makes a two-track movie and
// installs the editing and media services, which have to be in place before a command can be
// dispatched. Each test writes small wave files to the temporary folder and puts objects on the
// movie. It then reads the result off the object: the length of its media tells which file it now
// plays, and the undo count tells whether a step was recorded.
constexpr UINT kVariantOne = 34189;  // 34189 + n - 1: variant n
constexpr UINT kNextVariant = 35184;
constexpr UINT kPreviousVariant = 35185;

class ObjectMediaExchange : public projekt_test::ProjektFixture {
protected:
    // The movie comes first because the tests dispatch to it. A failed assertion here ends SetUp
    // early, and the test body is then not run.
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams m = VirtualParams("Movie.VIP");
        m.pp_TrackCount = 2;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        chains_.Install();
        InstallArrangerEditing();
        InstallArrangerMedia();
    }
    // The services come off in the reverse order of their installation. The chain hooks stay until
    // the base fixture has torn down, so whatever is released there still finds them in place.
    void TearDown() override {
        UninstallArrangerMedia();
        UninstallArrangerEditing();
        ProjektFixture::TearDown();
        chains_.Remove();
    }
    // A mono wave file of the folder; its length tells the variants apart.
    std::string Wav(const std::string& name, int32_t frames) {
        const std::string path = TempPath(name);
        // Only the frame count is set; the other fields of the spec keep their defaults.
        load_test::WriteBytes(path, load_test::WavBytes(load_test::WavSpec{.frames = frames}));
        return path;
    }
    // A selected object [0, 1000) of the file on track 0, named after it.
    PlayListEntry* ObjectOf(const std::string& path) {
        ProjektInfo* media = LoadProject(path.c_str(), 1, movie_, 0, 0, -1, 120.0f, nullptr);
        // ASSERT cannot be used in a function that returns a value, so a failed load is recorded
        // here and handed on as null. Callers assert on the pointer before they use it.
        EXPECT_NE(media, nullptr) << path;
        if (media == nullptr) return nullptr;
        // Placed at 0 with length 1000 and media start 100, so the object plays media frames [100,
        // 1100). Files passed in need at least 1100 frames.
        PlayListEntry* o = projekt_test::PlaceObject(media, GetTrack(movie_, 0), 0, 1000, 100);
        std::strcpy(o->ple_SourceFileName, path.c_str());
        // Deliberately not the file's name, so a test can tell whether an exchange took over a
        // name or left the old one.
        std::strcpy(o->ple_Name, "mine");
        o->ple_Flags |= PLE_SELECTED;
        return o;
    }
    bool Command(UINT id) { return DispatchDocumentCommand(nullptr, movie_, id, 0, nullptr, nullptr); }
    // An object without media gives -1, which no real file length equals.
    int32_t Frames(const PlayListEntry* o) { return o->ple_Projekt != nullptr ? o->ple_Projekt->pi_Size : -1; }

    chains_test::ChainHooks chains_;
    ProjektInfo* movie_ = nullptr;
};

TEST_F(ObjectMediaExchange, VariantNamesEndInOneDigitFromOneToSevenAfterALetter) {
    const struct {
        const char* path;
        bool variant;
        const char* stem;
        int number;
        const char* extension;
    } cases[] = {
        {"/pool/Loop3.wav", true, "/pool/Loop", 3, ".wav"},
        {"/pool/Loop7.ogg", true, "/pool/Loop", 7, ".ogg"},
        {"/pool/Bass_1", true, "/pool/Bass_", 1, ""},
        {"/pool/Take12.wav", false, "", 0, ""},  // a digit before the last one
        {"/pool/Take8.wav", false, "", 0, ""},   // above 7
        {"/pool/Take0.wav", false, "", 0, ""},
        {"/pool/3.wav", false, "", 0, ""},       // nothing before the digit
        {"/pool.v2/Loop.wav", false, "", 0, ""}, // the folder's digit does not count
    };
    for (const auto& c : cases) {
        std::string stem, extension;
        int number = 0;
        EXPECT_EQ(ParseVariantFileName(c.path, &stem, &number, &extension), c.variant) << c.path;
        // For a name that is no variant only the result is checked, not what the outputs then
        // hold.
        if (!c.variant) continue;
        EXPECT_EQ(stem, c.stem) << c.path;
        EXPECT_EQ(number, c.number) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
        // The parts must join up to the same path again: "/pool/Loop", 3 and ".wav" give
        // "/pool/Loop3.wav".
        EXPECT_EQ(MakeVariantFileName(c.number, stem, extension), c.path);
    }
    Wav("Loop1.wav", 100);
    Wav("Loop4.wav", 100);
    int highest = -1;
    // Loop2.wav does not exist. Its number is read from the name alone, while the highest variant
    // comes from the files on disk, here 1 and 4.
    EXPECT_EQ(GetVariantNumbers(TempPath("Loop2.wav"), &highest), 2);
    EXPECT_EQ(highest, 4) << "the highest file that exists, gaps allowed";
    EXPECT_EQ(GetVariantNumbers(TempPath("Loop12.wav"), &highest), 0);
    // The variable still held 4 from the call before, so the 0 shows that it is written even for a
    // name that is no variant.
    EXPECT_EQ(highest, 0);
}

TEST_F(ObjectMediaExchange, TheNumberedCommandSwitchesTheSelectedObjectsAsOneUndoStep) {
    const std::string one = Wav("Loop1.wav", 4000), three = Wav("Loop3.wav", 6000);
    PlayListEntry* o = ObjectOf(one);
    ASSERT_NE(o, nullptr);
    ProjektInfo* before = o->ple_Projekt;
    const int32_t undo = movie_->pi_UndoCount;

    // 34189 + 2 is 34191, the command for variant 3.
    ASSERT_TRUE(Command(kVariantOne + 2));
    EXPECT_NE(o->ple_Projekt, before);
    EXPECT_EQ(Frames(o), 6000);
    EXPECT_EQ(std::string(o->ple_SourceFileName), three);
    EXPECT_STREQ(o->ple_Name, "Loop3.wav") << "it takes the file's name";
    EXPECT_EQ(o->ple_StartZeit, 0) << "it keeps its place";
    // The object keeps its length of 1000 although the media grew from 4000 to 6000 frames.
    EXPECT_EQ(o->ple_EndZeit, 1000);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);

    // Its own variant again, and a variant without a file: nothing, no step.
    for (UINT id : {kVariantOne + 2, kVariantOne + 4}) {
        // The ids stand for variant 3, which the object already has, and variant 5, which has no
        // file. The command's own result is not checked, only that media and undo count stay put.
        Command(id);
        EXPECT_EQ(Frames(o), 6000) << id;
        EXPECT_EQ(movie_->pi_UndoCount, undo + 1) << id;
    }
}

TEST_F(ObjectMediaExchange, StepsWrapFromTheHighestToTheFirstAndBack) {
    Wav("Loop1.wav", 4000);
    Wav("Loop2.wav", 5000);
    const std::string three = Wav("Loop3.wav", 6000);
    PlayListEntry* o = ObjectOf(three);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(ArrangerDisplayServices().IsSoundPoolItemObject(movie_));
    const int32_t undo = movie_->pi_UndoCount;

    // Starting at variant 3, the three steps lead to 1, back to 3 and then to 2, seen as 4000,
    // 6000 and 5000 frames.
    ASSERT_TRUE(Command(kNextVariant));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1) << "one undo step per step";
    EXPECT_EQ(Frames(o), 4000) << "forward from the highest: the first";
    ASSERT_TRUE(Command(kPreviousVariant));
    EXPECT_EQ(Frames(o), 6000) << "back from the first: the highest";
    ASSERT_TRUE(Command(kPreviousVariant));
    EXPECT_EQ(Frames(o), 5000);
}

TEST_F(ObjectMediaExchange, AnObjectOfNoVariantOrAFileThatCannotBeLoadedStaysAsItWas) {
    const std::string plain = Wav("Take12.wav", 4000);
    PlayListEntry* o = ObjectOf(plain);
    ASSERT_NE(o, nullptr);
    ProjektInfo* media = o->ple_Projekt;
    EXPECT_FALSE(ArrangerDisplayServices().IsSoundPoolItemObject(movie_));
    EXPECT_FALSE(ReplaceObjectWithVariant(o, movie_, 1));

    load_test::WriteBytes(TempPath("Broken.wav"), "RIFF\x04\0\0\0WAVE");
    // 305 characters, more than the object's file name field takes.
    const std::string tooLong = "/" + std::string(300, 'a') + ".wav";
    // One object goes through all four cases, as each must leave it untouched. All three switches
    // are on, so a failed exchange may not even take the name. The message prints the path's
    // length: 0 marks the empty path and 305 the long one.
    for (const std::string& path : {std::string(), TempPath("Missing.wav"), TempPath("Broken.wav"), tooLong}) {
        EXPECT_FALSE(ReplaceObjectMedia(o, path.c_str(), movie_, true, true, true)) << path.size();
        EXPECT_EQ(o->ple_Projekt, media);
        EXPECT_EQ(std::string(o->ple_SourceFileName), plain);
        EXPECT_STREQ(o->ple_Name, "mine");
        EXPECT_EQ(o->ple_StartSample, 100);
        EXPECT_EQ(o->ple_EndSample, 1100);
    }
}

TEST_F(ObjectMediaExchange, AClipObjectHandsOverItsEffectValuesAndCurves) {
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Still.png", folder.c_str(), SI_FLAG_PICTURE, 1, 1000);
    ProjektInfo* pictures = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pictures, nullptr);
    PlayListEntry* target = projekt_test::PlaceObject(pictures, GetTrack(movie_, 0), 0, 1000, 0);
    PlayListEntry* source = projekt_test::PlaceObject(pictures, GetTrack(movie_, 1), 0, 1000, 0);
    source->ple_FXValues[5] = 1234;
    source->ple_KeyingParams[0] = 77;
    source->ple_KeyingFlags = 0x80000001u;
    source->ple_EffectFlagsB = 0x2000u;
    // 0x8000 is missing at the source and must go, while 0x10 must stay. So 0x8010 becomes 0x10,
    // joined with 0x80000001 it is 0x80000011, and the fixed bits make it 0xE2007C11.
    target->ple_KeyingFlags = 0x00008000u | 0x10u;
    target->ple_EffectFlagsC = 0x1u;
    ASSERT_NE(ORFXFindOrCreateCurve(source, 5, nullptr, nullptr), nullptr);
    ORFXSetActive(source, 5, false);
    // The target starts switched on and without a curve, so the off state checked below can only
    // come from the copy.
    ORFXSetActive(target, 5, true);

    ASSERT_TRUE(CopyObjectSettings(target, source));
    EXPECT_EQ(target->ple_FXValues[5], 1234);
    EXPECT_EQ(target->ple_KeyingParams[0], 77);
    // The source's bits join, 0x80008000 and 0x90000000 follow it, the fixed bits are set.
    EXPECT_EQ(target->ple_KeyingFlags, 0x80000001u | 0x10u | 0x62007C00u);
    EXPECT_EQ(target->ple_EffectFlagsB, 0x2000u);
    EXPECT_EQ(target->ple_EffectFlagsC, 0x1u | 0x3000u);
    EXPECT_NE(ORFXFindCurve(target, 5), nullptr);
    EXPECT_FALSE(ORFXIsActive(target, 5)) << "a switched-off curve is off at the target";
}

TEST_F(ObjectMediaExchange, SoundObjectsGetACopyOfTheSourcesEffectChains) {
    PlayListEntry* target = ObjectOf(Wav("A.wav", 2000));
    PlayListEntry* source = ObjectOf(Wav("B.wav", 2000));
    ASSERT_NE(target, nullptr);
    ASSERT_NE(source, nullptr);
    InitObjectAudioFX(movie_, source, nullptr, -1);
    ASSERT_NE(source->ple_pAudioFXChains, nullptr);
    ASSERT_TRUE(CopyObjectSettings(target, source));
    EXPECT_NE(target->ple_pAudioFXChains, nullptr);
    EXPECT_NE(target->ple_pAudioFXChains, source->ple_pAudioFXChains) << "a copy, never shared";
    EXPECT_EQ(target->ple_AudioFXChainCount, source->ple_AudioFXChainCount);

    // A copy that cannot be made leaves the target's own chains in place.
    void* own = target->ple_pAudioFXChains;
    // The target already has chains from the first copy, so a failing second copy must not give
    // them up beforehand. The check in between is an EXPECT because an ASSERT would leave the test
    // with allocations still failing.
    FailChainArrayAllocationsForTest(true);
    EXPECT_FALSE(CopyObjectSettings(target, source));
    FailChainArrayAllocationsForTest(false);
    EXPECT_EQ(target->ple_pAudioFXChains, own);
}

TEST_F(ObjectMediaExchange, AClipFileOfOneObjectGivesItsMediaNameAndSettings) {
    PlayListEntry* target = ObjectOf(Wav("Old.wav", 2000));
    ASSERT_NE(target, nullptr);
    // A clip of one object, saved and closed.
    const std::string folder = TempFolder(), clipPath = TempPath("Clip.ZUZ");
    ProjektParams c = VirtualParams("Clip.ZUZ");
    // The clip is saved into the temporary folder, where clipPath expects it.
    c.pp_DirName = folder.c_str();
    c.pp_TrackCount = 1;
    ProjektInfo* clip = CreateProjekt(&c, 0);
    ASSERT_NE(clip, nullptr);
    const std::string fresh = Wav("Fresh.wav", 7000);
    ProjektInfo* media = LoadProject(fresh.c_str(), 1, clip, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(media, nullptr);
    PlayListEntry* inClip = projekt_test::PlaceObject(media, GetTrack(clip, 0), 0, 1000, 0);
    std::strcpy(inClip->ple_Name, "Chorus");
    ASSERT_NE(ORFXFindOrCreateCurve(inClip, 5, nullptr, nullptr), nullptr);
    ORFXSetActive(inClip, 5, true);
    ASSERT_TRUE(SaveVirtualProjectFile(clip, 0));
    // With the clip closed, the exchange has to load it from its file, and the project count at
    // the end shows whether it was closed again.
    DeleteProjekt(clip);

    ASSERT_TRUE(ReplaceObjectMedia(target, clipPath.c_str(), movie_, true, true, true));
    ASSERT_NE(target->ple_Projekt, nullptr);
    EXPECT_EQ(target->ple_Projekt->pi_Size, 7000) << "the clip object's media";
    // The object records the clip's path, although the media it plays is that of Fresh.wav.
    EXPECT_EQ(std::string(target->ple_SourceFileName), clipPath);
    EXPECT_STREQ(target->ple_Name, "Chorus");
    EXPECT_TRUE(ORFXIsActive(target, 5)) << "its curve, switched on";
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1) << "the clip closed again, the movie left";
}

TEST_F(ObjectMediaExchange, ALengthFollowsTheTempoOnlyInAnEmptyBarsAndBeatsProject) {
    movie_->pi_GridMode = 6;
    movie_->pi_BPM = 120.0;
    EXPECT_EQ(AdaptLengthToTempo(movie_, 60.0, 44100), 88200) << "tempo 60 into 120: twice as long";
    // 1000 x 120 / 90 is 1333.33, and the fraction is dropped.
    EXPECT_EQ(AdaptLengthToTempo(movie_, 90.0, 1000), 1333) << "truncated";
    EXPECT_EQ(AdaptLengthToTempo(movie_, 120.0, 1000), 1000);
    EXPECT_EQ(AdaptLengthToTempo(movie_, 1.0, 1000), 1000) << "not a tempo";
    // 1 and 481 lie just outside the valid range of 2 to 480.
    EXPECT_EQ(AdaptLengthToTempo(movie_, 481.0, 1000), 1000);
    movie_->pi_GridMode = 0;
    EXPECT_EQ(AdaptLengthToTempo(movie_, 60.0, 1000), 1000) << "not bars and beats";
    // Back to bars and beats, so that the object placed next is the one reason left for an
    // unchanged length; without it the result would be 2000.
    movie_->pi_GridMode = 6;
    PlayListEntry* o = ObjectOf(Wav("Beat.wav", 4000));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(AdaptLengthToTempo(movie_, 60.0, 1000), 1000) << "something audible is there already";
}

}  // namespace object_media_exchange_test
