// Surround soundtrack triples made, collapsed and expanded over real wave
// media: the soundtrack is the first channel pair of a generated 6-channel
// WAV file, the video a wave project whose samples are marked as video.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/events/program_event_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/import/media_project_insert.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries.h"
#include "model/soundtracks/sample_surround_marks.h"
#include "model/soundtracks/surround_objects.h"
#include "model/soundtracks/surround_services.h"
#include "model/undo/undo_history.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Checks how a video's soundtrack is turned into three marked objects on neighbouring tracks and
// back into one. The fixture installs recorders for the surround, reader and lookup services,
// opens a sound and a video project, and Clip places both as one group. A test then splits,
// expands, collapses or links such a clip and compares object counts, marks, group numbers, track
// speaker masks and the recorded calls. Triple finds the parts again from one of them. The
// services are global pointers to fixture members, so TearDown clears them.
class RecordingSurround : public ISurroundServices {
public:
    void SetObjectSurroundPlacement(ProjektInfo*, PlayListEntry* ple, int32_t code) override {
        placements.emplace_back(ple, code);
    }
    void UpdateMixerFromProject(ProjektInfo*) override { ++mixerRebuilds; }
    // Reports success without making anything, so a test can tell from the list alone whether
    // extraction was requested and for which video.
    bool ExtractStereoTracks(ProjektInfo*, PlayListEntry* video, void*) override {
        extracted.push_back(video);
        return true;
    }
    std::vector<std::pair<PlayListEntry*, int32_t>> placements;
    int mixerRebuilds = 0;
    std::vector<PlayListEntry*> extracted;
};

// Notes which media was to be reopened and under which path, so expansion can be tested without a
// real video reader.
class RecordingReaders : public IProgramEventFollowUps {
public:
    void ReopenMediaReader(ProjektInfo*, SampleInfo* media, const std::string& path, uint32_t,
                           const GUID&) override {
        reopened.emplace_back(media, path);
    }
    std::vector<std::pair<SampleInfo*, std::string>> reopened;
};

using load_test::AudioTempFolder;

class SurroundTripleTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        lookups_.folder = TempFolder() + "/";
        SetProjectLookupServices(&lookups_);
        SetSurroundServices(&surround_);
        SetProgramEventFollowUps(&readers_);
        std::string scene = Wav("scene.wav", WavSpec{.channels = 6, .frames = 3000});
        sound_ = OpenMediaFileAsWaveProject(scene, 0, movie_, false, 0, 0);
        ASSERT_NE(sound_, nullptr);
        ASSERT_EQ(sound_->pi_SampleInfoCount, 1);
        // Video media as a video reader would leave it: one sample of video
        // material without sample memory of its own.
        const std::string folder = TempFolder() + "/";
        ProjektParams p = WaveParams("clip.avi", folder.c_str(), SI_FLAG_VIDEO, 1, 3000);
        video_ = CreateProjekt(&p, 0);
        ASSERT_NE(video_, nullptr);
        video_->pi_Periods = 44100;
    }
    // The recorders are members of this fixture, so the global pointers to them must be gone
    // before the fixture is destroyed.
    void TearDown() override {
        SetProgramEventFollowUps(nullptr);
        SetSurroundServices(nullptr);
        SetProjectLookupServices(nullptr);
        LoadFileFixture::TearDown();
    }
    PlayListEntry* Place(ProjektInfo* media, int32_t track, int32_t x) {
        // The insert call has no media argument; the current wave project decides what is placed.
        // It must therefore be set before each insert, as Clip switches between video and sound.
        GetSampleBase()->sb_CurrentWaveProjekt = media;
        return InsertVideoSoundtrack(movie_, x, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground,
                                     0, 0, nullptr, nullptr, 0);
    }
    // A video on `track` with its soundtrack directly below, as one group.
    std::pair<PlayListEntry*, PlayListEntry*> Clip(int32_t track, int32_t x) {
        PlayListEntry* v = Place(video_, track, x);
        PlayListEntry* a = Place(sound_, track + 1, x);
        if (v == nullptr || a == nullptr) return {nullptr, nullptr};
        // The free number is fetched once and given to both objects. This shared group is how the
        // split gets from the video to its soundtrack.
        v->ple_GroupNumber = a->ple_GroupNumber = GetFreeGroupNumber();
        return {v, a};
    }
    uint32_t Mask(int32_t track) { return GetTrackSpeakerMask(Track(movie_, track)); }
    // The triple found from the object; empty parts when there is none.
    std::array<PlayListEntry*, 3> Triple(PlayListEntry* from) {
        // The start object goes in through the first slot, which the search overwrites with the
        // first part. Starting from the second part therefore still gives the triple in order.
        std::array<PlayListEntry*, 3> t{from, nullptr, nullptr};
        if (!FindSurroundTriple(movie_, &t[0], &t[1], &t[2])) t = {nullptr, nullptr, nullptr};
        return t;
    }

    AudioTempFolder lookups_;
    RecordingSurround surround_;
    RecordingReaders readers_;
    ProjektInfo* sound_ = nullptr;
    ProjektInfo* video_ = nullptr;
};

