// The information page's logic over a real movie and real files: a sound
// file of 1024 bytes shows "1.0 kByte", a media file gone from the disk
// shows the "n.a." texts, a picture its size and no rate, a video written
// by the tests its size, frame rate and reader through FFmpeg; the pages an
// object gets by its media; the name is written back cut to its field, in
// one undo step, and values as shown change nothing.
#include "app/arranger/dialogs/object_information.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_properties.h"
#include "model/objects/object_kinds.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/media/tests/arrangement_fixture.h"

namespace object_information_test {

namespace ids = object_dialog_ids;

// Puts objects on the movie with Add, points their media project at a file in the temporary
// folder, and compares what the page shows or writes with the expected values. Objects of the same
// material share one media project, so UseFile changes the file for all of them at once. Reading
// tests go through Show, which builds a page for each call; saving tests keep one
// ObjectInformation open, take its Values, edit the copy and hand it to Save. At 48000 samples and
// 25 frames per second, one frame is 1920 samples.
class ObjectInformationPage : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
    }
    // Points the media project of a material at a file.
    void UseFile(uint32_t material, const std::string& path) {
        ProjektInfo* w = Media(material);
        // The copy is bounded by the field and always terminated, so a path longer than the field
        // would be cut and name a different file.
        std::snprintf(w->pi_SourceFileName, sizeof w->pi_SourceFileName, "%s", path.c_str());
    }
    std::string WriteBytes(const char* name, size_t bytes) {
        const std::string path = TempFolder() + "/" + name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file, so its full size is on disk before the path is returned. The content is only
        // 'x' bytes: the size counts here, not a readable sound.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    // A new page for each call means nothing is carried over from an earlier one, and a null ple
    // is allowed.
    PageTexts Show(PlayListEntry* ple) { return ObjectInformation(movie_, ple, DefaultInformationTemplates()).Show(); }
};

TEST_F(ObjectInformationPage, ASoundFileShowsItsSizeDateFormatAndRate) {
    UseFile(SI_FLAG_RAM, WriteBytes("sound.wav", 1024));
    PlayListEntry* sound = Add(0, 0, 96000, SI_FLAG_RAM);
    std::snprintf(sound->ple_Name, sizeof sound->ple_Name, "%s", "Voice");
    const PageTexts texts = Show(sound);
    EXPECT_EQ(texts.at(ids::kName), "Voice");
    EXPECT_EQ(texts.at(ids::kFileSize), "1.0 kByte");
    // The date's missing text has no final dot, unlike the others. Comparing with "n.a." here
    // would pass even for a missing date.
    EXPECT_NE(texts.at(ids::kDate), "n.a");
    // The date itself depends on when the test runs, so only its length is compared with a sample
    // of the same layout.
    EXPECT_EQ(texts.at(ids::kDate).size(), std::string("21.12.2026 07:55:28").size());
    EXPECT_EQ(texts.at(ids::kRateLabel), "Sampling rate:");
    EXPECT_EQ(texts.at(ids::kObjectPlayTime), "0h 0min 2s 000ms") << "96000 samples at 48000 per second";
    const SampleInfo* si = sound->ple_SampleInfo;
    // The expected rate and bits are read from the object's sample info, so the test does not
    // depend on the fixture's values; only "mono" is fixed.
    EXPECT_EQ(texts.at(ids::kRate), std::to_string(si->si_Rate) + " samples/s");
    EXPECT_EQ(texts.at(ids::kResolution), std::to_string(si->si_Bits) + " bit (mono)");
    EXPECT_EQ(texts.at(ids::kSampleRate), "48000") << "no rate adaption: the movie's rate";
    EXPECT_TRUE(InformationLayoutOf(sound).sampleRateShown);
    EXPECT_FALSE(InformationLayoutOf(sound).aspectShown);
}

TEST_F(ObjectInformationPage, AMediaFileMissingOnDiskShowsNotAvailable) {
    UseFile(SI_FLAG_RAM, TempFolder() + "/gone.wav");
    const PageTexts texts = Show(Add(0, 0, 48000, SI_FLAG_RAM));
    EXPECT_EQ(texts.at(ids::kFileSize), "n.a.");
    EXPECT_EQ(texts.at(ids::kDate), "n.a");
    EXPECT_EQ(texts.at(ids::kImportModule), "n.a.");
    // Without an object every variant shows its missing text.
    const PageTexts none = Show(nullptr);
    // at() throws for an id that has no entry, so the page has to fill in each of these texts even
    // when there is no object.
    for (int id : {ids::kResolution, ids::kRate, ids::kFilePlayTime, ids::kObjectPlayTime, ids::kFileSize})
        EXPECT_EQ(none.at(id), "n.a.") << id;
}