TEST_F(SurroundTripleTest, SplitMakesTheTripleBelowTheSoundtrackAndSwitchesSurroundOn) {
    auto [video, audio] = Clip(0, 0);
    ASSERT_NE(audio, nullptr);
    const int32_t group = video->ple_GroupNumber;
    // Set by hand so that the split has something to clear; the flag comparison below includes
    // this bit.
    audio->ple_Flags2 |= kSurroundCollapsed;

    // The split is given the video, not the soundtrack, and returns 0 on success. Passing the
    // soundtrack is refused, as a later test shows.
    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);

    ASSERT_EQ(Objects(movie_, 2).size(), 1u);
    ASSERT_EQ(Objects(movie_, 3).size(), 1u);
    PlayListEntry* second = Objects(movie_, 2)[0];
    PlayListEntry* third = Objects(movie_, 3)[0];
    PlayListEntry* triple[3] = {audio, second, third};
    const uint32_t marks[3] = {kSurroundFirst, kSurroundSecond, kSurroundThird};
    // The three parts share a second, new number besides the clip's group. The video keeps 0
    // there, which sets the soundtrack parts apart from the video although they are in one group.
    const int32_t saved = audio->ple_SavedGroupNumber;
    EXPECT_NE(saved, 0);
    EXPECT_NE(saved, group);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(triple[i]->ple_SampleInfo, audio->ple_SampleInfo);
        EXPECT_EQ(triple[i]->ple_StartZeit, audio->ple_StartZeit);
        EXPECT_EQ(triple[i]->ple_EndZeit, audio->ple_EndZeit);
        // Masking with the triple marks and the collapsed bit and comparing for equality proves
        // two things at once: the part has exactly its own mark, and it no longer counts as shown
        // as one object.
        EXPECT_EQ(triple[i]->ple_Flags2 & (kSurroundTripleMarks | kSurroundCollapsed), marks[i]);
        EXPECT_EQ(triple[i]->ple_GroupNumber, group);
        EXPECT_EQ(triple[i]->ple_SavedGroupNumber, saved);
        EXPECT_TRUE(IsSurroundSoundtrackObject(triple[i]));
    }
    EXPECT_NE(second->ple_Flags2 & PLE2_LINKED_COPY, 0u);
    EXPECT_EQ(video->ple_GroupNumber, group);
    EXPECT_EQ(video->ple_SavedGroupNumber, 0);
    EXPECT_FALSE(IsSurroundSoundtrackObject(video));
    EXPECT_TRUE(HasSurroundMark(audio->ple_SampleInfo));
    EXPECT_TRUE(IsSurroundActive(movie_));
    EXPECT_EQ(Mask(1), kSpeakerMaskFront);
    EXPECT_EQ(Mask(2), kSpeakerMaskCenterLfe);
    EXPECT_EQ(Mask(3), kSpeakerMaskRear);
    // The placement codes go with the track masks: 4 for front, 2 for centre and LFE, 8 for rear.
    // The order of the calls is checked too.
    const std::vector<std::pair<PlayListEntry*, int32_t>> placed{{audio, 4}, {second, 2}, {third, 8}};
    EXPECT_EQ(surround_.placements, placed);
    // One rebuild serves the whole triple; it is not repeated for the separate parts.
    EXPECT_EQ(surround_.mixerRebuilds, 1);

    EXPECT_EQ(Triple(second)[0], audio);
    // Only the video and its expanded soundtrack: nothing outside the groups.
    EXPECT_EQ(HasObjectsOutsideSurroundGroups(movie_), 0);
    // This sound has no group and no mark, so it turns the answer from 0 to 1.
    ASSERT_NE(Place(sound_, 0, 500000), nullptr);
    EXPECT_EQ(HasObjectsOutsideSurroundGroups(movie_), 1);
}

TEST_F(SurroundTripleTest, SplittingAnExistingTripleOnlyReappliesTheChannels) {
    auto [video, audio] = Clip(0, 0);
    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);
    const int32_t objects = ObjectCount(movie_);
    // Switching surround off and zeroing the masks gives the next split something to restore.
    // Since the triple already exists, the object count must not grow.
    SetSurroundActive(movie_, false);
    for (int32_t t = 1; t <= 3; ++t) SetTrackSpeakerMask(Track(movie_, t), 0);
    surround_.placements.clear();

    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);
    EXPECT_EQ(ObjectCount(movie_), objects);
    EXPECT_EQ(Mask(2), kSpeakerMaskCenterLfe);
    EXPECT_EQ(surround_.placements.size(), 3u);

    // With surround mixing on, the channels are left as they are.
    SetTrackSpeakerMask(Track(movie_, 2), 0);
    // Surround is on again after the split above, so this call returns 0 but leaves the zeroed
    // mask of track 2 and the three recorded placements alone.
    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);
    EXPECT_EQ(Mask(2), 0u);
    EXPECT_EQ(surround_.placements.size(), 3u);
    // The rebuild counter was not cleared with the placements: one from the first split, one from
    // the split after surround was switched off, none from the last.
    EXPECT_EQ(surround_.mixerRebuilds, 2);
}

TEST_F(SurroundTripleTest, SplitRefusalsChangeNothing) {
    // The video is on track 2 and the sound on track 3, so the second and third part would need
    // tracks 4 and 5.
    auto [video, audio] = Clip(2, 0);  // the soundtrack lies on the last track
    ASSERT_NE(audio, nullptr);
    const int32_t group = video->ple_GroupNumber;
    // An arbitrary number that a refused split must neither replace nor reset to 0.
    audio->ple_SavedGroupNumber = 77;
    const int32_t objects = ObjectCount(movie_);

    EXPECT_EQ(SplitSurroundObject(movie_, video), E_FAIL);
    EXPECT_EQ(SplitSurroundObject(movie_, audio), E_FAIL);  // not a video
    EXPECT_EQ(SplitSurroundObject(nullptr, video), E_FAIL);
    PlayListEntry* lone = Place(video_, 0, 0);
    EXPECT_EQ(SplitSurroundObject(movie_, lone), E_FAIL);  // no soundtrack

    // The one added object is the lone video placed above; the four refused calls added none.
    EXPECT_EQ(ObjectCount(movie_), objects + 1);
    EXPECT_EQ(video->ple_GroupNumber, group);
    EXPECT_EQ(audio->ple_GroupNumber, group);
    EXPECT_EQ(audio->ple_SavedGroupNumber, 77);
    EXPECT_EQ(audio->ple_Flags2 & kSurroundTripleMarks, 0u);
    EXPECT_FALSE(HasSurroundMark(audio->ple_SampleInfo));
    EXPECT_FALSE(IsSurroundActive(movie_));
    EXPECT_TRUE(surround_.placements.empty());
}