TEST_F(ObjectInformationPage, APictureShowsItsSizeAndNoRate) {
    PlayListEntry* picture = Add(2, 0, 48000, SI_FLAG_PICTURE);
    // The picture's size comes from the entry's own source fields, so this test needs no file on
    // disk.
    picture->ple_SourceWidth = 640;
    picture->ple_SourceHeight = 480;
    const PageTexts texts = Show(picture);
    EXPECT_EQ(texts.at(ids::kRate), "n.a.");
    EXPECT_EQ(texts.at(ids::kRateLabel), "Rate:");
    EXPECT_EQ(texts.at(ids::kResolution), "640 x 480 pixel");
    EXPECT_TRUE(InformationLayoutOf(picture).aspectShown);
}

TEST_F(ObjectInformationPage, AVideoShowsWhatItsReaderFinds) {
    const std::string path = TempFolder() + "/clip.avi";
    ASSERT_TRUE(arrangement_test::WriteTestVideo(path, 10));
    UseFile(SI_FLAG_VIDEO, path);
    // 96000 + 5760 samples: the play time below follows from the object's length on the timeline,
    // and for a video the rest after the full seconds is counted in frames instead of
    // milliseconds.
    PlayListEntry* video = Add(1, 0, 48000 * 2 + 1920 * 3, SI_FLAG_VIDEO);  // 2 s and 3 frames
    const PageTexts texts = Show(video);
    EXPECT_EQ(texts.at(ids::kResolution), "160 x 120 pixel");
    EXPECT_EQ(texts.at(ids::kRate), "25.00 frames/s");
    EXPECT_EQ(texts.at(ids::kObjectPlayTime), "0h 0min 2s 3 Frames");
    // rfind with position 0 can match only at the start, so this is a prefix test; whatever
    // follows "FFmpeg: " is left open.
    EXPECT_EQ(texts.at(ids::kImportModule).rfind("FFmpeg: ", 0), 0u) << texts.at(ids::kImportModule);
    EXPECT_TRUE(InterlaceChoicesApply(video));
    // The object stays the same and only the path of its media changes, so the second answer has
    // to come from the new path.
    UseFile(SI_FLAG_VIDEO, TempFolder() + "/gone.avi");
    EXPECT_FALSE(InterlaceChoicesApply(video)) << "the choices stay off for media the readers cannot open";
}

TEST_F(ObjectInformationPage, EachMediaKindGetsItsPages) {
    const struct {
        uint32_t material;
        uint32_t pages;
        std::vector<std::string> tabs;
    } cases[] = {{SI_FLAG_RAM, kPageInformation | kPageTempo, {"General information", "Tempo/Pitch"}},
                 {SI_FLAG_VIDEO, kPageInformation | kPageInterlace, {"General information", "Interlace/Deinterlace"}},
                 {SI_FLAG_PICTURE, kPageInformation, {"General information"}},
                 {SI_FLAG_TITLE, kPageInformation, {"General information"}}};
    for (const auto& c : cases) {
        PlayListEntry* ple = Add(0, 0, 1000, c.material);
        EXPECT_EQ(ObjectPagesOf(ple), c.pages) << c.material;
        // The tab titles are derived from the page bits, with the general page first, so bits and
        // titles are checked against the same row.
        EXPECT_EQ(ObjectTabTitles(ObjectPagesOf(ple)), c.tabs) << c.material;
    }
}

TEST_F(ObjectInformationPage, TheNameIsWrittenBackCutInOneUndoStepAndUnchangedValuesChangeNothing) {
    PlayListEntry* sound = Add(0, 0, 48000, SI_FLAG_RAM);
    ObjectInformation page(movie_, sound, DefaultInformationTemplates());
    // Taken after the page is opened, so the counts below measure the saves alone.
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_FALSE(page.Save(page.Values())) << "the values as shown, the sample rate too";
    EXPECT_EQ(movie_->pi_UndoCount, undo);

    InformationValues values = page.Values();
    values.name = "A name much longer than the field can hold";
    values.comment = "Recorded in the hall";
    ASSERT_TRUE(page.Save(values));
    // The field keeps 29 bytes, which here ends after the "f" of "field".
    EXPECT_EQ(std::string(sound->ple_Name), std::string("A name much longer than the f"));
    EXPECT_NE(sound->ple_Flags & 0x800u, 0u);
    EXPECT_EQ(std::string(Media(SI_FLAG_RAM)->pi_InfoTexts[1]), "Recorded in the hall") << "a sound's comment is its file's";
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // Name and comment belong to this object and its file; neither is reported as a change to pass
    // on to other objects.
    EXPECT_EQ(page.ChangeFlags(), 0u);
}

TEST_F(ObjectInformationPage, ATypedSampleRateResamplesTheObject) {
    PlayListEntry* sound = Add(0, 0, 48000, SI_FLAG_RAM);
    ObjectInformation page(movie_, sound, DefaultInformationTemplates());
    InformationValues values = page.Values();
    ASSERT_EQ(values.sampleRate, "48000");
    values.sampleRate = "44100";
    ASSERT_TRUE(page.Save(values));
    EXPECT_EQ(page.EffectiveSampleRate(), 44100);
    EXPECT_EQ(page.Values().sampleRate, "44100");
    // Cut to "44100" this equals the rate already set, so Save finds no difference and returns
    // false.
    values.sampleRate = "441000";  // five characters at most: 44100 again
    EXPECT_FALSE(page.Save(values));
    values.sampleRate = "0";
    EXPECT_FALSE(page.Save(values)) << "no rate: nothing changes";
    EXPECT_EQ(page.EffectiveSampleRate(), 44100);
}

TEST_F(ObjectInformationPage, ARateThatWouldResampleTheObjectPastTheTimelineIsRefusedAndNothingIsWritten) {
    // A rate r gives the object 48000 / r of its length: one second at a
    // rate of 1 is 48,000 s, past the timeline's last position; a tenth of
    // a second is not. A rate of 9e9 leaves it no sample. A refused
    // rate leaves the name typed with it unwritten.
    PlayListEntry* second = Add(0, 480000, 528000, SI_FLAG_RAM);
    // 4800 samples at a rate of 1 become 4800 * 48000 = 230,400,000, which still fits, while the
    // 48000 samples of the other object would become 2,304,000,000, more than a signed 32-bit
    // position can hold.
    PlayListEntry* tenth = Add(1, 0, 4800, SI_FLAG_RAM);
    const struct {
        PlayListEntry* object;
        const char* rate;
        bool accepted;
        int32_t length;  // afterwards, in samples
    } cases[] = {{second, "-4410", false, 48000}, {second, "1", false, 48000},       {second, "9e9", false, 48000},
                 {second, "0", true, 48000},
                 {second, "abc", true, 48000},    {second, "24000", true, 96000},    {second, "2", true, 1152000000},
                 {tenth, "1", true, 230400000}};
    // The order of the rows matters: the refused rates come first, while the object's name is
    // still empty, because the name check below expects "" for a refusal. An accepted row leaves
    // its name and length behind for the next one.
    for (const auto& c : cases) {
        ObjectInformation page(movie_, c.object, DefaultInformationTemplates());
        const int32_t undo = movie_->pi_UndoCount;
        InformationValues values = page.Values();
        // A name that differs in each row gives Save something to write. That is why "0" and "abc"
        // are accepted here with the length unchanged, while the same "0" with no other edit makes
        // Save return false in the test above.
        values.name = std::string("typed with ") + c.rate;
        values.sampleRate = c.rate;
        EXPECT_EQ(page.Accepts(values), c.accepted) << c.rate;
        EXPECT_EQ(page.Save(values), c.accepted) << c.rate;
        // The tolerance is relative: 0.048 for 48000 samples, so the length must match exactly,
        // but about 1152 samples for the longest case.
        EXPECT_NEAR(c.object->ple_EndZeit - c.object->ple_StartZeit, c.length, c.length * 1e-6) << c.rate;
        EXPECT_EQ(std::string(c.object->ple_Name), c.accepted ? values.name.substr(0, 29) : "") << c.rate;
        EXPECT_EQ(movie_->pi_UndoCount, undo + (c.accepted ? 1 : 0)) << c.rate;
    }
}

TEST_F(ObjectInformationPage, ANewAspectRatioIsNotedForTheOtherObjects) {
    PlayListEntry* picture = Add(2, 0, 48000, SI_FLAG_PICTURE);
    ObjectInformation page(movie_, picture, DefaultInformationTemplates());
    InformationValues values = page.Values();
    // Takes whichever ratio is not shown at the moment, so the save has a real change whatever the
    // fixture starts with.
    values.aspect = values.aspect == "16:9" ? "4:3" : "16:9";
    ASSERT_TRUE(page.Save(values));
    EXPECT_EQ(page.ChangeFlags(), kChangedAspect);
    PlayListEntry* other = Select(Add(2, 50000, 90000, SI_FLAG_VIDEO));
    ASSERT_TRUE(IsObjectApplyCandidate(movie_, picture, other, kVisualObjectKinds));
    // Runs after the save, since the new ratio is taken from the picture; the flag limits the
    // transfer to the aspect.
    ApplyObjectChanges(picture, other, kChangedAspect);
    // Read through a new page on the other object, so the value must have reached the object
    // itself.
    EXPECT_EQ(ObjectInformation(movie_, other, DefaultInformationTemplates()).Values().aspect, values.aspect);
    PlayListEntry* sameMedia = Select(Add(3, 0, 1000, SI_FLAG_PICTURE));
    EXPECT_FALSE(IsObjectApplyCandidate(movie_, picture, sameMedia, kVisualObjectKinds)) << "the same media file";
    EXPECT_FALSE(IsObjectApplyCandidate(movie_, picture, Add(4, 0, 1000, SI_FLAG_VIDEO), kVisualObjectKinds))
        << "not selected";
}

}  // namespace object_information_test