TEST_F(SurroundTripleTest, CollapseKeepsTheFirstObjectAsTheWholeSoundtrack) {
    auto [video, audio] = Clip(0, 0);
    // Expansion starts from the soundtrack object, while the split wants the video. Both lead to
    // the same kind of triple.
    ASSERT_TRUE(ExpandSurroundObject(movie_, audio));
    auto [a, b, c] = Triple(audio);
    ASSERT_NE(a, nullptr);
    // A missing third part is refused before anything is removed, so the video and its three sound
    // objects are still there.
    EXPECT_FALSE(CollapseSurroundTriple(movie_, a, b, nullptr));
    EXPECT_EQ(ObjectCount(movie_), 4);

    EXPECT_TRUE(CollapseSurroundTriple(movie_, a, b, c));

    // The second and third part leave the movie, taking the count from 4 to 2. After this, b and c
    // no longer stand for objects in it.
    EXPECT_EQ(ObjectCount(movie_), 2);
    EXPECT_EQ(Objects(movie_, 1)[0], audio);
    EXPECT_EQ(audio->ple_Flags2 & kSurroundFirst, 0u);
    EXPECT_FALSE(HasSurroundMark(audio->ple_SampleInfo));
    EXPECT_FALSE(HasSurroundMark(video->ple_SampleInfo));
    // No triple is left, so surround mixing goes off and the tracks lose their speaker masks.
    // Otherwise the plain soundtrack would stay on front speakers only.
    EXPECT_FALSE(IsSurroundActive(movie_));
    EXPECT_EQ(Mask(1), 0u);
    EXPECT_EQ(Mask(3), 0u);
    // Removing the surround mark from the video's sample must not take its video flag along.
    EXPECT_EQ(video->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO, SI_FLAG_VIDEO);
}

TEST_F(SurroundTripleTest, ExtractingStereoTracksIsAskedFirst) {
    auto [video, audio] = Clip(0, 0);
    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);
    auto [a, b, c] = Triple(audio);
    ASSERT_NE(a, nullptr);

    // The answer is queued before the call because the question is asked inside it. Button 2 is
    // "No", and button 1, used further down, is "Yes".
    requesters_.Script(RequesterAction::Press(2));
    EXPECT_FALSE(AskExtractStereoTracks(movie_, a, b, c, video));
    EXPECT_EQ(ObjectCount(movie_), 4);
    EXPECT_TRUE(surround_.extracted.empty());
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_NE(requesters_.Shown()[0].text.find("Do you want to extract the stereo tracks?"), std::string::npos);

    // Without a video there is nothing to extract from, so the call returns false without asking;
    // the number of questions stays at 1.
    EXPECT_FALSE(AskExtractStereoTracks(movie_, a, b, c, nullptr));
    EXPECT_EQ(requesters_.Shown().size(), 1u);

    requesters_.Script(RequesterAction::Press(1));
    EXPECT_TRUE(AskExtractStereoTracks(movie_, a, b, c, video));
    // "Yes" also collapses the triple, 4 objects becoming 2, and then names the video for
    // extraction exactly once.
    EXPECT_EQ(ObjectCount(movie_), 2);
    EXPECT_EQ(surround_.extracted, std::vector<PlayListEntry*>{video});
}

TEST_F(SurroundTripleTest, DisplaySoundChannelsExpandsEveryCopyOfACollapsedSoundtrack) {
    auto [video, audio] = Clip(0, 0);
    auto [video2, audio2] = Clip(0, 100000);
    ASSERT_NE(audio2, nullptr);
    // This flag is what the command looks for. Once it is cleared from both soundtracks, the
    // second call at the end finds nothing to do.
    for (PlayListEntry* o : {audio, audio2}) o->ple_Flags2 |= kSurroundCollapsed;
    const int32_t undo = movie_->pi_UndoCount;

    EXPECT_TRUE(DisplaySoundChannels(movie_));

    // Two clips, each now a video with three sound objects: 2 * 4 = 8.
    EXPECT_EQ(ObjectCount(movie_), 8);
    for (auto [v, a] : {std::pair{video, audio}, std::pair{video2, audio2}}) {
        auto [first, second, third] = Triple(a);
        ASSERT_EQ(first, a);
        EXPECT_TRUE(IsSelectedObject(first));
        EXPECT_TRUE(IsSelectedObject(second));
        // The clip handled as the other copy was selected before it was split.
        EXPECT_EQ(IsSelectedObject(third), a == audio2);
        EXPECT_TRUE(HasSurroundMark(v->ple_SampleInfo));
        EXPECT_EQ(first->ple_Flags2 & kSurroundCollapsed, 0u);
    }
    // Both clips are expanded under a single undo step, so one undo covers the whole command.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    ASSERT_FALSE(readers_.reopened.empty());
    // Expansion also has the video's reader reopened, with the video's own media and path rather
    // than those of the sound.
    EXPECT_EQ(readers_.reopened[0].first, video->ple_SampleInfo);
    EXPECT_NE(readers_.reopened[0].second.find("clip.avi"), std::string::npos);

    // Nothing shown as one object any more: nothing to do, no undo step.
    EXPECT_FALSE(DisplaySoundChannels(movie_));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
}

TEST_F(SurroundTripleTest, ExpandingNeedsAVideoWithMediaAndRoom) {
    // A sound without a video in its group can't be expanded, even though there is room on the
    // tracks below.
    PlayListEntry* lone = Place(sound_, 1, 0);
    EXPECT_FALSE(ExpandSurroundObject(movie_, lone));
    EXPECT_FALSE(HasSurroundMark(lone->ple_SampleInfo));
    EXPECT_FALSE(ExpandSurroundObject(movie_, nullptr));

    // The soundtrack on the last track cannot be spread: nothing is marked.
    auto [video, audio] = Clip(2, 200000);
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(ExpandSurroundObject(movie_, audio));
    EXPECT_FALSE(HasSurroundMark(audio->ple_SampleInfo));
    EXPECT_FALSE(HasSurroundMark(video->ple_SampleInfo));
    EXPECT_FALSE(IsSurroundSoundtrackObject(audio));
}

TEST_F(SurroundTripleTest, NewCopyOfASoundtrackTakesTheFormOfTheEarlierOne) {
    auto [video, audio] = Clip(0, 0);
    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);

    // The earlier copy is shown as channels: the new one is split too.
    auto [video2, audio2] = Clip(0, 100000);
    // The call gets the new video; its soundtrack and the earlier copy of the same sound are found
    // from there. The earlier triple decides that audio2 is split as well.
    LinkObjectSoundtrack(movie_, video2);
    // The third parts of both clips lie on track 3, one for each clip.
    EXPECT_EQ(Objects(movie_, 3).size(), 2u);
    EXPECT_NE(audio2->ple_Flags2 & kSurroundFirst, 0u);

    // The earlier copy is shown as one object: the new triple collapses.
    auto [a, b, c] = Triple(audio);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(CollapseSurroundTriple(movie_, a, b, c));
    // Set by hand to make the earlier copy count as shown as one object, which is the form the
    // next call must carry over to audio2.
    audio->ple_Flags2 |= kSurroundCollapsed;
    LinkObjectSoundtrack(movie_, video2);
    // Both clips are down to a video and one sound object: 2 * 2 = 4.
    EXPECT_EQ(ObjectCount(movie_), 4);
    EXPECT_EQ(audio2->ple_Flags2 & kSurroundTripleMarks, 0u);

    // A video without soundtrack, or a soundtrack without an earlier copy: nothing.
    PlayListEntry* lone = Place(video_, 0, 300000);
    LinkObjectSoundtrack(movie_, lone);
    LinkObjectSoundtrack(nullptr, video);
    // The lone video accounts for the fifth object; neither of the two calls added or removed one.
    EXPECT_EQ(ObjectCount(movie_), 5);
}

TEST_F(SurroundTripleTest, SelectedTripleAllowsOneVisualObject) {
    auto [video, audio] = Clip(0, 0);
    ASSERT_EQ(SplitSurroundObject(movie_, video), 0);
    auto [a, b, c] = Triple(audio);
    ASSERT_NE(a, nullptr);
    // The selection holds the complete triple plus its video, which is the one visual object
    // allowed beside it.
    for (PlayListEntry* o : {a, b, c, video}) o->ple_Flags |= PLE_SELECTED;
    PlayListEntry* out[4] = {};
    EXPECT_TRUE(FindSelectedSurroundTriple(movie_, &out[0], &out[1], &out[2], &out[3]));
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(out[2], c);
    EXPECT_EQ(out[3], video);
    EXPECT_EQ(GetSelectedSurroundVideo(movie_), video);

    PlayListEntry* plain = Place(video_, 0, 300000);
    // With two videos selected it is no longer clear which one belongs to the triple, so both
    // queries refuse instead of picking one.
    plain->ple_Flags |= PLE_SELECTED;  // a second visual object
    EXPECT_FALSE(FindSelectedSurroundTriple(movie_, &out[0], &out[1], &out[2], &out[3]));
    EXPECT_EQ(GetSelectedSurroundVideo(movie_), nullptr);
}

}  // namespace
